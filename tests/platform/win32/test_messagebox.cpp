/*
 * Checks message boxes in headless mode, where no window opens: the caption and text are printed
 * to stderr as UTF-8, and the call returns an answer at once. The answer is the box's default
 * button unless ZET_MSGBOX_ANSWER names a button that the box actually has. The fixture turns
 * headless mode on and clears that variable around each test so the answers do not depend on the
 * shell.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "win32/headless.h"
#include "win32/messagebox.h"

// Headless boxes only: a real box would wait for a user who is not there.
class HeadlessMessageBox : public ::testing::Test
{
protected:
    void SetUp() override
    {
        win32::SetHeadless(true);
        // An answer left in the environment would override the default buttons that the tests
        // expect.
        unsetenv("ZET_MSGBOX_ANSWER");
    }
    void TearDown() override { unsetenv("ZET_MSGBOX_ANSWER"); }
};

TEST_F(HeadlessMessageBox, PrintsCaptionAndTextAsUtf8)
{
    ::testing::internal::CaptureStderr();
    // The A variant's single-byte text is converted: \xF6 comes out as the two bytes \xC3\xB6 on
    // stderr.
    const int answer =
        MessageBoxA(nullptr, "Falsche DirectX Version! Wollen Sie die ben\xF6tigte installieren?",
                    "DirectX Verion Error", MB_YESNO | MB_ICONWARNING);
    const std::string printed = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(printed, "DirectX Verion Error: Falsche DirectX Version! Wollen Sie die ben\xC3\xB6tigte "
                       "installieren?\n");
    EXPECT_EQ(answer, IDYES);

    ::testing::internal::CaptureStderr();
    // A null caption is printed as "Error".
    MessageBoxW(nullptr, L"B\u00E4lle", nullptr, MB_OK);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "Error: B\xC3\xA4lle\n");
}

TEST_F(HeadlessMessageBox, AnswersWithTheDefaultButtonOrTheEnvironment)
{
    struct Case
    {
        UINT type;
        const char* environment; // null: unset
        int answer;
    };
    // MB_DEFBUTTON2 makes the second button the default; the variable is matched without regard to
    // case, and a value naming a button the box lacks falls back to the default.
    const Case cases[] = {
        {MB_OK | MB_ICONINFORMATION, nullptr, IDOK},
        {MB_YESNO | MB_ICONQUESTION, nullptr, IDYES},
        {MB_YESNO | MB_DEFBUTTON2, nullptr, IDNO},
        {MB_OKCANCEL, nullptr, IDOK},
        {MB_YESNO, "no", IDNO},
        {MB_YESNO, "NO", IDNO},
        {MB_YESNOCANCEL, "cancel", IDCANCEL},
        {MB_OKCANCEL, "cancel", IDCANCEL},
        {MB_YESNO, "cancel", IDYES}, // the box has no such button: default
        {MB_OK, "yes", IDOK},
    };
    for (const Case& c : cases)
    {
        if (c.environment != nullptr)
            setenv("ZET_MSGBOX_ANSWER", c.environment, 1);
        else
            unsetenv("ZET_MSGBOX_ANSWER");
        ::testing::internal::CaptureStderr();
        EXPECT_EQ(MessageBoxA(nullptr, "text", "caption", c.type), c.answer)
            << "type " << c.type << " answer " << (c.environment ? c.environment : "(none)");
        ::testing::internal::GetCapturedStderr();
    }
}
