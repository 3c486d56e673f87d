// CPairFindingPass: the common part of the methods that find the touching
// pairs as a set (sort and sweep, the uniform grid). A method supplies
// FindPairs; this class gathers the list, and from the pairs sets every
// ball's flag and partner exactly as brute force would.
//
// Brute force's outcome follows from the touching pairs alone. Row a tests
// every ball b != a not collided when the row starts, in list order: each
// hit flags b with partner a, and a ends with the result of its last test
// (the highest-listed such b), or as it was when there was none. So the rows
// need only the touching pairs, the set of balls not yet collided and its
// highest member: O(balls + pairs) instead of O(balls^2), and the
// simulation a pair-finding method drives is brute force's, ball for ball.
// A ball left without a collision has had a missed test, which cleared its
// partner.
//
// A list that holds a ball twice has no such set; it is tested by brute
// force itself and reports no pairs.
//
// Memory: all buffers are kept from pass to pass; once reserved, a pass over
// no more balls allocates nothing unless it finds more pairs than before.
#pragma once

#include <cstdint>
#include <vector>

#include "game/balls/broadphase.h"
#include "game/balls/collisionpass.h"

class CPairFindingPass : public IBroadPhasePass
{
public:
    HRESULT Reserve(int balls) override;
    HRESULT Run(CBall_Object* const* list, int count) override;
    std::int64_t GetPairTests() const override { return m_nPairTests; }
    bool FindsPairs() const override { return true; }
    std::span<const SBallPair> GetTouchingPairs() const override { return m_pairs; }

protected:
    // The balls without nulls or repeats; every touching pair (i < j as
    // indices into balls) goes to AddPair, once, and every distance test is
    // counted in CountTests.
    virtual void FindPairs(const CBall_Object* const* balls, int count) = 0;
    // The method's own buffers for count balls.
    virtual HRESULT ReserveMethod(int balls) = 0;

    void AddPair(int first, int second) { m_pairs.push_back({first, second}); }
    void CountTests(std::int64_t tests) { m_nPairTests += tests; }

private:
    // The balls not yet collided, with their highest index at hand.
    class CIndexSet
    {
    public:
        void Reset(int count);
        void Add(int index)
        {
            const auto word = static_cast<std::size_t>(index >> 6);
            m_words[word] |= Bit(index);
            m_summary[word >> 6] |= Bit(static_cast<int>(word));
        }
        void Remove(int index)
        {
            const auto word = static_cast<std::size_t>(index >> 6);
            m_words[word] &= ~Bit(index);
            if (m_words[word] == 0)
                m_summary[word >> 6] &= ~Bit(static_cast<int>(word));
        }
        bool Has(int index) const
        {
            return (m_words[static_cast<std::size_t>(index >> 6)] & Bit(index)) != 0;
        }
        // The highest member, or -1.
        int Highest() const;

    private:
        static std::uint64_t Bit(int index) { return std::uint64_t{1} << (index & 63); }
        std::vector<std::uint64_t> m_words;
        std::vector<std::uint64_t> m_summary;
    };

    void ResolveAsBruteForce(int count);

    std::vector<CBall_Object*> m_members;
    std::vector<int> m_listIndex;
    std::vector<SBallPair> m_pairs;
    std::vector<int> m_neighbourStart;
    std::vector<int> m_neighbours;
    CIndexSet m_free;
    // Lists with repeats are tested by brute force itself.
    CCollisionPass m_bruteForce;
    std::int64_t m_nPairTests = 0;
};
