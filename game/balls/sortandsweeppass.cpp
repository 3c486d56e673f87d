// Sort and sweep: the balls sorted along the axis of greater spread, each
// tested against the following balls until they are a touch distance away
// along it. The order is kept from pass to pass; balls move little in a
// frame, so an insertion sort puts it right again in close to linear time.
#include <algorithm>
#include <cmath>
#include <limits>

#include "game/balls/pairfindingpass.h"

namespace
{
// Balls this far apart along an axis cannot touch: their squared distance
// is at least 121, above the touch limit.
constexpr float kTouchDistance = 11.0f;
// The other axis takes over only when its spread is this much larger, so a
// field about as wide as high does not flip between two full sorts.
constexpr double kAxisSwitchRatio = 1.25;

class CSortAndSweepPass final : public CPairFindingPass
{
private:
    struct SEntry
    {
        // The coordinate along the sweep axis; +infinity for a ball whose
        // position is not finite (it touches nothing and sorts last).
        float key;
        float other;
        int index;
    };

    static bool Precedes(const SEntry& a, const SEntry& b)
    {
        return a.key < b.key || (a.key == b.key && a.index < b.index);
    }

    HRESULT ReserveMethod(int balls) override
    {
        try
        {
            m_entries.reserve(static_cast<std::size_t>(balls));
        }
        catch (const std::bad_alloc&)
        {
            return E_OUTOFMEMORY;
        }
        return S_OK;
    }

    // 0 for x, 1 for y: the axis of greater variance, with hysteresis.
    int ChooseAxis(const CBall_Object* const* balls, int count) const
    {
        double sum[2] = {0.0, 0.0};
        double squares[2] = {0.0, 0.0};
        int finite = 0;
        for (int i = 0; i < count; ++i)
        {
            const double x = balls[i]->m_fX;
            const double y = balls[i]->m_fY;
            if (!std::isfinite(x) || !std::isfinite(y))
                continue;
            ++finite;
            sum[0] += x;
            sum[1] += y;
            squares[0] += x * x;
            squares[1] += y * y;
        }
        if (finite == 0)
            return m_nAxis;
        double spread[2];
        for (int axis = 0; axis < 2; ++axis)
            spread[axis] = squares[axis] / finite - (sum[axis] / finite) * (sum[axis] / finite);
        const int other = 1 - m_nAxis;
        return spread[other] > spread[m_nAxis] * kAxisSwitchRatio ? other : m_nAxis;
    }

    static void Load(SEntry& entry, const CBall_Object& ball, int axis)
    {
        const float x = ball.m_fX;
        const float y = ball.m_fY;
        const bool finite = std::isfinite(x) && std::isfinite(y);
        entry.key = finite ? (axis == 0 ? x : y) : std::numeric_limits<float>::infinity();
        entry.other = axis == 0 ? y : x;
    }

    // Insertion sort of the kept order; false when it would move more than
    // the budget allows (a new axis, or balls that jumped), and the caller
    // sorts from scratch.
    bool SortKeptOrder(long long budget)
    {
        SEntry* const entries = m_entries.data();
        const int n = static_cast<int>(m_entries.size());
        for (int i = 1; i < n; ++i)
        {
            if (!Precedes(entries[i], entries[i - 1]))
                continue;
            const SEntry entry = entries[i];
            int j = i;
            do
            {
                entries[j] = entries[j - 1];
                --j;
            } while (j > 0 && Precedes(entry, entries[j - 1]));
            entries[j] = entry;
            budget -= i - j;
            if (budget < 0)
                return false;
        }
        return true;
    }

    void FindPairs(const CBall_Object* const* balls, int count) override
    {
        const int axis = ChooseAxis(balls, count);
        const bool keep = axis == m_nAxis && static_cast<int>(m_entries.size()) == count;
        m_nAxis = axis;
        if (!keep)
        {
            m_entries.resize(static_cast<std::size_t>(count));
            for (int i = 0; i < count; ++i)
                m_entries[static_cast<std::size_t>(i)].index = i;
        }
        // The kept order holds list indices; the list may be another one of
        // the same length, which only costs sorting time.
        for (SEntry& entry : m_entries)
            Load(entry, *balls[entry.index], axis);
        if (!keep || !SortKeptOrder(8LL * count + 64))
            std::sort(m_entries.begin(), m_entries.end(), Precedes);

        std::int64_t tests = 0;
        const SEntry* const entries = m_entries.data();
        for (int i = 0; i < count; ++i)
        {
            const SEntry& a = entries[i];
            if (a.key == std::numeric_limits<float>::infinity())
                break; // only balls that touch nothing follow
            for (int j = i + 1; j < count; ++j)
            {
                const SEntry& b = entries[j];
                // Sorted along the axis: the distance only grows from here.
                const float along = b.key - a.key;
                if (!(along < kTouchDistance))
                    break;
                ++tests;
                // The same differences the pair test of brute force takes,
                // up to their sign, which squaring drops exactly.
                if (BallsTouch(along, b.other - a.other))
                    AddPair(std::min(a.index, b.index), std::max(a.index, b.index));
            }
        }
        CountTests(tests);
    }

    std::vector<SEntry> m_entries;
    int m_nAxis = 0;
};
} // namespace

std::unique_ptr<IBroadPhasePass> CreateSortAndSweepPass()
{
    return std::make_unique<CSortAndSweepPass>();
}
