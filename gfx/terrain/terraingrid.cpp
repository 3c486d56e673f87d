/*
 * Builds the editor height grid over a 4096 by 4096 area by putting each page vertex's height into
 * the cell it falls in, then interpolating the cells no vertex reached. SampleGrid sizes the cell
 * vector, points the grid at it and fills it, and FillGridRow closes the gaps one row at a time,
 * with -1 marking an unsampled cell.
 */
#include "gfx/terrain/terraingrid.h"

#include "gfx/terrain/terrainio.h"

namespace zet_terrain
{

void FillGridRow(std::span<int> row)
{
    const std::size_t n = row.size();
    std::size_t k = 0;
    while (k < n)
    {
        if (row[k] != -1)
        {
            ++k;
            continue;
        }
        std::size_t end = k;
        while (end < n && row[end] == -1)
            ++end;
        if (k == 0 && end == n)
            return; // nothing known in this row
        // The value before a leading run is undefined in the original
        // design; the first known value keeps the row's start flat.
        const int a = k == 0 ? row[end] : row[k - 1];
        // A trailing run steps towards a itself, so [10, -1, -1] becomes [10, 10, 10].
        const int b = end == n ? a : row[end];
        // Dividing by the run length plus one spaces the run evenly between a and b: [10, -1, -1,
        // 40] steps by 10 to [10, 20, 30, 40]; values are truncated to int.
        const float step = static_cast<float>(b - a) / static_cast<float>(end - k + 1);
        float value = static_cast<float>(a);
        for (std::size_t c = k; c < end; ++c)
        {
            value += step;
            row[c] = static_cast<int>(value);
        }
        k = end;
    }
}

void SampleGrid(ZetTerrainGrid& grid, std::vector<int>& cells, std::span<const PageFileData* const> pages, IZetTextLog* log)
{
    grid.width = 4096;
    grid.height = 4096;
    // A cell size of 0 or less gives 0 columns or rows, so nothing is marked and the function
    // returns early.
    grid.columns = grid.cellWidth > 0 ? grid.width / grid.cellWidth : 0;
    grid.rows = grid.cellHeight > 0 ? grid.height / grid.cellHeight : 0;
    const std::size_t used = static_cast<std::size_t>(grid.columns) * static_cast<std::size_t>(grid.rows);
    // One extra column and row are allocated and stay 0; only the first columns × rows cells are
    // marked -1 and filled.
    cells.assign(static_cast<std::size_t>(grid.columns + 1) * static_cast<std::size_t>(grid.rows + 1), 0);
    std::fill(cells.begin(), cells.begin() + static_cast<std::ptrdiff_t>(used), -1);
    // grid.cellHeights points into cells' storage and stays valid only while cells is not
    // reallocated.
    grid.cellHeights = cells.data();
    if (used == 0)
        return;
    for (const PageFileData* page : pages)
    {
        if (page == nullptr)
            continue;
        for (const TerrainVertex& v : page->vertices)
        {
            const int gx = static_cast<int>((static_cast<float>(page->pageX) + v.x) / static_cast<float>(grid.cellWidth));
            // Rows run against z: with cellHeight 64 there are 64 rows, z = 0 gives gz = 64 and z
            // = 4095 gives gz = 1.
            const int gz =
                grid.rows - static_cast<int>((static_cast<float>(page->pageZ) + v.z) / static_cast<float>(grid.cellHeight));
            // The index is (gz - 1) × columns + gx, so z = 0 lands in the last row and z = 4095 in
            // row 0.
            const long index = static_cast<long>(gz) * grid.columns + gx - grid.columns;
            if (index < 0)
            {
                LogLine(log, "%li hat einen Fehler\n", index);
                continue;
            }
            if (static_cast<std::size_t>(index) >= cells.size())
            {
                LogLine(log, "GridBuffer \xFC" "berschritten %li \n", index);
                continue;
            }
            cells[static_cast<std::size_t>(index)] = static_cast<int>(v.y);
        }
    }
    for (int r = 0; r < grid.rows; ++r)
        FillGridRow(std::span<int>(cells).subspan(static_cast<std::size_t>(r) * grid.columns,
                                                             static_cast<std::size_t>(grid.columns)));
}

} // namespace zet_terrain
