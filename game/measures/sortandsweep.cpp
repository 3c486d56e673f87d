/*
 * Finds every touching pair in a list of balls. It sorts their positions by x, then sweeps forward
 * from each entry until the x gap reaches the touch distance. Each FindPairs call starts from
 * empty, so the pairs, pair tests and touching balls describe only the last list. Reserve only
 * sizes the buffers ahead of time.
 */
#include "game/measures/sortandsweep.h"

#include <algorithm>

#include "game/balls/collisionpass.h"

namespace
{
// Balls further apart than this along x cannot touch: their squared
// distance is at least this squared, 121, above the touch limit.
constexpr float kTouchDistance = 11.0f;
} // namespace

void CSortAndSweep::Reserve(int balls)
{
    if (balls <= 0)
        return;
    const auto size = static_cast<std::size_t>(balls);
    m_entries.reserve(size);
    m_touching.reserve(size);
    m_pairs.reserve(size);
}

void CSortAndSweep::FindPairs(const CBall_Object* const* list, int count)
{
    m_entries.clear();
    m_pairs.clear();
    m_nPairTests = 0;
    m_nTouchingBalls = 0;
    for (int i = 0; i < count; ++i)
        if (const CBall_Object* ball = list[i]; ball != nullptr)
            m_entries.push_back({ball->m_fX, ball->m_fY, i});
    // There is one mark per list index, null entries included, so any ball's index finds its mark;
    // a negative count leaves the marks empty.
    m_touching.assign(static_cast<std::size_t>(std::max(count, 0)), 0);

    // Ties on x fall back to the list index, so balls at equal positions always sort the same way.
    std::sort(m_entries.begin(), m_entries.end(),
              [](const SEntry& a, const SEntry& b) { return a.x < b.x || (a.x == b.x && a.index < b.index); });

    const std::size_t n = m_entries.size();
    for (std::size_t i = 0; i < n; ++i)
    {
        const SEntry& a = m_entries[i];
        for (std::size_t j = i + 1; j < n; ++j)
        {
            const SEntry& b = m_entries[j];
            // Sorted by x, so the difference only grows from here on.
            if (b.x - a.x >= kTouchDistance)
                break;
            ++m_nPairTests;
            if (!BallsTouch(b.x - a.x, b.y - a.y))
                continue;
            m_pairs.push_back({std::min(a.index, b.index), std::max(a.index, b.index)});
            for (const int index : {a.index, b.index})
            {
                std::uint8_t& mark = m_touching[static_cast<std::size_t>(index)];
                // A ball counts once however many pairs it is in: a ball in three pairs adds one.
                m_nTouchingBalls += mark == 0 ? 1 : 0;
                mark = 1;
            }
        }
    }
}
