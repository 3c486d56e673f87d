/*
 * Packs single-level A8R8G8B8 textures into shared atlas textures and remembers, per texture id,
 * the cell each one occupies. Build filters and sorts the sources, then calls Pack repeatedly;
 * each Pack fills one new atlas with shelves of cells, copying pixels with a one-texel repeated
 * border and trimming the drawn box to texels with alpha. All atlases made by one Build share a
 * group number, which ReleaseGroup frees together. Forget and Refresh work on single cells,
 * Refresh copying new pixels into the cell in place.
 */
#include "units/frameatlas.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "units/levellock.h"

namespace
{
// The texture border repeated around each cell.
constexpr UINT kBorder = 1;

// Capped at 2^30 so the shift never overflows; 0 and 1 give 1, 33 gives 64.
UINT PowerOfTwoAtLeast(UINT value)
{
    UINT power = 1;
    while (power < value && power < (1u << 30))
        power <<= 1;
    return power;
}

// Copies a width x height level into the cell whose top-left border texel is
// (x, y), repeating the edge texels into the border.
void CopyCell(const LevelLock& from, UINT width, UINT height, const LevelLock& to, UINT x, UINT y)
{
    for (UINT row = 0; row < height + 2 * kBorder; ++row)
    {
        // Border rows repeat the source's first and last rows: with height 4, cell rows 0 and 1
        // read row 0, and row 5 reads row 3.
        const UINT sourceRow = std::min(row > kBorder ? row - kBorder : 0, height - 1);
        const BYTE* source = from.Row(sourceRow);
        BYTE* out = to.Row(y + row) + static_cast<std::size_t>(x) * 4u;
        // Left border texel, then the row, then the right border texel, at 4 bytes per texel.
        std::memcpy(out, source, 4);
        std::memcpy(out + 4, source, static_cast<std::size_t>(width) * 4u);
        std::memcpy(out + 4 + static_cast<std::size_t>(width) * 4u, source + (width - 1) * 4u, 4);
    }
}
// The cell whose texture texels are whole, with its drawn box trimmed to the
// texels with alpha above 0 and one texel around them.
CFrameAtlases::SCell Trimmed(IDirect3DTexture9* atlas, const RECT& whole, const LevelLock& texels)
{
    const auto width = static_cast<UINT>(whole.right - whole.left);
    const auto height = static_cast<UINT>(whole.bottom - whole.top);
    // Started inverted so any visible texel narrows them; if none is found, left stays above
    // right.
    UINT left = width, right = 0, top = height, bottom = 0; // right and bottom exclusive
    for (UINT y = 0; y < height; ++y)
    {
        const BYTE* row = texels.Row(y);
        for (UINT x = 0; x < width; ++x)
            if (row[static_cast<std::size_t>(x) * 4u + 3] != 0) // A8R8G8B8: alpha is the fourth byte
            {
                left = std::min(left, x);
                right = std::max(right, x + 1);
                top = std::min(top, y);
                bottom = std::max(bottom, y + 1);
            }
    }
    CFrameAtlases::SCell cell;
    cell.atlas = atlas;
    cell.whole = whole;
    if (left >= right)
    {
        // A fully transparent cell gets an empty source box at its corner, and its offsets are not
        // set here.
        cell.source = RECT{whole.left, whole.top, whole.left, whole.top};
        return cell;
    }
    // Widened by one texel each side and clamped to the cell: visible texels at x 3 to 9 give a
    // source from 2 to 11 exclusive.
    left = left > 0 ? left - 1 : 0;
    top = top > 0 ? top - 1 : 0;
    right = std::min(right + 1, width);
    bottom = std::min(bottom + 1, height);
    cell.source = RECT{whole.left + static_cast<LONG>(left), whole.top + static_cast<LONG>(top),
                       whole.left + static_cast<LONG>(right), whole.top + static_cast<LONG>(bottom)};
    cell.offsetX = static_cast<float>(left);
    cell.offsetY = static_cast<float>(top);
    return cell;
}
} // namespace

CFrameAtlases::~CFrameAtlases()
{
    ReleaseAll();
}

