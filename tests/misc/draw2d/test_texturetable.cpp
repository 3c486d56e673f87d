// The texture table on a device of its own, without the graphics library:
// what a second library drawing 2D relies on.
#include <gtest/gtest.h>

#include <cwchar>
#include <memory>
#include <vector>

#include "misc/draw2d/texturetable.h"
#include "support/headlessdevice.h"

namespace
{
// The fixture creates a device and an empty table for each test; SetUp stops any test whose device
// failed to come up, so no texture call runs without one.
class TextureTable : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(device.Ok()) << device.Error(); }

    // An entry whose main record holds a width x height texture of one colour.
    std::unique_ptr<ZetTextureEntry> Entry(const wchar_t* name, int width, int height, DWORD colour)
    {
        // One DWORD of the colour per pixel; the width is widened to size_t before the multiply.
        const std::vector<DWORD> pixels(static_cast<std::size_t>(width) * height, colour);
        auto entry = std::make_unique<ZetTextureEntry>();
        entry->records[0] = std::make_unique<ZetTextureRecord>();
        ZetTextureRecord& record = *entry->records[0];
        // At most kNameLength - 1 characters are copied, so the last place of the name array is
        // never written here.
        std::wcsncpy(record.name, name, ZetTextureRecord::kNameLength - 1);
        record.texture = CZetTextureTable::CreateFilledTexture(
            device.Device(), D3DFMT_A8R8G8B8, reinterpret_cast<const BYTE*>(pixels.data()), width, height, 4);
        EXPECT_NE(record.texture, nullptr);
        record.info.Width = static_cast<UINT>(width);
        record.info.Height = static_cast<UINT>(height);
        return entry;
    }

    zet_test::HeadlessDevice device;
    // Declared after the device, so it is destroyed first and its textures are released before the
    // device they were made on.
    CZetTextureTable table;
};

TEST_F(TextureTable, SlotsNamesAndSizes)
{
    for (const wchar_t* name : {L"a", L"b", L"c"})
    {
        auto entry = Entry(name, 3, 2, 0xFF00FF00u);
        // Insert takes the unique_ptr by reference and moves the entry in, leaving the caller's
        // pointer null.
        table.Insert(entry);
        EXPECT_EQ(entry, nullptr) << "the table took the entry over";
    }
    ASSERT_EQ(table.GetSize(), 3);
    EXPECT_NE(table.SlotEntry(0), nullptr) << "id 0 is a real slot";
    EXPECT_EQ(table.SlotEntry(3), nullptr);
    EXPECT_EQ(table.SlotEntry(-1), nullptr);
    // Find matches names case-sensitively and gives the slot id, or -1 when no slot has that name.
    EXPECT_EQ(table.Find(L"b"), 1);
    EXPECT_EQ(table.Find(L"B"), -1);

    // A released slot is the next one taken; the other ids stay.
    table.Release(1);
    // Slots 1 and 0 are now empty while c keeps id 2; the next Insert reuses slot 0.
    table.Release(0);
    EXPECT_EQ(table.Find(L"c"), 2);
    auto entry = Entry(L"d", 5, 4, 0xFFFFFFFFu);
    EXPECT_EQ(table.Insert(entry), 0);
    int width = -1, height = -1;
    table.GetTextureSize(0, &width, &height);
    EXPECT_EQ(width, 5);
    EXPECT_EQ(height, 4);
    // An empty slot reports a size of 0 x 0 instead of leaving the outputs at -1.
    table.GetTextureSize(1, &width, &height);
    EXPECT_EQ(width, 0);
    EXPECT_EQ(height, 0);

    // 20 pixels exactly fill the 5 x 4 texture now in slot 0.
    const std::vector<DWORD> red(20, 0xFFFF0000u);
    EXPECT_EQ(table.WritePixels(0, red.data()), D3D_OK);
    EXPECT_EQ(table.WritePixels(1, red.data()), 2) << "empty slot";
    EXPECT_EQ(table.WritePixels(0, nullptr), 2);
    EXPECT_EQ(table.ReplaceColor(1, 1, 0, 0, 1, 0, 0, 1, 1), D3DERR_INVALIDCALL) << "empty slot";

    table.ReleaseAll();
    EXPECT_EQ(table.GetSize(), 0);
}

TEST_F(TextureTable, NoTextureWithoutADeviceOrPixels)
{
    const DWORD pixel = 0xFFFFFFFFu;
    const auto* bytes = reinterpret_cast<const BYTE*>(&pixel);
    // Each of a null device, null pixels and a zero width gives no texture.
    EXPECT_EQ(CZetTextureTable::CreateFilledTexture(nullptr, D3DFMT_A8R8G8B8, bytes, 1, 1, 4), nullptr);
    EXPECT_EQ(CZetTextureTable::CreateFilledTexture(device.Device(), D3DFMT_A8R8G8B8, nullptr, 1, 1, 4),
              nullptr);
    EXPECT_EQ(CZetTextureTable::CreateFilledTexture(device.Device(), D3DFMT_A8R8G8B8, bytes, 0, 1, 4),
              nullptr);
    ZetTextureRecord record;
    std::wcscpy(record.name, L"missing.png");
    // With no device the load fails and the record's texture stays null.
    EXPECT_TRUE(FAILED(CZetTextureTable::LoadRecord(nullptr, record, D3DX_DEFAULT, D3DFMT_UNKNOWN)));
    EXPECT_EQ(record.texture, nullptr);
}
} // namespace
