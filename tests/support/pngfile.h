// Writes small PNG files for tests through the image library the engine
// loads with, so a test can hand a texture file to the code under test.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "corona/corona.h"
#include "win32/types.h"

namespace zet_test
{

// A PNG of the given size whose pixels come from colour(x, y) as 0xAARRGGBB.
inline void WritePng(const std::string& name, int width, int height,
                     const std::function<DWORD(int, int)>& colour)
{
    std::vector<BYTE> rgba(static_cast<std::size_t>(width) * height * 4);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
        {
            const DWORD c = colour(x, y);
            BYTE* p = &rgba[(static_cast<std::size_t>(y) * width + x) * 4];
            p[0] = static_cast<BYTE>(c >> 16);
            p[1] = static_cast<BYTE>(c >> 8);
            p[2] = static_cast<BYTE>(c);
            p[3] = static_cast<BYTE>(c >> 24);
        }
    std::unique_ptr<corona::Image> image(
        CorCreateImageWithPixels(width, height, corona::PF_R8G8B8A8, rgba.data()));
    ASSERT_TRUE(image && CorSaveImage(name.c_str(), corona::FF_PNG, image.get())) << name;
}

} // namespace zet_test
