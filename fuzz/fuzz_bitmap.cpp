// Fuzz target of the bitmap reader behind LoadImage: any bytes must give a
// bitmap whose described rows lie inside its own memory, or a clean refusal.
#include <cstddef>
#include <cstdint>

#include "win32/bitmap.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    HBITMAP bitmap = win32::CreateDibSectionFromBmp(data, size);
    if (bitmap == nullptr)
        return 0;
    DIBSECTION ds{};
    if (GetObjectW(bitmap, sizeof(ds), &ds) != static_cast<int>(sizeof(ds)))
        __builtin_trap();
    // Touch every byte the description promises, so the sanitizer sees any
    // disagreement between the description and the memory behind it.
    const auto* bits = static_cast<const volatile std::uint8_t*>(ds.dsBm.bmBits);
    unsigned sum = 0;
    const std::size_t total =
        static_cast<std::size_t>(ds.dsBm.bmWidthBytes) * static_cast<std::size_t>(ds.dsBm.bmHeight);
    for (std::size_t i = 0; i < total; ++i)
        sum += bits[i];
    RGBQUAD colors[256];
    GetBitmapColorTable(bitmap, 0, 256, colors);
    DeleteObject(bitmap);
    return static_cast<int>(sum & 0);
}
