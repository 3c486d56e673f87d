// The height field interface of the graphics device: runs the generators
// device's 25 height-map recipes, shades the result into a grey image that
// it writes as 8-bit bitmaps, and bakes a terrain's page textures.
//
// Ownership: the device owns its height field and hands out the interface
// pointer; callers never delete it. The image returned by Generate and
// GetImage belongs to the height field and lives until the next Generate.
// The slot order of the operations is binding: callers in other deliverables
// use the virtual table.
#pragma once

#include "win32/types.h"

class ZetVector;

class IZetHeightfield
{
public:
    virtual ~IZetHeightfield() {}

    // Runs recipe (type 1 to 5, kind 1 to 5) and shades the map: A8R8G8B8
    // grey pixels, size x by size y.
    virtual DWORD* Generate(int sizeX, int sizeY, unsigned type, unsigned kind, bool water, int value,
                            float exponent) = 0;
    // One 256 x 256 RGBA page texture per page of name + ".bmp", written as
    // "%s%d%d.png" (name, page column, page row): 1 when done, 0 when the
    // height map cannot be loaded or a picture cannot be written, 2 without
    // a name.
    virtual int BakePageTextures(const char* name) = 0;
    // The image as name + ".bmp" (red bytes) and name + "Shadow.bmp" (green).
    virtual void SaveBitmaps(const char* name) = 0;
    // 256 x 256 RGBA bytes as a PNG: 0, or E_FAIL.
    virtual int SavePng(const char* fileName, const BYTE* rgba) = 0;
    virtual void SetPaletteColor(int index, BYTE red, BYTE green, BYTE blue) = 0;
    virtual void InterpolatePalette(unsigned from, unsigned to) = 0;
    virtual void SetLayerLimit(int limit) = 0;
    virtual void AddLayer(int textureId, int a, int b) = 0;
    virtual int GetProgress() = 0;
    virtual DWORD* GetImage() = 0;
    // Normal of a 4096-wide byte map at (x, y), wrapping at the edges.
    virtual void GetNormal(int x, int y, ZetVector* out, const BYTE* samples) = 0;
    virtual float BlendFactor(float a, float b, float range) = 0;
};
