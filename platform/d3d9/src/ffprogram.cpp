#include "ffprogram.h"

#include "d3d9/d3d9types.h"

#include <string_view>

namespace d3d9
{

namespace
{

// Varyings shared by every program half, fixed-function or assembled.
constexpr std::string_view kVertexOutputs = "out vec4 zet_oD0;\nout vec4 zet_oD1;\n"
                                            "out vec4 zet_oT0;\nout vec4 zet_oT1;\nout vec4 zet_oT2;\n"
                                            "out vec4 zet_oT3;\nout vec4 zet_oT4;\nout vec4 zet_oT5;\n"
                                            "out vec4 zet_oT6;\nout vec4 zet_oT7;\n";
constexpr std::string_view kFragmentInputs = "in vec4 zet_oD0;\nin vec4 zet_oD1;\n"
                                             "in vec4 zet_oT0;\nin vec4 zet_oT1;\nin vec4 zet_oT2;\n"
                                             "in vec4 zet_oT3;\nin vec4 zet_oT4;\nin vec4 zet_oT5;\n"
                                             "in vec4 zet_oT6;\nin vec4 zet_oT7;\n";

// Direct3D clip space to GL's: depth 0..w becomes -w..w, and the picture
// moves right and down by half a pixel so that Direct3D's pixel centres (at
// integer coordinates) land on GL's (at +0.5).
//
// A pixel centre exactly on an edge is inside on Direct3D's top and left
// edges and outside on its bottom and right ones. GL rasterisers agree across
// x but, counting y upwards, decide the other way across y. Only a
// horizontal edge can run through a row of centres, and both its ends then
// lie on that row: such vertices are lifted to 1/256 of a pixel above it
// (GL's 8-bit sub-pixel grid keeps that apart from the row), which puts the
// row inside below a top edge and outside above a bottom one, as on
// Direct3D. A vertex within 1/384 of a row counts as on it, so one that the
// rasteriser's own rounding would snap onto the row is lifted too. Every
// other vertex stays where Direct3D puts it: nudging them all would cost
// nothing in exactness but leaves pixel-aligned quads off the grid, which
// software rasterisers fill markedly slower.
//
// zet_pixel: x half a pixel across (1 / width), y half a pixel down
// (-1 / height) in normalised coordinates; z half the viewport height in
// pixels.
constexpr std::string_view kToGl = "uniform vec4 zet_pixel;\n"
                                   "vec4 zet_ToGlPosition(vec4 p)\n{\n"
                                   "    vec4 q = vec4(p.xy + zet_pixel.xy * p.w, 2.0 * p.z - p.w, p.w);\n"
                                   "    if (q.w > 0.0)\n    {\n"
                                   "        float y = (q.y / q.w + 1.0) * zet_pixel.z;\n"
                                   "        float offRow = fract(y) - 0.5;\n"
                                   "        if (abs(offRow) <= 1.0 / 384.0)\n"
                                   "            q.y += (1.0 / 256.0 - offRow) / zet_pixel.z * q.w;\n"
                                   "    }\n"
                                   "    return q;\n}\n";

std::string Num(unsigned value)
{
    return std::to_string(value);
}

// The alpha test, comparing 8-bit alpha with D3DRS_ALPHAREF like Direct3D.
std::string AlphaTest(unsigned func, std::string_view colour)
{
    const std::string a = "floor(clamp(" + std::string(colour) + ".a, 0.0, 1.0) * 255.0 + 0.5)";
    switch (func)
    {
    case D3DCMP_NEVER:
        return "    discard;\n";
    case D3DCMP_LESS:
        return "    if (!(" + a + " < zet_alphaRef)) discard;\n";
    case D3DCMP_EQUAL:
        return "    if (!(" + a + " == zet_alphaRef)) discard;\n";
    case D3DCMP_LESSEQUAL:
        return "    if (!(" + a + " <= zet_alphaRef)) discard;\n";
    case D3DCMP_GREATER:
        return "    if (!(" + a + " > zet_alphaRef)) discard;\n";
    case D3DCMP_NOTEQUAL:
        return "    if (!(" + a + " != zet_alphaRef)) discard;\n";
    case D3DCMP_GREATEREQUAL:
        return "    if (!(" + a + " >= zet_alphaRef)) discard;\n";
    default:
        return {};
    }
}

// One argument of a texture stage as a vec4 expression.
std::string Argument(DWORD arg, unsigned stage, const StageKey& key)
{
    std::string base;
    switch (arg & D3DTA_SELECTMASK)
    {
    case D3DTA_DIFFUSE:
        base = "diffuse";
        break;
    case D3DTA_CURRENT:
        base = "current";
        break;
    case D3DTA_TEXTURE:
        // A stage without a texture samples opaque white, so MODULATE passes
        // the other argument through.
        base = key.texture == StageTexture::None ? "vec4(1.0)" : "tex" + Num(stage);
        break;
    case D3DTA_TFACTOR:
        base = "zet_tfactor";
        break;
    case D3DTA_SPECULAR:
        base = "specular";
        break;
    case D3DTA_TEMP:
        base = "temp";
        break;
    default:
        base = "vec4(1.0)";
        break;
    }
    if (arg & D3DTA_ALPHAREPLICATE)
        base = "vec4((" + base + ").a)";
    if (arg & D3DTA_COMPLEMENT)
        base = "(vec4(1.0) - " + base + ")";
    return base;
}

std::string Operation(unsigned op, const std::string& a0, const std::string& a1, const std::string& a2,
                      unsigned stage, const StageKey& key)
{
    const std::string tex = key.texture == StageTexture::None ? "vec4(1.0)" : "tex" + Num(stage);
    switch (op)
    {
    case D3DTOP_SELECTARG1:
        return a1;
    case D3DTOP_SELECTARG2:
        return a2;
    case D3DTOP_MODULATE:
        return a1 + " * " + a2;
    case D3DTOP_MODULATE2X:
        return "2.0 * " + a1 + " * " + a2;
    case D3DTOP_MODULATE4X:
        return "4.0 * " + a1 + " * " + a2;
    case D3DTOP_ADD:
        return a1 + " + " + a2;
    case D3DTOP_ADDSIGNED:
        return a1 + " + " + a2 + " - vec4(0.5)";
    case D3DTOP_ADDSIGNED2X:
        return "2.0 * (" + a1 + " + " + a2 + " - vec4(0.5))";
    case D3DTOP_SUBTRACT:
        return a1 + " - " + a2;
    case D3DTOP_ADDSMOOTH:
        return a1 + " + " + a2 + " - " + a1 + " * " + a2;
    case D3DTOP_BLENDDIFFUSEALPHA:
        return "mix(" + a2 + ", " + a1 + ", diffuse.a)";
    case D3DTOP_BLENDTEXTUREALPHA:
        return "mix(" + a2 + ", " + a1 + ", " + tex + ".a)";
    case D3DTOP_BLENDFACTORALPHA:
        return "mix(" + a2 + ", " + a1 + ", zet_tfactor.a)";
    case D3DTOP_BLENDCURRENTALPHA:
        return "mix(" + a2 + ", " + a1 + ", current.a)";
    case D3DTOP_BLENDTEXTUREALPHAPM:
        return a1 + " + " + a2 + " * (1.0 - " + tex + ".a)";
    case D3DTOP_MODULATEALPHA_ADDCOLOR:
        return a1 + " + (" + a1 + ").a * " + a2;
    case D3DTOP_MODULATECOLOR_ADDALPHA:
        return a1 + " * " + a2 + " + vec4((" + a1 + ").a)";
    case D3DTOP_MODULATEINVALPHA_ADDCOLOR:
        return "(1.0 - (" + a1 + ").a) * " + a2 + " + " + a1;
    case D3DTOP_MODULATEINVCOLOR_ADDALPHA:
        return "(vec4(1.0) - " + a1 + ") * " + a2 + " + vec4((" + a1 + ").a)";
    case D3DTOP_DOTPRODUCT3:
        return "vec4(4.0 * dot((" + a1 + ").rgb - vec3(0.5), (" + a2 + ").rgb - vec3(0.5)))";
    case D3DTOP_MULTIPLYADD:
        return a0 + " + " + a1 + " * " + a2;
    case D3DTOP_LERP:
        return "mix(" + a2 + ", " + a1 + ", " + a0 + ")";
    default:
        return a1;
    }
}

// A SELECTARG of a texture the stage lacks: Direct3D passes the current
// colour through instead.
bool SelectsMissingTexture(unsigned op, DWORD arg1, DWORD arg2, const StageKey& key)
{
    if (key.texture != StageTexture::None)
        return false;
    return (op == D3DTOP_SELECTARG1 && arg1 == D3DTA_TEXTURE) ||
           (op == D3DTOP_SELECTARG2 && arg2 == D3DTA_TEXTURE);
}

} // namespace

bool UsesSpecular(const FixedFragmentKey& key)
{
    if (key.specularAdd)
        return true;
    for (const StageKey& st : key.stages)
    {
        if (st.colorOp == D3DTOP_DISABLE || st.colorOp == 0)
            break;
        for (std::uint8_t arg :
             {st.colorArg0, st.colorArg1, st.colorArg2, st.alphaArg0, st.alphaArg1, st.alphaArg2})
            if ((arg & D3DTA_SELECTMASK) == D3DTA_SPECULAR)
                return true;
    }
    return false;
}

unsigned TexCoordsRead(const FixedFragmentKey& key)
{
    if (key.pointSprite)
        return 0;
    unsigned mask = 0;
    for (const StageKey& st : key.stages)
    {
        if (st.colorOp == D3DTOP_DISABLE || st.colorOp == 0)
            break;
        if (st.texture != StageTexture::None)
            mask |= 1u << (st.texCoordIndex & 7);
    }
    return mask;
}

std::string FixedVertexSource(const FixedVertexKey& key, bool points)
{
    std::string s = "#version 330 core\n";
    s += "layout(location = 0) in vec4 a_position;\n";
    if (key.diffuse)
        s += "layout(location = 1) in vec4 a_diffuse;\n";
    if (key.specular)
        s += "layout(location = 2) in vec4 a_specular;\n";
    if (key.pointSizeInVertex)
        s += "layout(location = 3) in float a_pointSize;\n";
    for (unsigned i = 0; i < key.texCount; ++i)
        s += "layout(location = " + Num(kAttribTexCoord0 + i) + ") in vec4 a_tex" + Num(i) + ";\n";
    s += "uniform mat4 zet_wvp;\nuniform mat4 zet_wv;\nuniform vec4 zet_screen;\nuniform vec4 zet_point;\n"
         "uniform vec4 zet_pointScale;\nuniform vec4 zet_lit;\n";
    s += "out vec4 zet_oD0;\n";
    if (key.specularOutput)
        s += "out vec4 zet_oD1;\n";
    for (unsigned i = 0; i < 8; ++i)
        if (key.texOutputs & (1u << i))
            s += "out vec4 zet_oT" + Num(i) + ";\n";
    s += kToGl;
    s += "void main()\n{\n";
    if (key.pretransformed)
    {
        // Screen coordinates: x, y in pixels of the viewport, z the depth,
        // w the reciprocal of the homogeneous w (kept for perspective-correct
        // interpolation).
        s += "    float w = a_position.w == 0.0 ? 1.0 : 1.0 / a_position.w;\n"
             "    vec2 ndc = vec2((a_position.x - zet_screen.z) * zet_screen.x - 1.0,\n"
             "                    1.0 - (a_position.y - zet_screen.w) * zet_screen.y);\n"
             "    gl_Position = zet_ToGlPosition(vec4(ndc * w, a_position.z * w, w));\n";
    }
    else
    {
        s += "    gl_Position = zet_ToGlPosition(zet_wvp * a_position);\n";
    }
    s += std::string("    zet_oD0 = ") + (key.diffuse ? "a_diffuse" : "vec4(1.0)") + ";\n";
    if (key.specularOutput)
        s += std::string("    zet_oD1 = ") + (key.specular && !key.lighting ? "a_specular" : "vec4(0.0)") +
             ";\n";
    if (key.lighting)
    {
        // Without lights, lit colour is the emissive and ambient part.
        s += std::string("    zet_oD0 = vec4(zet_lit.rgb, ") +
             (key.diffuseAlphaFromVertex && key.diffuse ? "a_diffuse.a" : "zet_lit.a") + ");\n";
    }
    for (unsigned i = 0; i < 8; ++i)
        if (key.texOutputs & (1u << i))
            s += "    zet_oT" + Num(i) + " = " +
                 (i < key.texCount ? "a_tex" + Num(i) : "vec4(0.0, 0.0, 0.0, 1.0)") + ";\n";
    if (!points)
        return s + "}\n";
    s += std::string("    float size = ") + (key.pointSizeInVertex ? "a_pointSize" : "zet_point.x") + ";\n";
    if (key.pointScale && !key.pretransformed)
        s += "    float d = length((zet_wv * a_position).xyz);\n"
             "    size = zet_point.w * size * inversesqrt(max(zet_pointScale.x + zet_pointScale.y * d +\n"
             "                                               zet_pointScale.z * d * d, 1e-12));\n";
    s += "    gl_PointSize = clamp(size, zet_point.y, zet_point.z);\n";
    s += "}\n";
    return s;
}

std::string FixedFragmentSource(const FixedFragmentKey& key, unsigned alphaFunc, unsigned texInputs)
{
    std::string s = "#version 330 core\n";
    const bool specular = UsesSpecular(key);
    s += "in vec4 zet_oD0;\n";
    if (specular)
        s += "in vec4 zet_oD1;\n";
    for (unsigned i = 0; i < 8; ++i)
        if (texInputs & (1u << i))
            s += "in vec4 zet_oT" + Num(i) + ";\n";
    for (unsigned i = 0; i < 8; ++i)
        s += "uniform sampler2D zet_s" + Num(i) + ";\n";
    s += "uniform sampler2D zet_palette;\nuniform vec4 zet_tfactor;\nuniform float zet_alphaRef;\n"
         "out vec4 zet_color;\n";
    s += "void main()\n{\n"
         "    vec4 diffuse = zet_oD0;\n"
         "    vec4 current = diffuse;\n    vec4 temp = vec4(0.0);\n";
    s += std::string("    vec4 specular = ") + (specular ? "zet_oD1" : "vec4(0.0)") + ";\n";
    for (unsigned i = 0; i < 8; ++i)
    {
        const StageKey& st = key.stages[i];
        if (st.colorOp == D3DTOP_DISABLE || st.colorOp == 0)
            break;
        const std::string n = Num(i);
        if (st.texture != StageTexture::None)
        {
            const std::string coord =
                key.pointSprite ? "gl_PointCoord" : "zet_oT" + Num(st.texCoordIndex & 7) + ".xy";
            if (st.texture == StageTexture::Palettised)
                s += "    vec4 tex" + n + " = texture(zet_palette, vec2((texture(zet_s" + n + ", " + coord +
                     ").r * 255.0 + 0.5) / 256.0, 0.5));\n";
            else
                s += "    vec4 tex" + n + " = texture(zet_s" + n + ", " + coord + ");\n";
        }
        std::string colour = "current";
        if (!SelectsMissingTexture(st.colorOp, st.colorArg1, st.colorArg2, st))
            colour = Operation(st.colorOp, Argument(st.colorArg0, i, st), Argument(st.colorArg1, i, st),
                               Argument(st.colorArg2, i, st), i, st);
        std::string alpha = "current";
        if (st.alphaOp != D3DTOP_DISABLE &&
            !SelectsMissingTexture(st.alphaOp, st.alphaArg1, st.alphaArg2, st))
            alpha = Operation(st.alphaOp, Argument(st.alphaArg0, i, st), Argument(st.alphaArg1, i, st),
                              Argument(st.alphaArg2, i, st), i, st);
        s += "    current = clamp(vec4((" + colour + ").rgb, (" + alpha + ").a), 0.0, 1.0);\n";
    }
    if (key.specularAdd)
        s += "    current.rgb = clamp(current.rgb + specular.rgb, 0.0, 1.0);\n";
    s += AlphaTest(alphaFunc, "current");
    s += "    zet_color = current;\n}\n";
    return s;
}

std::string ShaderVertexSource(const d3d9blob::ShaderBlobView& blob, bool points)
{
    std::string s = "#version 330 core\n";
    s += "uniform vec4 zet_c[" + Num(d3d9blob::kVertexConstants) + "];\nuniform float zet_pointSizeState;\n";
    for (const d3d9blob::ShaderBlobInput& input : blob.inputs)
        s += "layout(location = " + Num(input.reg) + ") in vec4 zet_v" + Num(input.reg) + ";\n";
    s += "vec4 zet_oPos;\nfloat zet_oPts;\n";
    s += kVertexOutputs;
    s += kToGl;
    s += "void zet_main();\nvoid main()\n{\n"
         "    zet_oPos = vec4(0.0, 0.0, 0.0, 1.0);\n    zet_oPts = zet_pointSizeState;\n"
         "    zet_oD0 = vec4(1.0);\n    zet_oD1 = vec4(0.0);\n";
    for (unsigned i = 0; i < 8; ++i)
        s += "    zet_oT" + Num(i) + " = vec4(0.0, 0.0, 0.0, 1.0);\n";
    s += "    zet_main();\n    gl_Position = zet_ToGlPosition(zet_oPos);\n";
    if (points)
        s += "    gl_PointSize = zet_oPts;\n";
    s += "}\n";
    s += "#line 1\n";
    s += blob.glsl;
    s += "\n";
    return s;
}

std::string ShaderPixelSource(const d3d9blob::ShaderBlobView& blob, unsigned alphaFunc)
{
    std::string s = "#version 330 core\n";
    s += "uniform vec4 zet_pc[" + Num(d3d9blob::kPixelConstants) + "];\nuniform float zet_alphaRef;\n";
    for (unsigned i = 0; i < 8; ++i)
        s += "uniform sampler2D zet_s" + Num(i) + ";\n";
    s += kFragmentInputs;
    s += "out vec4 zet_color;\nvec4 zet_r0;\n";
    s += "void zet_main();\nvoid main()\n{\n    zet_r0 = vec4(0.0);\n    zet_main();\n"
         "    vec4 result = clamp(zet_r0, 0.0, 1.0);\n";
    s += AlphaTest(alphaFunc, "result");
    s += "    zet_color = result;\n}\n#line 1\n";
    s += blob.glsl;
    s += "\n";
    return s;
}

} // namespace d3d9
