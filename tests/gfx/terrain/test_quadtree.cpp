// The region quad-tree: splitting, inclusive marking, printing.
#include <gtest/gtest.h>

#include <sstream>

#include "gfx/terrain/quadtree.h"

TEST(QuadTree, SplitsToTheLeafSizeWithSharedBorders)
{
    CZetQuadTree tree;
    // A second Create on the same tree is refused with E_FAIL.
    ASSERT_EQ(tree.Create(8, 8, 1), 0);
    EXPECT_EQ(tree.Create(8, 8, 1), E_FAIL);
    tree.Build(tree.Root());
    std::ostringstream out;
    tree.Dump(tree.Root(), out);
    // Ids run depth-first; neighbouring leaves share the coordinate 4 as a border.
    EXPECT_EQ(out.str(), "0: 0, 8, 0, 8 \n1: 0, 4, 0, 4 \n2: 4, 8, 0, 4 \n3: 0, 4, 4, 8 \n4: 4, 8, 4, 8 \n");
    for (const auto& child : tree.Root()->child)
        EXPECT_EQ(child->kind, ZetQuadNode::kLeaf);

    // (4, 4) lies on every leaf's border.
    tree.MarkPoint(tree.Root(), 4, 4, 7);
    for (const auto& child : tree.Root()->child)
        EXPECT_EQ(child->value, 7);
    // (1, 6) falls in child 2 only, so child 0 keeps its 7.
    tree.MarkPoint(tree.Root(), 1, 6, 3);
    EXPECT_EQ(tree.Root()->child[2]->value, 3);
    EXPECT_EQ(tree.Root()->child[0]->value, 7);
    // The rectangle 5..8 by 0..2 reaches child 1 alone; the node returned is child 3, whose value
    // stays unchanged.
    ZetQuadNode* last = tree.MarkRect(tree.Root(), 5, 8, 0, 2, 9);
    EXPECT_EQ(last, tree.Root()->child[3].get());
    EXPECT_EQ(tree.Root()->child[1]->value, 9);
    EXPECT_EQ(tree.Root()->child[3]->value, 7);
}

TEST(QuadTree, SizeTwoIsALeafAndDeepTreesNumberDepthFirst)
{
    CZetQuadTree tree;
    ASSERT_EQ(tree.Create(16, 16, 4), 0); // leaf size 1: stops at size 2
    tree.Build(tree.Root());
    // 84 nodes below the root: 4 of size 8, 16 of size 4 and 64 of size 2.
    EXPECT_EQ(tree.NodeCount(), 4 + 16 + 64);
    const ZetQuadNode* node = tree.Root();
    while (node->kind == ZetQuadNode::kInner)
        node = node->child[0].get();
    EXPECT_EQ(node->maxX - node->minX, 2);
    // Child 0's subtree takes ids 1 to 21 (itself, 4 children and 16 grandchildren), so child 1
    // gets 22.
    EXPECT_EQ(tree.Root()->child[1]->id, 1 + 4 + 16 + 1);
}
