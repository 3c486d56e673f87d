// Picture loader behind the texture functions: PNG, BMP, JPG and TGA through
// the shared decoding unit (stb_image compiled in, so instrumented too), DDS
// through our reader. Any bytes give a picture of the size it reports, or a
// refusal with a reason.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "imageload.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    d3dx::DecodedImage image;
    std::string error;
    if (d3dx::DecodeImage({data, size}, image, error))
    {
        if (image.argb.size() != std::size_t(image.width) * std::size_t(image.height))
            std::abort();
    }
    else if (error.empty())
        std::abort();
    return 0;
}
