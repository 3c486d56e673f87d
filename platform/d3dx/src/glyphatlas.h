// Glyphs of one font face rasterised by FreeType into coverage pages.
//
// The face is chosen through fontconfig from a Windows face name ("Arial",
// "Courier New"): fontconfig's aliases find a metric-compatible face when one
// is installed and a general sans face otherwise. Sizes follow the Windows
// font mapper: a negative height is the em size in pixels, a positive height
// the cell height (ascent plus descent).
//
// Ownership: the atlas owns its face and its pages. Pages only grow; a glyph
// once placed keeps its place, so the font's textures are updated in place.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace d3dx
{

struct FontRequest
{
    std::string face; // UTF-8 family name; empty means the default face
    int height = 0;
    unsigned width = 0; // average character width, 0 for the face's own
    unsigned weight = 400;
    bool italic = false;
};

struct GlyphInfo
{
    std::uint16_t page = 0;
    std::uint16_t x = 0, y = 0;          // top-left of the bitmap in its page
    std::uint16_t width = 0, height = 0; // bitmap size; 0 for blanks
    std::int16_t left = 0;               // bitmap offset from the pen position
    std::int16_t top = 0;                // bitmap top above the baseline
    std::int16_t advance = 0;            // pen movement in pixels
};

struct GlyphPage
{
    std::vector<std::uint8_t> coverage; // size * size bytes, rows top to bottom
    // Rows changed since the owner last copied the page (empty when
    // dirtyTop >= dirtyBottom).
    int dirtyTop = 0;
    int dirtyBottom = 0;
};

class GlyphAtlas
{
public:
    // Null with a reason when no face can be opened at all.
    static std::unique_ptr<GlyphAtlas> Open(const FontRequest& request, std::string& error);
    ~GlyphAtlas();
    GlyphAtlas(const GlyphAtlas&) = delete;
    GlyphAtlas& operator=(const GlyphAtlas&) = delete;

    // The glyph of a character, rasterised on first use. Never null: a
    // character the face lacks gets the face's missing-glyph box.
    GlyphInfo Glyph(char32_t code);

    int Ascent() const { return m_Ascent; }
    int Descent() const { return m_Descent; }
    int LineHeight() const { return m_Ascent + m_Descent; }
    int PageSize() const { return m_PageSize; }
    std::vector<GlyphPage>& Pages() { return m_Pages; }
    const std::string& FamilyName() const { return m_Family; }
    const std::string& FileName() const { return m_File; }

    // Checks that no two glyphs overlap and that all lie inside their page.
    bool Validate() const;

private:
    struct Face;
    GlyphAtlas() = default;
    GlyphInfo Rasterise(char32_t code);
    bool Place(int width, int height, GlyphInfo& glyph);

    std::unique_ptr<Face> m_Face;
    std::string m_Family;
    std::string m_File;
    int m_Ascent = 0;
    int m_Descent = 0;
    int m_PageSize = 256;
    bool m_Embolden = false;
    bool m_Slant = false;
    std::vector<GlyphPage> m_Pages;
    // Shelf packing: the open row of the last page.
    int m_ShelfX = 0, m_ShelfY = 0, m_ShelfHeight = 0;
    std::array<std::int32_t, 256> m_Latin{}; // index into m_Glyphs + 1, 0 = not yet
    std::vector<GlyphInfo> m_Glyphs;
    std::unordered_map<char32_t, std::size_t> m_Others;
};

} // namespace d3dx
