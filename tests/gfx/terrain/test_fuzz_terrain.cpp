// Runs the terrain readers' fuzz target over truncated and mutated files, so
// builds without libFuzzer exercise it too.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "gfx/terrain/pagefile.h"
#include "gfx/terrain/terrainfile.h"

// Defined by the fuzz target linked into this test and called here directly with each input.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace
{

// Puts a selector byte before the file; the seeds below use 0, 1 and 2 for the script, the terrain
// file and the page file.
std::vector<std::uint8_t> Seed(std::uint8_t reader, const std::vector<std::uint8_t>& file)
{
    std::vector<std::uint8_t> bytes(file.size() + 1);
    bytes[0] = reader;
    std::copy(file.begin(), file.end(), bytes.begin() + 1);
    return bytes;
}

} // namespace

TEST(FuzzTerrain, SurvivesTruncatedAndMutatedFiles)
{
    const std::string script = "a b T x 1 y 2 z 3 h 1 s 2 t A t B t C n 2 w W0 w W1 ft 5 a 1 r 2 g 3 b 4";
    zet_terrain::PageFileData page;
    page.vertices.resize(4);
    for (int a = 0; a < 16; ++a)
        for (int b = 0; b < 16; ++b)
        {
            page.Patch(a, b).patchX = 64 * a;
            page.Patch(a, b).patchZ = 64 * b;
        }
    // One patch with short lists gives the page file real index data; its indices, relative to
    // minVertex 1, stay within the four vertices.
    page.Patch(0, 1).minVertex = 1;
    page.Patch(0, 1).maxVertex = 3;
    page.Patch(0, 1).high = {0, 1, 2};
    page.Patch(0, 1).low = {2, 1, 0};
    const std::vector<std::uint8_t> seeds[] = {
        Seed(0, std::vector<std::uint8_t>(script.begin(), script.end())),
        Seed(1, zet_terrain::EncodeTerrainFile({})),
        Seed(2, zet_terrain::EncodePageFile(page)),
    };
    // A fixed seed makes every run mutate the same bytes.
    std::mt19937 random(99);
    for (const auto& seed : seeds)
    {
        // Prefixes from empty upward; the step 1 + size / 64 is 1 below 64 bytes and grows after
        // that, 11 at size 640, so long seeds stay cheap.
        for (std::size_t size = 0; size <= seed.size(); size += 1 + size / 64)
            LLVMFuzzerTestOneInput(seed.data(), size);
        for (int round = 0; round < 1000; ++round)
        {
            std::vector<std::uint8_t> bytes = seed;
            const int flips = 1 + static_cast<int>(random() % 4);
            for (int i = 0; i < flips; ++i)
                bytes[1 + random() % (bytes.size() - 1)] = static_cast<std::uint8_t>(random());
            LLVMFuzzerTestOneInput(bytes.data(), bytes.size());
        }
    }
    // Reaching this point without a crash is the pass condition.
    SUCCEED();
}
