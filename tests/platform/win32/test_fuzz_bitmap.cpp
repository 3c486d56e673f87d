// Runs the bitmap fuzz target over damaged files, so builds without libFuzzer
// exercise it too.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>

#include "bmpwriter.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

TEST(FuzzBitmap, SurvivesTruncatedAndMutatedFiles)
{
    const std::vector<std::uint8_t> seeds[] = {
        zet_test::MakeBmp({.width = 5, .height = 3, .bitCount = 8, .colorsUsed = 4}),
        zet_test::MakeBmp({.width = 3, .height = -2, .bitCount = 24}),
        zet_test::MakeBmp({.width = 2, .height = 2, .bitCount = 8, .headerSize = 124}),
    };
    std::mt19937 random(1234);
    for (const auto& seed : seeds)
    {
        for (std::size_t size = 0; size <= seed.size(); ++size)
            LLVMFuzzerTestOneInput(seed.data(), size);
        for (int round = 0; round < 2000; ++round)
        {
            std::vector<std::uint8_t> bytes = seed;
            const int flips = 1 + static_cast<int>(random() % 4);
            for (int i = 0; i < flips; ++i)
            {
                // Header fields are where damage matters: aim there most of the time.
                const std::size_t limit =
                    random() % 4 != 0 ? std::min<std::size_t>(bytes.size(), 70) : bytes.size();
                bytes[random() % limit] = static_cast<std::uint8_t>(random());
            }
            LLVMFuzzerTestOneInput(bytes.data(), bytes.size());
        }
    }
    SUCCEED();
}
