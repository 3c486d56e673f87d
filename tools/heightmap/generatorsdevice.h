// The generators device, loaded by file name at run time as the game loads
// it: Zet_GEN.so next to the program first, then in the current folder, or
// the file the user names; or, for a seeded map, the generators built into
// the program with a fixed seed. Shared by the tools that make height maps.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "generators/zetgendevice.h"

namespace zet_tools
{

// Owns the loaded library's device and releases it with itself.
class GeneratorsDevice
{
public:
    GeneratorsDevice() = default;
    ~GeneratorsDevice();
    GeneratorsDevice(const GeneratorsDevice&) = delete;
    GeneratorsDevice& operator=(const GeneratorsDevice&) = delete;

    // False with a one-line reason in error.
    bool Load(const std::string& requested, std::string& error);
    // The built-in generators, seeded with seed at every map creation: the
    // same seed always gives the same map. One seed per process.
    void UseSeed(std::uint32_t seed);
    IZetGENDevice* Get() { return m_device; }

private:
    IZetGENDevice* m_device = nullptr;
    PFN_ReleaseGENDevice m_release = nullptr;
    std::unique_ptr<IZetGENDevice> m_seeded;
};

// Recipes are numbered alike in every tool: recipe N (1 to 25) is generator
// type (N-1)/5+1 in kind (N-1)%5+1. False for a number outside 1 to 25.
constexpr int kRecipeCount = 25;
bool RecipeFromNumber(int number, unsigned& type, unsigned& kind);
int RecipeNumber(unsigned type, unsigned kind);

// Parses a seed: a number from 0 to 4294967295.
bool ParseSeed(const char* text, std::uint32_t& out);

// The device's map with its range mapped linearly onto 0 to 255.
std::vector<std::uint8_t> PlainHeights(IZetGENDevice& device);

} // namespace zet_tools
