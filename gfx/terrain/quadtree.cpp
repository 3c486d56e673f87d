/*
 * Builds and walks an integer region quad-tree. Create makes the root over the whole rectangle,
 * then Build(Root()) splits it depth first. MarkPoint, MarkRect and Dump then walk the finished
 * tree from any node given. Children are owned through unique_ptr, while parent pointers are plain
 * back links.
 */
#include "gfx/terrain/quadtree.h"

#include <iostream>


HRESULT CZetQuadTree::Create(int width, int height, int shift)
{
    m_width = width;
    m_height = height;
    m_shift = shift;
    if (m_root)
        return E_FAIL;
    m_root = std::make_unique<ZetQuadNode>();
    m_root->maxX = width;
    m_root->maxY = height;
    return 0;
}

void CZetQuadTree::Build(ZetQuadNode* node)
{
    if (node == nullptr)
        return;
    // Sets the leaf width: width 1024 with shift 4 gives 64, so the root splits through 512, 256
    // and 128 into 64-wide leaves. Only the x extent decides the size, and the root uses m_width
    // directly.
    const int leafSize = m_width >> m_shift;
    const int size = node->parent != nullptr ? node->maxX - node->minX : m_width;
    if (size * 0.5 == 1.0 || size == leafSize || size < 2)
    {
        // Sizes below 2 cannot be halved; they end the recursion too.
        node->kind = ZetQuadNode::kLeaf;
        return;
    }
    node->kind = ZetQuadNode::kInner;
    // Halves round down, and children share the mid lines: a node 0..5 splits into 0..2 and 2..5.
    const int midX = (node->maxX - node->minX) / 2 + node->minX;
    const int midY = (node->maxY - node->minY) / 2 + node->minY;
    const int bounds[4][4] = {
        {node->minX, midX, node->minY, midY},
        {midX, node->maxX, node->minY, midY},
        {node->minX, midX, midY, node->maxY},
        {midX, node->maxX, midY, node->maxY},
    };
    for (int k = 0; k < 4; ++k)
    {
        auto child = std::make_unique<ZetQuadNode>();
        // Ids count from 1 in creation order; the root keeps id 0.
        child->id = ++m_nodeCount;
        child->parent = node;
        child->minX = bounds[k][0];
        child->maxX = bounds[k][1];
        child->minY = bounds[k][2];
        child->maxY = bounds[k][3];
        node->child[k] = std::move(child);
        Build(node->child[k].get());
    }
}

ZetQuadNode* CZetQuadTree::MarkPoint(ZetQuadNode* node, int x, int y, int value)
{
    if (node == nullptr)
        return nullptr;
    // Borders are inclusive, so a point on a mid line marks the leaves on both sides.
    if (node->minX <= x && x <= node->maxX && node->minY <= y && y <= node->maxY)
    {
        if (node->kind == ZetQuadNode::kInner)
        {
            ZetQuadNode* last = node;
            for (auto& child : node->child)
                last = MarkPoint(child.get(), x, y, value);
            return last;
        }
        node->value = value;
    }
    return node;
}

ZetQuadNode* CZetQuadTree::MarkRect(ZetQuadNode* node, int x0, int x1, int y0, int y1, int value)
{
    if (node == nullptr)
        return nullptr;
    // Edges count as overlap, so a rectangle ending exactly at a node's minX still marks it.
    if (x1 >= node->minX && node->maxX >= x0 && y1 >= node->minY && node->maxY >= y0)
    {
        if (node->kind == ZetQuadNode::kInner)
        {
            ZetQuadNode* last = node;
            for (auto& child : node->child)
                last = MarkRect(child.get(), x0, x1, y0, y1, value);
            return last;
        }
        node->value = value;
    }
    return node;
}

void CZetQuadTree::Dump(ZetQuadNode* node)
{
    Dump(node, std::cout);
}

void CZetQuadTree::Dump(ZetQuadNode* node, std::ostream& out)
{
    if (node == nullptr)
        return;
    out << node->id << ": " << node->minX << ", " << node->maxX << ", " << node->minY << ", " << node->maxY << " \n";
    for (auto& child : node->child)
        Dump(child.get(), out);
}
