// The draw calls and the flush of mirrored state to GL that precedes them.
#include "device.h"

#include "buffers.h"
#include "caps.h"
#include "ffprogram.h"
#include "gltable.h"
#include "shaders.h"
#include "textures.h"

#include <algorithm>
#include <limits>
#include <cstring>
#include <bit>
#include <cmath>

namespace d3d9
{

namespace
{

// Render states and sampler states keep floats as their raw 32-bit pattern in a DWORD. bit_cast
// reinterprets those bits, where a numeric conversion would turn the pattern into a huge
// integer-valued float.
float AsFloat(DWORD bits)
{
    return std::bit_cast<float>(bits);
}

// Maps a Direct3D blend factor to its GL factor. Any value not listed falls back to GL_ONE,
// including D3DBLEND_BOTHSRCALPHA and D3DBLEND_BOTHINVSRCALPHA; ApplyRenderStates handles those
// two itself before this result is used.
GLenum BlendFactor(DWORD blend)
{
    switch (blend)
    {
    case D3DBLEND_ZERO:
        return GL_ZERO;
    case D3DBLEND_ONE:
        return GL_ONE;
    case D3DBLEND_SRCCOLOR:
        return GL_SRC_COLOR;
    case D3DBLEND_INVSRCCOLOR:
        return GL_ONE_MINUS_SRC_COLOR;
    case D3DBLEND_SRCALPHA:
        return GL_SRC_ALPHA;
    case D3DBLEND_INVSRCALPHA:
        return GL_ONE_MINUS_SRC_ALPHA;
    case D3DBLEND_DESTALPHA:
        return GL_DST_ALPHA;
    case D3DBLEND_INVDESTALPHA:
        return GL_ONE_MINUS_DST_ALPHA;
    case D3DBLEND_DESTCOLOR:
        return GL_DST_COLOR;
    case D3DBLEND_INVDESTCOLOR:
        return GL_ONE_MINUS_DST_COLOR;
    case D3DBLEND_SRCALPHASAT:
        return GL_SRC_ALPHA_SATURATE;
    case D3DBLEND_BLENDFACTOR:
        return GL_CONSTANT_COLOR;
    case D3DBLEND_INVBLENDFACTOR:
        return GL_ONE_MINUS_CONSTANT_COLOR;
    default:
        return GL_ONE;
    }
}

// D3DBLENDOP_ADD and any unknown operation both come out as GL_FUNC_ADD.
GLenum BlendEquation(DWORD op)
{
    switch (op)
    {
    case D3DBLENDOP_SUBTRACT:
        return GL_FUNC_SUBTRACT;
    case D3DBLENDOP_REVSUBTRACT:
        return GL_FUNC_REVERSE_SUBTRACT;
    case D3DBLENDOP_MIN:
        return GL_MIN;
    case D3DBLENDOP_MAX:
        return GL_MAX;
    default:
        return GL_FUNC_ADD;
    }
}

// D3DCMP_ALWAYS and any out-of-range value both come out as GL_ALWAYS, so a bad ZFUNC or ALPHAFUNC
// passes every fragment rather than failing every one.
GLenum CompareFunc(DWORD func)
{
    switch (func)
    {
    case D3DCMP_NEVER:
        return GL_NEVER;
    case D3DCMP_LESS:
        return GL_LESS;
    case D3DCMP_EQUAL:
        return GL_EQUAL;
    case D3DCMP_LESSEQUAL:
        return GL_LEQUAL;
    case D3DCMP_GREATER:
        return GL_GREATER;
    case D3DCMP_NOTEQUAL:
        return GL_NOTEQUAL;
    case D3DCMP_GREATEREQUAL:
        return GL_GEQUAL;
    default:
        return GL_ALWAYS;
    }
}

// D3DTADDRESS_MIRRORONCE is given GL_MIRRORED_REPEAT, the same as MIRROR. D3DTADDRESS_WRAP and
// unknown modes repeat.
GLint AddressMode(DWORD mode)
{
    switch (mode)
    {
    case D3DTADDRESS_MIRROR:
        return GL_MIRRORED_REPEAT;
    case D3DTADDRESS_CLAMP:
        return GL_CLAMP_TO_EDGE;
    case D3DTADDRESS_BORDER:
        return GL_CLAMP_TO_BORDER;
    case D3DTADDRESS_MIRRORONCE:
        return GL_MIRRORED_REPEAT;
    default:
        return GL_REPEAT;
    }
}

// Turns a primitive count into a GL mode and the number of vertices it consumes. For example, 4
// triangles in a strip read 4 + 2 = 6 vertices, and as a list read 4 * 3 = 12. It returns false
// for an unknown type and then leaves both outputs unwritten, so callers must test the result
// before using them.
bool Primitive(D3DPRIMITIVETYPE type, UINT count, GLenum& mode, UINT& vertices)
{
    switch (type)
    {
    case D3DPT_POINTLIST:
        mode = GL_POINTS, vertices = count;
        return true;
    case D3DPT_LINELIST:
        mode = GL_LINES, vertices = count * 2;
        return true;
    case D3DPT_LINESTRIP:
        mode = GL_LINE_STRIP, vertices = count + 1;
        return true;
    case D3DPT_TRIANGLELIST:
        mode = GL_TRIANGLES, vertices = count * 3;
        return true;
    case D3DPT_TRIANGLESTRIP:
        mode = GL_TRIANGLE_STRIP, vertices = count + 2;
        return true;
    case D3DPT_TRIANGLEFAN:
        mode = GL_TRIANGLE_FAN, vertices = count + 2;
        return true;
    default:
        return false;
    }
}

// Row-major 4x4 product a * b. Under Direct3D's row-vector convention, v * (a * b) applies a first
// and then b, so Multiply(world, view) transforms by world and then by view.
D3DMATRIX Multiply(const D3DMATRIX& a, const D3DMATRIX& b)
{
    D3DMATRIX r{};
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            r.m[i][j] =
                a.m[i][0] * b.m[0][j] + a.m[i][1] * b.m[1][j] + a.m[i][2] * b.m[2][j] + a.m[i][3] * b.m[3][j];
    return r;
}

// D3DCOLOR packs A, R, G and B from the high byte down. The result is RGBA in 0..1; for example
// 0x80FF0000 gives (1, 0, 0, 128/255 ≈ 0.502).
void Colour(D3DCOLOR c, float out[4])
{
    out[0] = ((c >> 16) & 0xFF) / 255.0f;
    out[1] = ((c >> 8) & 0xFF) / 255.0f;
    out[2] = (c & 0xFF) / 255.0f;
    out[3] = ((c >> 24) & 0xFF) / 255.0f;
}

// Where each attribute location of a program takes its data from.
struct AttributeSource
{
    // The declaration usage and usage index to search the current layout for.
    BYTE usage;
    BYTE usageIndex;
    // The table starts zeroed, so every location that no branch fills stays unused and is skipped.
    bool used;
};

} // namespace

// A set vertex declaration always wins over the FVF. An FVF layout is built once per distinct FVF
// value and cached, together with whether it converted. The result is nullptr when there is no
// declaration and the FVF is 0 or cannot be converted, and PrepareDraw then refuses the draw.
const VertexLayout* Device::CurrentLayout()
{
    if (m_State.declaration != nullptr)
        return &m_State.declaration->Layout();
    if (m_State.fvf == 0)
        return nullptr;
    // The cache is keyed on the FVF value alone; an FVF that failed to convert also stays cached
    // as invalid until the FVF changes.
    if (m_FvfLayoutOf != m_State.fvf)
    {
        m_FvfValid = LayoutFromFvf(m_State.fvf, m_FvfLayout);
        m_FvfLayoutOf = m_State.fvf;
    }
    return m_FvfValid ? &m_FvfLayout : nullptr;
}

// Pushes the mirrored depth, blend, cull, fill and output-mask render states to GL in one pass.
// PrepareDraw runs it only when m_DirtyRenderStates is set.
void Device::ApplyRenderStates()
{
    const auto& rs = m_State.renderStates;
    // Depth testing needs both an automatic depth buffer and a ZENABLE other than FALSE, so
    // D3DZB_TRUE and D3DZB_USEW both enable it.
    const bool depth = m_Parameters.EnableAutoDepthStencil && rs[D3DRS_ZENABLE] != D3DZB_FALSE;
    if (depth)
    {
        gl.Enable(GL_DEPTH_TEST);
        gl.DepthFunc(CompareFunc(rs[D3DRS_ZFUNC]));
    }
    else
        gl.Disable(GL_DEPTH_TEST);

    // In Direct3D the non-separate path blends alpha with the same SRCBLEND/DESTBLEND, so the else
    // branch passes one factor pair for both colour and alpha.
    if (rs[D3DRS_ALPHABLENDENABLE])
    {
        gl.Enable(GL_BLEND);
        if (rs[D3DRS_SEPARATEALPHABLENDENABLE])
        {
            gl.BlendFuncSeparate(BlendFactor(rs[D3DRS_SRCBLEND]), BlendFactor(rs[D3DRS_DESTBLEND]),
                                 BlendFactor(rs[D3DRS_SRCBLENDALPHA]), BlendFactor(rs[D3DRS_DESTBLENDALPHA]));
            gl.BlendEquationSeparate(BlendEquation(rs[D3DRS_BLENDOP]), BlendEquation(rs[D3DRS_BLENDOPALPHA]));
        }
        else
        {
            GLenum src = BlendFactor(rs[D3DRS_SRCBLEND]), dst = BlendFactor(rs[D3DRS_DESTBLEND]);
            // The "both" factors set source and destination at once.
            if (rs[D3DRS_SRCBLEND] == D3DBLEND_BOTHSRCALPHA)
                src = GL_SRC_ALPHA, dst = GL_ONE_MINUS_SRC_ALPHA;
            else if (rs[D3DRS_SRCBLEND] == D3DBLEND_BOTHINVSRCALPHA)
                src = GL_ONE_MINUS_SRC_ALPHA, dst = GL_SRC_ALPHA;
            gl.BlendFuncSeparate(src, dst, src, dst);
            const GLenum eq = BlendEquation(rs[D3DRS_BLENDOP]);
            gl.BlendEquationSeparate(eq, eq);
        }
    }
    else
        gl.Disable(GL_BLEND);

    // Direct3D culls by winding on screen; the picture is not mirrored on
    // its way to GL, so the winding is the same there.
    switch (rs[D3DRS_CULLMODE])
    {
    // D3DCULL_CW removes clockwise triangles: declaring counter-clockwise as front and culling the
    // back discards the clockwise ones. D3DCULL_CCW below is the mirror case.
    case D3DCULL_CW:
        gl.Enable(GL_CULL_FACE);
        gl.CullFace(GL_BACK);
        gl.FrontFace(GL_CCW);
        break;
    case D3DCULL_CCW:
        gl.Enable(GL_CULL_FACE);
        gl.CullFace(GL_BACK);
        gl.FrontFace(GL_CW);
        break;
    default:
        gl.Disable(GL_CULL_FACE);
        break;
    }
    // Point and wireframe fill map to GL polygon modes for both faces; D3DFILL_SOLID and unknown
    // values fill.
    const DWORD fill = rs[D3DRS_FILLMODE];
    gl.PolygonMode(GL_FRONT_AND_BACK, fill == D3DFILL_POINT       ? GL_POINT
                                      : fill == D3DFILL_WIREFRAME ? GL_LINE
                                                                  : GL_FILL);

    // The masks are part of a full flush, so a dirty render state also restores whatever
    // ClearPendingDepth left in the masks and scissor.
    ApplyOutputMasks();
    // Lets a vertex program's written point size take effect; points draw with the fixed GL size
    // without it.
    gl.Enable(GL_PROGRAM_POINT_SIZE);
}

// Kept apart from ApplyRenderStates because ClearPendingDepth overrides the depth mask, stencil
// mask and scissor and then only sets m_DirtyOutputMasks. This call restores exactly those states
// from the mirrored render states.
void Device::ApplyOutputMasks()
{
    const auto& rs = m_State.renderStates;
    gl.DepthMask(rs[D3DRS_ZWRITEENABLE] ? GL_TRUE : GL_FALSE);
    gl.StencilMask(rs[D3DRS_STENCILWRITEMASK] & 0xFF);
    const DWORD mask = rs[D3DRS_COLORWRITEENABLE];
    // COLORWRITEENABLE bits 0 to 3 are red, green, blue and alpha; for example 0x7 writes colour
    // but not alpha.
    gl.ColorMask((mask & 1) != 0, (mask & 2) != 0, (mask & 4) != 0, (mask & 8) != 0);

    if (rs[D3DRS_SCISSORTESTENABLE])
    {
        const RECT& r = m_State.scissor;
        // GL's scissor origin is the bottom-left corner, Direct3D's the top-left, so y is flipped
        // against the back-buffer height. For example, height 600 with top 100 and bottom 200
        // gives GL y 400 and height 100; an inverted rectangle clamps to zero size.
        const LONG bh = static_cast<LONG>(m_Parameters.BackBufferHeight);
        gl.Enable(GL_SCISSOR_TEST);
        gl.Scissor(r.left, bh - r.bottom, std::max<LONG>(r.right - r.left, 0),
                   std::max<LONG>(r.bottom - r.top, 0));
    }
    else
        gl.Disable(GL_SCISSOR_TEST);
    m_DirtyOutputMasks = false;
}

// Applies the same bottom-left flip as the scissor: height 600 with viewport Y 50 and Height 100
// gives GL y 450. Bumping the viewport serial makes every program pick up the new viewport
// uniforms the next time it draws.
void Device::ApplyViewport()
{
    const D3DVIEWPORT9& vp = m_State.viewport;
    const auto bh = static_cast<GLint>(m_Parameters.BackBufferHeight);
    gl.Viewport(static_cast<GLint>(vp.X), bh - static_cast<GLint>(vp.Y + vp.Height),
                static_cast<GLsizei>(vp.Width), static_cast<GLsizei>(vp.Height));
    gl.DepthRange(vp.MinZ, vp.MaxZ);
    ++m_Serials[kUniformViewport];
}

// Rewrites the GL sampler object of one stage from its mirrored sampler states. A MINFILTER of
// LINEAR or above, including ANISOTROPIC, counts as linear. A MIPFILTER of NONE keeps a non-mip
// filter, POINT picks the nearest level, and LINEAR or above blends levels. For example, MINFILTER
// LINEAR with MIPFILTER POINT gives GL_LINEAR_MIPMAP_NEAREST.
void Device::ApplySampler(unsigned stage)
{
    const auto& s = m_State.samplerStates[stage];
    const GLuint sampler = m_Samplers[stage];
    const DWORD mip = s[D3DSAMP_MIPFILTER];
    const bool linearMin = s[D3DSAMP_MINFILTER] >= D3DTEXF_LINEAR;
    GLint minFilter = linearMin ? GL_LINEAR : GL_NEAREST;
    if (mip == D3DTEXF_POINT)
        minFilter = linearMin ? GL_LINEAR_MIPMAP_NEAREST : GL_NEAREST_MIPMAP_NEAREST;
    else if (mip >= D3DTEXF_LINEAR)
        minFilter = linearMin ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST_MIPMAP_LINEAR;
    gl.SamplerParameteri(sampler, GL_TEXTURE_MIN_FILTER, minFilter);
    gl.SamplerParameteri(sampler, GL_TEXTURE_MAG_FILTER,
                         s[D3DSAMP_MAGFILTER] >= D3DTEXF_LINEAR ? GL_LINEAR : GL_NEAREST);
    gl.SamplerParameteri(sampler, GL_TEXTURE_WRAP_S, AddressMode(s[D3DSAMP_ADDRESSU]));
    gl.SamplerParameteri(sampler, GL_TEXTURE_WRAP_T, AddressMode(s[D3DSAMP_ADDRESSV]));
    float border[4];
    Colour(s[D3DSAMP_BORDERCOLOR], border);
    gl.SamplerParameterfv(sampler, GL_TEXTURE_BORDER_COLOR, border);
    // The LOD bias sampler state is a float stored as bits.
    gl.SamplerParameterf(sampler, GL_TEXTURE_LOD_BIAS, AsFloat(s[D3DSAMP_MIPMAPLODBIAS]));
    // Anisotropy is set only when the GL context reports more than 1. Stages that are not
    // anisotropic get an explicit 1 so that an earlier larger amount does not linger on the same
    // sampler object. Requested amounts are clamped into 1..max.
    if (gl.maxAnisotropy > 1.0f)
    {
        const bool anisotropic = s[D3DSAMP_MINFILTER] == D3DTEXF_ANISOTROPIC;
        const float amount =
            anisotropic ? std::clamp(static_cast<float>(s[D3DSAMP_MAXANISOTROPY]), 1.0f, gl.maxAnisotropy)
                        : 1.0f;
        gl.SamplerParameterf(sampler, 0x84FE /* GL_TEXTURE_MAX_ANISOTROPY */, amount);
    }
}

// Walks every stage, but only those whose bit is set in m_DirtyTextures or m_DirtySamplers reach
// the binding code. The bound texture and sampler per unit are cached, so unchanged bindings cost
// no GL call. Both dirty masks are cleared at the end, so every dirty stage is handled in this one
// pass.
void Device::ApplyTextures()
{
    for (unsigned stage = 0; stage < kSamplers; ++stage)
    {
        const unsigned bit = 1u << stage;
        if (m_DirtySamplers & bit)
            ApplySampler(stage);
        if (!(m_DirtyTextures & bit) && !(m_DirtySamplers & bit))
            continue;
        const Texture* texture = m_State.textures[stage];
        const GLuint name = texture != nullptr ? texture->Name() : 0;
        // Palette indices are never filtered: the palette is looked up per texel.
        const GLuint sampler =
            texture != nullptr && texture->Format().palettised ? m_PaletteSampler : m_Samplers[stage];
        // Only glBindTexture depends on the active unit, so the unit is switched only when a
        // texture actually changes; m_ActiveUnit records the switch for later calls.
        if (m_BoundTextures[stage] != name)
        {
            if (m_ActiveUnit != stage)
            {
                gl.ActiveTexture(GL_TEXTURE0 + stage);
                m_ActiveUnit = stage;
            }
            gl.BindTexture(GL_TEXTURE_2D, name);
            m_BoundTextures[stage] = name;
        }
        if (m_BoundSamplers[stage] != sampler)
        {
            // glBindSampler takes the unit directly and needs no active-unit switch.
            gl.BindSampler(stage, sampler);
            m_BoundSamplers[stage] = sampler;
        }
    }
    m_DirtyTextures = 0;
    m_DirtySamplers = 0;
}

// Uploads the current palette as a 256x1 RGBA texture, with peFlags as alpha. A palette number
// that was never set leaves all 256 entries zero. The active unit is changed here, so m_ActiveUnit
// is updated to keep ApplyTextures' cache right.
void Device::UploadPalette()
{
    unsigned char rgba[256 * 4] = {};
    const auto found = m_Palettes.find(m_State.currentPalette);
    if (found != m_Palettes.end())
        for (unsigned i = 0; i < 256; ++i)
        {
            const PALETTEENTRY& e = found->second[i];
            rgba[i * 4 + 0] = e.peRed;
            rgba[i * 4 + 1] = e.peGreen;
            rgba[i * 4 + 2] = e.peBlue;
            rgba[i * 4 + 3] = e.peFlags;
        }
    gl.ActiveTexture(GL_TEXTURE0 + kPaletteUnit);
    m_ActiveUnit = kPaletteUnit;
    gl.BindTexture(GL_TEXTURE_2D, m_PaletteTexture);
    gl.BindSampler(kPaletteUnit, m_PaletteSampler);
    gl.PixelStorei(GL_UNPACK_ALIGNMENT, 4);
    gl.TexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 256, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    m_DirtyPalette = false;
}

// Builds the key describing the shaders and the fixed-function state, then fetches the matching
// program. The key is cleared first, so the fields a branch leaves out hold the same values in
// every key. A nullptr from the cache fails the draw. A changed program sets m_DirtyInput, because
// its attribute locations may differ.
bool Device::SelectProgram()
{
    ProgramKey key;
    ProgramKey::Clear(key);
    const auto& rs = m_State.renderStates;
    key.vertexShader = m_State.vertexShader;
    key.pixelShader = m_State.pixelShader;
    // With alpha testing off the function is folded to ALWAYS, so a stale ALPHAFUNC does not split
    // otherwise equal keys.
    key.alphaFunc =
        static_cast<std::uint8_t>(rs[D3DRS_ALPHATESTENABLE] ? rs[D3DRS_ALPHAFUNC] : D3DCMP_ALWAYS);
    key.points = m_DrawingPoints;
    if (key.vertexShader == nullptr)
    {
        // PrepareDraw sets m_Layout before calling this method, and it is non-null there.
        const VertexLayout& layout = *m_Layout;
        FixedVertexKey& v = key.vertex;
        v.pretransformed = layout.pretransformed;
        v.diffuse = layout.Find(D3DDECLUSAGE_COLOR, 0) != nullptr;
        v.specular = layout.Find(D3DDECLUSAGE_COLOR, 1) != nullptr;
        v.pointSizeInVertex = layout.Find(D3DDECLUSAGE_PSIZE, 0) != nullptr;
        v.lighting = !layout.pretransformed && rs[D3DRS_LIGHTING] != 0;
        v.diffuseAlphaFromVertex = rs[D3DRS_COLORVERTEX] && rs[D3DRS_DIFFUSEMATERIALSOURCE] == D3DMCS_COLOR1;
        v.pointScale = rs[D3DRS_POINTSCALEENABLE] != 0;
        std::uint8_t count = 0;
        // Counts texture coordinate sets from index 0 until the first gap; for example, sets 0, 1
        // and 3 give a count of 2.
        while (count < 8 && layout.Find(D3DDECLUSAGE_TEXCOORD, count) != nullptr)
            ++count;
        v.texCount = count;
    }
    if (key.pixelShader == nullptr)
    {
        FixedFragmentKey& f = key.fragment;
        f.specularAdd = rs[D3DRS_SPECULARENABLE] != 0;
        f.pointSprite = rs[D3DRS_POINTSPRITEENABLE] != 0;
        // Stops at the first disabled stage. That stage's colorOp is recorded and the later stages
        // keep their cleared values, so keys differ only in the enabled stages.
        for (unsigned i = 0; i < kStages; ++i)
        {
            const auto& s = m_State.stageStates[i];
            StageKey& st = f.stages[i];
            st.colorOp = static_cast<std::uint8_t>(s[D3DTSS_COLOROP]);
            if (st.colorOp == D3DTOP_DISABLE)
                break;
            st.colorArg1 = static_cast<std::uint8_t>(s[D3DTSS_COLORARG1]);
            st.colorArg2 = static_cast<std::uint8_t>(s[D3DTSS_COLORARG2]);
            st.colorArg0 = static_cast<std::uint8_t>(s[D3DTSS_COLORARG0]);
            st.alphaOp = static_cast<std::uint8_t>(s[D3DTSS_ALPHAOP]);
            st.alphaArg1 = static_cast<std::uint8_t>(s[D3DTSS_ALPHAARG1]);
            st.alphaArg2 = static_cast<std::uint8_t>(s[D3DTSS_ALPHAARG2]);
            st.alphaArg0 = static_cast<std::uint8_t>(s[D3DTSS_ALPHAARG0]);
            // Only the low three bits pick a coordinate set; any higher flag bits of TEXCOORDINDEX
            // are dropped from the key.
            st.texCoordIndex = static_cast<std::uint8_t>(s[D3DTSS_TEXCOORDINDEX] & 7);
            const Texture* texture = m_State.textures[i];
            st.texture = texture == nullptr             ? StageTexture::None
                         : texture->Format().palettised ? StageTexture::Palettised
                                                        : StageTexture::Plain;
        }
    }
    // Filled after the fragment key because, without a pixel shader, the vertex outputs depend on
    // which coordinates and whether specular the fixed fragment stages read.
    if (key.vertexShader == nullptr)
    {
        // An assembled pixel program may read any varying.
        key.vertex.texOutputs =
            key.pixelShader != nullptr ? 0xFF : static_cast<std::uint8_t>(TexCoordsRead(key.fragment));
        key.vertex.specularOutput = key.pixelShader != nullptr || UsesSpecular(key.fragment);
    }
    Program* program = m_Programs.Find(key, m_BoundProgram);
    if (program == nullptr)
        return false;
    if (program != m_Program)
    {
        m_Program = program;
        m_DirtyInput = true;
    }
    m_DirtyProgram = false;
    return true;
}

// Each program records in p.seen, per uniform group, the device serial it last received. A group
// is sent only when that serial differs, so switching back to a program re-sends only what changed
// since it last drew. A location below 0 means the program has no such uniform.
void Device::UploadUniforms()
{
    Program& p = *m_Program;
    const auto& rs = m_State.renderStates;
    if (p.seen[kUniformViewport] != m_Serials[kUniformViewport])
    {
        const D3DVIEWPORT9& vp = m_State.viewport;
        // Half a pixel is 1 / size in normalised coordinates; see the
        // generated zet_ToGlPosition for the fill-rule lift.
        if (p.pixel >= 0)
            gl.Uniform4f(p.pixel, 1.0f / static_cast<float>(vp.Width), -1.0f / static_cast<float>(vp.Height),
                         0.5f * static_cast<float>(vp.Height), 0.0f);
        if (p.screen >= 0)
            gl.Uniform4f(p.screen, 2.0f / static_cast<float>(vp.Width), 2.0f / static_cast<float>(vp.Height),
                         static_cast<float>(vp.X), static_cast<float>(vp.Y));
        p.seen[kUniformViewport] = m_Serials[kUniformViewport];
        // The point scale uses the viewport height.
        p.seen[kUniformPoint] = 0;
    }
    if (p.seen[kUniformTransforms] != m_Serials[kUniformTransforms])
    {
        if (p.wvp >= 0 || p.wv >= 0)
        {
            // Computed only when the program uses them; world is applied first, then view, then
            // projection.
            m_WorldView = Multiply(m_State.transforms[kWorld], m_State.transforms[kView]);
            m_WorldViewProjection = Multiply(m_WorldView, m_State.transforms[kProjection]);
            // Row-major Direct3D matrices are GL's column-major transposes, so
            // GL's M * v is Direct3D's v * M.
            if (p.wvp >= 0)
                gl.UniformMatrix4fv(p.wvp, 1, GL_FALSE, &m_WorldViewProjection.m[0][0]);
            if (p.wv >= 0)
                gl.UniformMatrix4fv(p.wv, 1, GL_FALSE, &m_WorldView.m[0][0]);
        }
        p.seen[kUniformTransforms] = m_Serials[kUniformTransforms];
    }
    if (p.seen[kUniformPoint] != m_Serials[kUniformPoint])
    {
        // The point sizes are floats stored as bits. The minimum is floored at 0, and the maximum
        // is capped at kMaxPointSize and never allowed below the minimum; for example, min 4 with
        // max 2 gives the range 4..4.
        const float size = AsFloat(rs[D3DRS_POINTSIZE]);
        const float minimum = std::max(AsFloat(rs[D3DRS_POINTSIZE_MIN]), 0.0f);
        const float maximum = std::min(AsFloat(rs[D3DRS_POINTSIZE_MAX]), kMaxPointSize);
        if (p.point >= 0)
            gl.Uniform4f(p.point, size, minimum, std::max(minimum, maximum),
                         static_cast<float>(m_State.viewport.Height));
        if (p.pointScale >= 0)
            gl.Uniform4f(p.pointScale, AsFloat(rs[D3DRS_POINTSCALE_A]), AsFloat(rs[D3DRS_POINTSCALE_B]),
                         AsFloat(rs[D3DRS_POINTSCALE_C]), 0.0f);
        if (p.pointSizeState >= 0)
            gl.Uniform1f(p.pointSizeState, size);
        p.seen[kUniformPoint] = m_Serials[kUniformPoint];
    }
    if (p.seen[kUniformColours] != m_Serials[kUniformColours])
    {
        float c[4];
        if (p.tfactor >= 0)
        {
            Colour(rs[D3DRS_TEXTUREFACTOR], c);
            gl.Uniform4f(p.tfactor, c[0], c[1], c[2], c[3]);
        }
        if (p.alphaRef >= 0)
            gl.Uniform1f(p.alphaRef, static_cast<float>(rs[D3DRS_ALPHAREF] & 0xFF));
        if (p.lit >= 0)
        {
            // The xyz part is emissive plus ambient light times material ambient per channel, and
            // w is the material's diffuse alpha. For example, emissive 0.1 with ambient light 0.5
            // and material ambient 0.4 gives 0.1 + 0.2 = 0.3.
            Colour(rs[D3DRS_AMBIENT], c);
            const D3DMATERIAL9& m = m_State.material;
            gl.Uniform4f(p.lit, m.Emissive.r + c[0] * m.Ambient.r, m.Emissive.g + c[1] * m.Ambient.g,
                         m.Emissive.b + c[2] * m.Ambient.b, m.Diffuse.a);
        }
        p.seen[kUniformColours] = m_Serials[kUniformColours];
    }
    if (p.vertexConstants >= 0 && p.seen[kUniformVertexConstants] != m_Serials[kUniformVertexConstants])
    {
        // The whole constant array is sent whenever any constant changed since this program last
        // drew.
        gl.Uniform4fv(p.vertexConstants, d3d9blob::kVertexConstants, m_State.vertexConstants[0].data());
        p.seen[kUniformVertexConstants] = m_Serials[kUniformVertexConstants];
    }
    if (p.pixelConstants >= 0 && p.seen[kUniformPixelConstants] != m_Serials[kUniformPixelConstants])
    {
        gl.Uniform4fv(p.pixelConstants, d3d9blob::kPixelConstants, m_State.pixelConstants[0].data());
        p.seen[kUniformPixelConstants] = m_Serials[kUniformPixelConstants];
    }
}

// Maps each attribute location to a usage and usage index, taken from the vertex shader's inputs
// or from the fixed-function locations. Each one is then resolved against the current layout and
// pointed at its buffer. Locations whose element is missing or has no GL format stay disabled. The
// method fails only when a used element's stream has no buffer. Enables and disables are diffed
// against the last call.
bool Device::BindAttributes(const DrawInput& input)
{
    AttributeSource sources[16] = {};
    if (m_State.vertexShader != nullptr)
    {
        for (const d3d9blob::ShaderBlobInput& in : m_State.vertexShader->Blob().inputs)
            sources[in.reg] =
                AttributeSource{static_cast<BYTE>(in.usage), static_cast<BYTE>(in.usageIndex), true};
    }
    else
    {
        sources[kAttribPosition] = AttributeSource{
            m_Layout->pretransformed ? BYTE(D3DDECLUSAGE_POSITIONT) : BYTE(D3DDECLUSAGE_POSITION), 0, true};
        sources[kAttribDiffuse] = AttributeSource{D3DDECLUSAGE_COLOR, 0, true};
        sources[kAttribSpecular] = AttributeSource{D3DDECLUSAGE_COLOR, 1, true};
        sources[kAttribPointSize] = AttributeSource{D3DDECLUSAGE_PSIZE, 0, true};
        sources[kAttribNormal] = AttributeSource{D3DDECLUSAGE_NORMAL, 0, true};
        for (unsigned i = 0; i < 8; ++i)
            sources[kAttribTexCoord0 + i] =
                AttributeSource{D3DDECLUSAGE_TEXCOORD, static_cast<BYTE>(i), true};
    }
    unsigned enabled = 0;
    // ~0u stands for "nothing bound yet", so the first attribute always binds its buffer.
    GLuint boundArray = ~0u;
    for (unsigned location = 0; location < 16; ++location)
    {
        const AttributeSource& source = sources[location];
        if (!source.used)
            continue;
        const VertexElement* element = m_Layout->Find(source.usage, source.usageIndex);
        if (element == nullptr && source.usage == D3DDECLUSAGE_POSITION)
            element = m_Layout->Find(D3DDECLUSAGE_POSITIONT, source.usageIndex);
        AttributeFormat format;
        if (element == nullptr || !AttributeFormatOf(element->type, format))
            continue;
        GLuint buffer = 0;
        std::size_t offset = 0;
        GLsizei stride = 0;
        if (input.userPointer)
        {
            // Memory-drawn vertices exist only for stream 0 and live in the ring at userOffset;
            // elements on other streams are skipped.
            if (element->stream != 0)
                continue;
            buffer = m_StreamBuffer;
            offset = input.userOffset + element->offset;
            stride = static_cast<GLsizei>(input.userStride);
        }
        else
        {
            const StreamSource& stream = m_State.streams[element->stream];
            if (stream.buffer == nullptr)
                return false;
            buffer = stream.buffer->Store().Name();
            offset = stream.offset + element->offset;
            stride = static_cast<GLsizei>(stream.stride);
        }
        if (buffer != boundArray)
        {
            gl.BindBuffer(GL_ARRAY_BUFFER, buffer);
            boundArray = buffer;
        }
        gl.VertexAttribPointer(location, format.size, format.type, format.normalized, stride,
                               reinterpret_cast<const void*>(offset));
        enabled |= 1u << location;
    }
    for (unsigned location = 0; location < 16; ++location)
    {
        const unsigned bit = 1u << location;
        if ((enabled & bit) && !(m_EnabledAttributes & bit))
            gl.EnableVertexAttribArray(location);
        else if (!(enabled & bit) && (m_EnabledAttributes & bit))
            gl.DisableVertexAttribArray(location);
    }
    m_EnabledAttributes = enabled;
    // After a memory draw the input stays dirty, because the next draw's data sits at a different
    // ring offset.
    m_DirtyInput = input.userPointer;
    return true;
}

// Scans on the CPU the z of every pretransformed FLOAT4 position the draw reads, giving the lowest
// and highest. It returns false whenever the range cannot be known: a vertex shader, untransformed
// or differently typed positions, no vertices, data outside the buffer, a zero stride, or a NaN.
// For memory draws it reads the caller's own vertices rather than the ring copy.
bool Device::DrawDepthRange(const DrawInput& input, float& low, float& high) const
{
    if (m_State.vertexShader != nullptr || !m_Layout->pretransformed || input.count == 0)
        return false;
    const VertexElement* position = m_Layout->Find(D3DDECLUSAGE_POSITIONT, 0);
    if (position == nullptr || position->type != D3DDECLTYPE_FLOAT4)
        return false;
    const unsigned char* base = nullptr;
    std::size_t size = 0;
    UINT stride = 0;
    if (input.userData != nullptr)
    {
        if (position->stream != 0)
            return false;
        base = input.userData;
        size = input.userBytes;
        stride = input.userStride;
    }
    else
    {
        const StreamSource& stream = m_State.streams[position->stream];
        if (stream.buffer == nullptr || stream.offset > stream.buffer->Store().Size())
            return false;
        base = stream.buffer->Store().Bytes() + stream.offset;
        size = stream.buffer->Store().Size() - stream.offset;
        stride = stream.stride;
    }
    // GL reads a stride of 0 as tightly packed; leave that case alone.
    if (stride == 0)
        return false;
    // z is the third float of the position; for example, stride 32, offset 0 and vertex 3 read
    // bytes 104..107, so size must be at least 108.
    const std::size_t zOffset = position->offset + 2 * sizeof(float);
    low = std::numeric_limits<float>::infinity();
    high = -low;
    for (UINT k = 0; k < input.count; ++k)
    {
        // Without indices the vertex is first + k. With indices, first + k is a position in the
        // index array, and the index read there plus baseVertex is the vertex.
        std::int64_t vertex = static_cast<std::int64_t>(input.first) + k;
        if (input.indices != nullptr)
        {
            const unsigned char* at = input.indices + static_cast<std::size_t>(vertex) * input.indexSize;
            std::uint32_t index = 0;
            if (input.indexSize == 4)
                std::memcpy(&index, at, 4);
            else
            {
                std::uint16_t shortIndex = 0;
                std::memcpy(&shortIndex, at, 2);
                index = shortIndex;
            }
            vertex = static_cast<std::int64_t>(index) + input.baseVertex;
        }
        const std::int64_t at = vertex * stride + static_cast<std::int64_t>(zOffset);
        if (vertex < 0 || at + static_cast<std::int64_t>(sizeof(float)) > static_cast<std::int64_t>(size))
            return false;
        float z = 0.0f;
        std::memcpy(&z, base + at, sizeof z);
        // Fails on NaN, since NaN never compares equal to itself.
        if (!(z == z))
            return false;
        low = std::min(low, z);
        high = std::max(high, z);
    }
    return true;
}

namespace
{
// Depths nearer than this may land on one stored value (a 16-bit buffer's
// step is 1/65535) or move by rounding across a sloped primitive.
constexpr float kDepthMargin = 1.0f / 4096.0f;
} // namespace

// Returns true when the depth test gives the same answer for every fragment of the draw whether
// the waiting clear runs first or not. For that, the test must agree against the clear value and
// against everything the buffer may already hold, each padded by the margin. For example, with a
// held range and a clear value of 1.0, heldLow is about 0.99976; a LESS draw spanning 0.2..0.5 has
// 0.5 + 0.00024 < 0.99976, so it passes everywhere and the clear may keep waiting.
bool Device::DepthTestDecided(DWORD func, float low, float high) const
{
    // The waiting clear's value and what the buffer holds now: the test must
    // come out the same against every one of them for every depth the draw
    // makes. A primitive of one depth makes exactly that depth everywhere,
    // so it needs room only where the test is strict.
    const float heldLow = std::min(m_DepthHeld.low, m_PendingDepth - kDepthMargin);
    const float heldHigh = std::max(m_DepthHeld.high, m_PendingDepth + kDepthMargin);
    const float loose = low == high ? 0.0f : kDepthMargin;
    switch (func)
    {
    // These two ignore the depths entirely.
    case D3DCMP_NEVER:
    case D3DCMP_ALWAYS:
        return true;
    case D3DCMP_LESS:
        return high + kDepthMargin < heldLow || low - loose >= heldHigh;
    case D3DCMP_LESSEQUAL:
        return high + loose <= heldLow || low - kDepthMargin > heldHigh;
    case D3DCMP_GREATER:
        return low - kDepthMargin > heldHigh || high + loose <= heldLow;
    case D3DCMP_GREATEREQUAL:
        return low - loose >= heldHigh || high + kDepthMargin < heldLow;
    // EQUAL, NOTEQUAL and unknown functions are never treated as decided, so the pending clear is
    // carried out before the draw.
    default:
        return false;
    }
}

// Decides whether a deferred depth and stencil clear must run before this draw. It also widens the
// range of depths the buffer may hold since the last clear, which later draws compare against. A
// draw that writes depths it cannot scan makes the range unknown until the next clear sets it
// again.
void Device::ResolveDepthForDraw(const DrawInput& input)
{
    const auto& rs = m_State.renderStates;
    // Without the test nothing reads or writes depth.
    if (!m_Parameters.EnableAutoDepthStencil || rs[D3DRS_ZENABLE] == D3DZB_FALSE)
        return;
    // Nothing waits and nothing is learnt.
    const bool writes = rs[D3DRS_ZWRITEENABLE] != FALSE;
    // With no clear waiting, only a depth-writing draw onto a known range has anything to update.
    if (!m_DepthClearPending && (!writes || !m_DepthHeld.known))
        return;
    float low = 0.0f, high = 0.0f;
    const bool known = DrawDepthRange(input, low, high);
    // The clear stays deferred only when the draw's range, the held range and the test outcome are
    // all known; otherwise it runs now, and that also resets the held range to the clear value.
    if (m_DepthClearPending && !(known && m_DepthHeld.known && DepthTestDecided(rs[D3DRS_ZFUNC], low, high)))
        ClearPendingDepth();
    if (!writes || !m_DepthHeld.known)
        return;
    if (!known)
    {
        m_DepthHeld.known = false;
        return;
    }
    // A draw of one depth adds exactly that depth; a sloped one is padded by the margin on both
    // sides.
    const float margin = low == high ? 0.0f : kDepthMargin;
    m_DepthHeld.low = std::min(m_DepthHeld.low, low - margin);
    m_DepthHeld.high = std::max(m_DepthHeld.high, high + margin);
}

// Carries out the deferred clear over the whole buffer: both masks are opened and the scissor is
// disabled regardless of the mirrored state. Those GL states then disagree with the mirror, so
// m_DirtyOutputMasks makes the next PrepareDraw restore them. Afterwards the buffer is known to
// hold exactly the clear depth.
void Device::ClearPendingDepth()
{
    if (!m_DepthClearPending)
        return;
    m_DepthClearPending = false;
    gl.DepthMask(GL_TRUE);
    gl.StencilMask(0xFF);
    gl.ClearDepth(m_PendingDepth);
    gl.ClearStencil(m_PendingStencil);
    gl.Disable(GL_SCISSOR_TEST);
    gl.Clear(GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    m_DirtyOutputMasks = true;
    m_DepthHeld = DepthHeld{true, m_PendingDepth, m_PendingDepth};
}

// Flushes everything a draw needs, in an order that matters. The point flag is recorded before the
// lost check, and a lost device fails here so callers can return D3D_OK without drawing. Depth is
// resolved before the masks are applied, so a clear issued now has its masks and scissor restored
// for this draw. The program is chosen before textures, uniforms and attributes, which all depend
// on it.
bool Device::PrepareDraw(const DrawInput& input, D3DPRIMITIVETYPE type)
{
    // Point lists and point fill both draw points, and the program key depends on that.
    const bool points = type == D3DPT_POINTLIST || m_State.renderStates[D3DRS_FILLMODE] == D3DFILL_POINT;
    if (points != m_DrawingPoints)
    {
        m_DrawingPoints = points;
        m_DirtyProgram = true;
    }
    if (m_Lost)
        return false;
    m_Layout = CurrentLayout();
    if (m_Layout == nullptr)
        return false;
    ResolveDepthForDraw(input);
    // Memory draws read only the ring, so the bound stream buffers need no preparation for them.
    if (!input.userPointer)
        for (const StreamSource& stream : m_State.streams)
            if (stream.buffer != nullptr)
                PrepareBuffer(stream.buffer->Store());
    if (m_DirtyRenderStates)
    {
        ApplyRenderStates();
        m_DirtyRenderStates = false;
    }
    else if (m_DirtyOutputMasks)
        ApplyOutputMasks();
    if (m_DirtyViewport)
    {
        ApplyViewport();
        m_DirtyViewport = false;
    }
    if (m_DirtyProgram || m_Program == nullptr)
        if (!SelectProgram())
            return false;
    if (m_BoundProgram != m_Program->name)
    {
        gl.UseProgram(m_Program->name);
        m_BoundProgram = m_Program->name;
    }
    if (m_DirtyTextures != 0 || m_DirtySamplers != 0)
        ApplyTextures();
    if (m_DirtyPalette)
        UploadPalette();
    UploadUniforms();
    if (m_DirtyInput || input.userPointer)
        if (!BindAttributes(input))
            return false;
    return true;
}

// Makes a buffer's contents ready before drawing from it, then stamps it with the current frame. A
// buffer being discarded while an unfinished frame may still read its storage switches to a spare
// storage whose frame finished, or else adds one. idle, passed to Upload, is true only when the
// storage in use is known not to be read by unfinished frames or was just added.
void Device::PrepareBuffer(BufferStore& store)
{
    bool idle = store.Discarding() && FrameFinished(store.LastDrawn());
    if (store.Discarding() && !idle)
    {
        // Discarded while unfinished frames still read the storage: a
        // storage of the buffer they no longer read takes the new contents.
        for (std::size_t spare = 0; spare < store.SpareCount() && !idle; ++spare)
            if (FrameFinished(store.SpareLastDrawn(spare)))
            {
                store.UseSpare(spare);
                idle = true;
            }
        if (!idle)
            idle = store.AddStorage();
        // The vertex attributes and the index binding name the storage.
        if (idle)
            m_DirtyInput = true;
    }
    store.Upload(idle);
    store.Drawn(m_Frame);
}

// Answers without blocking whether a frame's GPU work is done. m_FinishedFrame is the highest
// frame known done, and the frame still being recorded never is. Fences live in a ring indexed by
// frame modulo kFrameFences, so a frame older than the ring is answered by the oldest kept fence.
// For example, with m_Frame 10 and kFrameFences 4, frame 2 is judged by frame 6's fence.
bool Device::FrameFinished(std::uint64_t frame)
{
    if (frame <= m_FinishedFrame)
        return true;
    // The frame being drawn has no fence yet; of older ones only the last
    // few are kept, and a later fence passed means an earlier frame is done.
    if (frame >= m_Frame)
        return false;
    const std::uint64_t oldestKept = m_Frame > kFrameFences ? m_Frame - kFrameFences : 1;
    const std::uint64_t checked = std::max(frame, oldestKept);
    const GLsync fence = m_FrameFences[checked % kFrameFences];
    if (fence == nullptr)
        return false;
    // A timeout of 0 only polls the fence and never waits.
    const GLenum state = gl.ClientWaitSync(fence, 0, 0);
    if (state != GL_ALREADY_SIGNALED && state != GL_CONDITION_SATISFIED)
        return false;
    // Records the frame actually checked, which may be later than the one asked about.
    m_FinishedFrame = checked;
    return true;
}

// Appends caller memory to the streaming ring and returns the byte offset it landed at. When the
// data does not fit, the storage is reallocated, at no less than 1 MiB and never shrinking, and
// the write starts at 0. The position then advances to a 16-byte boundary; for example, 100 bytes
// at 0 move it to 112. GL_COPY_WRITE_BUFFER is used so the GL_ARRAY_BUFFER binding stays
// untouched.
UINT Device::StreamUserData(const void* data, UINT bytes, GLuint& buffer)
{
    // A ring: appends go behind what earlier draws read, and a wrap orphans
    // the storage instead of waiting for them.
    buffer = m_StreamBuffer;
    gl.BindBuffer(GL_COPY_WRITE_BUFFER, m_StreamBuffer);
    if (bytes > m_StreamSize || m_StreamPosition + bytes > m_StreamSize)
    {
        m_StreamSize = std::max(m_StreamSize, std::max<UINT>(bytes, 1u << 20));
        gl.BufferData(GL_COPY_WRITE_BUFFER, m_StreamSize, nullptr, GL_STREAM_DRAW);
        m_StreamPosition = 0;
    }
    const UINT offset = m_StreamPosition;
    gl.BufferSubData(GL_COPY_WRITE_BUFFER, offset, bytes, data);
    m_StreamPosition = (offset + bytes + 15) / 16 * 16;
    return offset;
}

// Draws non-indexed vertices from the bound streams. A zero count or an unknown type is rejected,
// and a lost device swallows the draw with D3D_OK.
HRESULT Device::DrawPrimitive(D3DPRIMITIVETYPE PrimitiveType, UINT StartVertex, UINT PrimitiveCount)
{
    GLenum mode;
    UINT vertices;
    if (!Primitive(PrimitiveType, PrimitiveCount, mode, vertices) || PrimitiveCount == 0)
        return D3DERR_INVALIDCALL;
    DrawInput input;
    input.first = StartVertex;
    input.count = vertices;
    if (!PrepareDraw(input, PrimitiveType))
        return m_Lost ? D3D_OK : D3DERR_INVALIDCALL;
    gl.DrawArrays(mode, static_cast<GLint>(StartVertex), static_cast<GLsizei>(vertices));
    return D3D_OK;
}

// Draws from the bound index buffer; the MinVertexIndex and NumVertices arguments are not used.
// The index range is checked against the store's size; for example, 16-bit indices starting at 30
// are read from byte 60. The index store's CPU bytes also feed the depth scan in PrepareDraw.
HRESULT Device::DrawIndexedPrimitive(D3DPRIMITIVETYPE PrimitiveType, INT BaseVertexIndex, UINT, UINT,
                                     UINT startIndex, UINT primCount)
{
    GLenum mode;
    UINT count;
    IndexBuffer* indices = m_State.indices;
    if (!Primitive(PrimitiveType, primCount, mode, count) || primCount == 0 || indices == nullptr)
        return D3DERR_INVALIDCALL;
    const UINT indexSize = indices->Format() == D3DFMT_INDEX32 ? 4 : 2;
    if (static_cast<std::uint64_t>(startIndex + count) * indexSize > indices->Store().Size())
        return D3DERR_INVALIDCALL;
    DrawInput input;
    input.first = startIndex;
    input.count = count;
    input.indices = indices->Store().Bytes();
    input.indexSize = indexSize;
    input.baseVertex = BaseVertexIndex;
    if (!PrepareDraw(input, PrimitiveType))
        return m_Lost ? D3D_OK : D3DERR_INVALIDCALL;
    PrepareBuffer(indices->Store());
    // The element binding is cached in m_BoundElements, which the memory-indexed path updates too.
    if (m_BoundElements != indices->Store().Name())
    {
        gl.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, indices->Store().Name());
        m_BoundElements = indices->Store().Name();
    }
    gl.DrawElementsBaseVertex(
        mode, static_cast<GLsizei>(count), indexSize == 4 ? GL_UNSIGNED_INT : GL_UNSIGNED_SHORT,
        reinterpret_cast<const void*>(static_cast<std::size_t>(startIndex) * indexSize), BaseVertexIndex);
    return D3D_OK;
}

// Copies the caller's vertices into the ring and draws from vertex 0, since the attribute pointers
// already include the ring offset. The caller's memory is also kept for the depth scan. Stream 0
// is unbound and the input marked dirty even when the draw fails.
HRESULT Device::DrawPrimitiveUP(D3DPRIMITIVETYPE PrimitiveType, UINT PrimitiveCount,
                                const void* pVertexStreamZeroData, UINT VertexStreamZeroStride)
{
    GLenum mode;
    UINT vertices;
    if (!Primitive(PrimitiveType, PrimitiveCount, mode, vertices) || PrimitiveCount == 0 ||
        pVertexStreamZeroData == nullptr || VertexStreamZeroStride == 0)
        return D3DERR_INVALIDCALL;
    GLuint buffer = 0;
    DrawInput input;
    input.userPointer = true;
    input.userStride = VertexStreamZeroStride;
    input.userOffset = StreamUserData(pVertexStreamZeroData, vertices * VertexStreamZeroStride, buffer);
    input.userData = static_cast<const unsigned char*>(pVertexStreamZeroData);
    input.userBytes = static_cast<std::size_t>(vertices) * VertexStreamZeroStride;
    input.count = vertices;
    const bool ready = PrepareDraw(input, PrimitiveType);
    if (ready)
        gl.DrawArrays(mode, 0, static_cast<GLsizei>(vertices));
    // As on Direct3D, drawing from memory unbinds stream 0.
    m_State.streams[0] = StreamSource{};
    m_DirtyInput = true;
    return ready || m_Lost ? D3D_OK : D3DERR_INVALIDCALL;
}

// Copies only vertices MinVertexIndex..MinVertexIndex+NumVertices-1 into the ring and draws with a
// base vertex of -MinVertexIndex. For example, with MinVertexIndex 10, index 12 reads ring vertex
// 2. The indices go into their own ring of at least 256 KiB. Stream 0 and the index buffer are
// both unset afterwards.
HRESULT Device::DrawIndexedPrimitiveUP(D3DPRIMITIVETYPE PrimitiveType, UINT MinVertexIndex, UINT NumVertices,
                                       UINT PrimitiveCount, const void* pIndexData, D3DFORMAT IndexDataFormat,
                                       const void* pVertexStreamZeroData, UINT VertexStreamZeroStride)
{
    GLenum mode;
    UINT count;
    if (!Primitive(PrimitiveType, PrimitiveCount, mode, count) || PrimitiveCount == 0 ||
        pIndexData == nullptr || pVertexStreamZeroData == nullptr || VertexStreamZeroStride == 0 ||
        NumVertices == 0 || (IndexDataFormat != D3DFMT_INDEX16 && IndexDataFormat != D3DFMT_INDEX32))
        return D3DERR_INVALIDCALL;
    const UINT indexSize = IndexDataFormat == D3DFMT_INDEX32 ? 4 : 2;
    // Vertices below MinVertexIndex are not read; upload from there on.
    const auto* vertexBytes = static_cast<const unsigned char*>(pVertexStreamZeroData);
    GLuint buffer = 0;
    DrawInput input;
    input.userPointer = true;
    input.userStride = VertexStreamZeroStride;
    const UINT first =
        StreamUserData(vertexBytes + static_cast<std::size_t>(MinVertexIndex) * VertexStreamZeroStride,
                       NumVertices * VertexStreamZeroStride, buffer);
    input.userOffset = first;
    // The indices count from the caller's first vertex, not from MinVertexIndex.
    input.userData = vertexBytes;
    // The depth scan reads the caller's memory with the raw indices, so the readable span must
    // reach MinVertexIndex + NumVertices vertices.
    input.userBytes = (static_cast<std::size_t>(MinVertexIndex) + NumVertices) * VertexStreamZeroStride;
    input.count = count;
    input.indices = static_cast<const unsigned char*>(pIndexData);
    input.indexSize = indexSize;
    const bool ready = PrepareDraw(input, PrimitiveType);
    if (ready)
    {
        gl.BindBuffer(GL_COPY_WRITE_BUFFER, m_StreamIndexBuffer);
        const UINT bytes = count * indexSize;
        if (m_StreamIndexPosition + bytes > m_StreamIndexSize)
        {
            m_StreamIndexSize = std::max(m_StreamIndexSize, std::max<UINT>(bytes, 1u << 18));
            gl.BufferData(GL_COPY_WRITE_BUFFER, m_StreamIndexSize, nullptr, GL_STREAM_DRAW);
            m_StreamIndexPosition = 0;
        }
        const UINT indexOffset = m_StreamIndexPosition;
        gl.BufferSubData(GL_COPY_WRITE_BUFFER, indexOffset, bytes, pIndexData);
        // Advances the index ring to the next 16-byte boundary, the same as the vertex ring.
        m_StreamIndexPosition = (indexOffset + bytes + 15) / 16 * 16;
        gl.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_StreamIndexBuffer);
        m_BoundElements = m_StreamIndexBuffer;
        gl.DrawElementsBaseVertex(mode, static_cast<GLsizei>(count),
                                  indexSize == 4 ? GL_UNSIGNED_INT : GL_UNSIGNED_SHORT,
                                  reinterpret_cast<const void*>(static_cast<std::size_t>(indexOffset)),
                                  -static_cast<GLint>(MinVertexIndex));
    }
    m_State.streams[0] = StreamSource{};
    m_State.indices = nullptr;
    m_DirtyInput = true;
    return ready || m_Lost ? D3D_OK : D3DERR_INVALIDCALL;
}

} // namespace d3d9
