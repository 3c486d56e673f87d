// Fuzz target of the terrain's readers: the first byte picks the terrain
// script, the terrain file or a page file; the rest is the file. Any bytes
// must give a clean refusal or data whose counts and indices hold.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "gfx/terrain/pagefile.h"
#include "gfx/terrain/terrainfile.h"
#include "gfx/terrain/terrainscript.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    const std::span<const std::uint8_t> bytes(data + 1, size - 1);
    std::string error;
    switch (data[0] % 3)
    {
    case 0: {
        zet_terrain::TerrainScript script;
        if (zet_terrain::ParseTerrainScript(
                std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), script, error) &&
            (script.terrainName.size() > zet_terrain::kScriptNameLimit ||
             script.waterFrames.size() > static_cast<std::size_t>(zet_terrain::kWaterFrameLimit)))
            __builtin_trap();
        break;
    }
    case 1: {
        zet_terrain::TerrainFileData file;
        if (zet_terrain::DecodeTerrainFile(bytes, file, error) && file.heightMapName.size() > 255)
            __builtin_trap();
        break;
    }
    default: {
        zet_terrain::PageFileData page;
        if (!zet_terrain::DecodePageFile(bytes, page, error))
            break;
        // Every index a drawing call would use lies inside the vertices.
        for (const zet_terrain::PatchRecord& patch : page.patches)
            for (const auto* list : {&patch.high, &patch.low})
                for (const std::uint16_t index : *list)
                    if (patch.minVertex + index >= page.vertices.size())
                        __builtin_trap();
        break;
    }
    }
    return 0;
}
