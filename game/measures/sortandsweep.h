// CSortAndSweep: a yardstick broad phase for the test bed's sweeps. It sorts
// the balls by x and tests only the pairs whose x lies within the touch
// distance, so it finds exactly the touching pairs a test of every pair
// finds, without the game's order-dependent flags and partners.
//
// It only reads positions: the game's passes drive the simulation, this one
// is timed beside them. The pass owns its buffers; once reserved for a
// number of balls, a pass over no more balls allocates nothing unless it
// finds more pairs than it found before.
#pragma once

#include <cstdint>
#include <vector>

#include "game/balls/ball.h"

struct SBallPair
{
    // Indices into the list handed to FindPairs, first < second.
    int first = 0;
    int second = 0;

    friend bool operator==(const SBallPair&, const SBallPair&) = default;
    friend auto operator<=>(const SBallPair&, const SBallPair&) = default;
};

class CSortAndSweep
{
public:
    explicit CSortAndSweep(int reserveBalls = 0) { Reserve(reserveBalls); }

    void Reserve(int balls);

    // Every touching pair of the count balls of list (null entries are
    // skipped), in no particular order.
    void FindPairs(const CBall_Object* const* list, int count);

    const std::vector<SBallPair>& GetPairs() const { return m_pairs; }
    // Distance tests of the last FindPairs.
    std::int64_t GetPairTests() const { return m_nPairTests; }
    // Balls of the last FindPairs that touch at least one other.
    int GetTouchingBalls() const { return m_nTouchingBalls; }

private:
    struct SEntry
    {
        float x;
        float y;
        int index;
    };

    std::vector<SEntry> m_entries;
    std::vector<SBallPair> m_pairs;
    std::vector<std::uint8_t> m_touching;
    std::int64_t m_nPairTests = 0;
    int m_nTouchingBalls = 0;
};
