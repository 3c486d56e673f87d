// CCanvas: a small RGBA picture drawn shape by shape, for the default media.
//
// Shapes are painted with their coverage of each pixel (4 x 4 samples), so
// edges are smooth and the alpha channel of a sprite falls off at its rim.
// Colours are straight (not premultiplied) RGBA; painting blends "over".
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct SColour
{
    std::uint8_t r = 0, g = 0, b = 0, a = 255;
};

struct SPoint
{
    float x = 0.0f, y = 0.0f;
};

class CCanvas
{
public:
    CCanvas(int width, int height, SColour fill = {0, 0, 0, 0});

    int Width() const { return m_nWidth; }
    int Height() const { return m_nHeight; }
    SColour At(int x, int y) const { return m_Pixels[static_cast<std::size_t>(y * m_nWidth + x)]; }
    // One pixel as it stands, for pictures computed pixel by pixel.
    void Set(int x, int y, SColour colour) { m_Pixels[static_cast<std::size_t>(y * m_nWidth + x)] = colour; }

    // A disc of radius r around (cx, cy); colourAt picks the colour of each
    // covered pixel from its offset to the centre divided by r (-1..1).
    template <typename ColourFn> void Disc(float cx, float cy, float r, ColourFn colourAt)
    {
        Paint([&](float x, float y) { return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r; },
              [&](int px, int py) { return colourAt((px + 0.5f - cx) / r, (py + 0.5f - cy) / r); });
    }
    void Disc(float cx, float cy, float r, SColour colour)
    {
        Disc(cx, cy, r, [colour](float, float) { return colour; });
    }
    // A closed polygon (even-odd rule).
    void Polygon(const std::vector<SPoint>& points, SColour colour);
    // A straight stroke of the given width with square ends.
    void Line(SPoint from, SPoint to, float width, SColour colour);
    // Every pixel with x in [x0, x1) and y in [y0, y1).
    void Rectangle(int x0, int y0, int x1, int y1, SColour colour);

    // Writes a PNG, creating the folders on the way. False on failure.
    bool SavePng(const std::string& path) const;
    // Writes a 24-bit BMP of the picture laid over black.
    bool SaveBmp(const std::string& path) const;

private:
    template <typename InsideFn, typename ColourFn> void Paint(InsideFn inside, ColourFn colourAt)
    {
        for (int py = 0; py < m_nHeight; ++py)
            for (int px = 0; px < m_nWidth; ++px)
            {
                int covered = 0;
                for (int sy = 0; sy < 4; ++sy)
                    for (int sx = 0; sx < 4; ++sx)
                        covered += inside(px + (sx + 0.5f) / 4.0f, py + (sy + 0.5f) / 4.0f) ? 1 : 0;
                if (covered > 0)
                    Blend(px, py, colourAt(px, py), covered / 16.0f);
            }
    }
    void Blend(int x, int y, SColour colour, float coverage);

    int m_nWidth;
    int m_nHeight;
    std::vector<SColour> m_Pixels;
};
