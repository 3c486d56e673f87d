// The generators device, loaded by file name at run time as the game loads
// it: Zet_GEN.so next to the program first, then in the current folder, or
// the file the user names. Shared by the tools that make height maps.
#pragma once

#include <cstdint>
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
    IZetGENDevice* Get() { return m_device; }

private:
    IZetGENDevice* m_device = nullptr;
    PFN_ReleaseGENDevice m_release = nullptr;
};

// The device's map with its range mapped linearly onto 0 to 255.
std::vector<std::uint8_t> PlainHeights(IZetGENDevice& device);

} // namespace zet_tools
