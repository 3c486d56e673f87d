#include "game/collisionpass.h"

#include <algorithm>
#include <cassert>
#include <new>

namespace
{
bool IsAxis(int axis)
{
    return axis == COLLISION_AXIS_X || axis == COLLISION_AXIS_Y || axis == COLLISION_AXIS_NONE;
}

// The pair test over one list, in the loop order the outcome depends on.
//
// While a's row runs, only a's iterations write a's state (b is never a), so
// a's flag and partner stay in registers and are stored once at the end of
// the row; b's state goes to memory at once, so a ball listed twice still
// sees its own earlier result.
std::int64_t TestPairs(CBall_Object* const* list, int count)
{
    std::int64_t tests = 0;
    for (int i = 0; i < count; ++i)
    {
        CBall_Object* const a = list[i];
        // A null a would be dereferenced by the pair test; it has no pairs.
        if (a == nullptr)
            continue;
        const float ax = a->m_fX;
        const float ay = a->m_fY;
        bool aCollided = a->m_bCollided;
        CBall_Object* aPartner = a->m_pPartner;
        for (int j = 0; j < count; ++j)
        {
            CBall_Object* const b = list[j];
            if (b == nullptr || b == a || b->m_bCollided)
                continue;
            ++tests;
            if (BallsTouch(b->m_fX - ax, b->m_fY - ay))
            {
                b->m_bCollided = true;
                b->m_pPartner = a;
                aCollided = true;
                aPartner = b;
            }
            else
            {
                // b's flag is already clear: set flags are skipped above.
                b->m_pPartner = nullptr;
                aCollided = false;
                aPartner = nullptr;
            }
        }
        a->m_bCollided = aCollided;
        a->m_pPartner = aPartner;
    }
    return tests;
}

// The box of a ball depends on its position only, which no test changes, so
// one update per pass gives every level the boxes it would recompute.
void UpdateWorldBoxes(CBall_Object* const* list, int count)
{
    for (int i = 0; i < count; ++i)
        if (list[i] != nullptr)
            list[i]->UpdateWorldBox();
}
} // namespace

CCollisionPass::CCollisionPass(int reserveBalls)
{
    if (reserveBalls > 0)
        (void)Reserve(reserveBalls);
}

HRESULT CCollisionPass::Reserve(int balls)
{
    if (balls < 0)
        return E_INVALIDARG;
    if (balls <= m_nReserved)
        return S_OK;
    if (balls > (1 << 28))
        return E_OUTOFMEMORY;
    try
    {
        const std::size_t count = static_cast<std::size_t>(balls);
        std::vector<CBall_Object*> members(count);
        std::vector<SBoundaryNode> nodes(2 * count);
        std::vector<SBoundaryNode> nodeScratch(2 * count);
        std::vector<SPendingCluster> pending(count + 1);
        m_members.swap(members);
        m_nodes.swap(nodes);
        m_nodeScratch.swap(nodeScratch);
        m_pending.swap(pending);
    }
    catch (const std::bad_alloc&)
    {
        return E_OUTOFMEMORY;
    }
    m_nReserved = balls;
    m_boundaries.Attach(m_nodes.data(), m_nodeScratch.data(), 2 * balls);
    return S_OK;
}

void CCollisionPass::TestAllPairs(const CGrowableArray<CBall_Object*>& list)
{
    TestAllPairs(list.GetData(), list.GetSize());
}

void CCollisionPass::TestAllPairs(CBall_Object* const* list, int count)
{
    m_nPairTests = 0;
    m_nLevels = 0;
    if (list == nullptr || count <= 0)
        return;
    UpdateWorldBoxes(list, count);
    m_nPairTests = TestPairs(list, count);
}

HRESULT CCollisionPass::CollisionPass(const CGrowableArray<CBall_Object*>& list, int axis, int nextAxis,
                                      bool bruteForce)
{
    return CollisionPass(list.GetData(), list.GetSize(), axis, nextAxis, bruteForce);
}

