// Binary triangle trees for the build's tessellation: one flat pool of
// nodes linked by 32-bit indices, split by the ROAM rules with forced splits
// that keep neighbouring triangles free of T-junctions.
//
// The pool owns every node. The first nodes are the patches' root triangles
// (two per patch, never returned); the rest are taken in pairs by splits and
// all given back at once by Reset. Nothing is allocated after construction.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class IZetTextLog;

namespace zet_terrain
{

constexpr std::uint32_t kNoNode = 0xFFFFFFFFu;

// Trivial, so the pool's 400 MB are only touched where splits write: a
// node is set to kEmptyNode when it is taken.
struct TriangleNode
{
    std::uint32_t leftChild;
    std::uint32_t rightChild;
    std::uint32_t baseNeighbour;
    std::uint32_t leftNeighbour;
    std::uint32_t rightNeighbour;

    bool IsSplit() const { return leftChild != kNoNode; }
};
static_assert(sizeof(TriangleNode) == 20);

constexpr TriangleNode kEmptyNode{kNoNode, kNoNode, kNoNode, kNoNode, kNoNode};

class TrianglePool
{
public:
    static constexpr std::uint32_t kDefaultCapacity = 20'000'000;

    // rootCount root nodes ahead of capacity nodes for splits.
    TrianglePool(std::uint32_t rootCount, std::uint32_t capacity, IZetTextLog* log);

    TriangleNode& Node(std::uint32_t index) { return m_nodes[index]; }
    const TriangleNode& Node(std::uint32_t index) const { return m_nodes[index]; }
    std::uint32_t Root(std::uint32_t rootIndex) const { return rootIndex; }

    // Nodes taken by splits since the last Reset.
    std::uint32_t Count() const { return m_count; }
    // Gives back every split node; the roots stay, with their links.
    void Reset();

    // Splits the node, first splitting whatever its base neighbour needs so
    // the two stay a diamond. A full pool leaves it unsplit (logged once per
    // pass).
    void Split(std::uint32_t node);

    // The invariants of the links: every split triangle's base neighbour is
    // split too, a leaf's base neighbour is a leaf that points back, and
    // children come in pairs. Empty when they hold, else the first fault.
    std::string Validate() const;

private:
    std::unique_ptr<TriangleNode[]> m_nodes;
    std::uint32_t m_rootCount;
    std::uint32_t m_capacity;
    std::uint32_t m_count = 0;
    bool m_fullLogged = false;
    IZetTextLog* m_log;
};

} // namespace zet_terrain
