// Unit archives: the documented sizes, a save and load that draws the same,
// an archive written by an independent writer, and damaged or hostile
// archives that are refused without leaving anything behind.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "misc/ziparchive.h"
#include "unitbuilder.h"
#include "units/unitfile.h"

namespace
{
using namespace zet_test;
namespace fs = std::filesystem;

std::vector<unsigned char> EntryOf(const std::string& archive)
{
    std::vector<unsigned char> bytes;
    EXPECT_TRUE(zet_zip::ReadFirstItem(archive.c_str(), bytes, CUnitFile::kMaxEntryBytes)) << archive;
    return bytes;
}

bool RunWriter(const std::string& out, const std::string& entryName = "4711", const std::string& options = "")
{
    const std::string command = std::string("'") + ZET_PYTHON + "' '" + ZET_ARCHIVE_WRITER + "' '" + out + "' '" +
                                entryName + "' " + options;
    return std::system(command.c_str()) == 0;
}

std::vector<std::string> FolderNames()
{
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(fs::current_path()))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

TEST(UnitArchive, EmptyPrototypeAndOnePathSizes)
{
    UnitWorld world;
    int empty = -1;
    world->CreatePrototype(&empty, RecordNotification);
    ASSERT_EQ(world->SavePrototype(&empty, "empty.kxu"), 1);
    EXPECT_EQ(EntryOf("empty.kxu").size(), 1025u);

    SSimpleUnit unit = MakeSimpleUnit(*world, {}, 2, 2, 0.1f, 0, 1);
    AddColourFrame(*world, unit.prototype, unit.layer, unit.path, 2, 2, 0xFFFF0000);
    world->RemoveFirstEvent(&unit.prototype); // no events: only the layer adds
    ASSERT_EQ(world->SavePrototype(&unit.prototype, "one.kxu"), 1);
    EXPECT_EQ(EntryOf("one.kxu").size(), 1025u + 1044u + 1032u + 96u);
    // The entry name is the decimal tick count, never a path.
    EXPECT_EQ(FolderNames(), (std::vector<std::string>{"empty.kxu", "one.kxu", "units.html"}));
}

TEST(UnitArchive, SavedAndLoadedUnitDrawsTheSame)
{
    UnitWorld world;
    SSimpleUnit unit = MakeSimpleUnit(*world, {}, 4, 2, 0.5f, 0, 1);
    AddColourFrame(*world, unit.prototype, unit.layer, unit.path, 4, 2, 0,
                   {0xFFFF00FF, 0xFF00FF00, 0xFF00FF00, 0xFFFF0000, 0xFF0000FF, 0xFF0000FF, 0xFFFFFF00, 0xFF00FFFF});
    int frame = 0;
    const float magenta[4] = {1, 0, 1, 1};
    world->SetFrameColorKey(&unit.prototype, &unit.layer, &unit.path, &frame, magenta);
    world->AddEvent(&unit.prototype, "second", 2, 0, 0, 0, 1, 2, 3, 1);
    world->SetDirectionCount(&unit.prototype, 12);
    world->SetPrototypeMobile(&unit.prototype, true);
    world->ReleaseInstance(&unit.instance);
    ASSERT_EQ(world->SavePrototype(&unit.prototype, "unit.kxu"), 1);

    int loaded = -1;
    ASSERT_EQ(world->LoadPrototype(&loaded, "unit.kxu", RecordNotification), 1);
    EXPECT_EQ(loaded, 1);
    CUnit* copy = world->Prototype(&loaded);
    EXPECT_EQ(copy->m_info->id, 1);
    EXPECT_EQ(copy->m_info->directionCount, 12);
    EXPECT_TRUE(copy->m_info->mobile);
    EXPECT_EQ(copy->m_eventCount, 2);
    EXPECT_FLOAT_EQ(copy->Layer(0)->Path(0)->m_frameTime, 0.5f);

    auto draw = [&](int prototype)
    {
        int instance = -1;
        world->CreateInstance(&instance, &prototype);
        world->SetInstanceEvent(&instance, 0, "play");
        const CVector3D at(10, 10, 0);
        world->SetInstancePosition(&instance, &at);
        const std::vector<DWORD> pixels = DrawFrame([&] { world->RenderInstance(instance, 0.0f); }, 0xFF404040);
        world->ReleaseInstance(&instance);
        return pixels;
    };
    const std::vector<DWORD> original = draw(unit.prototype);
    const std::vector<DWORD> reloaded = draw(loaded);
    EXPECT_TRUE(ColourNear(PixelAt(original, 8, 9), 0xFF404040)); // the keyed pixel is transparent
    EXPECT_TRUE(ColourNear(PixelAt(original, 9, 9), 0xFF00FF00));
    ASSERT_EQ(original.size(), reloaded.size());
    for (std::size_t i = 0; i < original.size(); ++i)
        ASSERT_TRUE(ColourNear(original[i], reloaded[i])) << "pixel " << i;
}

// Engine names are Windows-1252: an archive saved under a name with umlauts
// is a file of that name on disk and loads back under the same name.
TEST(UnitArchive, NameWithUmlautsSavesAndLoads)
{
    UnitWorld world;
    int prototype = -1;
    world->CreatePrototype(&prototype, RecordNotification);
    world->SetDirectionCount(&prototype, 8);
    ASSERT_EQ(world->SavePrototype(&prototype, "Gr\xFC\xDF" "e.kxu"), 1);
    EXPECT_EQ(FolderNames(), (std::vector<std::string>{"Gr\u00fc\u00dfe.kxu", "units.html"}));
    int loaded = -1;
    ASSERT_EQ(world->LoadPrototype(&loaded, "Gr\xFC\xDF" "e.kxu", RecordNotification), 1);
    EXPECT_EQ(world->Prototype(&loaded)->m_info->directionCount, 8);
}

TEST(UnitArchive, ArchiveOfAnIndependentWriterLoadsAndDraws)
{
    UnitWorld world;
    ASSERT_TRUE(RunWriter("fixture.kxu"));
    int prototype = -1;
    ASSERT_EQ(world->LoadPrototype(&prototype, "fixture.kxu", RecordNotification), 1);
    CUnit* unit = world->Prototype(&prototype);
    EXPECT_STREQ(unit->m_info->name, "Fixture");
    EXPECT_EQ(unit->m_info->id, prototype);
    ASSERT_EQ(unit->m_layerCount, 1);
    EXPECT_STREQ(unit->Layer(0)->m_name, "body");
    ASSERT_EQ(unit->Layer(0)->Path(0)->FrameCount(), 2);
    EXPECT_EQ(unit->Layer(0)->Path(0)->Frame(1)->m_width, 4);
    EXPECT_EQ(unit->m_events.Find("stand"), 1);

    int instance = -1;
    world->CreateInstance(&instance, &prototype);
    world->SetInstanceEvent(&instance, 0, "walk");
    const CVector3D at(20, 20, 0);
    world->SetInstancePosition(&instance, &at);
    const std::vector<DWORD> pixels = DrawFrame([&] { world->RenderInstance(instance, 0.0f); });
    // Centre (2, 1): the green corner pixel lands at (18, 19).
    EXPECT_TRUE(ColourNear(PixelAt(pixels, 18, 19), 0xFF00FF00));
    EXPECT_TRUE(ColourNear(PixelAt(pixels, 21, 20), 0xFFFF0000));
    // Nothing extracted: the folder holds what it held.
    EXPECT_EQ(FolderNames(), (std::vector<std::string>{"fixture.kxu", "units.html"}));
}

TEST(UnitArchive, EntryNamedLikeAPathExtractsNowhere)
{
    UnitWorld world;
    fs::create_directory("inner");
    fs::current_path("inner");
    ASSERT_TRUE(RunWriter("hostile.kxu", "../x"));
    int prototype = -1;
    EXPECT_EQ(world->LoadPrototype(&prototype, "hostile.kxu", RecordNotification), 1);
    EXPECT_FALSE(fs::exists("../x"));
    EXPECT_EQ(FolderNames(), (std::vector<std::string>{"hostile.kxu"}));
    fs::current_path("..");
}

void PutInt(std::vector<unsigned char>& bytes, std::size_t at, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes[at + static_cast<std::size_t>(i)] = static_cast<unsigned char>(value >> (8 * i));
}

TEST(UnitArchive, TruncatedAndDamagedEntriesAreRefusedWithoutLeftovers)
{
    UnitWorld world;
    ASSERT_TRUE(RunWriter("fixture.kxu"));
    const std::vector<unsigned char> entry = EntryOf("fixture.kxu");
    const int textures = CountPoolTextures();
    const std::vector<std::string> folder = FolderNames();

    auto refused = [&](const std::vector<unsigned char>& bytes, const std::string& what)
    {
        ASSERT_TRUE(zet_zip::StoreBytesInNewArchive("cut.kxu", bytes.data(), bytes.size(), "1"));
        int prototype = -1;
        EXPECT_EQ(world->LoadPrototype(&prototype, "cut.kxu", RecordNotification), 0) << what;
        EXPECT_EQ(prototype, -1) << what;
        fs::remove("cut.kxu");
    };
    // Every cut, at a prime stride and at the ends of the records.
    std::vector<std::size_t> cuts;
    for (std::size_t length = 0; length < entry.size(); length += 13)
        cuts.push_back(length);
    for (std::size_t length : {1020u, 1021u, 2065u, 3097u, 3209u, 3321u, 3325u, 4365u, 5404u})
        cuts.push_back(length);
    for (std::size_t length : cuts)
        refused(std::vector<unsigned char>(entry.begin(), entry.begin() + static_cast<long>(length)),
                "cut at " + std::to_string(length));

    // Counts and sizes larger than what follows them, and negative ones.
    const struct
    {
        std::size_t offset;
        std::uint32_t value;
    } damages[] = {
        {0, 0x7FFFFFFF},      // layer count
        {0, 0xFFFFFFFF},      // negative layer count
        {1021 + 1040, 1000},  // path count
        {1021 + 1044 + 1028, 0x40000000}, // frame count
        {1021 + 1044 + 1032 + 4, 0x10000}, // frame width
        {1021 + 1044 + 1032 + 8, 0xFFFFFFFF}, // negative frame height
        {3321, 3},            // event count
    };
    for (const auto& damage : damages)
    {
        std::vector<unsigned char> bytes = entry;
        PutInt(bytes, damage.offset, damage.value);
        refused(bytes, "value at " + std::to_string(damage.offset));
    }
    EXPECT_EQ(world->GetPrototypeCount(), 0);
    EXPECT_EQ(CountPoolTextures(), textures);
    EXPECT_EQ(FolderNames(), folder);

    // A damaged zip (a flipped byte in the compressed data) fails its checksum.
    std::string zip = ReadFile("fixture.kxu");
    zip[60] = static_cast<char>(zip[60] ^ 0x55);
    std::ofstream("bad.kxu", std::ios::binary) << zip;
    int prototype = -1;
    EXPECT_EQ(world->LoadPrototype(&prototype, "bad.kxu", RecordNotification), 0);
    EXPECT_EQ(CountPoolTextures(), textures);
}

TEST(UnitArchive, FailedSaveKeepsTheOldFileAndLeavesNothingBehind)
{
    UnitWorld world;
    int prototype = -1;
    world->CreatePrototype(&prototype, RecordNotification);
    ASSERT_EQ(world->SavePrototype(&prototype, "unit.kxu"), 1);
    const std::string before = ReadFile("unit.kxu");
    // A folder in the way of the rename, and a folder that does not exist.
    fs::create_directory("taken.kxu");
    EXPECT_EQ(world->SavePrototype(&prototype, "taken.kxu"), 0);
    EXPECT_EQ(world->SavePrototype(&prototype, "missing/unit.kxu"), 0);
    EXPECT_EQ(FolderNames(), (std::vector<std::string>{"taken.kxu", "unit.kxu", "units.html"}));
    EXPECT_TRUE(fs::is_empty("taken.kxu"));
    EXPECT_EQ(ReadFile("unit.kxu"), before);
    // Replacing works in one step.
    world->SetDirectionCount(&prototype, 4);
    ASSERT_EQ(world->SavePrototype(&prototype, "unit.kxu"), 1);
    EXPECT_NE(ReadFile("unit.kxu"), before);
}

} // namespace

