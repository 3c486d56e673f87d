// The editor overlay's height grid: cell heights sampled from the loaded
// pages, the gaps between sampled cells filled row by row.
#pragma once

#include <span>
#include <vector>

#include "gfx/terrain/terrain.h"

namespace zet_terrain
{

// Resizes the cells for the grid's cell size, points the grid at them and
// sets every cell to -1;
// then, when pages are given, writes each vertex's raw height into its cell
// (later vertices win) and fills the gaps. Indices outside the cells are
// logged and skipped.
void SampleGrid(ZetTerrainGrid& grid, std::vector<int>& cells, std::span<const PageFileData* const> pages, IZetTextLog* log);

// Fills each run of -1 in a row of cells by linear steps from the cell
// before the run to the first known cell after it; a run reaching the end
// of the row ends at the value before it, and a run at the start of a row
// takes the row's first known value (a row with none stays -1).
void FillGridRow(std::span<int> row);

} // namespace zet_terrain
