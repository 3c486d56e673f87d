/*
 * Gives the heightmap tool a generator device and converts its float heights into 8-bit pixels.
 * Load looks for the shared library in one place: at the requested path, or else next to the
 * running executable and then in the current folder. It creates the device through the library's
 * CreateGENDevice and keeps ReleaseGENDevice for the destructor. UseSeed instead builds an owned
 * CZetGenerators whose tick source returns a fixed seed. The other helpers map recipe numbers to
 * (type, kind) pairs with five kinds per type, parse a decimal 32-bit seed and scale heights to
 * 0..255.
 */
#include "generatorsdevice.h"

#include <dlfcn.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>

#include "generators/zetgenerators.h"

namespace zet_tools
{
namespace
{

void* LoadGenerators(const std::string& requested, std::string& error)
{
    std::vector<std::string> candidates;
    if (!requested.empty())
        candidates.push_back(requested);
    else
    {
        std::error_code ignored;
        const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ignored);
        if (!self.empty())
            candidates.push_back((self.parent_path() / "Zet_GEN.so").string());
        candidates.push_back("./Zet_GEN.so");
    }
    for (const std::string& path : candidates)
    {
        if (!std::filesystem::exists(path))
            continue;
        // The first candidate that exists ends the search: it either opens, or its dlerror text
        // becomes the error. RTLD_NOW makes unresolved symbols fail here rather than at a later
        // call.
        if (void* library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL))
            return library;
        error = dlerror();
        return nullptr;
    }
    error = "Zet_GEN.so not found";
    return nullptr;
}

// The generators take their seed from a tick source, a plain function.
std::uint32_t g_seed = 0;
// A plain function can carry no state, so the seed passes through g_seed.
std::uint32_t SeedTicks()
{
    return g_seed;
}

} // namespace

void GeneratorsDevice::UseSeed(std::uint32_t seed)
{
    g_seed = seed;
    m_seeded = std::make_unique<CZetGenerators>(SeedTicks);
    m_device = m_seeded.get();
}

bool RecipeFromNumber(int number, unsigned& type, unsigned& kind)
{
    if (number < 1 || number > kRecipeCount)
        return false;
    // For number 7, type = 6 / 5 + 1 = 2 and kind = 6 % 5 + 1 = 2; RecipeNumber(2, 2) = 5 + 2 = 7
    // reverses it.
    type = static_cast<unsigned>((number - 1) / 5 + 1);
    kind = static_cast<unsigned>((number - 1) % 5 + 1);
    return true;
}

int RecipeNumber(unsigned type, unsigned kind)
{
    return static_cast<int>((type - 1) * 5 + kind);
}

bool ParseSeed(const char* text, std::uint32_t& out)
{
    char* end = nullptr;
    const unsigned long long value = std::strtoull(text, &end, 10);
    // Rejects empty text, trailing characters, a leading '-' (which strtoull would otherwise
    // negate and accept) and values above 32 bits.
    if (end == text || *end != '\0' || text[0] == '-' || value > 0xFFFFFFFFull)
        return false;
    out = static_cast<std::uint32_t>(value);
    return true;
}

GeneratorsDevice::~GeneratorsDevice()
{
    // Only a device from the library is released; the seeded one belongs to m_seeded.
    if (m_device != nullptr && m_release != nullptr && m_seeded == nullptr)
        m_release(&m_device);
}

bool GeneratorsDevice::Load(const std::string& requested, std::string& error)
{
    void* library = LoadGenerators(requested, error);
    if (!library)
    {
        error = "cannot load the generators library: " + error;
        return false;
    }
    auto create = reinterpret_cast<PFN_CreateGENDevice>(dlsym(library, "CreateGENDevice"));
    m_release = reinterpret_cast<PFN_ReleaseGENDevice>(dlsym(library, "ReleaseGENDevice"));
    if (!create || !m_release || create(library, &m_device) != 0 || !m_device)
    {
        m_device = nullptr;
        error = "the generators library gave no device";
        return false;
    }
    return true;
}

std::vector<std::uint8_t> PlainHeights(IZetGENDevice& device)
{
    const int w = device.GetSizeX();
    const int h = device.GetSizeY();
    const float minimum = device.GetMin();
    const float range = std::fabs(device.GetMax() - minimum);
    const float* data = device.GetData();
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(w) * h, 0);
    // When the data is flat the range is 0, and every pixel stays 0.
    if (range > 0.0f)
        for (std::size_t i = 0; i < pixels.size(); ++i)
        {
            // Heights are rounded to the nearest level: with a minimum of 10 and a maximum of 20,
            // a height of 15 gives 0.5 * 255 + 0.5 = 128.
            const float v = std::trunc((data[i] - minimum) / range * 255.0f + 0.5f);
            pixels[i] = static_cast<std::uint8_t>(std::clamp(v, 0.0f, 255.0f));
        }
    return pixels;
}

} // namespace zet_tools
