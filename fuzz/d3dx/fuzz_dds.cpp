// DDS reader: any bytes either decode to a picture of the size the header
// gives or are refused with a reason.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "dds.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    d3dx::DecodedImage image;
    std::string error;
    if (d3dx::DecodeDds({data, size}, image, error))
    {
        if (image.argb.size() != std::size_t(image.width) * std::size_t(image.height))
            std::abort();
    }
    else if (error.empty())
        std::abort();
    return 0;
}
