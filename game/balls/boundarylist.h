// CBoundaryList: the sorted extents of one level of the collision pass.
//
// Each ball contributes an opening node (the truncated minimum of its box on
// the level's axis) and a closing node (the truncated maximum). The order is
// ascending key and, among equal keys, the node inserted last first: the
// order that inserting each node before the first node with a key greater
// than or equal to its own produces. Sorting after all insertions gives that
// order without the quadratic insertion.
//
// Ownership: the nodes live in storage the caller owns (the collision pass's
// arena, reserved once); the list only arranges them. Nothing is allocated
// here, so a level costs no heap traffic.
#pragma once

#include <array>
#include <cstdint>

#include "game/balls/ball.h"

enum EBoundaryType
{
    BOUNDARY_OPENING = 30,
    BOUNDARY_CLOSING = 31,
};

struct SBoundaryNode
{
    int key = 9999;
    // Insertion number times two, plus 1 for a closing node: the order among
    // equal keys and the type in one field, keeping the node at 16 bytes.
    std::uint32_t order = 0;
    CBall_Object* ball = nullptr;

    EBoundaryType GetType() const { return (order & 1u) != 0 ? BOUNDARY_CLOSING : BOUNDARY_OPENING; }
    std::uint32_t GetInsertion() const { return order >> 1; }
};

// Truncates a box coordinate towards zero. Coordinates beyond a billion (only
// a runaway or NaN position gives them) are pinned, so the conversion is
// always defined and every key stays far from the int limits.
inline int BoundaryKey(float coordinate)
{
    constexpr float kLimit = 1.0e9f;
    // Written so that NaN fails the first test; both compile to min/max.
    float pinned = coordinate > -kLimit ? coordinate : -kLimit;
    pinned = pinned < kLimit ? pinned : kLimit;
    return static_cast<int>(pinned);
}

class CBoundaryList
{
public:
    // storage and scratch each hold capacity nodes and must outlive the
    // list's use of them. Empties the list.
    void Attach(SBoundaryNode* storage, SBoundaryNode* scratch, int capacity);

    // Empties the list; the storage stays attached.
    void Clear();

    // Appends a node; false (and nothing changes) when the storage is full.
    bool Insert(int key, EBoundaryType type, CBall_Object* ball)
    {
        if (m_nCount >= m_nCapacity)
            return false;
        SBoundaryNode& node = m_pNodes[m_nCount];
        node.key = key;
        // The capacity is an int, so the insertion number fits 31 bits.
        node.order =
            (static_cast<std::uint32_t>(m_nInsertions++) << 1) | (type == BOUNDARY_CLOSING ? 1u : 0u);
        node.ball = ball;
        m_nMinKey = m_nCount == 0 || key < m_nMinKey ? key : m_nMinKey;
        m_nMaxKey = m_nCount == 0 || key > m_nMaxKey ? key : m_nMaxKey;
        ++m_nCount;
        return true;
    }

    // Appends an opening and a closing node for each ball: the truncated
    // minimum and maximum of its world box from box index low (BALLBOX_MINX
    // or BALLBOX_MINY). The balls must not be null. False (and nothing
    // changes) when the storage cannot take them all.
    bool InsertBalls(CBall_Object* const* balls, int count, int low);

    // Puts the nodes into the list's order.
    void Sort();

    // True when every neighbouring pair is in the list's order: the lower key
    // first, and for equal keys the later insertion first. Called by tests
    // and, after every sort, by debug builds.
    bool Validate() const;

    int GetCount() const { return m_nCount; }
    const SBoundaryNode& operator[](int index) const { return m_pNodes[index]; }
    const SBoundaryNode* begin() const { return m_pNodes; }
    const SBoundaryNode* end() const { return m_pNodes + m_nCount; }

private:
    static bool Precedes(const SBoundaryNode& a, const SBoundaryNode& b)
    {
        return a.key < b.key || (a.key == b.key && a.order > b.order);
    }

    // False when the moves exceed moveBudget; the nodes are then a
    // permutation of the input, partly sorted.
    static bool InsertionSort(SBoundaryNode* nodes, int count, long long moveBudget);

    // The bucket pass of the sort spreads the nodes over at most this many
    // buckets (about one node per bucket for shorter lists).
    static constexpr int kMaxBuckets = 4096;

    SBoundaryNode* m_pNodes = nullptr;
    SBoundaryNode* m_pScratch = nullptr;
    int m_nCapacity = 0;
    int m_nCount = 0;
    int m_nInsertions = 0;
    int m_nMinKey = 0;
    int m_nMaxKey = 0;
    // Until the first sort the nodes stand in insertion order, which lets a
    // bucket pass over whole keys finish the sort on its own.
    bool m_bInInsertionOrder = true;
    std::array<int, kMaxBuckets> m_anBuckets{};
};
