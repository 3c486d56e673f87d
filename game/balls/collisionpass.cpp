#include "game/balls/collisionpass.h"

#include <algorithm>
#include <cassert>
#include <new>

namespace
{
// Below this many balls the pair test runs on the balls themselves; above,
// gathering them side by side first pays for itself.
constexpr int kGatherMin = 16;

bool IsAxis(int axis)
{
    return axis == COLLISION_AXIS_X || axis == COLLISION_AXIS_Y || axis == COLLISION_AXIS_NONE;
}

// The pair test on the balls, in the loop order the outcome depends on:
// for every a, every other b in list order that is not yet collided; a hit
// flags and pairs both, a miss clears both.
//
// While a's row runs, only a's iterations write a's state (b is never a), so
// a's flag and partner stay in registers and are stored once at the end of
// the row; b's state goes to memory at once, so a ball listed twice still
// sees its own earlier result.
std::int64_t TestPairsInPlace(CBall_Object* const* list, int count)
{
    if (count == 2 && list[0] != nullptr && list[1] != nullptr && list[0] != list[1])
    {
        // The commonest cluster, unrolled: a's row tests b, then b's row
        // tests a unless a is flagged by then.
        CBall_Object* const a = list[0];
        CBall_Object* const b = list[1];
        std::int64_t tests = 0;
        const bool touch = BallsTouch(b->m_fX - a->m_fX, b->m_fY - a->m_fY);
        if (!b->m_bCollided)
        {
            ++tests;
            a->m_bCollided = touch;
            b->m_bCollided = touch;
            a->m_pPartner = touch ? b : nullptr;
            b->m_pPartner = touch ? a : nullptr;
        }
        if (!a->m_bCollided)
        {
            ++tests;
            a->m_bCollided = touch;
            b->m_bCollided = touch;
            a->m_pPartner = touch ? b : nullptr;
            b->m_pPartner = touch ? a : nullptr;
        }
        return tests;
    }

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
        std::vector<float> x(count);
        std::vector<float> y(count);
        std::vector<std::uint8_t> collided(count);
        std::vector<CBall_Object*> partner(count);
        m_members.swap(members);
        m_nodes.swap(nodes);
        m_nodeScratch.swap(nodeScratch);
        m_pending.swap(pending);
        m_x.swap(x);
        m_y.swap(y);
        m_collided.swap(collided);
        m_partner.swap(partner);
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
    // The box of a ball depends on its position only, which no test
    // changes, so one update per pass gives every test the box it would
    // recompute.
    for (int i = 0; i < count; ++i)
        if (list[i] != nullptr)
            list[i]->UpdateWorldBox();
    if (count < kGatherMin || FAILED(Reserve(count)))
    {
        m_nPairTests = TestPairsInPlace(list, count);
        return;
    }
    const std::uint32_t mark = NextBallPassMark();
    m_bRepeats = false;
    int members = 0;
    for (int i = 0; i < count; ++i)
    {
        CBall_Object* const ball = list[i];
        if (ball == nullptr)
            continue;
        m_bRepeats |= ball->m_nPassMark == mark;
        ball->m_nPassMark = mark;
        m_members[members++] = ball;
    }
    TestPairs(m_members.data(), members);
}

HRESULT CCollisionPass::CollisionPass(const CGrowableArray<CBall_Object*>& list, int axis, int nextAxis)
{
    return CollisionPass(list.GetData(), list.GetSize(), axis, nextAxis);
}

HRESULT CCollisionPass::CollisionPass(CBall_Object* const* list, int count, int axis, int nextAxis)
{
    m_nPairTests = 0;
    m_nLevels = 0;
    if (count < 0 || (count > 0 && list == nullptr) || !IsAxis(axis) || !IsAxis(nextAxis))
        return E_INVALIDARG;

    if (count < kMinBallsToSplit || axis == COLLISION_AXIS_NONE)
    {
        TestAllPairs(list, count);
        return S_OK;
    }
    if (const HRESULT hr = Reserve(count); FAILED(hr))
        return hr;

    const std::uint32_t mark = NextBallPassMark();
    m_bRepeats = false;
    int members = 0;
    for (int i = 0; i < count; ++i)
    {
        CBall_Object* const ball = list[i];
        if (ball == nullptr)
            continue;
        ball->UpdateWorldBox();
        m_bRepeats |= ball->m_nPassMark == mark;
        ball->m_nPassMark = mark;
        m_members[members++] = ball;
    }

    // The first level is split whatever its size: the size rule counted the
    // list's entries, and the clusters below are counted by their balls.
    m_nPending = 0;
    m_bOverflow = false;
    SplitLevel(0, members, axis, nextAxis);
    while (m_nPending > 0)
    {
        const SPendingCluster cluster = m_pending[--m_nPending];
        if (cluster.count >= kMinBallsToSplit && cluster.axis != COLLISION_AXIS_NONE)
            SplitLevel(cluster.begin, cluster.count, cluster.axis, cluster.nextAxis);
        else if (cluster.count > 1) // a lone ball has no pair
            TestPairs(m_members.data() + cluster.begin, cluster.count);
    }
    return m_bOverflow ? E_FAIL : S_OK;
}

void CCollisionPass::TestPairs(CBall_Object* const* balls, int count)
{
    if (count < kGatherMin || m_bRepeats)
        m_nPairTests += TestPairsInPlace(balls, count);
    else
        TestPairsGathered(balls, count);
}

// The same loops over the gathered copies; the list holds no ball twice, so
// index j is a exactly when j == i, and each ball's state has one slot.
void CCollisionPass::TestPairsGathered(CBall_Object* const* balls, int count)
{
    float* const x = m_x.data();
    float* const y = m_y.data();
    std::uint8_t* const collided = m_collided.data();
    CBall_Object** const partner = m_partner.data();
    for (int k = 0; k < count; ++k)
    {
        const CBall_Object* const ball = balls[k];
        x[k] = ball->m_fX;
        y[k] = ball->m_fY;
        collided[k] = ball->m_bCollided ? 1 : 0;
        partner[k] = ball->m_pPartner;
    }

    std::int64_t tests = 0;
    for (int i = 0; i < count; ++i)
    {
        const float ax = x[i];
        const float ay = y[i];
        std::uint8_t aCollided = collided[i];
        CBall_Object* aPartner = partner[i];
        CBall_Object* const a = balls[i];
        for (int j = 0; j < count; ++j)
        {
            if (j == i || collided[j] != 0)
                continue;
            ++tests;
            if (BallsTouch(x[j] - ax, y[j] - ay))
            {
                collided[j] = 1;
                partner[j] = a;
                aCollided = 1;
                aPartner = balls[j];
            }
            else
            {
                partner[j] = nullptr;
                aCollided = 0;
                aPartner = nullptr;
            }
        }
        collided[i] = aCollided;
        partner[i] = aPartner;
    }
    m_nPairTests += tests;

    for (int k = 0; k < count; ++k)
    {
        CBall_Object* const ball = balls[k];
        ball->m_bCollided = collided[k] != 0;
        ball->m_pPartner = partner[k];
    }
}

void CCollisionPass::SplitLevel(int begin, int count, int axis, int nextAxis)
{
    ++m_nLevels;
    m_boundaries.Clear();
    // The arena holds two nodes per reserved ball: this cannot fail.
    m_boundaries.InsertBalls(m_members.data() + begin, count,
                             axis == COLLISION_AXIS_X ? BALLBOX_MINX : BALLBOX_MINY);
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
    CBall_Object** const members = m_members.data();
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
            members[write++] = node.ball;
            continue;
        }
        if (--depth != 0)
            continue;
        if (node.ball != lastBall || split)
        {
            split = true;
            subAxis = otherAxis;
        }
        const int size = write - clusterBegin;
        // Clusters share no balls unless a ball is listed twice, so a
        // cluster tested at once decides nothing differently from one tested
        // after the clusters before it are split. With repeats every cluster
        // waits its turn, which keeps the order of a recursive walk.
        if ((size >= kMinBallsToSplit && subAxis != COLLISION_AXIS_NONE) || m_bRepeats)
        {
            if (m_nPending >= static_cast<int>(m_pending.size()))
            {
                // Cannot happen (pending clusters are disjoint and never
                // empty); reported rather than written past the end.
                m_bOverflow = true;
                return;
            }
            m_pending[m_nPending++] = {clusterBegin, size, subAxis, COLLISION_AXIS_NONE};
        }
        else if (size > 1) // a lone ball has no pair
        {
            TestPairs(members + clusterBegin, size);
        }
        clusterBegin = write;
    }
    // Members of a cluster whose depth never returned to 0 are not tested,
    // as a walk that ends inside a cluster leaves it.

    // Pending clusters are taken last first; turn this level's round so they
    // are handled in boundary order, as a recursive walk would.
    std::reverse(m_pending.begin() + firstPending, m_pending.begin() + m_nPending);
}