HRESULT CCollisionPass::CollisionPass(CBall_Object* const* list, int count, int axis, int nextAxis,
                                      bool bruteForce)
{
    m_nPairTests = 0;
    m_nLevels = 0;
    if (count < 0 || (count > 0 && list == nullptr) || !IsAxis(axis) || !IsAxis(nextAxis))
        return E_INVALIDARG;

    if (count < kMinBallsToSplit || axis == COLLISION_AXIS_NONE || bruteForce)
    {
        TestAllPairs(list, count);
        return S_OK;
    }
    if (const HRESULT hr = Reserve(count); FAILED(hr))
        return hr;

    UpdateWorldBoxes(list, count);
    int members = 0;
    for (int i = 0; i < count; ++i)
        if (list[i] != nullptr)
            m_members[members++] = list[i];

    // The first level is split whatever its size: the size rule counted the
    // list's entries, and the clusters below are counted by their balls.
    m_nPending = 0;
    m_bOverflow = false;
    SplitLevel(0, members, axis, nextAxis);
    while (m_nPending > 0)
    {
        const SPendingCluster cluster = m_pending[--m_nPending];
        if (cluster.count < kMinBallsToSplit || cluster.axis == COLLISION_AXIS_NONE)
        {
            // A lone ball has no pair.
            if (cluster.count > 1)
                m_nPairTests += TestPairs(m_members.data() + cluster.begin, cluster.count);
        }
        else
            SplitLevel(cluster.begin, cluster.count, cluster.axis, cluster.nextAxis);
    }
    return m_bOverflow ? E_FAIL : S_OK;
}

bool CCollisionPass::Push(const SPendingCluster& cluster)
{
    if (m_nPending >= static_cast<int>(m_pending.size()))
    {
        // Cannot happen (pending clusters are disjoint and non-empty); kept
        // so that a broken invariant reports instead of writing past the end.
        m_bOverflow = true;
        return false;
    }
    m_pending[m_nPending++] = cluster;
    return true;
}

void CCollisionPass::SplitLevel(int begin, int count, int axis, int nextAxis)
{
    ++m_nLevels;
    const int lowIndex = axis == COLLISION_AXIS_X ? BALLBOX_MINX : BALLBOX_MINY;
    const int highIndex = lowIndex + 1;

    m_boundaries.Clear();
    CBall_Object* const* const balls = m_members.data() + begin;
    for (int i = 0; i < count; ++i)
    {
        CBall_Object* const ball = balls[i];
        // The arena holds two nodes per reserved ball: these cannot fail.
        m_boundaries.Insert(BoundaryKey(ball->m_afWorldBox[lowIndex]), BOUNDARY_OPENING, ball);
        m_boundaries.Insert(BoundaryKey(ball->m_afWorldBox[highIndex]), BOUNDARY_CLOSING, ball);
    }
    m_boundaries.Sort();
    assert(m_boundaries.Validate());

    const int nodes = m_boundaries.GetCount();
    if (nodes == 0)
        return;

    // A cluster that ends anywhere but at the last boundary had company on
    // this axis, so it and every later cluster are tried along the other
    // axis; a level that is one single cluster keeps nextAxis.
    CBall_Object* const lastBall = m_boundaries[nodes - 1].ball;
    const int otherAxis = axis == COLLISION_AXIS_X ? COLLISION_AXIS_Y : COLLISION_AXIS_X;
    int depth = 0;
    bool split = false;
    int subAxis = nextAxis;
    int clusterBegin = begin;
    int write = begin;
    const int firstPending = m_nPending;
    for (const SBoundaryNode& node : m_boundaries)
    {
        if (node.GetType() == BOUNDARY_OPENING)
        {
            ++depth;
            // The nodes hold this level's balls now, so its range of the
            // member array is free to take the clusters.
            m_members[write++] = node.ball;
            continue;
        }
        if (--depth != 0)
            continue;
        if (node.ball != lastBall || split)
        {
            split = true;
            subAxis = otherAxis;
        }
        if (!Push({clusterBegin, write - clusterBegin, subAxis, COLLISION_AXIS_NONE}))
            return;
        clusterBegin = write;
    }
    // Members of a cluster whose depth never returned to 0 are not tested,
    // as a walk that ends inside a cluster leaves it.

    // Clusters are popped last first; turn this level's round so they run in
    // boundary order. Clusters share no balls, so the order cannot change a
    // flag, but it keeps the sequence of tests that of a recursive walk.
    std::reverse(m_pending.begin() + firstPending, m_pending.begin() + m_nPending);
}
