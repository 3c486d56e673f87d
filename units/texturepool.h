// CZetTexturePool: the unit library's own texture pool behind ITexture. It
// keeps the textures of unit frames (loaded from files or made from archived
// pixels) and those the game loads through the device. Built on the shared
// texture table: ids are table slots, a name already loaded answers its id.
//
// The device is handed in by SetDevice (one reference held until
// ReleaseDevice). Nothing is logged: a failed load only answers -1; the
// frame that asked reports it.
//
// Frames of a prototype are drawn from atlases the pool makes for them
// (BuildAtlas); every change the pool makes to a texture reaches its atlas
// cell, so drawing from either gives the same picture.
//
// Ownership: the pool owns its textures and atlases; callers hold ids.
#pragma once

#include <vector>

#include "misc/draw2d/texturetable.h"
#include "units/frameatlas.h"
#include "units/kxdevice.h"

class CZetTexturePool : public ITexture
{
public:
    CZetTexturePool() = default;
    ~CZetTexturePool() override;

    int LoadTexture(const char* name, const float* colorKey, float scale, IDirect3DTexture9* texture, BYTE flag,
                    const char* name2, float width, float height, BYTE keepSize) override;
    int ReleaseTexture(int id) override;
    void ReleaseAllTextures() override;
    void GetTextureSize(int id, int* width, int* height) override;
    int CreateLuminanceTexture(const BYTE* pixels, int width, int height) override;
    HRESULT UpdateTexturePixels(const DWORD* pixels, int id) override;
    HRESULT ReplaceColor(int id, float keyRed, float keyGreen, float keyBlue, float keyAlpha, float newRed,
                         float newGreen, float newBlue, float newAlpha) override;

    // Keeps device (one reference) and makes the next file load keep the
    // image's own size. The new reference count, 0 for a null device.
    ULONG SetDevice(IDirect3DDevice9* device);
    // Drops every texture, then the device reference.
    void ReleaseDevice();
    IDirect3DDevice9* GetDevice() const { return m_device; }
    // Null for a negative id or an empty slot.
    ZetTextureEntry* GetEntry(int id) const { return id >= 0 ? m_table.SlotEntry(id) : nullptr; }

    // A texture of width x height from packed 0xAARRGGBB rows, registered
    // under a name of its own ("Texture: %i size %ix%i"); its id or -1.
    int CreateTextureFromPixels(const DWORD* pixels, int width, int height);
    // The main texture's pixels as packed 0xAARRGGBB rows of the size
    // GetTextureSize reports (parts outside the texture level read as 0);
    // false for an empty slot or a texture that is not 32-bit ARGB.
    bool ReadTexturePixels(int id, std::vector<DWORD>& pixels, int& width, int& height) const;
    // Pixels equal to key become 0 (transparent black): the whole value for
    // A8R8G8B8, the colour for X8R8G8B8, the converted key for the 16-bit
    // formats. 0, or E_FAIL for other formats or a failed lock.
    HRESULT SetColorKey(int id, DWORD key);

    // Packs the textures of ids into atlases of their own; a group to hand
    // back to ReleaseAtlas, or -1 when none was packed.
    int BuildAtlas(const std::vector<int>& ids);
    // The atlases of a group go; their textures stay and draw on their own.
    void ReleaseAtlas(int group) { m_atlases.ReleaseGroup(group); }
    // What a sprite of id is drawn from: an atlas, the texels of the texture
    // in it to draw and where they start in the texture (an empty source
    // shows nothing); or the texture itself, whole. False when id has no
    // texture.
    struct SDrawSource
    {
        IDirect3DTexture9* texture = nullptr;
        const RECT* source = nullptr;
        float offsetX = 0.0f, offsetY = 0.0f;
    };
    bool DrawSource(int id, SDrawSource& out) const
    {
        if (const CFrameAtlases::SCell* cell = m_atlases.Cell(id))
        {
            out = SDrawSource{cell->atlas, &cell->source, cell->offsetX, cell->offsetY};
            return true;
        }
        const ZetTextureEntry* entry = GetEntry(id);
        if (entry == nullptr || !entry->records[0] || entry->records[0]->texture == nullptr)
            return false;
        out = SDrawSource{entry->records[0]->texture, nullptr, 0.0f, 0.0f};
        return true;
    }
    // The largest atlas side, for callers that need small atlases; 0 takes
    // the device's limit.
    void SetAtlasSideLimit(int side) { m_atlases.SetSideLimit(side); }
    int AtlasCount() const { return m_atlases.AtlasCount(); }

private:
    // The texture of a live id after the pool changed its texels.
    void TexelsChanged(int id);

    CZetTextureTable m_table;
    CFrameAtlases m_atlases;
    IDirect3DDevice9* m_device = nullptr;
    BYTE m_keepSize = 0;
    int m_nameCounter = 100;
};
