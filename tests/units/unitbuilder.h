// Builds small prototypes for the unit tests: layers, paths and frames of
// solid colours, added through the manager's own operations.
#pragma once

#include <string>
#include <vector>

#include "misc/draw2d/texturetable.h"
#include "unitstestenv.h"

namespace zet_test
{

// Adds a width x height frame filled with colour (or with pixels) to
// prototype/layer/path; the frame's texture id.
inline int AddColourFrame(CUnitManager& manager, int prototype, int layer, int path, int width, int height,
                          DWORD colour, const std::vector<DWORD>& pixels = {})
{
    std::vector<DWORD> fill = pixels.empty() ? std::vector<DWORD>(static_cast<std::size_t>(width * height), colour)
                                             : pixels;
    IDirect3DTexture9* texture = CZetTextureTable::CreateFilledTexture(
        UnitsEnvironment::Device().Device(), D3DFMT_A8R8G8B8, reinterpret_cast<const BYTE*>(fill.data()), width,
        height, 4);
    static int counter = 0;
    const std::string name = "frame " + std::to_string(++counter);
    TextureParams params{name.c_str(), nullptr, 1.0f, texture, true, nullptr, static_cast<float>(width),
                         static_cast<float>(height), true};
    int frame = -1;
    manager.AddFrame(&prototype, &layer, &path, &frame, &params);
    return frame;
}

// One visible layer with one path of count frames (colours), an event
// "play" on it and an instance holding that event in slot 0.
struct SSimpleUnit
{
    int prototype = -1;
    int layer = -1;
    int path = -1;
    int instance = -1;
    std::vector<int> textures;
};

inline SSimpleUnit MakeSimpleUnit(CUnitManager& manager, const std::vector<DWORD>& colours, int width, int height,
                                  float frameTime, int playMode, int loop)
{
    SSimpleUnit unit;
    manager.CreatePrototype(&unit.prototype, RecordNotification);
    manager.AddLayer(&unit.prototype, &unit.layer, "body");
    manager.SetLayerVisible(&unit.prototype, &unit.layer, 1);
    unit.path = manager.AddAnimationPath(&unit.prototype, &unit.layer, "walk");
    manager.SetFrameTime(&unit.prototype, &unit.layer, &unit.path, &frameTime);
    for (DWORD colour : colours)
        unit.textures.push_back(
            AddColourFrame(manager, unit.prototype, unit.layer, unit.path, width, height, colour));
    manager.AddEvent(&unit.prototype, "play", playMode, unit.layer, unit.path, loop, 0, 0, 0, 1);
    manager.CreateInstance(&unit.instance, &unit.prototype);
    manager.SetInstanceEvent(&unit.instance, 0, "play");
    return unit;
}

} // namespace zet_test
