/*
 * Rasterises the glyphs of one font face on demand and packs their coverage bitmaps into square
 * pages. Open matches a face through fontconfig, opens it with FreeType, and works out pixel size,
 * ascent, descent and page size. Glyph caches results per code point: a 256-entry table for low
 * codes and a hash map for the rest, both pointing into m_Glyphs. On a miss, Rasterise renders the
 * glyph and Place packs it into the current shelf, widening each page's dirty row range for the
 * owner to upload. Validate checks the packing afterwards.
 */
#include "glyphatlas.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SYNTHESIS_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <cmath>

namespace d3dx
{
namespace
{
// Leaves one empty pixel to the right of and below every bitmap in a page.
constexpr int kPadding = 1;

// Fontconfig's configuration is loaded once per process and kept: loading it
// scans every font folder.
FcConfig* FontConfig()
{
    // The static is initialised on first call only; if loading fails it stays null and every Match
    // fails.
    static FcConfig* config = FcInitLoadConfigAndFonts();
    return config;
}

// Weight and slant are on fontconfig's scale; Open compares them with the request to decide on
// synthetic bold or oblique.
struct MatchedFace
{
    std::string file;
    int index = 0;
    std::string family;
    int weight = FC_WEIGHT_REGULAR;
    int slant = FC_SLANT_ROMAN;
};

bool Match(const FontRequest& request, MatchedFace& out)
{
    FcConfig* config = FontConfig();
    if (config == nullptr)
        return false;
    FcPattern* pattern = FcPatternCreate();
    if (pattern == nullptr)
        return false;
    const std::string family = request.face.empty() ? std::string("sans-serif") : request.face;
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    // Fonts matched for a family that is missing fall back to the generic
    // sans face rather than to whatever fontconfig lists first.
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>("sans-serif"));
    // Weight 0 is treated as 400, and weights are capped at 1000 before conversion from the
    // OpenType scale to fontconfig's.
    const unsigned weight = request.weight == 0 ? 400 : std::min(request.weight, 1000u);
    FcPatternAddInteger(pattern, FC_WEIGHT, FcWeightFromOpenType(static_cast<int>(weight)));
    FcPatternAddInteger(pattern, FC_SLANT, request.italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
    // Config and default substitution must run before FcFontMatch so aliases and defaults take
    // part in the match.
    FcConfigSubstitute(config, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(config, pattern, &result);
    FcPatternDestroy(pattern);
    if (match == nullptr)
        return false;
    FcChar8* file = nullptr;
    FcChar8* name = nullptr;
    bool ok = FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch && file != nullptr;
    if (ok)
    {
        // The strings belong to match, so they are copied out before it is destroyed; index,
        // weight and slant keep their defaults when absent.
        out.file = reinterpret_cast<const char*>(file);
        if (FcPatternGetString(match, FC_FAMILY, 0, &name) == FcResultMatch && name != nullptr)
            out.family = reinterpret_cast<const char*>(name);
        FcPatternGetInteger(match, FC_INDEX, 0, &out.index);
        FcPatternGetInteger(match, FC_WEIGHT, 0, &out.weight);
        FcPatternGetInteger(match, FC_SLANT, 0, &out.slant);
    }
    FcPatternDestroy(match);
    return ok;
}
} // namespace

struct GlyphAtlas::Face
{
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    ~Face()
    {
        if (face != nullptr)
            FT_Done_Face(face);
        if (library != nullptr)
            FT_Done_FreeType(library);
    }
};

GlyphAtlas::~GlyphAtlas() = default;

std::unique_ptr<GlyphAtlas> GlyphAtlas::Open(const FontRequest& request, std::string& error)
{
    MatchedFace matched;
    if (!Match(request, matched))
    {
        error = "no font matches '" + request.face + "'";
        return nullptr;
    }
    std::unique_ptr<GlyphAtlas> atlas(new GlyphAtlas());
    atlas->m_Face = std::make_unique<Face>();
    Face& f = *atlas->m_Face;
    // On failure, the Face destructor releases whatever was initialised when the atlas is dropped.
    if (FT_Init_FreeType(&f.library) != 0 ||
        FT_New_Face(f.library, matched.file.c_str(), matched.index, &f.face) != 0)
    {
        error = "cannot open font file " + matched.file;
        return nullptr;
    }
    // The Unicode charmap lets the char32_t code points passed to Glyph index the face directly.
    FT_Select_Charmap(f.face, FT_ENCODING_UNICODE);
    atlas->m_Family = matched.family;
    atlas->m_File = matched.file;
    const unsigned weight = request.weight == 0 ? 400 : request.weight;
    // For example, a request for 700 matched only to a regular face gets synthetic bold, and an
    // italic request matched to an upright face gets a synthetic slant.
    atlas->m_Embolden = weight >= 600 && matched.weight < FC_WEIGHT_DEMIBOLD;
    atlas->m_Slant = request.italic && matched.slant == FC_SLANT_ROMAN;

    // Windows measures cells with the OS/2 table's Windows ascent and descent;
    // faces without it use the horizontal header.
    const double unitsPerEm = f.face->units_per_EM > 0 ? f.face->units_per_EM : 2048.0;
    double ascentUnits = f.face->ascender, descentUnits = -f.face->descender, averageWidth = 0;
    if (const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(f.face, FT_SFNT_OS2)))
    {
        if (os2->usWinAscent + os2->usWinDescent > 0)
        {
            ascentUnits = os2->usWinAscent;
            descentUnits = os2->usWinDescent;
        }
        averageWidth = os2->xAvgCharWidth;
    }
    if (ascentUnits + descentUnits <= 0)
    {
        ascentUnits = unitsPerEm * 0.8;
        descentUnits = unitsPerEm * 0.2;
    }
    int height = request.height;
    if (height == 0)
        height = 16; // the mapper's choice for "any size"
    // A negative height is the em size itself. For a positive height, with 2048 units per em,
    // ascent 1854 and descent 434, height 16 gives em = 16 * 2048 / 2288, about 14.3 pixels.
    const double em =
        height < 0 ? -static_cast<double>(height) : height * unitsPerEm / (ascentUnits + descentUnits);
    double emX = em;
    if (request.width > 0 && averageWidth > 0)
        emX = request.width * unitsPerEm / averageWidth;
    // Sizes are 26.6 fixed point, and at 72 dpi one point is one pixel.
    if (FT_Set_Char_Size(f.face, static_cast<FT_F26Dot6>(std::lround(emX * 64)),
                         static_cast<FT_F26Dot6>(std::lround(em * 64)), 72, 72) != 0)
    {
        error = "font size cannot be set";
        return nullptr;
    }
    if (height > 0)
    {
        // A cell height is met exactly; the ascent takes the rounding.
        atlas->m_Descent = static_cast<int>(std::lround(descentUnits * em / unitsPerEm));
        atlas->m_Ascent = height - atlas->m_Descent;
    }
    else
    {
        atlas->m_Ascent = static_cast<int>(std::ceil(ascentUnits * em / unitsPerEm));
        atlas->m_Descent = static_cast<int>(std::ceil(descentUnits * em / unitsPerEm));
    }
    // Room for a few rows of the largest glyphs per page.
    const int cell = atlas->m_Ascent + atlas->m_Descent + 2 * kPadding + static_cast<int>(emX);
    while (atlas->m_PageSize < 4 * cell && atlas->m_PageSize < 4096)
        atlas->m_PageSize *= 2;
    return atlas;
}

// Codes below 256 store index + 1 in m_Latin, with 0 meaning not yet rasterised; other codes store
// the plain index in m_Others. A glyph that fails to rasterise is still cached.
GlyphInfo GlyphAtlas::Glyph(char32_t code)
{
    if (code < m_Latin.size())
    {
        if (m_Latin[code] == 0)
        {
            m_Glyphs.push_back(Rasterise(code));
            m_Latin[code] = static_cast<std::int32_t>(m_Glyphs.size());
        }
        return m_Glyphs[m_Latin[code] - 1];
    }
    const auto found = m_Others.find(code);
    if (found != m_Others.end())
        return m_Glyphs[found->second];
    m_Glyphs.push_back(Rasterise(code));
    m_Others.emplace(code, m_Glyphs.size() - 1);
    return m_Glyphs.back();
}

// A failed load returns an all-zero glyph. Oblique and embolden run before the advance is read, so
// the advance includes them; the +32 >> 6 rounds 26.6 to whole pixels. Space and tab keep only
// their advance.
GlyphInfo GlyphAtlas::Rasterise(char32_t code)
{
    GlyphInfo glyph;
    FT_Face face = m_Face->face;
    const FT_UInt index = FT_Get_Char_Index(face, code);
    if (FT_Load_Glyph(face, index, FT_LOAD_DEFAULT | FT_LOAD_NO_BITMAP) != 0)
        return glyph;
    FT_GlyphSlot slot = face->glyph;
    if (m_Slant)
        FT_GlyphSlot_Oblique(slot);
    if (m_Embolden)
        FT_GlyphSlot_Embolden(slot);
    glyph.advance = static_cast<std::int16_t>((slot->advance.x + 32) >> 6);
    if (code == U' ' || code == U'\t' || FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) != 0)
        return glyph;
    const FT_Bitmap& bitmap = slot->bitmap;
    const int width = static_cast<int>(bitmap.width), rows = static_cast<int>(bitmap.rows);
    glyph.left = static_cast<std::int16_t>(slot->bitmap_left);
    glyph.top = static_cast<std::int16_t>(slot->bitmap_top);
    // An empty bitmap, a non-grey pixel mode, or a bitmap too big for a page leaves width 0, so
    // the glyph keeps its offsets and advance but no bitmap.
    if (width == 0 || rows == 0 || bitmap.pixel_mode != FT_PIXEL_MODE_GRAY || !Place(width, rows, glyph))
        return glyph;
    GlyphPage& page = m_Pages[glyph.page];
    for (int y = 0; y < rows; ++y)
    {
        // Rows are pitch bytes apart in the source, and only width bytes of each are copied.
        const unsigned char* source = bitmap.buffer + static_cast<std::ptrdiff_t>(y) * bitmap.pitch;
        std::copy(source, source + width,
                  page.coverage.begin() + static_cast<std::ptrdiff_t>(glyph.y + y) * m_PageSize + glyph.x);
    }
    // An empty dirty range is replaced; otherwise it is widened to cover the new rows.
    if (page.dirtyTop >= page.dirtyBottom)
    {
        page.dirtyTop = glyph.y;
        page.dirtyBottom = glyph.y + rows;
    }
    else
    {
        page.dirtyTop = std::min<int>(page.dirtyTop, glyph.y);
        page.dirtyBottom = std::max<int>(page.dirtyBottom, glyph.y + rows);
    }
    return glyph;
}

