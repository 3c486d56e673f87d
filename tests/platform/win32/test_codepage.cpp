#include <gtest/gtest.h>

#include "win32/codepage.h"

TEST(CodePage, Windows1252RoundTripsThroughWide)
{
    // "Bälle" and the accent used in log texts, plus the euro sign of 0x80.
    const char text[] = "B\xE4lle \xB4 \x80";
    wchar_t wide[16];
    const int n = MultiByteToWideChar(CP_ACP, 0, text, -1, wide, 16);
    ASSERT_EQ(n, 10); // terminator included
    EXPECT_STREQ(wide, L"B\u00E4lle \u00B4 \u20AC");
    EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, text, -1, nullptr, 0), 10);
    EXPECT_EQ(MultiByteToWideChar(CP_ACP, 0, text, -1, wide, 3), 0); // too small

    char back[16];
    BOOL usedDefault = TRUE;
    ASSERT_EQ(WideCharToMultiByte(CP_ACP, 0, wide, -1, back, 16, nullptr, &usedDefault), 10);
    EXPECT_STREQ(back, text);
    EXPECT_FALSE(usedDefault);

    const wchar_t unmappable[] = L"\u4E00";
    ASSERT_EQ(WideCharToMultiByte(CP_ACP, 0, unmappable, -1, back, 16, nullptr, &usedDefault), 2);
    EXPECT_STREQ(back, "?");
    EXPECT_TRUE(usedDefault);
}

TEST(CodePage, Utf8ConversionsHandleBadInput)
{
    EXPECT_EQ(win32::Utf8From1252("\xD6"
                                  "ffnen"),
              "\xC3\x96"
              "ffnen");
    EXPECT_EQ(win32::WideFromUtf8("\xC3\x96"), L"\u00D6");
    // A truncated sequence and a stray continuation byte become U+FFFD.
    EXPECT_EQ(win32::WideFromUtf8("a\xC3"), L"a\uFFFD");
    EXPECT_EQ(win32::WideFromUtf8("\x80z"), L"\uFFFDz");
}
