// The shader blob reader over damaged blobs: every header field the reader
// checks, every truncation, and random damage through the fuzz target's
// entry point, so builds without libFuzzer exercise it too.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "d3d9/shaderblob.h"

// This has C linkage to match libFuzzer's entry point. The tests ignore its return value.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace
{
using Blob = std::vector<DWORD>;

Blob VertexBlob()
{
    // Each input record reads as register, usage and usage index: v0 is position 0 and v3 is
    // texture coordinate 1, as the read-back test checks.
    return d3d9blob::Build(D3DVS_VERSION(1, 1),
                           {{0, D3DDECLUSAGE_POSITION, 0}, {3, D3DDECLUSAGE_TEXCOORD, 1}},
                           "void zet_main() { zet_oPos = zet_v0; zet_oT1 = zet_v3; }");
}

Blob PixelBlob()
{
    // A pixel program carries no input records.
    return d3d9blob::Build(D3DPS_VERSION(1, 1), {}, "void zet_main() { zet_r0 = zet_oD0; }");
}

// The byte count is separate from the blob so that callers can pass fewer bytes than the blob
// holds.
bool Parses(const Blob& blob, std::size_t bytes)
{
    d3d9blob::ShaderBlobView view;
    return d3d9blob::Parse(blob.data(), bytes, view);
}

// DWORD indices of the header fields.
enum Field : std::size_t
{
    kMagicField,
    kTotalField,
    kVersionField,
    kInputCountField,
    kTextField
};

// Each case names a blob maker, the DWORD index to overwrite and the value written there.
struct Damage
{
    const char* name;
    Blob (*make)();
    std::size_t field;
    DWORD value;
};

class ShaderBlobDamage : public ::testing::TestWithParam<Damage>
{
};

TEST_P(ShaderBlobDamage, IsRefused)
{
    const Damage& d = GetParam();
    Blob blob = d.make();
    // The undamaged blob must parse first, so a refusal below comes from the one changed word. The
    // byte count is four times the DWORD count.
    ASSERT_TRUE(Parses(blob, blob.size() * 4)) << "undamaged";
    blob[d.field] = d.value;
    EXPECT_FALSE(Parses(blob, blob.size() * 4));
}

// Each case's name becomes its test name. 102 is not a multiple of 4. 4096 exceeds the bytes
// passed. kMaxBytes + 4 is whole words but above the limit. 16 is shorter than the header. 17
// inputs exceed the limit, 16 inputs have records that would not fit the size, and any inputs are
// refused in a pixel program. Word 6 + 3 is set to 16, the register that follows v15.
INSTANTIATE_TEST_SUITE_P(
    Header, ShaderBlobDamage,
    ::testing::Values(Damage{"WrongMagic", VertexBlob, kMagicField, MAKEFOURCC('Z', 'S', 'H', '2')},
                      Damage{"SizeNotWholeWords", VertexBlob, kTotalField, 102},
                      Damage{"SizePastTheBytes", VertexBlob, kTotalField, 4096},
                      Damage{"SizeAboveTheLimit", VertexBlob, kTotalField, d3d9blob::kMaxBytes + 4},
                      Damage{"SizeShorterThanTheHeader", VertexBlob, kTotalField, 16},
                      Damage{"UnknownVersion", VertexBlob, kVersionField, 0x00010001},
                      Damage{"SeventeenInputs", VertexBlob, kInputCountField, 17},
                      Damage{"InputsPastTheSize", VertexBlob, kInputCountField, 16},
                      Damage{"PixelProgramWithInputs", PixelBlob, kInputCountField, 1},
                      Damage{"TextPastTheSize", PixelBlob, kTextField, 0xFFFFFFF0},
                      Damage{"RegisterAboveV15", VertexBlob, 6 + 3, 16}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ShaderBlob, GoodBlobsReadBackAsBuilt)
{
    const Blob blob = VertexBlob();
    d3d9blob::ShaderBlobView view;
    ASSERT_TRUE(d3d9blob::Parse(blob.data(), blob.size() * 4, view));
    EXPECT_EQ(view.version, D3DVS_VERSION(1, 1));
    // totalBytes comes back as the full blob, header included.
    EXPECT_EQ(view.totalBytes, blob.size() * 4);
    ASSERT_EQ(view.inputs.size(), 2u);
    EXPECT_EQ(view.inputs[1].reg, 3u);
    EXPECT_EQ(view.inputs[1].usage, DWORD(D3DDECLUSAGE_TEXCOORD));
    EXPECT_EQ(view.inputs[1].usageIndex, 1u);
    EXPECT_EQ(view.glsl, "void zet_main() { zet_oPos = zet_v0; zet_oT1 = zet_v3; }");
    // Bytes behind the blob are not the blob's.
    Blob padded = PixelBlob();
    const std::size_t bytes = padded.size() * 4;
    // Eight extra words of 0xFFFFFFFF follow the blob, and all of those bytes are passed to the
    // reader.
    padded.resize(padded.size() + 8, 0xFFFFFFFF);
    ASSERT_TRUE(d3d9blob::Parse(padded.data(), padded.size() * 4, view));
    // The size comes from the header, not from the byte count passed, and the text picks up none
    // of the padding.
    EXPECT_EQ(view.totalBytes, bytes);
    EXPECT_EQ(view.glsl, "void zet_main() { zet_r0 = zet_oD0; }");
}

TEST(ShaderBlob, TruncatedBlobsAreRefused)
{
    // Every length from 0 up to one byte short of the full blob must be refused.
    for (const Blob& blob : {VertexBlob(), PixelBlob()})
        for (std::size_t bytes = 0; bytes < blob.size() * 4; ++bytes)
            EXPECT_FALSE(Parses(blob, bytes)) << bytes << " of " << blob.size() * 4 << " bytes";
    d3d9blob::ShaderBlobView view;
    // A null pointer is refused even with a non-zero size.
    EXPECT_FALSE(d3d9blob::Parse(nullptr, 64, view));
}

TEST(ShaderBlob, FuzzTargetSurvivesDamagedBlobs)
{
    // The fixed seed makes every run apply the same damage.
    std::mt19937 random(4711);
    for (const Blob& seed : {VertexBlob(), PixelBlob()})
    {
        std::vector<std::uint8_t> good(seed.size() * 4);
        std::memcpy(good.data(), seed.data(), good.size());
        // Every prefix, from empty up to the whole blob, goes through the entry point.
        for (std::size_t size = 0; size <= good.size(); ++size)
            LLVMFuzzerTestOneInput(good.data(), size);
        for (int round = 0; round < 3000; ++round)
        {
            std::vector<std::uint8_t> bytes = good;
            // Each round makes 1 to 4 byte changes on a fresh copy.
            const int changes = 1 + static_cast<int>(random() % 4);
            for (int i = 0; i < changes; ++i)
            {
                // The header and the input records are where damage matters.
                const std::size_t limit =
                    random() % 4 != 0 ? std::min<std::size_t>(bytes.size(), 48) : bytes.size();
                bytes[random() % limit] = static_cast<std::uint8_t>(random());
            }
            // One round in eight also cuts the buffer to a random length from 0 to its full size.
            if (random() % 8 == 0)
                bytes.resize(random() % (bytes.size() + 1));
            LLVMFuzzerTestOneInput(bytes.data(), bytes.size());
        }
    }
    // The test passes if no call crashed; nothing is checked about what the calls return.
    SUCCEED();
}
} // namespace