// Shelf packing: a bitmap with its padding goes right of the last one on the current row; when the
// row is full a new row opens below, and when that row would pass the page bottom a new page
// starts. For example, on a 256 page, a 10-wide glyph at x 250 needs 11 > 6, so it opens a new
// row.
bool GlyphAtlas::Place(int width, int height, GlyphInfo& glyph)
{
    const int w = width + kPadding, h = height + kPadding;
    if (w > m_PageSize || h > m_PageSize)
        return false;
    if (m_Pages.empty() || m_ShelfX + w > m_PageSize)
    {
        // Next shelf.
        m_ShelfY += m_ShelfHeight;
        m_ShelfX = 0;
        m_ShelfHeight = 0;
    }
    // On the first call the shelf step above runs too, but creating the page resets all three
    // shelf values.
    if (m_Pages.empty() || m_ShelfY + h > m_PageSize)
    {
        m_Pages.push_back(
            GlyphPage{std::vector<std::uint8_t>(std::size_t(m_PageSize) * m_PageSize, 0), 0, 0});
        m_ShelfX = m_ShelfY = m_ShelfHeight = 0;
    }
    glyph.page = static_cast<std::uint16_t>(m_Pages.size() - 1);
    glyph.x = static_cast<std::uint16_t>(m_ShelfX);
    glyph.y = static_cast<std::uint16_t>(m_ShelfY);
    glyph.width = static_cast<std::uint16_t>(width);
    glyph.height = static_cast<std::uint16_t>(height);
    m_ShelfX += w;
    m_ShelfHeight = std::max(m_ShelfHeight, h);
    return true;
}

// Compares every pair of placed glyphs on the same page and skips blanks. The inequalities are
// strict, so rectangles that only touch are accepted.
bool GlyphAtlas::Validate() const
{
    for (std::size_t i = 0; i < m_Glyphs.size(); ++i)
    {
        const GlyphInfo& a = m_Glyphs[i];
        if (a.width == 0)
            continue;
        if (a.page >= m_Pages.size() || a.x + a.width > m_PageSize || a.y + a.height > m_PageSize)
            return false;
        for (std::size_t j = i + 1; j < m_Glyphs.size(); ++j)
        {
            const GlyphInfo& b = m_Glyphs[j];
            if (b.width == 0 || b.page != a.page)
                continue;
            if (a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height)
                return false;
        }
    }
    return true;
}

} // namespace d3dx
