// Draws the default unit archive: a walking figure seen from eight compass
// headings, four frames each, with a shadow layer and its events, written
// record by record in the unit archive format.
//
// Usage: zet_default_unit FOLDER   (writes FOLDER/walker.kxu)
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "units/kxdevice.h"
#include "units/unitfile.h"
#include "units/unitservices.h"

namespace
{
constexpr int kWidth = 32;
constexpr int kHeight = 48;
constexpr int kFramesPerHeading = 4;
constexpr int kShadowWidth = 24;
constexpr int kShadowHeight = 8;

// Compass headings in path order, with the walking vector of each.
struct SHeading
{
    const char* name;
    float x, y;
};
constexpr SHeading kHeadings[8] = {{"N", 0, -1}, {"NE", 1, -1}, {"E", 1, 0},  {"SE", 1, 1},
                                   {"S", 0, 1},  {"SW", -1, 1}, {"W", -1, 0}, {"NW", -1, -1}};

using Picture = std::vector<DWORD>;

void Disc(Picture& p, int w, int h, float cx, float cy, float rx, float ry, DWORD colour)
{
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
        {
            const float dx = (x + 0.5f - cx) / rx, dy = (y + 0.5f - cy) / ry;
            if (dx * dx + dy * dy <= 1.0f)
                p[static_cast<std::size_t>(y * w + x)] = colour;
        }
}

void Line(Picture& p, float x0, float y0, float x1, float y1, float thickness, DWORD colour)
{
    const int steps = 64;
    for (int i = 0; i <= steps; ++i)
    {
        const float t = static_cast<float>(i) / steps;
        Disc(p, kWidth, kHeight, x0 + (x1 - x0) * t, y0 + (y1 - y0) * t, thickness, thickness, colour);
    }
}

// One step of the walk: legs and arms swing, the head shows the heading.
Picture Figure(const SHeading& heading, int frame)
{
    Picture p(static_cast<std::size_t>(kWidth * kHeight), 0u);
    const float swing = std::sin(static_cast<float>(frame) * 1.5707964f) * 6.0f;
    const DWORD body = 0xFF2050C0, skin = 0xFFF0C090, legs = 0xFF303030, face = 0xFF101010;
    const float cx = kWidth / 2.0f;
    // Seen from the side the swing runs along the heading; seen from the
    // front or back the legs alternate up and down.
    const float side = heading.x, depth = heading.y;
    Line(p, cx, 30, cx + swing * side, 46 - (side == 0 ? std::fabs(swing) * 0.5f : 0), 1.8f, legs);
    Line(p, cx, 30, cx - swing * side, 46 - (side == 0 ? (6 - std::fabs(swing)) * 0.5f : 0), 1.8f, legs);
    Disc(p, kWidth, kHeight, cx, 24, 6, 9, body);
    Line(p, cx, 18, cx + swing * side * 0.7f + 5 * (side == 0), 30, 1.4f, skin);
    Line(p, cx, 18, cx - swing * side * 0.7f - 5 * (side == 0), 30, 1.4f, skin);
    Disc(p, kWidth, kHeight, cx, 9, 6, 6, skin);
    // Eyes toward the heading; none from behind.
    if (depth >= 0 || side != 0)
    {
        Disc(p, kWidth, kHeight, cx + side * 3 - 2 * (side == 0), 8 + depth, 1.2f, 1.2f, face);
        if (side == 0)
            Disc(p, kWidth, kHeight, cx + 2, 8 + depth, 1.2f, 1.2f, face);
    }
    return p;
}

Picture Shadow()
{
    Picture p(static_cast<std::size_t>(kShadowWidth * kShadowHeight), 0u);
    Disc(p, kShadowWidth, kShadowHeight, kShadowWidth / 2.0f, kShadowHeight / 2.0f, kShadowWidth / 2.0f,
         kShadowHeight / 2.0f, 0x60000000);
    return p;
}

void Name(CUnitFile& file, const char* text)
{
    char field[kUnitNameLength] = {};
    std::snprintf(field, sizeof(field), "%s", text);
    file.WriteBytes(field, kUnitNameLength);
}

void Frame(CUnitFile& file, int textureId, const Picture& pixels, int w, int h)
{
    const std::int32_t head[3] = {textureId, w, h};
    file.WriteInts(head, 3);
    for (DWORD pixel : pixels)
    {
        const std::int32_t value = static_cast<std::int32_t>(pixel);
        file.WriteInts(&value, 1);
    }
    const CVector3D stored;
    file.WriteVectors(&stored, 1);
    const float rect[4] = {static_cast<float>(-w / 2), static_cast<float>(w / 2), static_cast<float>(-h / 2),
                           static_cast<float>(h / 2)};
    file.WriteFloats(rect, 4);
    const TextureParams params{nullptr, nullptr, 1.0f, nullptr, true, nullptr, static_cast<float>(w),
                               static_cast<float>(h), true};
    file.WriteTextureParams(&params, 1);
}

void PathHead(CUnitFile& file, int id, const char* name, float frameTime, int frames)
{
    file.WriteInts(&id, 1);
    Name(file, name);
    const std::int32_t ints[4] = {1, 0, 0, 0};
    file.WriteInts(ints, 4);
    const float floats[2] = {0.0f, frameTime};
    file.WriteFloats(floats, 2);
    const std::int32_t count = frames;
    file.WriteInts(&count, 1);
}

void LayerHead(CUnitFile& file, int id, const char* name, const CVector3D& offset, int paths)
{
    const std::int32_t layerId = id;
    file.WriteInts(&layerId, 1);
    Name(file, name);
    const float first = 0.0f;
    file.WriteFloats(&first, 1);
    const std::int32_t ints[2] = {0, 1}; // reference frame 0, visible
    file.WriteInts(ints, 2);
    file.WriteFloats(&first, 1);
    file.WriteVectors(&offset, 1);
    const std::int32_t tail[2] = {0, paths};
    file.WriteInts(tail, 2);
}

void Event(CUnitFile& file, const char* name, int id, int layer, int path, int playMode, int loop,
           const CVector3D& vector)
{
    Name(file, name);
    const std::int32_t fields[5] = {id, layer, path, playMode, loop};
    file.WriteInts(fields, 5);
    file.WriteVectors(&vector, 1);
    const std::int32_t restart = 1;
    file.WriteInts(&restart, 1);
}
} // namespace

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
        return 2;
    }
    std::error_code error;
    std::filesystem::create_directories(argv[1], error);
    std::filesystem::current_path(argv[1], error);
    if (error)
    {
        std::fprintf(stderr, "zet_default_unit: cannot use folder %s\n", argv[1]);
        return 1;
    }
    CUnitFile file;
    if (!file.Open("walker.kxu", CUnitFile::kWriteBinary))
        return 1;
    const std::int32_t counts[2] = {2, 10};
    file.WriteInts(counts, 2);
    Name(file, "Walker");
    const std::int32_t info[3] = {8, 0, 0};
    file.WriteInts(info, 3);
    const unsigned char mobile = 1;
    file.WriteBytes(&mobile, 1);

    int textureId = 0;
    LayerHead(file, 0, "body", CVector3D(0, 0, 0), 8);
    for (int h = 0; h < 8; ++h)
    {
        PathHead(file, h, (std::string("walk ") + kHeadings[h].name).c_str(), 0.15f, kFramesPerHeading);
        for (int f = 0; f < kFramesPerHeading; ++f)
            Frame(file, textureId++, Figure(kHeadings[h], f), kWidth, kHeight);
    }
    // Sprites of every layer share the instance centre (half the body's
    // frame), so the offset puts the shadow's box under the feet.
    // An instance has one current frame for all its layers, so the shadow
    // has a frame for every step of the walk; with fewer it would vanish at
    // the walk's second frame.
    LayerHead(file, 1, "shadow", CVector3D(4, 44, 0), 1);
    PathHead(file, 0, "shadow", 1.0f, kFramesPerHeading);
    for (int f = 0; f < kFramesPerHeading; ++f)
        Frame(file, textureId++, Shadow(), kShadowWidth, kShadowHeight);

    const std::int32_t events = 10;
    file.WriteInts(&events, 1);
    int id = 0;
    for (const SHeading& heading : kHeadings)
    {
        Event(file, (std::string("walk_") + heading.name).c_str(), id, 0, id, 0, 1,
              CVector3D(heading.x, heading.y, 0));
        ++id;
    }
    Event(file, "stand", id++, 0, 4, 2, 0, CVector3D(0, 0, 0));
    Event(file, "shadow", id++, 1, 0, 2, 1, CVector3D(0, 0, 0));
    if (!file.Close())
    {
        std::fprintf(stderr, "zet_default_unit: cannot write walker.kxu\n");
        return 1;
    }
    return 0;
}