UINT CFrameAtlases::Side(IDirect3DDevice9* device) const
{
    D3DCAPS9 caps{};
    UINT side = kDefaultSide;
    // The side is the smallest of kDefaultSide and the device's maximum texture width and height;
    // a failing caps query leaves kDefaultSide.
    if (SUCCEEDED(device->GetDeviceCaps(&caps)))
        side = std::min({side, static_cast<UINT>(caps.MaxTextureWidth), static_cast<UINT>(caps.MaxTextureHeight)});
    if (m_sideLimit > 0)
        side = std::min(side, static_cast<UINT>(m_sideLimit));
    // Power-of-two sides keep texel coordinates exact.
    UINT power = 1;
    while (power * 2 <= side)
        power *= 2;
    // Rounded down to a power of two: a limit of 3000 gives 2048, and a side of 0 stays 0.
    return side == 0 ? 0 : power;
}

int CFrameAtlases::Build(IDirect3DDevice9* device, const std::vector<SSource>& sources)
{
    if (device == nullptr)
        return -1;
    const UINT side = Side(device);
    std::vector<SItem> items;
    items.reserve(sources.size());
    for (const SSource& source : sources)
    {
        // Skips sources with a negative id, no texture, an id Cell already finds, or a level count
        // other than 1.
        if (source.id < 0 || source.texture == nullptr || Cell(source.id) != nullptr ||
            source.texture->GetLevelCount() != 1)
            continue;
        D3DSURFACE_DESC desc{};
        // A texture must fit an atlas side with its border on both sides: with side 256, a
        // 254-wide texture fits and a 255-wide one does not.
        if (FAILED(source.texture->GetLevelDesc(0, &desc)) || desc.Format != D3DFMT_A8R8G8B8 || desc.Width == 0 ||
            desc.Height == 0 || desc.Width + 2 * kBorder > side || desc.Height + 2 * kBorder > side)
            continue;
        items.push_back(SItem{source.id, source.texture, desc.Width, desc.Height});
    }
    // Tallest first: a shelf is then as tall as its first cell. The id
    // breaks ties, so a texture named twice lands next to itself.
    std::sort(items.begin(), items.end(),
              [](const SItem& a, const SItem& b)
              {
                  if (a.height != b.height)
                      return a.height > b.height;
                  if (a.width != b.width)
                      return a.width > b.width;
                  return a.id < b.id;
              });
    items.erase(std::unique(items.begin(), items.end(), [](const SItem& a, const SItem& b) { return a.id == b.id; }),
                items.end());
    if (items.empty())
        return -1;
    const auto largestId = std::max_element(items.begin(), items.end(),
                                            [](const SItem& a, const SItem& b) { return a.id < b.id; })->id;
    // m_cells is indexed directly by id, so it grows to the largest id; it never shrinks here.
    if (m_cells.size() <= static_cast<std::size_t>(largestId))
        m_cells.resize(static_cast<std::size_t>(largestId) + 1);

    const int group = m_nextGroup++;
    const std::size_t before = m_atlases.size();
    for (std::size_t next = 0; next < items.size();)
    {
        const std::size_t after = Pack(device, items, next, side, group);
        if (after == next)
            break; // the device made no atlas: the rest stays on its own
        next = after;
    }
    // Returns the group only when at least one atlas was made; the group number is used up either
    // way.
    return m_atlases.size() > before ? group : -1;
}

