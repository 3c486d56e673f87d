/*
 * Keeps a straight-RGBA pixel buffer, draws shapes into it and saves it as PNG or BMP. Polygon
 * gives the header's Paint an even-odd inside test for its samples. Line becomes a four-corner
 * Polygon, and Rectangle blends whole pixels. All three end in Blend, which composites over what
 * is already there. Saving encodes into memory through stb's callback writers, and the file is
 * written only when encoding succeeded.
 */
#include "canvas.h"

#include <stb/stb_image_write.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>

#include "win32/filereplace.h"

// Every pixel starts as fill, which by default is fully transparent.
CCanvas::CCanvas(int width, int height, SColour fill)
    : m_nWidth(width), m_nHeight(height), m_Pixels(static_cast<std::size_t>(width * height), fill)
{
}

void CCanvas::Polygon(const std::vector<SPoint>& points, SColour colour)
{
    auto inside = [&points](float x, float y)
    {
        bool odd = false;
        // j trails i and starts at the last point, so every edge is tested, including the closing
        // one. The division is reached only when the edge straddles y, so b.y never equals a.y
        // there.
        for (std::size_t i = 0, j = points.size() - 1; i < points.size(); j = i++)
        {
            const SPoint& a = points[i];
            const SPoint& b = points[j];
            if ((a.y > y) != (b.y > y) && x < (b.x - a.x) * (y - a.y) / (b.y - a.y) + a.x)
                odd = !odd;
        }
        return odd;
    };
    Paint(inside, [colour](int, int) { return colour; });
}

void CCanvas::Line(SPoint from, SPoint to, float width, SColour colour)
{
    const float dx = to.x - from.x;
    const float dy = to.y - from.y;
    const float length = std::sqrt(dx * dx + dy * dy);
    // A zero-length segment draws nothing and is never divided by.
    if (length <= 0.0f)
        return;
    // The stroke's corners: the segment pushed out half the width on both
    // sides and at both ends.
    const float nx = -dy / length * width * 0.5f;
    const float ny = dx / length * width * 0.5f;
    const float ex = dx / length * width * 0.5f;
    const float ey = dy / length * width * 0.5f;
    Polygon({{from.x + nx - ex, from.y + ny - ey},
             {to.x + nx + ex, to.y + ny + ey},
             {to.x - nx + ex, to.y - ny + ey},
             {from.x - nx - ex, from.y - ny - ey}},
            colour);
}

void CCanvas::Rectangle(int x0, int y0, int x1, int y1, SColour colour)
{
    // Clipped to the canvas, so out-of-range or reversed bounds draw nothing; full coverage still
    // blends a translucent colour.
    for (int y = std::max(0, y0); y < std::min(m_nHeight, y1); ++y)
        for (int x = std::max(0, x0); x < std::min(m_nWidth, x1); ++x)
            Blend(x, y, colour, 1.0f);
}

void CCanvas::Blend(int x, int y, SColour colour, float coverage)
{
    SColour& dst = m_Pixels[static_cast<std::size_t>(y * m_nWidth + x)];
    const float srcA = colour.a / 255.0f * coverage;
    const float dstA = dst.a / 255.0f;
    // Red at alpha 255 with coverage 0.5 onto a transparent pixel gives srcA 0.5 and outA 0.5, so
    // the colour stays 255 and the alpha becomes 128. Two fully transparent inputs leave the pixel
    // as it was.
    const float outA = srcA + dstA * (1.0f - srcA);
    if (outA <= 0.0f)
        return;
    auto mix = [&](std::uint8_t s, std::uint8_t d)
    {
        const float value = (s * srcA + d * dstA * (1.0f - srcA)) / outA;
        return static_cast<std::uint8_t>(std::clamp(value + 0.5f, 0.0f, 255.0f));
    };
    dst = {mix(colour.r, dst.r), mix(colour.g, dst.g), mix(colour.b, dst.b),
           static_cast<std::uint8_t>(std::clamp(outA * 255.0f + 0.5f, 0.0f, 255.0f))};
}

namespace
{
void MakeFolderOf(const std::string& path)
{
    // The error_code overload keeps a failure from throwing; nothing is reported here.
    std::error_code error;
    const std::filesystem::path folder = std::filesystem::path(path).parent_path();
    if (!folder.empty())
        std::filesystem::create_directories(folder, error);
}

// The stb write callback: it appends each chunk it emits to the vector passed as context.
void Collect(void* context, void* data, int size)
{
    auto* bytes = static_cast<std::vector<std::uint8_t>*>(context);
    const auto* at = static_cast<const std::uint8_t*>(data);
    bytes->insert(bytes->end(), at, at + size);
}

// Encoded in memory, then written beside the name and renamed over it.
bool Replace(const std::string& path, const std::vector<std::uint8_t>& bytes, bool encoded)
{
    std::string error;
    if (encoded && win32::ReplaceFileContents(path, bytes, &error))
        return true;
    // Gives the replacement's reason when encoding worked, and only the path otherwise.
    std::fprintf(stderr, "canvas: cannot write %s\n", encoded ? error.c_str() : path.c_str());
    return false;
}
} // namespace

bool CCanvas::SavePng(const std::string& path) const
{
    MakeFolderOf(path);
    std::vector<std::uint8_t> bytes;
    const bool encoded = stbi_write_png_to_func(Collect, &bytes, m_nWidth, m_nHeight, 4, m_Pixels.data(),
                                                m_nWidth * 4) != 0;
    return Replace(path, bytes, encoded);
}

bool CCanvas::SaveBmp(const std::string& path) const
{
    MakeFolderOf(path);
    // A 24-bit bitmap has no alpha: each pixel is its colour over black.
    std::vector<std::uint8_t> rgb(m_Pixels.size() * 3);
    for (std::size_t i = 0; i < m_Pixels.size(); ++i)
    {
        const SColour& c = m_Pixels[i];
        // Integer premultiply over black: r 200 at alpha 128 gives 200 * 128 / 255 = 100.
        rgb[i * 3 + 0] = static_cast<std::uint8_t>(c.r * c.a / 255);
        rgb[i * 3 + 1] = static_cast<std::uint8_t>(c.g * c.a / 255);
        rgb[i * 3 + 2] = static_cast<std::uint8_t>(c.b * c.a / 255);
    }
    std::vector<std::uint8_t> bytes;
    const bool encoded = stbi_write_bmp_to_func(Collect, &bytes, m_nWidth, m_nHeight, 3, rgb.data()) != 0;
    return Replace(path, bytes, encoded);
}
