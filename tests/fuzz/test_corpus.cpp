// Runs every input of one fuzz target's corpus through its entry point: the
// seeds and every input that once crashed the reader. The entry point aborts
// when it finds its reader inconsistent, and the sanitizers of a sanitizer
// build stop at any bad access, so an input has passed once the call returns.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "support/tempfolder.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

TEST(FuzzCorpus, ZET_FUZZ_TEST)
{
    std::vector<std::filesystem::path> inputs;
    for (const auto& entry : std::filesystem::directory_iterator(ZET_FUZZ_CORPUS))
        if (entry.is_regular_file())
            inputs.push_back(entry.path());
    std::sort(inputs.begin(), inputs.end());
    ASSERT_FALSE(inputs.empty()) << "no inputs in " << ZET_FUZZ_CORPUS;
    for (const std::filesystem::path& input : inputs)
    {
        // Named before the call: a crash ends the process before any report.
        std::fprintf(stderr, "Running: %s\n", input.c_str());
        const std::string text = zet_test::ReadFile(input);
        // libFuzzer never passes a null pointer, not even for an empty input.
        const std::vector<std::uint8_t> bytes(text.begin(), text.end());
        const std::uint8_t none = 0;
        EXPECT_EQ(0, LLVMFuzzerTestOneInput(bytes.empty() ? &none : bytes.data(), bytes.size())) << input;
    }
}
