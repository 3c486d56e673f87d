// The file-open dialog on the graphics device: the device as its host (the
// framework's callbacks swapped and given back) and what it draws, read back
// from the frame: its background picture under the controls, and long texts
// kept inside their controls. The frame is small, so each dialog lies partly
// off its left edge with the part under test in view.
#include <gtest/gtest.h>

#include <string>

#include "gfx/include/zetguimanager.h"
#include "gfx/include/zetopenfiledialog.h"
#include "support/pngfile.h"
#include "zetdevicetest.h"

namespace zet_test
{
namespace
{

using ZetFileDialog = ZetDeviceTest;

void AppMouse(bool, bool, bool, bool, bool, int, int, int) {}

constexpr DWORD kBackground = 0x003060A0u;

// Two frames: the first queues the background sprite, the second draws it
// (the device flushes the previous frame's sprites) under the dialog.
void DrawTwice(CZet& zet, CZetOpenFileDialog& dialog)
{
    for (int i = 0; i < 2; ++i)
    {
        ASSERT_EQ(zet.BeginRendering(true, true, false), D3D_OK);
        zet.Render2D();
        EXPECT_EQ(dialog.Render(0.0f), 0);
        zet.EndRendering();
    }
}

int CountWhere(const std::vector<DWORD>& pixels, int width, int left, int top, int right, int bottom,
               bool (*test)(DWORD))
{
    int count = 0;
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x)
            count += test(pixels[static_cast<std::size_t>(y) * width + x]) ? 1 : 0;
    return count;
}

bool IsDark(DWORD p)
{
    return (p >> 16 & 0xFF) < 100 && (p >> 8 & 0xFF) < 100 && (p & 0xFF) < 100;
}

bool IsBackground(DWORD p)
{
    auto near = [](int a, int b) { return a - b < 8 && b - a < 8; };
    return near(p >> 16 & 0xFF, kBackground >> 16 & 0xFF) && near(p >> 8 & 0xFF, kBackground >> 8 & 0xFF) &&
           near(p & 0xFF, kBackground & 0xFF);
}

bool IsWhite(DWORD p)
{
    return (p >> 16 & 0xFF) > 240 && (p >> 8 & 0xFF) > 240 && (p & 0xFF) > 240;
}

TEST_F(ZetFileDialog, TheDeviceLendsItsCallbacksWhileTheDialogIsShown)
{
    IZetDialogHost* host = m_Zet.GetDialogHost();
    ASSERT_NE(host, nullptr);
    EXPECT_EQ(host->GetGUIManager(), m_Zet.GetGUIManager());
    m_Zet.SetCallbackMouse(&AppMouse, true);
    const ZetCallbackMsgProc application = m_Zet.GetMsgProcCallback();
    ZetDriveEntry drives[ZET_MAX_DRIVES] = {};
    CZetOpenFileDialog dialog(host, L"Terrain laden", L"missing.png", 0, 0, drives);
    EXPECT_EQ(dialog.GetBackgroundTexture(), -1);
    SetActiveDialog(&dialog);
    dialog.Show(true);
    EXPECT_NE(m_Zet.GetMsgProcCallback(), application);
    EXPECT_NE(m_Zet.GetMouseCallback(), &AppMouse);
    EXPECT_FALSE(m_Zet.GetMouseMoveIncluded());
    DrawTwice(m_Zet, dialog);
    dialog.Show(false);
    EXPECT_EQ(m_Zet.GetMsgProcCallback(), application);
    EXPECT_EQ(m_Zet.GetMouseCallback(), &AppMouse);
    EXPECT_TRUE(m_Zet.GetMouseMoveIncluded());
    SetActiveDialog(nullptr);
}

TEST_F(ZetFileDialog, TheBackgroundLiesUnderTheControlsAndLongNamesStayInTheirList)
{
    WritePng("panel.png", 16, 16, [](int, int) { return 0xFF000000u | kBackground; });
    const float white[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    m_Zet.SetClearColor(white);
    ZetDriveEntry drives[ZET_MAX_DRIVES] = {};
    // The file list's right end (x 504 of the dialog) at 214 on screen, its
    // first row at 53.
    CZetOpenFileDialog dialog(m_Zet.GetDialogHost(), L"Terrain laden", L"panel.png", -290, -50, drives);
    ASSERT_GE(dialog.GetBackgroundTexture(), 0);
    SetActiveDialog(&dialog);
    dialog.Show(true);
    IZetGUIManager* gui = m_Zet.GetGUIManager();
    gui->RemoveAllListBoxItems(dialog.GetDialogId(), CZetOpenFileDialog::IDC_FILE_LISTBOX);
    ASSERT_EQ(gui->AddListBoxItem(dialog.GetDialogId(), CZetOpenFileDialog::IDC_FILE_LISTBOX,
                                  std::wstring(200, L'W').c_str(), nullptr),
              S_OK);
    DrawTwice(m_Zet, dialog);
    const std::vector<DWORD> pixels = ReadBackBuffer();
    ASSERT_FALSE(pixels.empty());

    // Between the drive box and the lists the picture shows.
    EXPECT_TRUE(IsBackground(pixels[42 * kWidth + 10])) << std::hex << pixels[42 * kWidth + 10];
    EXPECT_EQ(CountWhere(pixels, kWidth, 0, 40, 40, 45, &IsBackground), 40 * 5);
    // The name is drawn in its row and cut before the list's scroll bar.
    EXPECT_GT(CountWhere(pixels, kWidth, 0, 53, 180, 69, &IsDark), 100);
    EXPECT_EQ(CountWhere(pixels, kWidth, 200, 53, kWidth, 69, &IsDark), 0);
    EXPECT_EQ(CountWhere(pixels, kWidth, 216, 53, kWidth, 69, &IsBackground), (kWidth - 216) * 16);
    dialog.Show(false);
    SetActiveDialog(nullptr);
}

TEST_F(ZetFileDialog, ALongTitleIsCutAtTheDialogsEdges)
{
    const float white[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    m_Zet.SetClearColor(white);
    ZetDriveEntry drives[ZET_MAX_DRIVES] = {};
    // The dialog's right edge at 210 on screen, its title row from 80 to 110.
    CZetOpenFileDialog dialog(m_Zet.GetDialogHost(), std::wstring(300, L'W').c_str(), nullptr, -350, 60, drives);
    SetActiveDialog(&dialog);
    dialog.Show(true);
    DrawTwice(m_Zet, dialog);
    const std::vector<DWORD> pixels = ReadBackBuffer();
    ASSERT_FALSE(pixels.empty());
    EXPECT_GT(CountWhere(pixels, kWidth, 0, 80, 200, 110, &IsDark), 100) << "the title is drawn";
    EXPECT_EQ(CountWhere(pixels, kWidth, 212, 80, kWidth, 110, &IsWhite), (kWidth - 212) * 30)
        << "and nothing of it beyond the dialog";
    dialog.Show(false);
    SetActiveDialog(nullptr);
}

} // namespace
} // namespace zet_test
