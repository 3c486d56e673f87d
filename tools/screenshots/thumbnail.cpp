// zet_thumbnail: a small copy of a screenshot for the README.
//
//   zet_thumbnail IN.png OUT.png WIDTH
//
// Scales IN.png to WIDTH pixels across (the height in proportion), drops the
// alpha channel and writes OUT.png beside its name before renaming it into
// place, so a failed run never leaves half a picture behind.
#include <stb/stb_image.h>
#include <stb/stb_image_resize.h>
#include <stb/stb_image_write.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

int main(int argc, char** argv)
{
    if (argc != 4)
    {
        std::fprintf(stderr, "usage: zet_thumbnail IN.png OUT.png WIDTH\n");
        return 2;
    }
    char* end = nullptr;
    const long width = std::strtol(argv[3], &end, 10);
    if (end == argv[3] || *end != '\0' || width < 16 || width > 4096)
    {
        std::fprintf(stderr, "zet_thumbnail: WIDTH runs from 16 to 4096\n");
        return 2;
    }
    int inWidth = 0, inHeight = 0, channels = 0;
    std::unique_ptr<unsigned char, void (*)(void*)> in(stbi_load(argv[1], &inWidth, &inHeight, &channels, 3),
                                                       stbi_image_free);
    if (!in)
    {
        std::fprintf(stderr, "zet_thumbnail: cannot read %s: %s\n", argv[1], stbi_failure_reason());
        return 1;
    }
    const int outWidth = static_cast<int>(width);
    const int outHeight =
        std::max(1, static_cast<int>(static_cast<long long>(inHeight) * outWidth / inWidth));
    std::vector<unsigned char> out(static_cast<std::size_t>(outWidth) * outHeight * 3);
    if (stbir_resize_uint8(in.get(), inWidth, inHeight, 0, out.data(), outWidth, outHeight, 0, 3) == 0)
    {
        std::fprintf(stderr, "zet_thumbnail: cannot scale %s\n", argv[1]);
        return 1;
    }
    const std::string beside = std::string(argv[2]) + ".part";
    if (stbi_write_png(beside.c_str(), outWidth, outHeight, 3, out.data(), outWidth * 3) == 0)
    {
        std::remove(beside.c_str());
        std::fprintf(stderr, "zet_thumbnail: cannot write %s\n", argv[2]);
        return 1;
    }
    std::error_code error;
    std::filesystem::rename(beside, argv[2], error);
    if (error)
    {
        std::remove(beside.c_str());
        std::fprintf(stderr, "zet_thumbnail: cannot write %s: %s\n", argv[2], error.message().c_str());
        return 1;
    }
    return 0;
}
