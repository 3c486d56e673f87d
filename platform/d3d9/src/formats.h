// Texture and surface formats: their memory layout as Direct3D locks expose
// it and the GL format that samples the same way.
#pragma once

#include "d3d9/d3d9types.h"

#include <GL/glcorearb.h>

namespace d3d9
{

struct FormatInfo
{
    D3DFORMAT format;
    UINT bytesPerPixel; // 0 for block-compressed formats
    UINT blockBytes;    // bytes per 4 x 4 block, 0 for uncompressed formats
    GLenum internalFormat;
    GLenum uploadFormat;
    GLenum uploadType;
    GLint swizzle[4];
    bool palettised;
};

// The format record, or null for a format textures cannot have.
const FormatInfo* FindFormat(D3DFORMAT format);

// Bytes from one row (of pixels or of 4 x 4 blocks) to the next. Rows of
// uncompressed formats are padded to 4 bytes, which is also GL's unpack
// alignment, so a locked level uploads as it stands.
UINT RowPitch(const FormatInfo& info, UINT width);
// Rows of pixels (or of blocks) in a level.
UINT RowCount(const FormatInfo& info, UINT height);
UINT LevelBytes(const FormatInfo& info, UINT width, UINT height);

inline UINT MipSize(UINT size, UINT level)
{
    const UINT s = size >> level;
    return s == 0 ? 1 : s;
}

// Decodes one DXT1/3/5 level into A8R8G8B8 pixels (for contexts without S3TC).
void DecompressBlocks(D3DFORMAT format, const unsigned char* blocks, UINT width, UINT height, DWORD* pixels);

} // namespace d3d9
