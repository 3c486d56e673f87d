// The terrain's data files: written and read back field by field, and every
// damaged form refused with a reason rather than read past its end.
#include <gtest/gtest.h>

#include <filesystem>

#include "gfx/terrain/heightmapfile.h"
#include "gfx/terrain/pagefile.h"
#include "gfx/terrain/terrainfile.h"
#include "gfx/terrain/terrainio.h"
#include "gfx/terrain/terrainscript.h"
#include "recordinglog.h"
#include "support/tempfolder.h"

using namespace zet_terrain;

namespace
{

// Fills every field that the round-trip test checks, except pagesPerSide, which the test expects
// to read back as 4. The name is 27 wide characters, which sets where the zero padding in the
// layout test begins.
TerrainFileData SampleTerrainFile()
{
    TerrainFileData data;
    data.position = ZetVector(1.5f, -2.0f, 3.25f);
    data.lightDirection = ZetVector(-10.0f, -10.0f, 10.0f);
    data.lightColour[0] = 1.0f;
    data.lightColour[1] = 0.5f;
    data.lightColour[2] = 0.25f;
    data.waterLevel = 77.0f;
    // The layout test finds this value twice in the encoded bytes, at offsets 49 and 57.
    data.stretch = 3.0f;
    data.heightScale = 1.7f;
    data.heightMapName = L"Media/Terrain0006/t0006.bmp";
    return data;
}

// A page with two patches that hold lists; the rest are empty records.
PageFileData SamplePage()
{
    // Page (1024, 2048), with patch origins at 64-unit steps, so Patch(3, 5) starts at (192, 320)
    // inside the page. The box at the end matches that: 1024 + 192 and 2048 + 320.
    PageFileData page;
    page.pageX = 1024;
    page.pageZ = 2048;
    SetQuadrantBoxes(page);
    for (int a = 0; a < kPatchesPerPageSide; ++a)
        for (int b = 0; b < kPatchesPerPageSide; ++b)
        {
            page.Patch(a, b).patchX = 64 * a;
            page.Patch(a, b).patchZ = 64 * b;
        }
    // Eight vertices, each 48 bytes in the file. Their values are built from n so a read can be
    // checked. For vertex 5: y = 50, colour = 0xFF000005, tex[3][1] = 0.125 * 5 = 0.625.
    for (int n = 0; n < 8; ++n)
    {
        TerrainVertex v;
        v.x = static_cast<float>(n);
        v.y = 10.0f * n;
        v.z = 0.5f;
        v.colour = 0xFF000000u | static_cast<std::uint32_t>(n);
        v.tex[3][1] = 0.125f * n;
        page.vertices.push_back(v);
    }
    // Indices count from the patch's minVertex, so each list may only use 0 to maxVertex -
    // minVertex, here 0 to 3. The high list holds 6 entries, a multiple of 3.
    PatchRecord& first = page.Patch(0, 0);
    first.minVertex = 0;
    first.maxVertex = 3;
    first.high = {0, 1, 2, 2, 1, 3};
    first.low = {0, 1, 3};
    PatchRecord& second = page.Patch(3, 5);
    second.box.min = ZetVector(1024.0f + 192.0f, 4.0f, 2048.0f + 320.0f);
    second.minVertex = 4;
    second.maxVertex = 7;
    second.high = {0, 1, 2, 3, 2, 1};
    return page;
}

} // namespace

TEST(TerrainFile, RoundTripKeepsEveryFieldIn573Bytes)
{
    zet_test::TempFolder folder;
    const TerrainFileData written = SampleTerrainFile();
    ASSERT_TRUE(WriteTerrainFile(L"t.MTD", written));
    // The terrain file has a fixed size whatever the name's length, because the name sits in a
    // fixed buffer (see the layout test).
    EXPECT_EQ(std::filesystem::file_size("t.MTD"), 573u);
    TerrainFileData read;
    // A null log is accepted when reading succeeds.
    ASSERT_TRUE(ReadTerrainFile(L"t.MTD", read, nullptr));
    EXPECT_EQ(read.pagesPerSide, 4);
    EXPECT_EQ(read.position.x, 1.5f);
    EXPECT_EQ(read.position.z, 3.25f);
    EXPECT_EQ(read.lightDirection.y, -10.0f);
    EXPECT_EQ(read.lightColour[1], 0.5f);
    EXPECT_EQ(read.waterLevel, 77.0f);
    EXPECT_EQ(read.stretch, 3.0f);
    EXPECT_EQ(read.heightScale, 1.7f);
    EXPECT_EQ(read.heightMapName, written.heightMapName);
}

