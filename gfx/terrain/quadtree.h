// CZetQuadTree: a region quad-tree over an integer rectangle of the
// terrain's grid, split down to a leaf size; callers mark the leaves that
// hold a point or overlap a rectangle, and print the tree.
//
// The tree owns its nodes and frees them with itself. Bounds are inclusive,
// so neighbouring quarters share their border lines.
#pragma once

#include <memory>
#include <ostream>

#include "win32/types.h"

struct ZetQuadNode
{
    static constexpr int kLeaf = 10;
    static constexpr int kInner = 20;

    ZetQuadNode* parent = nullptr;
    std::unique_ptr<ZetQuadNode> child[4];
    int minX = 0;
    int maxX = 0;
    int minY = 0;
    int maxY = 0;
    int id = 0;
    int kind = kLeaf;
    int value = 0;
};

class CZetQuadTree
{
public:
    CZetQuadTree() = default;
    virtual ~CZetQuadTree() = default;
    CZetQuadTree(const CZetQuadTree&) = delete;
    CZetQuadTree& operator=(const CZetQuadTree&) = delete;

    // Makes the root over [0, width] x [0, height]; E_FAIL when there is one.
    HRESULT Create(int width, int height, int shift);
    // Splits the node into quarters, depth first, down to width >> shift.
    void Build(ZetQuadNode* node);

    // Sets value on the leaves the rectangle (borders included) or the point
    // touches; returns the last node visited (child 4 of an inner node). A
    // null node is passed back unchanged.
    virtual ZetQuadNode* MarkRect(ZetQuadNode* node, int x0, int x1, int y0, int y1, int value);
    virtual ZetQuadNode* MarkPoint(ZetQuadNode* node, int x, int y, int value);
    // One line per node, depth first: "id: minX, maxX, minY, maxY ".
    virtual void Dump(ZetQuadNode* node);
    void Dump(ZetQuadNode* node, std::ostream& out);

    ZetQuadNode* Root() { return m_root.get(); }
    int NodeCount() const { return m_nodeCount; }

private:
    std::unique_ptr<ZetQuadNode> m_root;
    int m_shift = 0;
    int m_width = 0;
    int m_height = 0;
    int m_nodeCount = 0;
};
