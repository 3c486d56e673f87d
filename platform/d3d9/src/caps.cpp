/*
 * Builds the one capability record the device reports and answers format queries for this
 * OpenGL-backed Direct3D 9 device. FillCaps starts from an all-zero D3DCAPS9 and sets a fixed list
 * of values, so any capability it does not set reads as unsupported. CheckFormat screens a query
 * in a fixed order: adapter format, usage bits, depth-stencil, render-target, then resource type.
 * For textures and surfaces it defers to FindFormat's table. IsDepthFormat and IsBackBufferFormat
 * hold the two small format lists that CheckFormat and Device::Reset share.
 */
#include "caps.h"

#include "formats.h"

namespace d3d9
{

void FillCaps(UINT adapter, D3DDEVTYPE type, D3DCAPS9& caps)
{
    // Zeroing first leaves every field not set below at 0, so an unlisted flag is reported as
    // missing. The adapter ordinal and device type are copied from the arguments, so any ordinal
    // gets the same answer.
    caps = D3DCAPS9{};
    caps.DeviceType = type;
    caps.AdapterOrdinal = adapter;
    caps.Caps2 = D3DCAPS2_DYNAMICTEXTURES;
    caps.Caps3 = D3DCAPS3_ALPHA_FULLSCREEN_FLIP_OR_DISCARD;
    // Reset turns D3DPRESENT_INTERVAL_IMMEDIATE into swap interval 0 and every other interval into
    // 1, so these are the only two intervals offered.
    caps.PresentationIntervals = D3DPRESENT_INTERVAL_IMMEDIATE | D3DPRESENT_INTERVAL_ONE;
    caps.DevCaps = D3DDEVCAPS_EXECUTESYSTEMMEMORY | D3DDEVCAPS_TLVERTEXSYSTEMMEMORY |
                   D3DDEVCAPS_TLVERTEXVIDEOMEMORY | D3DDEVCAPS_TEXTURESYSTEMMEMORY |
                   D3DDEVCAPS_TEXTUREVIDEOMEMORY | D3DDEVCAPS_DRAWPRIMTLVERTEX |
                   D3DDEVCAPS_CANRENDERAFTERFLIP | D3DDEVCAPS_DRAWPRIMITIVES2 | D3DDEVCAPS_DRAWPRIMITIVES2EX |
                   D3DDEVCAPS_HWTRANSFORMANDLIGHT | D3DDEVCAPS_HWRASTERIZATION | D3DDEVCAPS_PUREDEVICE;
    caps.PrimitiveMiscCaps = D3DPMISCCAPS_MASKZ | D3DPMISCCAPS_CULLNONE | D3DPMISCCAPS_CULLCW |
                             D3DPMISCCAPS_CULLCCW | D3DPMISCCAPS_COLORWRITEENABLE | D3DPMISCCAPS_BLENDOP;
    caps.RasterCaps = D3DPRASTERCAPS_ZTEST | D3DPRASTERCAPS_SCISSORTEST | D3DPRASTERCAPS_ANISOTROPY;
    caps.ZCmpCaps = caps.AlphaCmpCaps = 0xFF;
    caps.SrcBlendCaps = caps.DestBlendCaps = 0x7FF;
    caps.ShadeCaps =
        D3DPSHADECAPS_COLORGOURAUDRGB | D3DPSHADECAPS_SPECULARGOURAUDRGB | D3DPSHADECAPS_ALPHAGOURAUDBLEND;
    // Any size works, so neither POW2 nor NONPOW2CONDITIONAL is set.
    caps.TextureCaps = D3DPTEXTURECAPS_PERSPECTIVE | D3DPTEXTURECAPS_ALPHA | D3DPTEXTURECAPS_ALPHAPALETTE |
                       D3DPTEXTURECAPS_PROJECTED | D3DPTEXTURECAPS_MIPMAP;
    caps.StretchRectFilterCaps = D3DPTFILTERCAPS_MINFPOINT | D3DPTFILTERCAPS_MAGFPOINT |
                                 D3DPTFILTERCAPS_MINFLINEAR | D3DPTFILTERCAPS_MAGFLINEAR;
    caps.TextureFilterCaps = D3DPTFILTERCAPS_MINFPOINT | D3DPTFILTERCAPS_MINFLINEAR |
                             D3DPTFILTERCAPS_MINFANISOTROPIC | D3DPTFILTERCAPS_MIPFPOINT |
                             D3DPTFILTERCAPS_MIPFLINEAR | D3DPTFILTERCAPS_MAGFPOINT |
                             D3DPTFILTERCAPS_MAGFLINEAR;
    caps.TextureAddressCaps = D3DPTADDRESSCAPS_WRAP | D3DPTADDRESSCAPS_MIRROR | D3DPTADDRESSCAPS_CLAMP |
                              D3DPTADDRESSCAPS_BORDER | D3DPTADDRESSCAPS_INDEPENDENTUV;
    caps.LineCaps = D3DLINECAPS_TEXTURE | D3DLINECAPS_ZTEST | D3DLINECAPS_BLEND | D3DLINECAPS_ALPHACMP;
    // 8192 is the same limit that CreateTexture, CreateOffscreenPlainSurface and Reset enforce on
    // widths and heights.
    caps.MaxTextureWidth = caps.MaxTextureHeight = 8192;
    caps.MaxTextureRepeat = 8192;
    caps.MaxTextureAspectRatio = 8192;
    caps.MaxAnisotropy = 16;
    caps.MaxVertexW = 1.0e10f;
    caps.GuardBandLeft = caps.GuardBandTop = -32768.0f;
    caps.GuardBandRight = caps.GuardBandBottom = 32767.0f;
    caps.FVFCaps = 8 | D3DFVFCAPS_PSIZE;
    caps.TextureOpCaps = D3DTEXOPCAPS_DISABLE | D3DTEXOPCAPS_SELECTARG1 | D3DTEXOPCAPS_SELECTARG2 |
                         D3DTEXOPCAPS_MODULATE | D3DTEXOPCAPS_MODULATE2X | D3DTEXOPCAPS_MODULATE4X |
                         D3DTEXOPCAPS_ADD | D3DTEXOPCAPS_ADDSIGNED | D3DTEXOPCAPS_SUBTRACT |
                         D3DTEXOPCAPS_BLENDDIFFUSEALPHA | D3DTEXOPCAPS_BLENDTEXTUREALPHA |
                         D3DTEXOPCAPS_BLENDFACTORALPHA | D3DTEXOPCAPS_BLENDCURRENTALPHA;
    caps.MaxTextureBlendStages = 8;
    caps.MaxSimultaneousTextures = 8;
    caps.VertexProcessingCaps = D3DVTXPCAPS_MATERIALSOURCE7;
    // The same constant the header exports, so the cap and any clamping of point sizes read one
    // value.
    caps.MaxPointSize = kMaxPointSize;
    caps.MaxPrimitiveCount = 0xFFFFF;
    caps.MaxVertexIndex = 0xFFFFFF;
    caps.MaxStreams = 4;
    caps.MaxStreamStride = 255;
    // The device's CreateVertexShader and CreatePixelShader reject any version above 1.1, so these
    // two caps match what creation accepts.
    caps.VertexShaderVersion = D3DVS_VERSION(1, 1);
    caps.MaxVertexShaderConst = 96;
    caps.PixelShaderVersion = D3DPS_VERSION(1, 1);
    caps.PixelShader1xMaxValue = 1.0f;
    // One adapter per group and one render target, matching SetRenderTarget and GetRenderTarget,
    // which accept only index 0.
    caps.NumberOfAdaptersInGroup = 1;
    caps.NumSimultaneousRTs = 1;
}

// Four depth formats; Reset uses this to validate AutoDepthStencilFormat, and CheckFormat uses it
// for depth-stencil usage.
bool IsDepthFormat(D3DFORMAT format)
{
    return format == D3DFMT_D24S8 || format == D3DFMT_D24X8 || format == D3DFMT_D16 || format == D3DFMT_D32;
}

// Both 32-bit layouts are accepted. Reset turns D3DFMT_UNKNOWN into X8R8G8B8 for windowed mode
// before it tests the format.
bool IsBackBufferFormat(D3DFORMAT format)
{
    return format == D3DFMT_X8R8G8B8 || format == D3DFMT_A8R8G8B8;
}

HRESULT CheckFormat(D3DFORMAT adapterFormat, DWORD usage, D3DRESOURCETYPE type, D3DFORMAT format)
{
    // Only an X8R8G8B8 display mode is supported, so a query against any other adapter format
    // fails whatever the usage or type.
    if (adapterFormat != D3DFMT_X8R8G8B8)
        return D3DERR_NOTAVAILABLE;
    constexpr DWORD kUnsupportedQueries = D3DUSAGE_QUERY_SRGBREAD | D3DUSAGE_QUERY_SRGBWRITE |
                                          D3DUSAGE_QUERY_VERTEXTEXTURE | D3DUSAGE_QUERY_LEGACYBUMPMAP |
                                          D3DUSAGE_DMAP | D3DUSAGE_AUTOGENMIPMAP;
    // Any one of these bits fails the whole query, even when the format itself would otherwise
    // pass.
    if (usage & kUnsupportedQueries)
        return D3DERR_NOTAVAILABLE;
    // Depth-stencil usage is decided here alone: a depth format passes only as a surface. A depth
    // texture is refused, as CreateTexture also refuses it.
    if (usage & D3DUSAGE_DEPTHSTENCIL)
        return IsDepthFormat(format) && type == D3DRTYPE_SURFACE ? D3D_OK : D3DERR_NOTAVAILABLE;
    // Only the back buffer is rendered to, and only it blends after shading.
    if ((usage & (D3DUSAGE_RENDERTARGET | D3DUSAGE_QUERY_POSTPIXELSHADER_BLENDING)) &&
        !IsBackBufferFormat(format))
        return D3DERR_NOTAVAILABLE;
    // The format already passed the back-buffer test above, so only the type is left. Example:
    // (X8R8G8B8, RENDERTARGET, TEXTURE, A8R8G8B8) passes the format test, then fails here with
    // D3DERR_NOTAVAILABLE.
    if (usage & D3DUSAGE_RENDERTARGET)
        return type == D3DRTYPE_SURFACE ? D3D_OK : D3DERR_NOTAVAILABLE;
    switch (type)
    {
    case D3DRTYPE_TEXTURE:
    case D3DRTYPE_SURFACE:
        // Plain textures and surfaces use the same FindFormat table that CreateTexture and
        // CreateOffscreenPlainSurface look up, so a format passes here exactly when creation
        // accepts it.
        return FindFormat(format) != nullptr ? D3D_OK : D3DERR_NOTAVAILABLE;
    case D3DRTYPE_VERTEXBUFFER:
        return format == D3DFMT_VERTEXDATA ? D3D_OK : D3DERR_NOTAVAILABLE;
    case D3DRTYPE_INDEXBUFFER:
        return format == D3DFMT_INDEX16 || format == D3DFMT_INDEX32 ? D3D_OK : D3DERR_NOTAVAILABLE;
    default:
        return D3DERR_NOTAVAILABLE;
    }
}

} // namespace d3d9
