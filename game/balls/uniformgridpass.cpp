// The uniform grid: cells as wide as a ball, so a ball's partners lie in its
// own cell or the eight around it. The balls are counted into their cells
// (a counting sort, row by row), and each cell is tested against itself, its
// right neighbour and the three cells below, which meets every neighbouring
// pair of cells once. Those three cells follow each other in the sorted
// order, so a ball's candidates are two runs of the array.
#include <algorithm>
#include <cmath>

#include "game/balls/pairfindingpass.h"

namespace
{
// The balls' box is 12 x 12 and balls touch below 11: any cell side of at
// least 12 keeps touching balls in neighbouring cells, with room for the
// rounding of the cell computation.
constexpr double kCellSide = 12.0;
// The grid spans the balls' bounds; far-flung balls make the cells larger
// rather than the grid larger than this many cells per ball.
constexpr double kMaxCellsPerBall = 16.0;
constexpr double kMinCells = 1024.0;

class CUniformGridPass final : public CPairFindingPass
{
private:
    struct SEntry
    {
        float x;
        float y;
        int index;
        int cell;
    };

    HRESULT ReserveMethod(int balls) override
    {
        try
        {
            const auto count = static_cast<std::size_t>(balls);
            m_cellOf.reserve(count);
            m_sorted.reserve(count);
            m_cellStart.reserve(static_cast<std::size_t>(kMaxCellsPerBall * balls + kMinCells) + 2);
        }
        catch (const std::bad_alloc&)
        {
            return E_OUTOFMEMORY;
        }
        return S_OK;
    }

    void FindPairs(const CBall_Object* const* balls, int count) override
    {
        // The bounds of the balls with finite positions: the others touch
        // nothing and stay out of the grid.
        double minX = 0.0, maxX = 0.0, minY = 0.0, maxY = 0.0;
        int placed = 0;
        for (int i = 0; i < count; ++i)
        {
            const double x = balls[i]->m_fX;
            const double y = balls[i]->m_fY;
            if (!std::isfinite(x) || !std::isfinite(y))
                continue;
            minX = placed == 0 ? x : std::min(minX, x);
            maxX = placed == 0 ? x : std::max(maxX, x);
            minY = placed == 0 ? y : std::min(minY, y);
            maxY = placed == 0 ? y : std::max(maxY, y);
            ++placed;
        }
        if (placed < 2)
            return;

        const double maxCells = kMaxCellsPerBall * placed + kMinCells;
        double side = kCellSide;
        double columns = std::floor((maxX - minX) / side) + 1.0;
        double rows = std::floor((maxY - minY) / side) + 1.0;
        while (columns * rows > maxCells)
        {
            side *= 2.0;
            columns = std::floor((maxX - minX) / side) + 1.0;
            rows = std::floor((maxY - minY) / side) + 1.0;
        }
        const int cols = static_cast<int>(columns);
        const int cells = cols * static_cast<int>(rows);

        // Count, then place each ball after those of the cells before its own.
        m_cellStart.assign(static_cast<std::size_t>(cells) + 1, 0);
        m_cellOf.resize(static_cast<std::size_t>(count));
        for (int i = 0; i < count; ++i)
        {
            const double x = balls[i]->m_fX;
            const double y = balls[i]->m_fY;
            int cell = -1;
            if (std::isfinite(x) && std::isfinite(y))
            {
                const int cx = std::min(static_cast<int>((x - minX) / side), cols - 1);
                const int cy = std::min(static_cast<int>((y - minY) / side), static_cast<int>(rows) - 1);
                cell = cy * cols + cx;
                ++m_cellStart[static_cast<std::size_t>(cell) + 1];
            }
            m_cellOf[static_cast<std::size_t>(i)] = cell;
        }
        for (int c = 0; c < cells; ++c)
            m_cellStart[static_cast<std::size_t>(c) + 1] += m_cellStart[static_cast<std::size_t>(c)];
        m_sorted.resize(static_cast<std::size_t>(placed));
        for (int i = 0; i < count; ++i)
        {
            const int cell = m_cellOf[static_cast<std::size_t>(i)];
            if (cell < 0)
                continue;
            // The start serves as the fill position and ends at the next
            // cell's start; the loop below shifts the starts back.
            m_sorted[static_cast<std::size_t>(m_cellStart[static_cast<std::size_t>(cell)]++)] = {
                balls[i]->m_fX, balls[i]->m_fY, i, cell};
        }
        for (int c = cells; c > 0; --c)
            m_cellStart[static_cast<std::size_t>(c)] = m_cellStart[static_cast<std::size_t>(c) - 1];
        m_cellStart[0] = 0;

        std::int64_t tests = 0;
        const SEntry* const sorted = m_sorted.data();
        const int* const start = m_cellStart.data();
        const int lastRow = static_cast<int>(rows) - 1;
        for (int s = 0; s < placed; ++s)
        {
            const SEntry& a = sorted[s];
            const int cx = a.cell % cols;
            const int cy = a.cell / cols;
            // The rest of a's cell and the cell to its right.
            const int sameEnd = start[a.cell + (cx + 1 < cols ? 2 : 1)];
            for (int t = s + 1; t < sameEnd; ++t)
                tests += TestPair(a, sorted[t]);
            if (cy == lastRow)
                continue;
            // The three cells below, one run of the sorted array.
            const int below = a.cell + cols;
            const int from = start[below - (cx > 0 ? 1 : 0)];
            const int to = start[below + (cx + 1 < cols ? 2 : 1)];
            for (int t = from; t < to; ++t)
                tests += TestPair(a, sorted[t]);
        }
        CountTests(tests);
    }

    int TestPair(const SEntry& a, const SEntry& b)
    {
        if (BallsTouch(b.x - a.x, b.y - a.y))
            AddPair(std::min(a.index, b.index), std::max(a.index, b.index));
        return 1;
    }

    std::vector<int> m_cellOf;
    std::vector<int> m_cellStart;
    std::vector<SEntry> m_sorted;
};
} // namespace

std::unique_ptr<IBroadPhasePass> CreateUniformGridPass()
{
    return std::make_unique<CUniformGridPass>();
}