std::size_t CFrameAtlases::Pack(IDirect3DDevice9* device, const std::vector<SItem>& items, std::size_t next,
                                UINT side, int group)
{
    // As wide as a square holding the remaining cells, at least as wide as
    // the widest of them.
    double area = 0.0;
    UINT widest = 0;
    for (std::size_t i = next; i < items.size(); ++i)
    {
        area += static_cast<double>(items[i].width + 2 * kBorder) * (items[i].height + 2 * kBorder);
        widest = std::max(widest, items[i].width + 2 * kBorder);
    }
    // Remaining cells with a bordered area of 10000 and a widest cell of 40 give ceil(sqrt) = 100,
    // rounded up to 128, then capped at side.
    const UINT width =
        std::min(side, PowerOfTwoAtLeast(std::max(widest, static_cast<UINT>(std::min(std::ceil(std::sqrt(area)),
                                                                                       static_cast<double>(side))))));
    struct SPlace
    {
        UINT x, y;
    };
    std::vector<SPlace> places;
    UINT x = 0, y = 0, shelf = 0;
    std::size_t end = next;
    for (; end < items.size(); ++end)
    {
        const UINT cellWidth = items[end].width + 2 * kBorder, cellHeight = items[end].height + 2 * kBorder;
        // A cell that does not fit the row starts a new shelf below the tallest cell of the
        // current one.
        if (x + cellWidth > width)
        {
            y += shelf;
            x = 0;
            shelf = 0;
        }
        // When the next cell would pass the bottom, this atlas ends and the remaining items are
        // left for the next Pack call.
        if (y + cellHeight > side)
            break;
        places.push_back(SPlace{x, y});
        x += cellWidth;
        shelf = std::max(shelf, cellHeight);
    }
    if (end == next)
        return next;
    // The height is only what the shelves need, rounded up to a power of two, so it can be smaller
    // than the width.
    const UINT height = PowerOfTwoAtLeast(y + shelf);

    IDirect3DTexture9* texture = nullptr;
    if (FAILED(device->CreateTexture(width, height, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture, nullptr)) ||
        texture == nullptr)
        return next;
    SAtlas atlas{texture, group, {}};
    {
        LevelLock to(texture);
        if (!to.Locked())
        {
            texture->Release();
            return next;
        }
        // Texels between cells are never sampled; cleared, they make no noise.
        for (UINT row = 0; row < height; ++row)
            std::memset(to.Row(row), 0, static_cast<std::size_t>(width) * 4u);
        atlas.ids.reserve(end - next);
        for (std::size_t i = next; i < end; ++i)
        {
            const SItem& item = items[i];
            const LevelLock from(item.texture, D3DLOCK_READONLY);
            if (!from.Locked())
                continue; // stays drawn on its own
            // places holds one entry per item from next to end, so i - next finds this item's
            // position.
            const SPlace& place = places[i - next];
            CopyCell(from, item.width, item.height, to, place.x, place.y);
            // The whole box starts one texel in from the cell's corner, past the border.
            const LONG left = static_cast<LONG>(place.x + kBorder), top = static_cast<LONG>(place.y + kBorder);
            m_cells[static_cast<std::size_t>(item.id)] = Trimmed(
                texture, RECT{left, top, left + static_cast<LONG>(item.width), top + static_cast<LONG>(item.height)},
                from);
            atlas.ids.push_back(item.id);
        }
    }
    // The atlas is kept even when no item could be locked, so its group still counts as made.
    m_atlases.push_back(std::move(atlas));
    return end;
}

void CFrameAtlases::ReleaseGroup(int group)
{
    for (auto atlas = m_atlases.begin(); atlas != m_atlases.end();)
    {
        if (atlas->group != group)
        {
            ++atlas;
            continue;
        }
        // A cell may have been forgotten and its id given to a texture of
        // another atlas since.
        for (int id : atlas->ids)
            if (m_cells[static_cast<std::size_t>(id)].atlas == atlas->texture)
                m_cells[static_cast<std::size_t>(id)] = SCell{};
        // erase returns the next atlas, so the loop goes on without skipping one.
        atlas->texture->Release();
        atlas = m_atlases.erase(atlas);
    }
}

void CFrameAtlases::ReleaseAll()
{
    for (SAtlas& atlas : m_atlases)
        atlas.texture->Release();
    m_atlases.clear();
    // m_cells is emptied with the atlases, so no cell refers to a released texture.
    m_cells.clear();
}

void CFrameAtlases::Forget(int id)
{
    if (Cell(id) != nullptr)
        m_cells[static_cast<std::size_t>(id)] = SCell{};
}

void CFrameAtlases::Refresh(int id, IDirect3DTexture9* texture)
{
    const SCell* cell = Cell(id);
    if (cell == nullptr)
        return;
    const RECT whole = cell->whole;
    IDirect3DTexture9* atlas = cell->atlas;
    const auto width = static_cast<UINT>(whole.right - whole.left);
    const auto height = static_cast<UINT>(whole.bottom - whole.top);
    const LevelLock from(texture, D3DLOCK_READONLY);
    // Pixels of another format or size cannot go into the cell, so the cell is forgotten instead.
    if (!from.Locked() || from.Desc().Format != D3DFMT_A8R8G8B8 || from.Desc().Width != width ||
        from.Desc().Height != height)
    {
        Forget(id);
        return;
    }
    const LevelLock to(atlas);
    if (!to.Locked())
    {
        Forget(id);
        return;
    }
    // The cell's border corner is one texel up and left of the whole box.
    CopyCell(from, width, height, to, static_cast<UINT>(whole.left) - kBorder, static_cast<UINT>(whole.top) - kBorder);
    // Texels that became visible widen the drawn box again.
    m_cells[static_cast<std::size_t>(id)] = Trimmed(atlas, whole, from);
}
