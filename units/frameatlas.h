// CFrameAtlases: the frame textures of unit prototypes packed into as few
// textures as the largest atlas side allows, so that a flush of many units
// draws from one texture instead of switching texture with every sprite.
//
// An atlas only mirrors textures the pool keeps as they are: saving,
// reading pixels and colour keys still work on the textures themselves. The
// pool keeps the mirror in step: a texture it changes is copied into its cell
// again (Refresh), a texture it releases leaves its cell (Forget).
//
// Cells: each texture sits in a cell one texel larger on every side whose
// border repeats the texture's edge texels, and every atlas side is a power
// of two. Linear filtering at a sprite's edge therefore reads what the
// clamped texture alone would read, and texel coordinates in the atlas are
// exact binary fractions, so a sprite drawn from its cell covers the same
// pixels with the same texels as one drawn from its own texture.
//
// Trimming: a cell is drawn only over the texels with alpha above 0 and one
// texel around them. A pixel outside that box samples (point or linear)
// only clear texels, so its alpha is 0 and the sprite's alpha test and
// blend leave it alone; drawing the box alone gives the same picture for
// fewer pixels (the walking figures are half margin). A cell whose texels
// are all clear draws nothing.
//
// Only single-level A8R8G8B8 textures are packed (what archives make);
// others, and textures too large for an atlas, stay drawn on their own.
//
// Ownership: the atlases own their textures (one reference each); a group
// of atlases is made for one prototype and released with it or with the
// pool's textures.
#pragma once

#include <vector>

#include "d3d9/d3d9.h"

class CFrameAtlases
{
public:
    // Where a texture is drawn from: an atlas, the texels drawn (the trimmed
    // box, empty when nothing shows) and where that box starts in the
    // texture; whole: the texture's full cell.
    struct SCell
    {
        IDirect3DTexture9* atlas = nullptr;
        RECT source{};
        float offsetX = 0.0f, offsetY = 0.0f;
        RECT whole{};
    };
    // A texture to pack: its pool id and the texture itself.
    struct SSource
    {
        int id;
        IDirect3DTexture9* texture;
    };

    // The atlas side when the device allows more: larger atlases would hold
    // more texels than the frames of one unit need.
    static constexpr int kDefaultSide = 4096;

    CFrameAtlases() = default;
    ~CFrameAtlases();
    CFrameAtlases(const CFrameAtlases&) = delete;
    CFrameAtlases& operator=(const CFrameAtlases&) = delete;

    // The largest atlas side in texels; 0 takes the device's limit (at most
    // kDefaultSide). Atlases made earlier keep their size.
    void SetSideLimit(int side) { m_sideLimit = side > 0 ? side : 0; }

    // Packs the textures not yet in a cell into new atlases of a new group;
    // the group (never handed out twice) or -1 when nothing was packed.
    int Build(IDirect3DDevice9* device, const std::vector<SSource>& sources);
    // Releases the atlases of a group; their textures are drawn on their own
    // again. Unknown or released groups are ignored.
    void ReleaseGroup(int group);
    void ReleaseAll();
    // The texture of id is going: its cell is no longer used.
    void Forget(int id);
    // The texels of id's texture changed: they are copied into its cell
    // again (a texture that no longer fits its cell leaves it).
    void Refresh(int id, IDirect3DTexture9* texture);

    // Null when id is drawn from its own texture.
    const SCell* Cell(int id) const
    {
        if (id < 0 || static_cast<std::size_t>(id) >= m_cells.size())
            return nullptr;
        const SCell& cell = m_cells[static_cast<std::size_t>(id)];
        return cell.atlas != nullptr ? &cell : nullptr;
    }
    int AtlasCount() const { return static_cast<int>(m_atlases.size()); }

private:
    struct SAtlas
    {
        IDirect3DTexture9* texture;
        int group;
        std::vector<int> ids;
    };
    struct SItem
    {
        int id;
        IDirect3DTexture9* texture;
        UINT width, height;
    };

    UINT Side(IDirect3DDevice9* device) const;
    // Packs items from next on into one atlas of at most side x side texels;
    // the index of the first item left over, or next when the atlas could
    // not be made.
    std::size_t Pack(IDirect3DDevice9* device, const std::vector<SItem>& items, std::size_t next, UINT side,
                     int group);

    std::vector<SAtlas> m_atlases;
    // By texture id.
    std::vector<SCell> m_cells;
    int m_nextGroup = 0;
    int m_sideLimit = 0;
};
