// The dialog kit's default skin, drawn in code at build time.
//
//   zet_skin RUN_ROOT
//
// writes below RUN_ROOT (the data root, parent of bin/):
//   UI/Zet-CONTROL.dds             uncompressed A8R8G8B8 (the kit's default)
//   media/UI/Zet-CONTROL.dds       the same, where the game asks for it
//   UI/Zet-CONTROL-DXT5.dds        the same picture block-compressed (DXT5)
// Every part lies at the rectangle the kit reads it from (dxut/gui/skin.h).
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "../media/canvas.h"
#include "dxut/gui/skin.h"
#include "win32/filereplace.h"

namespace
{
using namespace dxut_skin;

// Unpacks 0xAARRGGBB into SColour's r, g, b, a order; the casts keep the low byte of each shift.
// For example, 0x80FF2010 gives r 255, g 32, b 16, a 128.
SColour Colour(unsigned argb)
{
    return SColour{static_cast<std::uint8_t>(argb >> 16), static_cast<std::uint8_t>(argb >> 8),
                   static_cast<std::uint8_t>(argb), static_cast<std::uint8_t>(argb >> 24)};
}

// A rectangle with rounded corners of the given radius.
void RoundedRect(CCanvas& canvas, const RECT& r, int radius, SColour colour)
{
    // A cross of three rectangles and four corner discs. The middle rectangle spans the full
    // height between the corner columns, and the side strips fill between the corners. For a
    // radius of 5 on 0..40 x 0..20, the middle is 5..35 by 0..20, the sides are 0..5 and 35..40 by
    // 5..15, and the discs are centred at (5,5), (35,5), (5,15) and (35,15).
    const int l = r.left, t = r.top, rt = r.right, b = r.bottom;
    canvas.Rectangle(l + radius, t, rt - radius, b, colour);
    canvas.Rectangle(l, t + radius, l + radius, b - radius, colour);
    canvas.Rectangle(rt - radius, t + radius, rt, b - radius, colour);
    const float rf = static_cast<float>(radius);
    canvas.Disc(static_cast<float>(l) + rf, static_cast<float>(t) + rf, rf, colour);
    canvas.Disc(static_cast<float>(rt) - rf, static_cast<float>(t) + rf, rf, colour);
    canvas.Disc(static_cast<float>(l) + rf, static_cast<float>(b) - rf, rf, colour);
    canvas.Disc(static_cast<float>(rt) - rf, static_cast<float>(b) - rf, rf, colour);
}

// A positive value shrinks every side by that many pixels; a negative one grows them.
RECT Inset(const RECT& r, int by)
{
    return RECT{r.left + by, r.top + by, r.right - by, r.bottom - by};
}

// A framed panel: edge colour, then the face one pixel inside.
void Panel(CCanvas& canvas, const RECT& r, int radius, unsigned edge, unsigned face)
{
    // The face is drawn second, one pixel in and with a radius one smaller, so only a one-pixel
    // edge ring remains and it follows the curve. The max keeps a zero radius, as the scroll track
    // uses, from turning negative.
    RoundedRect(canvas, r, radius, Colour(edge));
    RoundedRect(canvas, Inset(r, 1), std::max(0, radius - 1), Colour(face));
}

// A triangle pointing up or down inside r, for the arrows.
void Arrow(CCanvas& canvas, const RECT& r, bool up, unsigned colour)
{
    // A triangle centred in r, with a half-width of 28% of r's width and a half-height of 18% of
    // its height. In a 20 x 20 box that is 5.6 by 3.6. y grows downward, so "up" puts the apex at
    // cy - h.
    const float cx = static_cast<float>(r.left + r.right) / 2.0f;
    const float cy = static_cast<float>(r.top + r.bottom) / 2.0f;
    const float w = static_cast<float>(r.right - r.left) * 0.28f;
    const float h = static_cast<float>(r.bottom - r.top) * 0.18f;
    if (up)
        canvas.Polygon({{cx - w, cy + h}, {cx + w, cy + h}, {cx, cy - h}}, Colour(colour));
    else
        canvas.Polygon({{cx - w, cy - h}, {cx + w, cy - h}, {cx, cy + h}}, Colour(colour));
}

// Each part is painted at the rectangle dxut_skin defines, which is where the kit reads it from.
// Arrows follow their panels so they lie on the face.
CCanvas DrawSkin()
{
    CCanvas canvas(kSize, kSize);
    Panel(canvas, kButton, 5, kButtonEdge, kButtonFace);
    Panel(canvas, kButtonFill, 5, kButtonEdge, kButtonFillFace);

    Panel(canvas, kCheckBox, 3, kBoxEdge, kBoxFace);
    // The tick: two strokes.
    const float cx = static_cast<float>(kCheckMark.left), cy = static_cast<float>(kCheckMark.top);
    // Offsets are from kCheckMark's top-left corner. Both strokes share the point (10, 17.5), so
    // they join into one tick.
    canvas.Line({cx + 5.0f, cy + 12.5f}, {cx + 10.0f, cy + 17.5f}, 3.0f, Colour(kMark));
    canvas.Line({cx + 10.0f, cy + 17.5f}, {cx + 19.0f, cy + 6.0f}, 3.0f, Colour(kMark));

    const float rx = static_cast<float>(kRadioButton.left + kRadioButton.right) / 2.0f;
    const float ry = static_cast<float>(kRadioButton.top + kRadioButton.bottom) / 2.0f;
    // An edge disc of 11.5 under a face of 10.5 leaves a one-pixel ring, as Panel does for
    // rectangles.
    canvas.Disc(rx, ry, 11.5f, Colour(kBoxEdge));
    canvas.Disc(rx, ry, 10.5f, Colour(kBoxFace));
    const float dx = static_cast<float>(kRadioDot.left + kRadioDot.right) / 2.0f;
    const float dy = static_cast<float>(kRadioDot.top + kRadioDot.bottom) / 2.0f;
    canvas.Disc(dx, dy, 5.5f, Colour(kMark));

    Panel(canvas, kSliderTrack, 4, kBoxEdge, kTrackFace);
    Panel(canvas, kSliderThumb, 4, kBoxEdge, kThumbFace);

    Panel(canvas, kComboMain, 5, kButtonEdge, kButtonFace);
    Panel(canvas, kComboButton, 4, kButtonEdge, kButtonFillFace);
    Arrow(canvas, kComboButton, false, 0xFFFFFFFFu);
    Panel(canvas, kDropDown, 2, kFieldEdge, kFieldFace);
    canvas.Rectangle(kSelection.left, kSelection.top, kSelection.right, kSelection.bottom, Colour(kSelectionFace));
    Panel(canvas, kEditField, 2, kFieldEdge, kFieldFace);
    Panel(canvas, kListBox, 2, kFieldEdge, kFieldFace);

    Panel(canvas, kScrollTrack, 0, kFieldEdge, kScrollFace);
    Panel(canvas, kScrollUp, 2, kButtonEdge, kButtonFace);
    Arrow(canvas, kScrollUp, true, 0xFFFFFFFFu);
    Panel(canvas, kScrollDown, 2, kButtonEdge, kButtonFace);
    Arrow(canvas, kScrollDown, false, 0xFFFFFFFFu);
    Panel(canvas, kScrollThumb, 3, kButtonEdge, kButtonFillFace);

    canvas.Rectangle(kWhite.left, kWhite.top, kWhite.right, kWhite.bottom, SColour{255, 255, 255, 255});
    return canvas;
}

// Little-endian, as DDS stores it: 124 becomes 7C 00 00 00.
void PutU32(std::vector<std::uint8_t>& out, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

// The 128-byte header: magic, header, pixel format, caps; field by field.
std::vector<std::uint8_t> DdsHeader(int width, int height, bool dxt5)
{
    // Four magic bytes, then a 124-byte header: 72 bytes of size, flags, dimensions, pitch, depth,
    // mips and reserved words; 32 of pixel format; and 20 of caps. That makes 128 in all.
    std::vector<std::uint8_t> out = {'D', 'D', 'S', ' '};
    PutU32(out, 124);
    // The DDS flags caps, height, width and pixel format, plus linear size (0x80000) for the
    // compressed file or pitch (0x8) for the plain one.
    const std::uint32_t flags = 0x1 | 0x2 | 0x4 | 0x1000 | (dxt5 ? 0x80000u : 0x8u);
    PutU32(out, flags);
    PutU32(out, static_cast<std::uint32_t>(height));
    PutU32(out, static_cast<std::uint32_t>(width));
    // For DXT5, this is the whole level's size in 16-byte blocks: 256 x 256 gives 64 x 64 x 16 =
    // 65536. The plain file gives the row pitch, width x 4.
    PutU32(out, dxt5 ? static_cast<std::uint32_t>(((width + 3) / 4) * ((height + 3) / 4) * 16)
                     : static_cast<std::uint32_t>(width * 4));
    PutU32(out, 0); // depth
    PutU32(out, 0); // mip levels
    for (int i = 0; i < 11; ++i)
        PutU32(out, 0);
    PutU32(out, 32);
    if (dxt5)
    {
        // The FourCC pixel-format flag, followed by the code itself.
        PutU32(out, 0x4);
        out.insert(out.end(), {'D', 'X', 'T', '5'});
        for (int i = 0; i < 5; ++i)
            PutU32(out, 0);
    }
    else
    {
        // The RGB and alpha-pixel flags. The masks describe the B, G, R, A byte order that
        // EncodeDds writes.
        PutU32(out, 0x40 | 0x1);
        PutU32(out, 0);
        PutU32(out, 32);
        PutU32(out, 0x00FF0000u);
        PutU32(out, 0x0000FF00u);
        PutU32(out, 0x000000FFu);
        PutU32(out, 0xFF000000u);
    }
    PutU32(out, 0x1000); // caps: texture
    for (int i = 0; i < 4; ++i)
        PutU32(out, 0);
    return out;
}

// Keeps the top 5, 6 and 5 bits. For example, (255, 128, 0) gives 31 << 11 | 32 << 5 = 0xFC00.
std::uint16_t To565(const SColour& c)
{
    return static_cast<std::uint16_t>((c.r >> 3) << 11 | (c.g >> 2) << 5 | (c.b >> 3));
}

// One DXT5 block: alpha between its extremes in eight steps, colour between
// the brightest and darkest texel in four.
void EncodeBlock(const CCanvas& canvas, int bx, int by, std::vector<std::uint8_t>& out)
{
    // Reads a full 4 x 4 block row by row, so the canvas sides are expected to be multiples of 4.
    std::array<SColour, 16> texels;
    for (int i = 0; i < 16; ++i)
        texels[static_cast<std::size_t>(i)] = canvas.At(bx + i % 4, by + i / 4);
    std::uint8_t aMax = 0, aMin = 255;
    for (const SColour& t : texels)
    {
        aMax = std::max(aMax, t.a);
        aMin = std::min(aMin, t.a);
    }
    std::uint64_t alphaBits = 0;
    for (int i = 0; i < 16; ++i)
    {
        const int a = texels[static_cast<std::size_t>(i)].a;
        int code = 0;
        // When every alpha in the block is equal, every code stays 0, which decodes to aMax.
        if (aMax > aMin)
        {
            // Step 0 is aMax, 1 is aMin, 2..7 lie between from aMax towards aMin.
            const int step = (7 * (aMax - a) + (aMax - aMin) / 2) / (aMax - aMin);
            code = step == 0 ? 0 : step == 7 ? 1 : step + 1;
        }
        // Three bits per texel, 48 in all, written as six little-endian bytes.
        alphaBits |= static_cast<std::uint64_t>(code) << (3 * i);
    }
    out.push_back(aMax);
    out.push_back(aMin);
    for (int i = 0; i < 6; ++i)
        out.push_back(static_cast<std::uint8_t>(alphaBits >> (8 * i)));

    // Integer weights 3, 6 and 1; these pick the endpoints and rank texels, so hi and lo are whole
    // texels, not per-channel extremes.
    auto luma = [](const SColour& c) { return c.r * 3 + c.g * 6 + c.b; };
    SColour hi = texels[0], lo = texels[0];
    for (const SColour& t : texels)
    {
        if (luma(t) > luma(hi))
            hi = t;
        if (luma(t) < luma(lo))
            lo = t;
    }
    std::uint16_t c0 = To565(hi), c1 = To565(lo);
    std::uint32_t indices = 0;
    // Keeps c0 >= c1 and swaps the texels with the codes, so hi still names the colour stored as
    // c0.
    if (c0 < c1)
    {
        std::swap(c0, c1);
        std::swap(hi, lo);
    }
    // With equal endpoints the indices stay zero and all sixteen texels take c0.
    if (c0 != c1)
    {
        const int range = luma(hi) - luma(lo);
        for (int i = 0; i < 16; ++i)
        {
            // Rounded luma distance from hi, in thirds of the range. With a range of 90, a texel
            // 30 below hi gives (90 + 45) / 90 = 1, which kOrder maps to index 2, the entry nearer
            // c0.
            const int t = range > 0 ? (3 * (luma(hi) - luma(texels[static_cast<std::size_t>(i)])) + range / 2) / range : 0;
            // Palette order: 0 = c0, 1 = c1, 2 = 2/3 c0, 3 = 1/3 c0.
            static constexpr std::uint32_t kOrder[4] = {0, 2, 3, 1};
            indices |= kOrder[std::clamp(t, 0, 3)] << (2 * i);
        }
    }
    out.push_back(static_cast<std::uint8_t>(c0));
    out.push_back(static_cast<std::uint8_t>(c0 >> 8));
    out.push_back(static_cast<std::uint8_t>(c1));
    out.push_back(static_cast<std::uint8_t>(c1 >> 8));
    PutU32(out, indices);
}

// The header first, then either blocks row by row in 4 x 4 steps or texels row by row.
std::vector<std::uint8_t> EncodeDds(const CCanvas& canvas, bool dxt5)
{
    std::vector<std::uint8_t> out = DdsHeader(canvas.Width(), canvas.Height(), dxt5);
    if (dxt5)
    {
        for (int by = 0; by < canvas.Height(); by += 4)
            for (int bx = 0; bx < canvas.Width(); bx += 4)
                EncodeBlock(canvas, bx, by, out);
        return out;
    }
    for (int y = 0; y < canvas.Height(); ++y)
        for (int x = 0; x < canvas.Width(); ++x)
        {
            const SColour c = canvas.At(x, y);
            out.insert(out.end(), {c.b, c.g, c.r, c.a});
        }
    return out;
}

// Folder-creation errors are ignored; a failure then shows up through the reason
// ReplaceFileContents gives.
bool WriteFile(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes)
{
    std::error_code error;
    std::filesystem::create_directories(path.parent_path(), error);
    std::string why;
    if (win32::ReplaceFileContents(path.string(), bytes, &why))
        return true;
    std::fprintf(stderr, "zet_skin: %s\n", why.c_str());
    return false;
}
} // namespace

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: zet_skin RUN_ROOT\n");
        return 2;
    }
    const std::filesystem::path root = argv[1];
    // The skin is drawn and encoded once. The plain bytes go to two paths, and writing stops at
    // the first failure, leaving any earlier file written.
    const CCanvas skin = DrawSkin();
    const std::vector<std::uint8_t> plain = EncodeDds(skin, false);
    const std::vector<std::uint8_t> compressed = EncodeDds(skin, true);
    for (const auto& [path, bytes] : {std::pair{root / "UI" / "Zet-CONTROL.dds", &plain},
                                      std::pair{root / "media" / "UI" / "Zet-CONTROL.dds", &plain},
                                      std::pair{root / "UI" / "Zet-CONTROL-DXT5.dds", &compressed}})
        if (!WriteFile(path, *bytes))
        {
            std::fprintf(stderr, "zet_skin: cannot write %s\n", path.string().c_str());
            return 1;
        }
    return 0;
}
