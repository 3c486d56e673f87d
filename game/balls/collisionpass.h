// CCollisionPass: finds the touching balls of a list, by testing every pair
// (brute force) or by recursive dimensional clustering (RDC).
//
// RDC sorts the balls' extents along one axis, cuts the sorted boundaries
// into clusters of overlapping extents and repeats inside each cluster along
// the other axis; small or unsplittable clusters are tested pair by pair.
// The pair test is order dependent (a later miss clears what an earlier hit
// set), so both methods keep the exact order of their tests: brute force in
// list order, RDC cluster by cluster in boundary order.
//
// The demo compares the two methods, so each stays what it is: brute force
// tests every pair, RDC builds and splits its clusters on every pass.
//
// Memory: the pass owns an arena (boundary nodes, cluster members, pending
// clusters) reserved for a number of balls once; a pass over a list no
// longer than that allocates nothing. The pass holds plain pointers to the
// caller's balls only while it runs.
#pragma once

#include <cstdint>
#include <vector>

#include "game/balls/ball.h"
#include "game/balls/boundarylist.h"
#include "misc/memorymanager.h"
#include "win32/types.h"

enum ECollisionAxis
{
    COLLISION_AXIS_X = 2,
    COLLISION_AXIS_Y = 3,
    COLLISION_AXIS_NONE = 4,
};

// Lists shorter than this are tested pair by pair without boundaries.
constexpr int kMinBallsToSplit = 10;

// Balls touch when the distance of their centres, computed in single
// precision (difference, sum of squares, correctly rounded square root), is
// below 11. The root is monotonic, so that holds exactly when the squared
// distance is below the smallest float whose root rounds to 11: the float
// just below 121, whose root 10.99999965... rounds up to 11. Comparing with
// 121 itself would call that one value a touch.
constexpr float kTouchSquaredLimit = 120.99999237060546875f;

inline bool BallsTouch(float dx, float dy)
{
    return dx * dx + dy * dy < kTouchSquaredLimit;
}

class CCollisionPass
{
public:
    // Reserves the arena for lists of up to reserveBalls balls.
    explicit CCollisionPass(int reserveBalls = 0);

    // Makes the arena hold lists of up to balls balls. E_OUTOFMEMORY leaves
    // the previous reservation in place.
    HRESULT Reserve(int balls);
    int GetReserved() const { return m_nReserved; }

    // The pass over list along axis, with nextAxis for the first level's
    // only cluster. Every ball of the list ends with its world box updated
    // and its collided flag and partner set by its last pair test. Null
    // entries are skipped. A list longer than the reservation grows the arena
    // first (E_OUTOFMEMORY if that fails, and nothing is tested); an axis
    // other than x, y or none gives E_INVALIDARG.
    HRESULT CollisionPass(const CGrowableArray<CBall_Object*>& list, int axis, int nextAxis);
    HRESULT CollisionPass(CBall_Object* const* list, int count, int axis, int nextAxis);

    // Brute force over the list: for every ball a, every other ball b in
    // list order that is not yet collided. Allocates nothing.
    void TestAllPairs(const CGrowableArray<CBall_Object*>& list);
    void TestAllPairs(CBall_Object* const* list, int count);

    // Pair tests of the last pass or TestAllPairs call (pairs skipped because
    // b is null, a itself or already collided are not counted).
    std::int64_t GetPairTests() const { return m_nPairTests; }
    // Boundary lists sorted by the last pass.
    int GetLevels() const { return m_nLevels; }

private:
    struct SPendingCluster
    {
        int begin;
        int count;
        int axis;
        int nextAxis;
    };

    void SplitLevel(int begin, int count, int axis, int nextAxis);
    // The pair test over count balls without nulls, taking the faster way
    // the list allows.
    void TestPairs(CBall_Object* const* balls, int count);
    void TestPairsGathered(CBall_Object* const* balls, int count);

    // The arena. m_members holds the balls of the level being split; each
    // level writes its clusters back over its own range, which its parent
    // no longer needs, so the whole recursion lives in one array.
    std::vector<CBall_Object*> m_members;
    std::vector<SBoundaryNode> m_nodes;
    std::vector<SBoundaryNode> m_nodeScratch;
    // Clusters waiting to be split (or, in a list with repeats, tested).
    // Pending clusters are disjoint ranges of the member array and never
    // empty, so there are never more of them than list entries.
    std::vector<SPendingCluster> m_pending;
    // A longer list's positions and results side by side for its pair
    // test, so the quadratic loop reads memory in order whatever order the
    // list holds its balls in.
    std::vector<float> m_x;
    std::vector<float> m_y;
    std::vector<std::uint8_t> m_collided;
    std::vector<CBall_Object*> m_partner;
    int m_nPending = 0;
    int m_nReserved = 0;
    bool m_bOverflow = false;
    // Set when the running pass found a ball listed twice: such a list
    // keeps one state per ball only when tested on the balls themselves.
    bool m_bRepeats = false;

    CBoundaryList m_boundaries;
    std::int64_t m_nPairTests = 0;
    int m_nLevels = 0;
};
