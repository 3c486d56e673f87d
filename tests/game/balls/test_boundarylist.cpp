/*
 * Checks CBoundaryList, a fixed-capacity list filled into caller-provided storage and scratch
 * arrays and ordered by Sort, against the reference's quadratic insertion: the same keys and,
 * among equal keys, the later insertion first. It also covers Validate, the capacity limit and how
 * BoundaryKey turns coordinates into integer keys.
 */
#include <gtest/gtest.h>

#include <limits>
#include <random>
#include <vector>

#include "game/balls/boundarylist.h"
#include "referencecollision.h"

namespace
{
// One generated key list: count keys drawn uniformly from [minKey, maxKey].
struct SortCase
{
    const char* name;
    int count;
    int minKey;
    int maxKey;
    bool runaway; // one key far beyond the rest
};

// Sizes and key spreads that take each way of sorting: short lists, dense
// keys with many ties (as along a crowded axis), keys spread thinly, and one
// key so far out that the rest crowd into one bucket.
const SortCase kSortCases[] = {
    {"short", 17, -5, 5, false},          {"dense_with_ties", 1000, -1012, 0, false},
    {"many_ties", 400, 0, 3, false},      {"spread_out", 300, -1000000000, 1000000000, false},
    {"one_runaway", 500, -700, 12, true},
};

class BoundaryListSort : public testing::TestWithParam<SortCase>
{
};
} // namespace

TEST_P(BoundaryListSort, GivesTheOrderOfTheQuadraticInsertion)
{
    const SortCase& c = GetParam();
    // Seeding with the count makes each case draw the same keys on every run.
    std::mt19937 rng(static_cast<unsigned>(c.count));
    std::uniform_int_distribution<int> key(c.minKey, c.maxKey);
    std::vector<int> keys(static_cast<std::size_t>(c.count));
    for (int& k : keys)
        k = key(rng);
    // The middle key is replaced by 1 000 000 000, far above the rest.
    if (c.runaway)
        keys[keys.size() / 2] = 1000000000;

    // Storage and scratch each hold exactly count nodes, which is the capacity given to Attach.
    std::vector<SBoundaryNode> storage(keys.size()), scratch(keys.size());
    CBoundaryList list;
    list.Attach(storage.data(), scratch.data(), c.count);
    for (int k : keys)
        ASSERT_TRUE(list.Insert(k, BOUNDARY_OPENING, nullptr));
    list.Sort();

    // Validate must accept the result, and every position must hold the same key and insertion
    // index as the reference, which also settles the order of ties.
    EXPECT_TRUE(list.Validate());
    const std::vector<reference::Boundary> expected = reference::InsertSorted(keys);
    ASSERT_EQ(list.GetCount(), static_cast<int>(expected.size()));
    for (int i = 0; i < list.GetCount(); ++i)
    {
        ASSERT_EQ(list[i].key, expected[static_cast<std::size_t>(i)].key) << i;
        ASSERT_EQ(static_cast<int>(list[i].GetInsertion()), expected[static_cast<std::size_t>(i)].insertion)
            << i;
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, BoundaryListSort, testing::ValuesIn(kSortCases),
                         [](const testing::TestParamInfo<SortCase>& info) { return info.param.name; });

TEST(BoundaryList, InsertingAfterASortKeepsTheOrder)
{
    // Keys (i * 37) % 11 cover every value from 0 to 10 five or six times each.
    std::vector<int> keys;
    for (int i = 0; i < 60; ++i)
        keys.push_back((i * 37) % 11);
    std::vector<SBoundaryNode> storage(keys.size()), scratch(keys.size());
    CBoundaryList list;
    list.Attach(storage.data(), scratch.data(), static_cast<int>(keys.size()));
    for (int i = 0; i < 30; ++i)
        list.Insert(keys[static_cast<std::size_t>(i)], BOUNDARY_OPENING, nullptr);
    list.Sort();
    // The second half goes in after a sort and is then sorted again; the result must match
    // inserting all 60 at once.
    for (int i = 30; i < 60; ++i)
        list.Insert(keys[static_cast<std::size_t>(i)], BOUNDARY_CLOSING, nullptr);
    list.Sort();

    const std::vector<reference::Boundary> expected = reference::InsertSorted(keys);
    // Key 0 comes from i = 0, 11, 22, 33, 44 and 55. i = 55 went in last, as a closing boundary,
    // so it leads the list.
    for (int i = 0; i < list.GetCount(); ++i)
        ASSERT_EQ(static_cast<int>(list[i].GetInsertion()), expected[static_cast<std::size_t>(i)].insertion);
    EXPECT_EQ(list[0].GetType(), BOUNDARY_CLOSING); // key 0, inserted last
}

TEST(BoundaryList, ValidatorRejectsWrongOrderAndEarlierInsertionFirst)
{
    std::vector<SBoundaryNode> storage(4), scratch(4);
    CBoundaryList list;
    list.Attach(storage.data(), scratch.data(), 4);

    list.Insert(5, BOUNDARY_OPENING, nullptr);
    list.Insert(3, BOUNDARY_OPENING, nullptr);
    EXPECT_FALSE(list.Validate()); // descending keys

    // Clear empties the list so it can be filled again.
    list.Clear();
    list.Insert(3, BOUNDARY_OPENING, nullptr);
    list.Insert(3, BOUNDARY_CLOSING, nullptr);
    EXPECT_FALSE(list.Validate()); // equal keys, earlier insertion first
    // Sort puts the later insertion, the closing boundary, first.
    list.Sort();
    EXPECT_TRUE(list.Validate());
    EXPECT_EQ(list[0].GetType(), BOUNDARY_CLOSING);
}

TEST(BoundaryList, FullStorageRefusesInsertion)
{
    std::vector<SBoundaryNode> storage(2), scratch(2);
    CBoundaryList list;
    list.Attach(storage.data(), scratch.data(), 2);
    EXPECT_TRUE(list.Insert(1, BOUNDARY_OPENING, nullptr));
    EXPECT_TRUE(list.Insert(2, BOUNDARY_CLOSING, nullptr));
    // The third insertion exceeds the capacity of 2, so it returns false and the count stays 2.
    EXPECT_FALSE(list.Insert(3, BOUNDARY_OPENING, nullptr));
    EXPECT_EQ(list.GetCount(), 2);

    // A list that was never attached has no storage and refuses even the first insertion.
    CBoundaryList detached;
    EXPECT_FALSE(detached.Insert(1, BOUNDARY_OPENING, nullptr));
}

TEST(BoundaryList, KeysTruncateTowardsZeroAndRunawayCoordinatesArePinned)
{
    // Conversion truncates toward zero, so -0.99 gives 0 and -1.5 gives -1. Coordinates beyond the
    // range are pinned to plus or minus 1 000 000 000, and NaN goes to the low end.
    EXPECT_EQ(BoundaryKey(-0.99f), 0);
    EXPECT_EQ(BoundaryKey(-1.5f), -1);
    EXPECT_EQ(BoundaryKey(11.99f), 11);
    EXPECT_EQ(BoundaryKey(1e30f), 1000000000);
    EXPECT_EQ(BoundaryKey(-1e30f), -1000000000);
    EXPECT_EQ(BoundaryKey(std::numeric_limits<float>::quiet_NaN()), -1000000000);
}
