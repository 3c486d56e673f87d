/*
 * Sets a DeviceState to Direct3D 9's starting values and fills a StateMask with the parts of state
 * that an all, pixel or vertex state block captures. DeviceState arrays are indexed directly by
 * the Direct3D enum values for render, sampler and texture stage states. StateMask bitsets mirror
 * those arrays index for index, so a set bit n means entry n of the matching array belongs to the
 * block. Transforms are the exception: TransformSlotOf packs the sparse D3DTRANSFORMSTATETYPE
 * values into the dense slots both structures use. One list of pixel render states drives both
 * mask builders: the pixel builder marks its entries and the vertex builder marks everything else.
 */
#include "devicestate.h"

#include <bit>

namespace d3d9
{

namespace
{

// Render states hold floats as raw 32-bit patterns in DWORD slots. bit_cast copies the bits
// without numeric conversion, so 1.0f is stored as its IEEE pattern rather than as the integer 1.
DWORD FloatBits(float value)
{
    return std::bit_cast<DWORD>(value);
}

D3DMATRIX Identity()
{
    // Value-initialising zeroes all sixteen entries, so only the diagonal needs writing.
    D3DMATRIX m{};
    m._11 = m._22 = m._33 = m._44 = 1.0f;
    return m;
}

// Render states that belong to pixel processing (the rest are vertex ones
// or both), as Direct3D sorts them for D3DSBT_PIXELSTATE.
constexpr D3DRENDERSTATETYPE kPixelRenderStates[] = {D3DRS_ZENABLE,
                                                     D3DRS_FILLMODE,
                                                     D3DRS_SHADEMODE,
                                                     D3DRS_ZWRITEENABLE,
                                                     D3DRS_ALPHATESTENABLE,
                                                     D3DRS_LASTPIXEL,
                                                     D3DRS_SRCBLEND,
                                                     D3DRS_DESTBLEND,
                                                     D3DRS_ZFUNC,
                                                     D3DRS_ALPHAREF,
                                                     D3DRS_ALPHAFUNC,
                                                     D3DRS_DITHERENABLE,
                                                     D3DRS_ALPHABLENDENABLE,
                                                     D3DRS_FOGSTART,
                                                     D3DRS_FOGEND,
                                                     D3DRS_FOGDENSITY,
                                                     D3DRS_STENCILENABLE,
                                                     D3DRS_STENCILFAIL,
                                                     D3DRS_STENCILZFAIL,
                                                     D3DRS_STENCILPASS,
                                                     D3DRS_STENCILFUNC,
                                                     D3DRS_STENCILREF,
                                                     D3DRS_STENCILMASK,
                                                     D3DRS_STENCILWRITEMASK,
                                                     D3DRS_TEXTUREFACTOR,
                                                     D3DRS_WRAP0,
                                                     D3DRS_WRAP1,
                                                     D3DRS_WRAP2,
                                                     D3DRS_WRAP3,
                                                     D3DRS_WRAP4,
                                                     D3DRS_WRAP5,
                                                     D3DRS_WRAP6,
                                                     D3DRS_WRAP7,
                                                     D3DRS_COLORWRITEENABLE,
                                                     D3DRS_BLENDOP,
                                                     D3DRS_SCISSORTESTENABLE,
                                                     D3DRS_SLOPESCALEDEPTHBIAS,
                                                     D3DRS_ANTIALIASEDLINEENABLE,
                                                     D3DRS_TWOSIDEDSTENCILMODE,
                                                     D3DRS_CCW_STENCILFAIL,
                                                     D3DRS_CCW_STENCILZFAIL,
                                                     D3DRS_CCW_STENCILPASS,
                                                     D3DRS_CCW_STENCILFUNC,
                                                     D3DRS_COLORWRITEENABLE1,
                                                     D3DRS_COLORWRITEENABLE2,
                                                     D3DRS_COLORWRITEENABLE3,
                                                     D3DRS_BLENDFACTOR,
                                                     D3DRS_SRGBWRITEENABLE,
                                                     D3DRS_DEPTHBIAS,
                                                     D3DRS_SEPARATEALPHABLENDENABLE,
                                                     D3DRS_SRCBLENDALPHA,
                                                     D3DRS_DESTBLENDALPHA,
                                                     D3DRS_BLENDOPALPHA};

} // namespace

// The result indexes DeviceState::transforms and StateMask::transforms. Callers must test for
// kTransformSlots first, since it is one past the last slot.
unsigned TransformSlotOf(D3DTRANSFORMSTATETYPE state)
{
    if (state == D3DTS_WORLD)
        return kWorld;
    if (state == D3DTS_VIEW)
        return kView;
    if (state == D3DTS_PROJECTION)
        return kProjection;
    // Texture matrices are contiguous in both numberings, so the offset carries over:
    // D3DTS_TEXTURE3 gives kTexture0 + 3, which is slot 6.
    if (state >= D3DTS_TEXTURE0 && state <= D3DTS_TEXTURE7)
        return kTexture0 + (state - D3DTS_TEXTURE0);
    // Any other value, such as a world matrix beyond the first, maps to the sentinel.
    return kTransformSlots;
}

void DeviceState::SetDefaults(bool depthBuffer, UINT width, UINT height)
{
    *this = DeviceState{};
    auto& rs = renderStates;
    // Render states are indexed by their enum value, so each state written here must be below
    // kRenderStates.
    rs[D3DRS_ZENABLE] = depthBuffer ? D3DZB_TRUE : D3DZB_FALSE;
    rs[D3DRS_FILLMODE] = D3DFILL_SOLID;
    rs[D3DRS_SHADEMODE] = D3DSHADE_GOURAUD;
    rs[D3DRS_ZWRITEENABLE] = TRUE;
    rs[D3DRS_ALPHATESTENABLE] = FALSE;
    rs[D3DRS_LASTPIXEL] = TRUE;
    rs[D3DRS_SRCBLEND] = D3DBLEND_ONE;
    rs[D3DRS_DESTBLEND] = D3DBLEND_ZERO;
    rs[D3DRS_CULLMODE] = D3DCULL_CCW;
    rs[D3DRS_ZFUNC] = D3DCMP_LESSEQUAL;
    rs[D3DRS_ALPHAREF] = 0;
    rs[D3DRS_ALPHAFUNC] = D3DCMP_ALWAYS;
    // Float states go through FloatBits so that reading them back as a float gives 1.0f. Storing
    // the integer 1 would read back as a tiny denormal.
    rs[D3DRS_FOGEND] = FloatBits(1.0f);
    rs[D3DRS_FOGDENSITY] = FloatBits(1.0f);
    rs[D3DRS_STENCILFAIL] = D3DSTENCILOP_KEEP;
    rs[D3DRS_STENCILZFAIL] = D3DSTENCILOP_KEEP;
    rs[D3DRS_STENCILPASS] = D3DSTENCILOP_KEEP;
    rs[D3DRS_STENCILFUNC] = D3DCMP_ALWAYS;
    rs[D3DRS_STENCILMASK] = 0xFFFFFFFF;
    rs[D3DRS_STENCILWRITEMASK] = 0xFFFFFFFF;
    rs[D3DRS_TEXTUREFACTOR] = 0xFFFFFFFF;
    rs[D3DRS_CLIPPING] = TRUE;
    rs[D3DRS_LIGHTING] = TRUE;
    rs[D3DRS_COLORVERTEX] = TRUE;
    rs[D3DRS_LOCALVIEWER] = TRUE;
    rs[D3DRS_DIFFUSEMATERIALSOURCE] = D3DMCS_COLOR1;
    rs[D3DRS_SPECULARMATERIALSOURCE] = D3DMCS_COLOR2;
    rs[D3DRS_AMBIENTMATERIALSOURCE] = D3DMCS_MATERIAL;
    rs[D3DRS_EMISSIVEMATERIALSOURCE] = D3DMCS_MATERIAL;
    rs[D3DRS_POINTSIZE] = FloatBits(1.0f);
    rs[D3DRS_POINTSIZE_MIN] = FloatBits(1.0f);
    rs[D3DRS_POINTSCALE_A] = FloatBits(1.0f);
    rs[D3DRS_MULTISAMPLEANTIALIAS] = TRUE;
    rs[D3DRS_MULTISAMPLEMASK] = 0xFFFFFFFF;
    rs[D3DRS_POINTSIZE_MAX] = FloatBits(64.0f);
    // 0xF enables writes to all four channels (red, green, blue and alpha) of each render target.
    rs[D3DRS_COLORWRITEENABLE] = 0xF;
    rs[D3DRS_COLORWRITEENABLE1] = 0xF;
    rs[D3DRS_COLORWRITEENABLE2] = 0xF;
    rs[D3DRS_COLORWRITEENABLE3] = 0xF;
    rs[D3DRS_TWEENFACTOR] = FloatBits(0.0f);
    rs[D3DRS_BLENDOP] = D3DBLENDOP_ADD;
    rs[D3DRS_MINTESSELLATIONLEVEL] = FloatBits(1.0f);
    rs[D3DRS_MAXTESSELLATIONLEVEL] = FloatBits(1.0f);
    rs[D3DRS_ADAPTIVETESS_W] = FloatBits(1.0f);
    rs[D3DRS_CCW_STENCILFAIL] = D3DSTENCILOP_KEEP;
    rs[D3DRS_CCW_STENCILZFAIL] = D3DSTENCILOP_KEEP;
    rs[D3DRS_CCW_STENCILPASS] = D3DSTENCILOP_KEEP;
    rs[D3DRS_CCW_STENCILFUNC] = D3DCMP_ALWAYS;
    rs[D3DRS_BLENDFACTOR] = 0xFFFFFFFF;
    rs[D3DRS_SRCBLENDALPHA] = D3DBLEND_ONE;
    rs[D3DRS_DESTBLENDALPHA] = D3DBLEND_ZERO;
    rs[D3DRS_BLENDOPALPHA] = D3DBLENDOP_ADD;

    // Only these seven sampler states get values; the other entries of each sampler stay zero from
    // the reset above.
    for (auto& sampler : samplerStates)
    {
        sampler[D3DSAMP_ADDRESSU] = D3DTADDRESS_WRAP;
        sampler[D3DSAMP_ADDRESSV] = D3DTADDRESS_WRAP;
        sampler[D3DSAMP_ADDRESSW] = D3DTADDRESS_WRAP;
        sampler[D3DSAMP_MAGFILTER] = D3DTEXF_POINT;
        sampler[D3DSAMP_MINFILTER] = D3DTEXF_POINT;
        sampler[D3DSAMP_MIPFILTER] = D3DTEXF_NONE;
        sampler[D3DSAMP_MAXANISOTROPY] = 1;
    }
    for (unsigned stage = 0; stage < kStages; ++stage)
    {
        auto& s = stageStates[stage];
        // Only stage 0 is active by default: it multiplies texture colour by the current colour
        // and passes texture alpha through. Every later stage starts disabled.
        s[D3DTSS_COLOROP] = stage == 0 ? D3DTOP_MODULATE : D3DTOP_DISABLE;
        s[D3DTSS_COLORARG1] = D3DTA_TEXTURE;
        s[D3DTSS_COLORARG2] = D3DTA_CURRENT;
        s[D3DTSS_ALPHAOP] = stage == 0 ? D3DTOP_SELECTARG1 : D3DTOP_DISABLE;
        s[D3DTSS_ALPHAARG1] = D3DTA_TEXTURE;
        s[D3DTSS_ALPHAARG2] = D3DTA_CURRENT;
        // Each stage reads the texture coordinate set with its own number, so stage 3 uses set 3.
        s[D3DTSS_TEXCOORDINDEX] = stage;
        s[D3DTSS_COLORARG0] = D3DTA_CURRENT;
        s[D3DTSS_ALPHAARG0] = D3DTA_CURRENT;
        s[D3DTSS_RESULTARG] = D3DTA_CURRENT;
    }
    for (auto& m : transforms)
        m = Identity();
    // The viewport starts at 0,0 with a depth range of 0 to 1. The scissor rectangle matches the
    // viewport, so enabling the scissor test alone clips nothing.
    viewport = D3DVIEWPORT9{0, 0, width, height, 0.0f, 1.0f};
    scissor = RECT{0, 0, static_cast<LONG>(width), static_cast<LONG>(height)};
}

void StateMask::SetAll()
{
    // The two subset calls are followed by setting every bitset and flag, so the mask ends fully
    // set whatever those calls marked.
    SetPixelStates();
    SetVertexStates();
    renderStates.set();
    for (auto& s : samplerStates)
        s.set();
    for (auto& s : stageStates)
        s.set();
    textures.set();
    transforms.set();
    streams.set();
    vertexConstants.set();
    pixelConstants.set();
    // The chained assignment sets all eight bool flags to true.
    material = viewport = scissor = vertexFormat = indices = vertexShader = pixelShader = palette = true;
}

void StateMask::SetPixelStates()
{
    // Bits are set by enum value, which matches how DeviceState::renderStates is indexed.
    for (D3DRENDERSTATETYPE state : kPixelRenderStates)
        renderStates.set(state);
    // Pixel blocks take every sampler state and every texture stage state. That includes
    // TEXCOORDINDEX and TEXTURETRANSFORMFLAGS, which the vertex set also marks. Textures, viewport
    // and scissor are left clear here.
    for (auto& s : samplerStates)
        s.set();
    for (auto& s : stageStates)
        s.set();
    pixelConstants.set();
    pixelShader = true;
}

void StateMask::SetVertexStates()
{
    // Builds the pixel set locally so its complement can be taken. ~pixel marks every index not in
    // the list, including indices that name no render state.
    std::bitset<kRenderStates> pixel;
    for (D3DRENDERSTATETYPE state : kPixelRenderStates)
        pixel.set(state);
    // OR keeps bits that are already set, so calling SetPixelStates and then this method yields
    // their union.
    renderStates |= ~pixel;
    for (auto& s : stageStates)
        s.set(D3DTSS_TEXCOORDINDEX), s.set(D3DTSS_TEXTURETRANSFORMFLAGS);
    // Streams, indices and transforms are not marked by this method. vertexFormat covers the FVF
    // and the declaration together.
    vertexConstants.set();
    vertexFormat = true;
    vertexShader = true;
}

} // namespace d3d9