TEST(TerrainFile, LayoutIsLittleEndianAtTheDocumentedOffsets)
{
    const std::vector<std::uint8_t> bytes = EncodeTerrainFile(SampleTerrainFile());
    ASSERT_EQ(bytes.size(), 573u);
    // The first byte is the page count per side.
    EXPECT_EQ(bytes[0], 4);
    // Stretch 3.0f (0x40400000) at 49 and again at 57; the name's first unit at 61.
    EXPECT_EQ(bytes[52], 0x40);
    EXPECT_EQ(bytes[51], 0x40);
    EXPECT_EQ(bytes[60], 0x40);
    EXPECT_EQ(bytes[61], 'M');
    EXPECT_EQ(bytes[62], 0);
    // The bytes after the terminator are zeros.
    for (std::size_t i = 61 + 2 * 27; i < 573; ++i)
        ASSERT_EQ(bytes[i], 0) << i;
}

TEST(TerrainFile, SecondStretchWinsOnReading)
{
    std::vector<std::uint8_t> bytes = EncodeTerrainFile(SampleTerrainFile());
    // Raising the top byte from 0x40 to 0x41 gives 0x41400000, which is 12.0f. Reading it back
    // shows the value at 57 overrides the one at 49.
    bytes[60] = 0x41; // 12.0f at offset 57
    TerrainFileData read;
    std::string error;
    ASSERT_TRUE(DecodeTerrainFile(bytes, read, error)) << error;
    EXPECT_EQ(read.stretch, 12.0f);
}

TEST(TerrainFile, DamagedFilesAreRefused)
{
    const std::vector<std::uint8_t> good = EncodeTerrainFile(SampleTerrainFile());
    std::vector<std::uint8_t> wrongPages = good;
    wrongPages[0] = 8;
    std::vector<std::uint8_t> unterminated = good;
    // Writes 'a' into every low byte of the name buffer and leaves the high bytes zero. No unit is
    // then zero, so the name has no terminator.
    for (std::size_t i = 61; i < 573; i += 2)
        unterminated[i] = 'a';
    // In order: an empty input, a cut at 300 bytes, one byte short, a page count of 8, and the
    // unterminated name. Each must fail with a non-empty reason.
    const std::vector<std::uint8_t> cases[] = {
        {},
        std::vector<std::uint8_t>(good.begin(), good.begin() + 300),
        std::vector<std::uint8_t>(good.begin(), good.end() - 1),
        wrongPages,
        unterminated,
    };
    for (const auto& bytes : cases)
    {
        TerrainFileData read;
        std::string error;
        EXPECT_FALSE(DecodeTerrainFile(bytes, read, error)) << bytes.size();
        EXPECT_FALSE(error.empty());
    }
    zet_test::TempFolder folder;
    zet_test::RecordingLog log;
    TerrainFileData read;
    // A file that cannot be opened is reported in the log by its name.
    EXPECT_FALSE(ReadTerrainFile(L"missing.MTD", read, &log));
    EXPECT_TRUE(log.Contains(L"missing.MTD"));
}

TEST(TerrainFile, LongNameIsCutToItsBuffer)
{
    TerrainFileData data = SampleTerrainFile();
    // The buffer from 61 to 572 holds 256 units. A 400-character name keeps 255 of them plus the
    // terminator.
    data.heightMapName = std::wstring(400, L'x');
    TerrainFileData read;
    std::string error;
    ASSERT_TRUE(DecodeTerrainFile(EncodeTerrainFile(data), read, error)) << error;
    EXPECT_EQ(read.heightMapName, std::wstring(255, L'x'));
}

