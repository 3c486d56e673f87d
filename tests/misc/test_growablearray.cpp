/*
 * Checks the growable array's capacity steps, its range checks, how insert and remove shift
 * entries, and that a failed allocation leaves it as it was. The allocator is a template argument,
 * so FailingAllocator can be armed mid-test to refuse growth.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "misc/memorymanager.h"

namespace
{
// Fails every allocation once armed, to check that failed growth changes nothing.
struct FailingAllocator
{
    // Shared by every array built with this allocator; it must be reset to false before contents
    // are checked or freed.
    static inline bool fail = false;
    static void* Realloc(void* block, std::size_t bytes)
    {
        return fail ? nullptr : std::realloc(block, bytes);
    }
    static void Free(void* block) { std::free(block); }
};
} // namespace

TEST(GrowableArray, CapacityGrowsBy16ThenDoubles)
{
    CGrowableArray<int> array;
    // Pairs of size and expected capacity: the first growth gives 16, then each one doubles, so
    // the 17th add takes 16 to 32 and the 65th takes 64 to 128.
    const int expected[][2] = {{1, 16}, {16, 16}, {17, 32}, {33, 64}, {65, 128}};
    int added = 0;
    for (const auto& step : expected)
    {
        while (added < step[0])
            ASSERT_EQ(array.Add(added++), S_OK);
        EXPECT_EQ(array.GetCapacity(), step[1]) << "after " << step[0] << " adds";
    }
    for (int i = 0; i < added; ++i)
        EXPECT_EQ(array[i], i);
}

TEST(GrowableArray, ReserveBeyondDoublingTakesTheNeededSize)
{
    CGrowableArray<int> array;
    ASSERT_EQ(array.Reserve(32), S_OK);
    EXPECT_EQ(array.GetCapacity(), 32);
    EXPECT_EQ(array.GetSize(), 0);
    // Doubling 32 gives only 64, short of 100, so the capacity becomes exactly 100; the new
    // elements read as zero.
    ASSERT_EQ(array.SetSize(100), S_OK);
    EXPECT_EQ(array.GetCapacity(), 100);
    EXPECT_EQ(array[99], 0);
}

TEST(GrowableArray, FailedGrowthLeavesArrayUnchanged)
{
    CGrowableArray<int, FailingAllocator> array;
    for (int i = 0; i < 16; ++i)
        ASSERT_EQ(array.Add(i), S_OK);
    FailingAllocator::fail = true;
    // The array is full at 16, so both calls need growth; the refused Realloc leaves size,
    // capacity and entries untouched.
    EXPECT_EQ(array.Add(16), E_OUTOFMEMORY);
    EXPECT_EQ(array.Insert(0, 99), E_OUTOFMEMORY);
    FailingAllocator::fail = false;
    EXPECT_EQ(array.GetSize(), 16);
    EXPECT_EQ(array.GetCapacity(), 16);
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(array[i], i);
}

TEST(GrowableArray, OutOfRangeIndicesAreRefused)
{
    CGrowableArray<int*> array;
    int value = 7;
    EXPECT_EQ(array.GetAt(0), nullptr);
    EXPECT_EQ(array.IndexOf(&value), -1);
    ASSERT_EQ(array.Add(&value), S_OK);
    for (int bad : {-1, 1, 1000})
    {
        EXPECT_EQ(array.SetAt(bad, nullptr), E_INVALIDARG) << bad;
        EXPECT_EQ(array.Remove(bad), E_INVALIDARG) << bad;
        EXPECT_EQ(array.GetAt(bad), nullptr) << bad;
    }
    // Insert accepts an index equal to the size, as the insert at 5 below shows, so 2 is refused
    // here because the size is 1.
    EXPECT_EQ(array.Insert(2, nullptr), E_INVALIDARG);
    EXPECT_EQ(array.GetSize(), 1);
    EXPECT_EQ(array.GetAt(0), &value);
}

TEST(GrowableArray, InsertRemoveAndIndexOfShiftEntries)
{
    CGrowableArray<int> array;
    for (int v : {10, 20, 30, 20})
        array.Add(v);
    EXPECT_EQ(array.IndexOf(20), 1); // first match from the front
    ASSERT_EQ(array.Insert(0, 5), S_OK);
    // Trace: 10 20 30 20, then 5 10 20 30 20, then 5 10 20 30 20 40; removing index 2 gives the
    // list checked below.
    ASSERT_EQ(array.Insert(5, 40), S_OK); // at the end
    EXPECT_EQ(array.IndexOf(20), 2);
    ASSERT_EQ(array.Remove(2), S_OK);
    const int expected[] = {5, 10, 30, 20, 40};
    ASSERT_EQ(array.GetSize(), 5);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(array[i], expected[i]);
    ASSERT_EQ(array.SetAt(0, 1), S_OK);
    EXPECT_EQ(array.GetAt(0), 1);
    array.RemoveAll();
    EXPECT_EQ(array.GetSize(), 0);
    EXPECT_EQ(array.GetCapacity(), 0);
}

TEST(GrowableArray, CopiesAreIndependent)
{
    CGrowableArray<int> a;
    a.Add(1);
    a.Add(2);
    // The copy has its own storage, so changing b leaves a's first entry at 1.
    CGrowableArray<int> b = a;
    b.SetAt(0, 9);
    a = a; // self-assignment keeps the contents
    EXPECT_EQ(a.GetAt(0), 1);
    EXPECT_EQ(a.GetSize(), 2);
    EXPECT_EQ(b.GetAt(0), 9);
}
