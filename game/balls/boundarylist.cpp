#include "game/balls/boundarylist.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace
{
// Below this many nodes a straight insertion sort beats any setup cost.
constexpr int kInsertionSortLimit = 24;
// Moves per node the insertion finishing a bucket pass may take before the
// sort falls back to comparisons.
constexpr long long kMovesPerNode = 16;
} // namespace

void CBoundaryList::Attach(SBoundaryNode* storage, SBoundaryNode* scratch, int capacity)
{
    m_pNodes = storage;
    m_pScratch = scratch;
    m_nCapacity = (storage != nullptr && scratch != nullptr && capacity > 0) ? capacity : 0;
    Clear();
}

void CBoundaryList::Clear()
{
    m_nCount = 0;
    m_nInsertions = 0;
    m_bInInsertionOrder = true;
}

bool CBoundaryList::InsertBalls(CBall_Object* const* balls, int count, int low)
{
    if (count < 0 || count > (m_nCapacity - m_nCount) / 2 || low < BALLBOX_MINX || low > BALLBOX_MINY)
        return false;
    if (count == 0)
        return true;
    // Locals rather than members: stores into the nodes would otherwise
    // force the count and key bounds back to memory on every node.
    SBoundaryNode* node = m_pNodes + m_nCount;
    std::uint32_t order = static_cast<std::uint32_t>(m_nInsertions) << 1;
    int minKey = m_nCount == 0 ? BoundaryKey(balls[0]->m_afWorldBox[low]) : m_nMinKey;
    int maxKey = m_nCount == 0 ? minKey : m_nMaxKey;
    for (int i = 0; i < count; ++i)
    {
        CBall_Object* const ball = balls[i];
        const int opening = BoundaryKey(ball->m_afWorldBox[low]);
        const int closing = BoundaryKey(ball->m_afWorldBox[low + 1]);
        node[0] = {opening, order, ball};
        node[1] = {closing, order + 3, ball}; // next insertion, closing
        node += 2;
        order += 4;
        minKey = std::min(minKey, std::min(opening, closing));
        maxKey = std::max(maxKey, std::max(opening, closing));
    }
    m_nCount += 2 * count;
    m_nInsertions += 2 * count;
    m_nMinKey = minKey;
    m_nMaxKey = maxKey;
    return true;
}

// A bucket pass on the keys' high bits, then insertion to put each bucket
// in order. The pass walks the nodes from the last inserted to the first, so
// within a bucket equal keys already stand latest insertion first; with one
// key per bucket on a list still in insertion order that is the final order.
void CBoundaryList::Sort()
{
    const bool inInsertionOrder = m_bInInsertionOrder;
    m_bInInsertionOrder = false;
    if (m_nCount <= kInsertionSortLimit)
    {
        InsertionSort(m_pNodes, m_nCount, static_cast<long long>(m_nCount) * m_nCount);
        return;
    }

    const long long range = static_cast<long long>(m_nMaxKey) - m_nMinKey;
    const long long wantedBuckets = std::min<long long>(kMaxBuckets, std::max(16, m_nCount));
    int shift = 0;
    while ((range >> shift) + 1 > wantedBuckets)
        ++shift;
    const int buckets = static_cast<int>(range >> shift) + 1;
    const bool exact = shift == 0 && inInsertionOrder;

    int* const bucket = m_anBuckets.data();
    std::memset(bucket, 0, sizeof(int) * static_cast<std::size_t>(buckets));
    const long long minKey = m_nMinKey;
    auto bucketOf = [minKey, shift](int key) { return static_cast<int>((key - minKey) >> shift); };
    for (int i = 0; i < m_nCount; ++i)
        ++bucket[bucketOf(m_pNodes[i].key)];
    int start = 0;
    for (int b = 0; b < buckets; ++b)
    {
        const int count = bucket[b];
        bucket[b] = start;
        start += count;
    }
    for (int i = m_nCount - 1; i >= 0; --i)
    {
        const SBoundaryNode& node = m_pNodes[i];
        m_pScratch[bucket[bucketOf(node.key)]++] = node;
    }
    std::swap(m_pNodes, m_pScratch);
    if (exact)
        return;
    // Each node moves within its bucket only, a few places for an even
    // spread of keys. A skewed spread (a runaway ball far from the rest
    // crowds the others into one bucket) would make that quadratic: past a
    // budget of moves the rest is left to a comparison sort.
    if (!InsertionSort(m_pNodes, m_nCount, kMovesPerNode * static_cast<long long>(m_nCount)))
        std::sort(m_pNodes, m_pNodes + m_nCount, Precedes);
}

bool CBoundaryList::InsertionSort(SBoundaryNode* nodes, int count, long long moveBudget)
{
    for (int i = 1; i < count; ++i)
    {
        if (!Precedes(nodes[i], nodes[i - 1]))
            continue;
        const SBoundaryNode node = nodes[i];
        int j = i;
        do
        {
            nodes[j] = nodes[j - 1];
            --j;
        } while (j > 0 && Precedes(node, nodes[j - 1]));
        nodes[j] = node;
        moveBudget -= i - j;
        if (moveBudget < 0)
            return false;
    }
    return true;
}

bool CBoundaryList::Validate() const
{
    if (m_nCount < 0 || m_nCount > m_nCapacity)
        return false;
    for (int i = 1; i < m_nCount; ++i)
        if (!Precedes(m_pNodes[i - 1], m_pNodes[i]))
            return false;
    return true;
}