namespace
{
// Archives of a few hundred kilobytes that name tens of thousands of frames
// or events: loading them costs a step per frame and per event (a lookup by
// name per frame or event used to scan everything loaded before it: a
// minute for these). The test's time limit in CMake is what catches a
// quadratic load again; the limits past them are refused.
TEST(UnitArchive, LargeArchivesLoadAndTheirLimitsAreRefused)
{
    UnitWorld world;
    ASSERT_TRUE(RunWriter("frames.kxu", "1", "--frames 64000"));
    ASSERT_TRUE(RunWriter("events.kxu", "1", "--events 40000"));
    EXPECT_LT(fs::file_size("frames.kxu"), 20'000u);
    EXPECT_LT(fs::file_size("events.kxu"), 300'000u);

    int frames = -1;
    ASSERT_EQ(world->LoadPrototype(&frames, "frames.kxu", RecordNotification), 1);
    EXPECT_EQ(world->Prototype(&frames)->Layer(0)->Path(0)->FrameCount(), 64000);
    EXPECT_EQ(CountPoolTextures(), 4096) << "the first ids are taken";
    world->ReleasePrototype(&frames);

    int events = -1;
    ASSERT_EQ(world->LoadPrototype(&events, "events.kxu", RecordNotification), 1);
    const CEventManager& table = world->Prototype(&events)->m_events;
    EXPECT_EQ(table.GetSize(), 40000);
    EXPECT_EQ(table.Find("e0"), 0);
    EXPECT_EQ(table.Find("e39999"), 39999);
    EXPECT_EQ(table.Find("e40000"), -1);
    world->ReleasePrototype(&events);

    const int before = CountPoolTextures();
    for (const std::string& options : {std::string("--frames ") + std::to_string(CUnitFile::kMaxFrames + 1),
                                       std::string("--events ") + std::to_string(CUnitFile::kMaxEvents + 1)})
    {
        ASSERT_TRUE(RunWriter("over.kxu", "1", options));
        int prototype = -1;
        EXPECT_EQ(world->LoadPrototype(&prototype, "over.kxu", RecordNotification), 0) << options;
        EXPECT_EQ(CountPoolTextures(), before) << options;
    }
}
} // namespace
