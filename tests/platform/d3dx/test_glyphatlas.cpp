#include <gtest/gtest.h>

#include <string>

#include "glyphatlas.h"

namespace
{
std::unique_ptr<d3dx::GlyphAtlas> Open(const char* face, int height, unsigned weight = 400)
{
    d3dx::FontRequest request;
    request.face = face;
    request.height = height;
    request.weight = weight;
    std::string error;
    auto atlas = d3dx::GlyphAtlas::Open(request, error);
    EXPECT_TRUE(atlas) << error;
    return atlas;
}

// Sum of coverage over a glyph's bitmap.
long Ink(d3dx::GlyphAtlas& atlas, const d3dx::GlyphInfo& glyph)
{
    long sum = 0;
    const auto& page = atlas.Pages()[glyph.page];
    for (int y = 0; y < glyph.height; ++y)
        for (int x = 0; x < glyph.width; ++x)
            sum += page.coverage[std::size_t(glyph.y + y) * atlas.PageSize() + glyph.x + x];
    return sum;
}
} // namespace

TEST(GlyphAtlas, HeightsFollowTheWindowsMapper)
{
    // Positive heights are cell heights, met exactly; negative ones are em
    // sizes, whose cells are taller.
    auto cell = Open("Arial", 20);
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->LineHeight(), 20);
    auto em = Open("Arial", -20);
    ASSERT_TRUE(em);
    EXPECT_GT(em->LineHeight(), 20);
    EXPECT_LT(em->LineHeight(), 30);
}

TEST(GlyphAtlas, UmlautDiffersFromItsBaseLetter)
{
    auto atlas = Open("Arial", 24);
    ASSERT_TRUE(atlas);
    const d3dx::GlyphInfo a = atlas->Glyph(U'a');
    const d3dx::GlyphInfo umlaut = atlas->Glyph(U'\u00E4');
    ASSERT_GT(a.width, 0);
    ASSERT_GT(umlaut.width, 0);
    // The dots sit above the x-height, so the umlaut reaches higher and has
    // more ink.
    EXPECT_GT(umlaut.top, a.top);
    EXPECT_GT(Ink(*atlas, umlaut), Ink(*atlas, a));
    // A blank takes room but has no bitmap.
    const d3dx::GlyphInfo blank = atlas->Glyph(U' ');
    EXPECT_EQ(blank.width, 0);
    EXPECT_GT(blank.advance, 0);
}

TEST(GlyphAtlas, BoldIsWiderAndPagesDoNotOverlap)
{
    auto regular = Open("DejaVu Sans", 16);
    auto bold = Open("DejaVu Sans", 16, 700);
    ASSERT_TRUE(regular && bold);
    int regularWidth = 0, boldWidth = 0;
    for (char32_t c = U'A'; c <= U'Z'; ++c)
    {
        regularWidth += regular->Glyph(c).advance;
        boldWidth += bold->Glyph(c).advance;
    }
    EXPECT_GT(boldWidth, regularWidth);
    // Enough glyphs to fill more than one page.
    for (char32_t c = 0x20; c < 0x600; ++c)
        regular->Glyph(c);
    EXPECT_TRUE(regular->Validate());
    EXPECT_GE(regular->Pages().size(), 2u);
}