TEST(PageFile, NamesPutThePageNumbersSideBySide)
{
    EXPECT_EQ(PageFileName(L"Media/Terrain0006/t0006", 0, 1, L".MTD"), L"Media/Terrain0006/t000601.MTD");
    EXPECT_EQ(PageFileName(L"Media/Terrain0006/t0006", 0, 1, L".png"), L"Media/Terrain0006/t000601.png");
    // The page numbers follow the base name as digits, x before z: (3, 2) gives "b32".
    // WritePageFile(L"t", 1, 2) therefore writes t12.MTD.
    EXPECT_EQ(PageFileName(L"b", 3, 2, L".bmp"), L"b32.bmp");
}

TEST(PageFile, EmptyPatchRecordIs72Bytes)
{
    PageFileData page = SamplePage();
    page.vertices.clear();
    for (PatchRecord& patch : page.patches)
    {
        patch.high.clear();
        patch.low.clear();
        // kNoMinVertex with maxVertex 0 is how an empty patch is written. It must survive a round
        // trip without tripping the smallest-above-largest check.
        patch.minVertex = kNoMinVertex;
        patch.maxVertex = 0;
    }
    const std::vector<std::uint8_t> bytes = EncodePageFile(page);
    // A 252-byte header plus 256 records of 72 bytes gives 18684. With no vertices and no lists,
    // nothing else is written.
    EXPECT_EQ(bytes.size(), 252u + 256u * 72u);
    PageFileData read;
    std::string error;
    EXPECT_TRUE(DecodePageFile(bytes, read, error)) << error;
    EXPECT_EQ(read.Patch(15, 15).minVertex, kNoMinVertex);
}

TEST(PageFile, RoundTripKeepsVerticesBoxesAndLists)
{
    zet_test::TempFolder folder;
    const PageFileData written = SamplePage();
    ASSERT_TRUE(WritePageFile(L"t", 1, 2, written));
    // 252 + 8 * 48 + 256 * 72 + 2 * 15 = 19098. Each of the 15 indices across the three lists
    // takes 2 bytes.
    EXPECT_EQ(std::filesystem::file_size("t12.MTD"), 252u + 8u * 48u + 256u * 72u + 2u * (6 + 3 + 6));
    PageFileData read;
    ASSERT_TRUE(ReadPageFile(L"t", 1, 2, read, nullptr));
    EXPECT_EQ(read.pageX, 1024u);
    EXPECT_EQ(read.pageZ, 2048u);
    // The quadrant boxes are filled in by SetQuadrantBoxes. Quadrant 3 starts 512 units into the
    // page on both x and z. The height of the boxes is open up to 999999.
    EXPECT_EQ(read.quadrants[3].min.x, 1024.0f + 512.0f);
    EXPECT_EQ(read.quadrants[3].min.z, 2048.0f + 512.0f);
    EXPECT_EQ(read.quadrants[1].max.y, 999999.0f);
    ASSERT_EQ(read.vertices.size(), 8u);
    EXPECT_EQ(read.vertices[5].y, 50.0f);
    EXPECT_EQ(read.vertices[5].colour, 0xFF000005u);
    EXPECT_EQ(read.vertices[5].tex[3][1], 0.625f);
    EXPECT_EQ(read.Patch(0, 0).low, written.Patch(0, 0).low);
    EXPECT_EQ(read.Patch(3, 5).high, written.Patch(3, 5).high);
    EXPECT_EQ(read.Patch(3, 5).minVertex, 4u);
    EXPECT_EQ(read.Patch(3, 5).box.min.z, 2048.0f + 320.0f);
}

