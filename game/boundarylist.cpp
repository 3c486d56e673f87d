/*
 * Keeps boundary nodes in caller-given buffers and sorts them. Attach comes first, then each round
 * is Clear, Inserts and one Sort. The counting sort relies on the nodes still being in insertion
 * order, and it leaves them in the other buffer.
 */
#include "game/boundarylist.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace
{
// Below this many nodes a straight insertion sort beats any setup cost.
constexpr int kInsertionSortLimit = 24;
} // namespace

void CBoundaryList::Attach(SBoundaryNode* storage, SBoundaryNode* scratch, int capacity)
{
    m_pNodes = storage;
    m_pScratch = scratch;
    // Missing buffers or a capacity of zero or less give capacity 0, so every later Insert fails.
    m_nCapacity = (storage != nullptr && scratch != nullptr && capacity > 0) ? capacity : 0;
    Clear();
}

void CBoundaryList::Clear()
{
    m_nCount = 0;
    m_nInsertions = 0;
    m_bInInsertionOrder = true;
}

bool CBoundaryList::Insert(int key, EBoundaryType type, CBall_Object* ball)
{
    // The count moves one bit up to leave the low bit for the type, so it stops short of the top
    // bit. A full list or a spent count refuses the node.
    if (m_nCount >= m_nCapacity || m_nInsertions >= 0x7FFFFFFFu)
        return false;
    SBoundaryNode& node = m_pNodes[m_nCount++];
    node.key = key;
    node.order = (m_nInsertions++ << 1) | (type == BOUNDARY_CLOSING ? 1u : 0u);
    node.ball = ball;
    return true;
}

void CBoundaryList::Sort()
{
    // Every path clears the flag: after any sort the nodes are no longer in insertion order, which
    // the counting sort needs.
    if (m_nCount <= 1)
    {
        m_bInInsertionOrder = false;
        return;
    }
    if (m_nCount <= kInsertionSortLimit)
    {
        InsertionSort();
        m_bInInsertionOrder = false;
        return;
    }

    int minKey = m_pNodes[0].key;
    int maxKey = minKey;
    for (int i = 1; i < m_nCount; ++i)
    {
        minKey = std::min(minKey, m_pNodes[i].key);
        maxKey = std::max(maxKey, m_pNodes[i].key);
    }
    // Keys are pinned to +-1e9 (BoundaryKey), but the list takes any int.
    const long long range = static_cast<long long>(maxKey) - minKey;
    // Counting needs the insertion order intact and a key span that fits the buckets and is within
    // about four keys per node. For example, 100 nodes spanning keys 0 to 900 are counted (900 <=
    // 912), while a span of 0 to 1000 goes to std::sort.
    if (m_bInInsertionOrder && range < kMaxBuckets && range <= 4LL * m_nCount + 512)
        CountingSort(minKey, static_cast<int>(range));
    else
        std::sort(m_pNodes, m_pNodes + m_nCount, Precedes);
    m_bInInsertionOrder = false;
}

void CBoundaryList::InsertionSort()
{
    for (int i = 1; i < m_nCount; ++i)
    {
        const SBoundaryNode node = m_pNodes[i];
        int j = i;
        while (j > 0 && Precedes(node, m_pNodes[j - 1]))
        {
            m_pNodes[j] = m_pNodes[j - 1];
            --j;
        }
        m_pNodes[j] = node;
    }
}

// One stable pass over the nodes from the last inserted to the first: equal
// keys therefore land latest insertion first, as the list's order requires.
void CBoundaryList::CountingSort(int minKey, int range)
{
    int* const buckets = m_anBuckets.data();
    // Only the range + 1 buckets this span uses are cleared.
    std::memset(buckets, 0, sizeof(int) * static_cast<std::size_t>(range + 1));
    for (int i = 0; i < m_nCount; ++i)
        ++buckets[m_pNodes[i].key - minKey];
    int start = 0;
    for (int k = 0; k <= range; ++k)
    {
        const int count = buckets[k];
        buckets[k] = start;
        start += count;
    }
    for (int i = m_nCount - 1; i >= 0; --i)
    {
        const SBoundaryNode& node = m_pNodes[i];
        m_pScratch[buckets[node.key - minKey]++] = node;
    }
    // The sorted nodes sit in the scratch buffer. Swapping the pointers makes it the list, and the
    // old list becomes the next scratch.
    std::swap(m_pNodes, m_pScratch);
}

bool CBoundaryList::Validate() const
{
    if (m_nCount < 0 || m_nCount > m_nCapacity)
        return false;
    // Each neighbouring pair must satisfy Precedes, so an empty or one-node list passes.
    for (int i = 1; i < m_nCount; ++i)
        if (!Precedes(m_pNodes[i - 1], m_pNodes[i]))
            return false;
    return true;
}
