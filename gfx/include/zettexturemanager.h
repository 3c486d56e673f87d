// The texture manager interface of the graphics device: Direct3D textures
// loaded from image files or made from pixels, handed out as small integer
// ids.
//
// Ownership: the library owns its one texture manager and every texture it
// holds for as long as the library is loaded; callers keep ids and the
// interface pointer and never delete either. An id stays valid until
// ReleaseTexture or ReleaseAllTextures; a released id is given to the next
// new texture. The slot order of the operations is binding: callers in other
// deliverables use the virtual table.
#pragma once

#include "d3d9/d3d9.h"
#include "d3dx/d3dx9.h"
#include "win32/types.h"

class IZetTextureManager
{
public:
    virtual ~IZetTextureManager() {}

    // Returns the id of the texture whose name equals name (case-sensitive)
    // if one exists; otherwise adopts texture (with the given width and
    // height) or loads name, and name2 as a second texture, from files.
    // key: the colour key (null for none). scale is not read. keepSize set
    // loads the file at its exact size, otherwise at powers of two. -1 on
    // failure.
    virtual int LoadTexture(const char* name, const D3DXCOLOR* key, float scale, IDirect3DTexture9* texture,
                            BYTE flag, const char* name2, float width, float height, BYTE keepSize) = 0;
    // Releases the textures of id and frees the id. Unknown ids do nothing.
    virtual void ReleaseTexture(int id) = 0;
    virtual void ReleaseAllTextures() = 0;
    // The size of the source image (or the size given with an adopted
    // texture), never the padded size of the texture itself. (0, 0) for an
    // unknown id.
    virtual void GetTextureSize(int id, int* width, int* height) = 0;
    // An A8R8G8B8 texture from width * height packed pixels. -1 on failure.
    virtual int CreateTextureFromPixels(const DWORD* pixels, int width, int height) = 0;
    // An L8 texture from width * height bytes, one per pixel. -1 on failure.
    virtual int CreateLuminanceTexture(const BYTE* pixels, int width, int height) = 0;
    // Overwrites the texture of id with width * height packed pixels of its
    // reported size. 0, 2 for missing pixels or an unknown id, or the
    // Direct3D error of the lock or unlock.
    virtual HRESULT UpdateTexturePixels(const DWORD* pixels, int id) = 0;
    // Reads the image file behind id again and writes its pixels as ARGB
    // words into buffer, which must hold the size GetTextureSize reports.
    // Returns the image's size, (0, 0) when nothing was written.
    virtual void ReadImagePixels(DWORD* buffer, int id, int* width, int* height) = 0;
    // Every pixel that equals the key colour exactly becomes the new colour.
    // Returns the result of the unlock (or the failure before it).
    virtual HRESULT ReplaceColor(int id, float keyRed, float keyGreen, float keyBlue, float keyAlpha,
                                 float newRed, float newGreen, float newBlue, float newAlpha) = 0;
    // Added after the nine above so their slots stay where they are.
    // UpdateTexturePixels for the texels inside area only (pixels still holds every
    // row of the reported size): a picture that changes a few columns sends
    // only those. 2 as well for an area outside the reported size.
    virtual HRESULT UpdateTexturePixelsIn(const DWORD* pixels, int id, const RECT& area) = 0;
};