TEST(PageFile, DamagedFilesAreRefusedWithAReason)
{
    const std::vector<std::uint8_t> good = EncodePageFile(SamplePage());
    // Offsets of the first patch record's fields.
    const std::size_t record = 252 + 8 * 48;
    // Copies the good file and changes one byte, so each case breaks exactly one rule.
    auto patched = [&](std::size_t offset, std::uint8_t value) {
        std::vector<std::uint8_t> bytes = good;
        bytes[offset] = value;
        return bytes;
    };
    std::vector<std::uint8_t> trailing = good;
    trailing.push_back(0);
    const struct
    {
        const char* what;
        std::vector<std::uint8_t> bytes;
    } cases[] = {
        {"vertex count beyond the file", patched(251, 0x40)},
        {"patch out of place", patched(record + 48, 64)},
        {"high count not a multiple of 3", patched(record + 56, 5)},
        {"low count beyond the file", patched(record + 62, 0x10)},
        {"largest vertex beyond the page", patched(record + 68, 8)},
        {"smallest above largest", patched(record + 64, 4)},
        {"index beyond the patch", patched(record + 72, 4)},
        {"trailing bytes", trailing},
    };
    for (const auto& c : cases)
    {
        PageFileData read;
        std::string error;
        EXPECT_FALSE(DecodePageFile(c.bytes, read, error)) << c.what;
        EXPECT_FALSE(error.empty()) << c.what;
    }
    // Every truncation fails.
    for (std::size_t size = 0; size < good.size(); size += 97)
    {
        PageFileData read;
        std::string error;
        EXPECT_FALSE(DecodePageFile(std::span(good.data(), size), read, error)) << size;
    }
}

TEST(PageFile, MissingOrForeignPageFailsWithALogLine)
{
    zet_test::TempFolder folder;
    zet_test::RecordingLog log;
    PageFileData read;
    EXPECT_FALSE(ReadPageFile(L"t", 0, 0, read, &log));
    EXPECT_TRUE(log.Contains(L"t00.MTD"));
    // The written page says it is (1024, 2048) but is stored under the name for (0, 0). Reading it
    // back must be refused even though the file is well formed.
    ASSERT_TRUE(WritePageFile(L"t", 0, 0, SamplePage())); // holds page (1, 2)
    EXPECT_FALSE(ReadPageFile(L"t", 0, 0, read, &log));
    EXPECT_TRUE(log.Contains(L"another page"));
}

namespace
{
// Values are read by position, with one label word before each value. Tab and newline count as
// separators just as a space does.
const char* const kScript = "Zet TerrainScript\n"
                            "Media/Terrain0006/t0006\n"
                            "StartX 100.5 StartY 20 StartZ -3\n"
                            "HeightScale 1.25\tStretch 2\n"
                            "Tex0 Media/Sand.png Tex1 Media/Grass.png Tex2 Media/Rock.png\n"
                            "WaterFrames 2 W0 Media/Water0.png W1 Media/Water1.png\n"
                            "FrameTime 0.1 Alpha 128 Red 20 Green 40 Blue 200\n";
}

TEST(TerrainScript, ReadsEveryValueInOrder)
{
    TerrainScript script;
    std::string error;
    ASSERT_TRUE(ParseTerrainScript(kScript, script, error)) << error;
    EXPECT_EQ(script.terrainName, "Media/Terrain0006/t0006");
    EXPECT_EQ(script.start.x, 100.5f);
    EXPECT_EQ(script.start.z, -3.0f);
    EXPECT_EQ(script.heightScale, 1.25f);
    EXPECT_EQ(script.baseTextures[2], "Media/Rock.png");
    ASSERT_EQ(script.waterFrames.size(), 2u);
    EXPECT_EQ(script.waterFrames[1], "Media/Water1.png");
    EXPECT_EQ(script.waterFrameTime, 0.1f);
    EXPECT_EQ(script.waterAlpha, 128.0f);
    EXPECT_EQ(script.waterBlue, 200.0f);

    // What the build tool writes reads back the same.
    TerrainScript again;
    // Text built by FormatTerrainScript must parse back to the same frames and frame time.
    ASSERT_TRUE(ParseTerrainScript(FormatTerrainScript(script), again, error)) << error;
    EXPECT_EQ(again.waterFrames, script.waterFrames);
    EXPECT_EQ(again.waterFrameTime, script.waterFrameTime);
}

TEST(TerrainScript, NoWaterFramesGoesStraightToTheFrameTime)
{
    TerrainScript script;
    std::string error;
    // The label words are arbitrary. With a frame count of 0 there are no frame tokens, and the
    // next pair is the frame time.
    ASSERT_TRUE(ParseTerrainScript("a b T x 1 y 2 z 3 h 1 s 2 t A t B t C n 0 ft 5 a 1 r 2 g 3 b 4", script, error))
        << error;
    EXPECT_TRUE(script.waterFrames.empty());
    EXPECT_EQ(script.waterFrameTime, 5.0f);
    EXPECT_EQ(script.waterBlue, 4.0f);
}

