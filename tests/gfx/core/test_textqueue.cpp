/*
 * Checks colour packing and the per-frame text queue. The queue keeps separate 8-bit and wide
 * lists, each limited to ZET_MAX_TEXT_LINES entries. Each entry keeps its position, colour, depth
 * and formatted text. Queueing works only between Allocate and Free. Clear empties both kinds for
 * the next frame.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdarg>
#include <string>

#include "gfx/core/colour.h"
#include "gfx/core/textqueue.h"
#include "gfx/include/zetgfxdevice.h"

namespace
{
// The queue's entry points take a va_list, as the device's variadic
// operations hand it on.
int Queue(CTextQueue& queue, int depth, const char* format, ...)
{
    std::va_list args;
    va_start(args, format);
    const int result = queue.Queue(0, 10, 20, depth, 0xFFFFFFFFu, format, args);
    va_end(args);
    return result;
}
int QueueWide(CTextQueue& queue, int depth, const wchar_t* format, ...)
{
    std::va_list args;
    va_start(args, format);
    const int result = queue.QueueWide(0, 10, 20, depth, 0xFFFFFFFFu, format, args);
    va_end(args);
    return result;
}

class TextQueue : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_EQ(m_Queue.Allocate(), S_OK); }
    // Allocated fresh for each test in SetUp, so every test starts with both kinds empty.
    CTextQueue m_Queue;
};
} // namespace

TEST(Colour, PacksComponentsWithClampingAndRounding)
{
    struct Case
    {
        float r, g, b, a;
        D3DCOLOR packed;
    };
    // The expected values are in D3DCOLOR order, alpha then red, green and blue. Each component is
    // scaled by 255, clamped, has 0.5 added and is truncated. For example 0.002 gives 0.51 + 0.5 =
    // 1.01, which becomes 1, and 0.998 gives 254.49 + 0.5 = 254.99, which becomes 254.
    const Case cases[] = {
        {0.85f, 0.85f, 0.85f, 1.0f, 0xFFD9D9D9u},  // the game's grey: 217 each
        {1.5f, -1.0f, 0.5f, 2.0f, 0xFFFF0080u},    // clamped above and below, 0.5 rounds up to 128
        {0.0f, 0.0f, 0.0f, 255.0f, 0xFF000000u},   // the device's initial opaque black
        {0.002f, 0.998f, 1.0f, 0.0f, 0x0001FEFFu}, // 1.01 -> 1, 254.99 -> 254
    };
    for (const Case& c : cases)
        EXPECT_EQ(ZetPackColour(c.r, c.g, c.b, c.a), c.packed)
            << c.r << " " << c.g << " " << c.b << " " << c.a;
    // A NaN component is expected to pack to 0, while the other components pack normally.
    EXPECT_EQ(ZetPackColour(std::nanf(""), 1.0f, 1.0f, 1.0f), 0xFF00FFFFu);
}

TEST_F(TextQueue, EachKindTakes2000LinesPerFrame)
{
    for (int i = 0; i < ZET_MAX_TEXT_LINES; ++i)
        ASSERT_EQ(Queue(m_Queue, 0, "line %d", i), ZET_OK);
    // The full 8-bit list refuses the next line, and the count stays at 2000.
    EXPECT_EQ(Queue(m_Queue, 0, "one too many"), ZET_TEXT_QUEUE_FULL);
    EXPECT_EQ(m_Queue.GetCount(), 2000);
    EXPECT_EQ(m_Queue.GetQueue().GetSize(), 2000);
    EXPECT_STREQ(m_Queue.GetQueue()[1999]->text, "line 1999");

    // The other kind has its own 2000.
    EXPECT_EQ(QueueWide(m_Queue, 0, L"wide"), ZET_OK);

    m_Queue.Clear();
    EXPECT_EQ(m_Queue.GetCount(), 0);
    EXPECT_EQ(m_Queue.GetWideCount(), 0);
    // After Clear, a full list takes lines again.
    EXPECT_EQ(Queue(m_Queue, 0, "next frame"), ZET_OK);
}

TEST_F(TextQueue, WideKindIsFullAt2000Too)
{
    for (int i = 0; i < ZET_MAX_TEXT_LINES; ++i)
        ASSERT_EQ(QueueWide(m_Queue, 0, L"%d", i), ZET_OK);
    EXPECT_EQ(QueueWide(m_Queue, 0, L"x"), ZET_TEXT_QUEUE_FULL);
    // Filling the wide list does not block the 8-bit one.
    EXPECT_EQ(Queue(m_Queue, 0, "8-bit still fits"), ZET_OK);
}

TEST_F(TextQueue, DepthIsAnIntegerQuotientForWideLinesAndAFractionFor8Bit)
{
    struct Case
    {
        int depth;
        float wide, narrow;
    };
    // The wide depth is depth / 20000 in integer arithmetic, and the 8-bit depth is the same
    // quotient as a float. For example 45000 gives 2 and 2.25, and 19999 gives 0 and 0.99995.
    const Case cases[] = {
        {0, 0.0f, 0.0f},     {19999, 0.0f, 0.99995f}, {20000, 1.0f, 1.0f},
        {10000, 0.0f, 0.5f}, {45000, 2.0f, 2.25f},
    };
    for (const Case& c : cases)
    {
        ASSERT_EQ(QueueWide(m_Queue, c.depth, L"w"), ZET_OK);
        ASSERT_EQ(Queue(m_Queue, c.depth, "n"), ZET_OK);
        // Each case adds one entry to each list, so the last entry is the one just queued.
        EXPECT_EQ(m_Queue.GetWideQueue()[m_Queue.GetWideCount() - 1]->depth, c.wide) << c.depth;
        EXPECT_FLOAT_EQ(m_Queue.GetQueue()[m_Queue.GetCount() - 1]->depth, c.narrow) << c.depth;
    }
}

TEST_F(TextQueue, LinesAreCutTo511CharactersAndKeepTheirPlace)
{
    const std::string longText(600, 'a');
    ASSERT_EQ(Queue(m_Queue, 0, "%s", longText.c_str()), ZET_OK);
    const std::wstring longWide(600, L'b');
    ASSERT_EQ(QueueWide(m_Queue, 0, L"%s", longWide.c_str()), ZET_OK);

    const ZetTextEntryA& narrow = *m_Queue.GetQueue()[0];
    EXPECT_EQ(std::string(narrow.text), std::string(511, 'a'));
    // The x and y come from the helpers' fixed 10 and 20.
    EXPECT_EQ(narrow.x, 10.0f);
    EXPECT_EQ(narrow.y, 20.0f);
    EXPECT_EQ(narrow.colour, 0xFFFFFFFFu);
    EXPECT_EQ(std::wstring(m_Queue.GetWideQueue()[0]->text), std::wstring(511, L'b'));
}

TEST_F(TextQueue, WideFormatsReadWideStrings)
{
    // In the wide format, %s reads a wide string argument.
    ASSERT_EQ(QueueWide(m_Queue, 0, L"%s=%d", L"Anzahl", 7), ZET_OK);
    EXPECT_STREQ(m_Queue.GetWideQueue()[0]->text, L"Anzahl=7");
}

TEST_F(TextQueue, AResetEmptiesOnlyTheWideQueueAndKeepsItsCount)
{
    ASSERT_EQ(QueueWide(m_Queue, 0, L"before reset"), ZET_OK);
    ASSERT_EQ(Queue(m_Queue, 0, "kept"), ZET_OK);
    m_Queue.ClearWideQueue();
    EXPECT_EQ(m_Queue.GetWideQueue().GetSize(), 0);
    // The count still says 1 after the wide list is emptied, so the count and the list size can
    // differ.
    EXPECT_EQ(m_Queue.GetWideCount(), 1);
    EXPECT_EQ(m_Queue.GetQueue().GetSize(), 1);
}

TEST(TextQueueLifetime, QueueingWithoutEntriesFailsInsteadOfWritingNowhere)
{
    CTextQueue queue;
    // Queueing before Allocate fails and writes nothing.
    EXPECT_EQ(Queue(queue, 0, "before CreateManagers"), ZET_FAILED);
    ASSERT_EQ(queue.Allocate(), S_OK);
    EXPECT_EQ(Queue(queue, 0, "fine"), ZET_OK);
    queue.Free();
    EXPECT_FALSE(queue.IsAllocated());
    EXPECT_EQ(queue.GetCount(), 0);
    // After Free, both kinds fail the same way, and the count has gone back to 0.
    EXPECT_EQ(Queue(queue, 0, "after ReleaseResources"), ZET_FAILED);
    EXPECT_EQ(QueueWide(queue, 0, L"after ReleaseResources"), ZET_FAILED);
}
