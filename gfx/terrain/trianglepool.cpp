#include "gfx/terrain/trianglepool.h"

#include "gfx/terrain/terrainio.h"

namespace zet_terrain
{

TrianglePool::TrianglePool(std::uint32_t rootCount, std::uint32_t capacity, IZetTextLog* log)
    : m_nodes(std::make_unique_for_overwrite<TriangleNode[]>(static_cast<std::size_t>(rootCount) + capacity)),
      m_rootCount(rootCount), m_capacity(capacity), m_log(log)
{
    for (std::uint32_t n = 0; n < rootCount; ++n)
        m_nodes[n] = kEmptyNode;
}

void TrianglePool::Reset()
{
    m_count = 0;
    m_fullLogged = false;
}

namespace
{
// Points the first of the given links of node that names from to to.
void Relink(TriangleNode& node, std::uint32_t from, std::uint32_t to, bool baseFirst)
{
    std::uint32_t* links[3] = {&node.baseNeighbour, baseFirst ? &node.leftNeighbour : &node.rightNeighbour,
                               baseFirst ? &node.rightNeighbour : &node.leftNeighbour};
    for (std::uint32_t* link : links)
        if (*link == from)
        {
            *link = to;
            return;
        }
}
} // namespace

void TrianglePool::Split(std::uint32_t t)
{
    if (m_nodes[t].IsSplit())
        return;
    if (const std::uint32_t first = m_nodes[t].baseNeighbour;
        first != kNoNode && m_nodes[first].baseNeighbour != t)
        Split(first);
    // Splitting the neighbour hands this node one of its children as base.
    const std::uint32_t base = m_nodes[t].baseNeighbour;
    // A neighbour that could not be split (the pool ran out) keeps this one
    // whole too; splitting it alone would open a crack.
    if (base != kNoNode && m_nodes[base].baseNeighbour != t)
        return;
    // Room for this split and the partner's that completes the diamond, so
    // running out never leaves half a diamond split.
    const std::uint32_t need = base != kNoNode && !m_nodes[base].IsSplit() ? 4 : 2;
    if (m_count + need > m_capacity)
    {
        if (!m_fullLogged)
            LogLine(m_log, "End of Pool Size of %i is not enough\n", static_cast<int>(m_capacity));
        m_fullLogged = true;
        return;
    }
    const std::uint32_t left = m_rootCount + m_count++;
    const std::uint32_t right = m_rootCount + m_count++;
    TriangleNode& node = m_nodes[t];
    node.leftChild = left;
    node.rightChild = right;
    TriangleNode& l = m_nodes[left];
    TriangleNode& r = m_nodes[right];
    l = kEmptyNode;
    r = kEmptyNode;
    l.baseNeighbour = node.leftNeighbour;
    l.leftNeighbour = right;
    r.baseNeighbour = node.rightNeighbour;
    r.rightNeighbour = left;
    if (node.leftNeighbour != kNoNode)
        Relink(m_nodes[node.leftNeighbour], t, left, true);
    if (node.rightNeighbour != kNoNode)
        Relink(m_nodes[node.rightNeighbour], t, right, false);
    if (base != kNoNode)
    {
        TriangleNode& b = m_nodes[base];
        if (b.IsSplit())
        {
            m_nodes[b.leftChild].rightNeighbour = right;
            m_nodes[b.rightChild].leftNeighbour = left;
            l.rightNeighbour = b.rightChild;
            r.leftNeighbour = b.leftChild;
        }
        else
            Split(base);
    }
    else
    {
        l.rightNeighbour = kNoNode;
        r.leftNeighbour = kNoNode;
    }
}

std::string TrianglePool::Validate() const
{
    const std::uint32_t used = m_rootCount + m_count;
    auto name = [](std::uint32_t n) { return "node " + std::to_string(n); };
    for (std::uint32_t n = 0; n < used; ++n)
    {
        const TriangleNode& node = m_nodes[n];
        if ((node.leftChild == kNoNode) != (node.rightChild == kNoNode))
            return name(n) + " has one child";
        if (node.IsSplit() && (node.leftChild >= used || node.rightChild >= used))
            return name(n) + " has a child outside the pool";
        const std::uint32_t base = node.baseNeighbour;
        if (base == kNoNode)
            continue;
        if (base >= used)
            return name(n) + " has a base neighbour outside the pool";
        if (node.IsSplit() && !m_nodes[base].IsSplit())
            return name(n) + " is split but its base neighbour " + std::to_string(base) + " is not (T-junction)";
        // A leaf's base neighbour is its diamond partner or a coarser
        // triangle whose leg is this base; either way it is whole and links
        // back.
        const TriangleNode& b = m_nodes[base];
        if (!node.IsSplit() && b.IsSplit())
            return name(n) + " is a leaf whose base neighbour " + std::to_string(base) + " is split (T-junction)";
        if (!node.IsSplit() && b.baseNeighbour != n && b.leftNeighbour != n && b.rightNeighbour != n)
            return name(n) + " is a leaf whose base neighbour " + std::to_string(base) + " does not link back";
    }
    return {};
}

} // namespace zet_terrain