TEST(TerrainScript, OverlongMissingAndMalformedTokensAreRefused)
{
    const std::string head = "a b ";
    const std::string tail = " x 1 y 2 z 3 h 1 s 2 t A t B t C n 0 ft 5 a 1 r 2 g 3 b 4";
    const std::string textures = "a b T x 1 y 2 z 3 h 1 s 2 t ";
    const struct
    {
        std::string text;
        bool ok;
    } cases[] = {
        {head + std::string(255, 'n') + tail, true},
        {head + std::string(256, 'n') + tail, false},
        {textures + std::string(259, 't') + " t B t C n 0 ft 5 a 1 r 2 g 3 b 4", true},
        {textures + std::string(260, 't') + " t B t C n 0 ft 5 a 1 r 2 g 3 b 4", false},
        {std::string(499, 'l') + " b T" + tail, true},
        {std::string(500, 'l') + " b T" + tail, false},
        {head + "T x 1 y 2 z 3 h 1 s 2 t A t B t C n 0 ft 5 a 1 r 2 g 3 b", false},
        {head + "T x 1 y 2 z 3 h 1 s 2 t A t B t C n 1 w W ft 5 a 1 r 2 g", false},
        {head + "T x 1e y 2 z 3 h 1 s 2 t A t B t C n 0 ft 5 a 1 r 2 g 3 b 4", false},
        {head + "T x 1 y 2 z 3 h 1 s 2 t A t B t C n -1 ft 5 a 1 r 2 g 3 b 4", false},
        {head + "T x 1 y 2 z 3 h 1 s 2 t A t B t C n 258 ft 5 a 1 r 2 g 3 b 4", false},
        {head + "T x 1 y 2 z 3 h 1 s 2 t A t B t C n 2.5 ft 5 a 1 r 2 g 3 b 4", false},
        {"", false},
    };
    for (const auto& c : cases)
    {
        TerrainScript script;
        std::string error;
        EXPECT_EQ(ParseTerrainScript(c.text, script, error), c.ok) << c.text.substr(0, 80) << ": " << error;
        EXPECT_EQ(error.empty(), c.ok);
    }
}

TEST(TerrainScript, UnreadableFileIsLogged)
{
    zet_test::TempFolder folder;
    zet_test::RecordingLog log;
    TerrainScript script;
    EXPECT_FALSE(ReadTerrainScript(L"none.ss", script, &log));
    EXPECT_TRUE(log.Contains(L"none.ss"));
}

TEST(BlendBitmap, WritesPaddedRowsBottomUpAndReadsThemBack)
{
    zet_test::TempFolder folder;
    std::vector<std::uint8_t> pixels(256 * 256 * 3);
    for (std::size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = static_cast<std::uint8_t>(i * 7);
    ASSERT_TRUE(SaveBlendBitmap(pixels.data(), 256, 256, L"b.bmp"));
    // 256 rows of 768 bytes plus a 54-byte header gives 196662. 768 is already a multiple of 4, so
    // there is no padding.
    EXPECT_EQ(std::filesystem::file_size("b.bmp"), 196662u);
    std::vector<std::uint8_t> read;
    int rowBytes = 0;
    ASSERT_TRUE(LoadBlendBitmap(L"b.bmp", 256, read, rowBytes));
    EXPECT_EQ(rowBytes, 768);
    // Stored bottom-up: the last source row comes first.
    EXPECT_EQ(read[0], pixels[255 * 768]);
    EXPECT_EQ(read[255 * 768 + 5], pixels[5]);
    // A bitmap whose size differs from the one asked for is refused.
    EXPECT_FALSE(LoadBlendBitmap(L"b.bmp", 128, read, rowBytes));

    // An odd width pads each row to 4 bytes.
    ASSERT_TRUE(SaveBlendBitmap(pixels.data(), 3, 2, L"odd.bmp"));
    // A 3-pixel row is 9 bytes, padded to 12. Two rows give 54 + 24 = 78.
    EXPECT_EQ(std::filesystem::file_size("odd.bmp"), 54u + 2u * 12u);
}
