// The texture manager against the real device: ids, names, sizes, colour
// keys and the pixel operations.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "corona/corona.h"
#include "servicesdevice.h"
#include "support/pngfile.h"

namespace
{
using zet_test::EngineLog;
using zet_test::WritePng;

constexpr DWORD kMagenta = 0xFFFF00FFu;

void WriteSolidPng(const std::string& name, int width, int height, DWORD colour = 0xFF204080u)
{
    WritePng(name, width, height, [colour](int, int) { return colour; });
}

// Level 0 of a texture as 32-bit words, row by row at the level's width.
std::vector<DWORD> TexturePixels(IDirect3DTexture9* texture, D3DSURFACE_DESC* descOut = nullptr)
{
    // The description is read before locking because the level's width and height decide the
    // buffer size and the row count.
    D3DSURFACE_DESC desc{};
    texture->GetLevelDesc(0, &desc);
    if (descOut != nullptr)
        *descOut = desc;
    // The buffer is sized before the lock, so a failed lock returns zeros of the right length
    // rather than an empty vector.
    std::vector<DWORD> pixels(static_cast<std::size_t>(desc.Width) * desc.Height);
    D3DLOCKED_RECT locked{};
    if (SUCCEEDED(texture->LockRect(0, &locked, nullptr, D3DLOCK_READONLY)))
    {
        // The copy goes row by row because Pitch can be wider than Width * 4. Each row copies
        // Width * 4 bytes, so this helper only fits 32-bit formats; the luminance test locks its
        // L8 texture directly instead.
        for (UINT y = 0; y < desc.Height; ++y)
            std::memcpy(&pixels[y * desc.Width], static_cast<const BYTE*>(locked.pBits) + y * locked.Pitch,
                        desc.Width * 4);
        texture->UnlockRect(0);
    }
    return pixels;
}

// The pool is one shared instance, so SetUp and TearDown empty its table. That makes every test
// start with an empty table, where ids are handed out from 0.
class TextureManager : public ::testing::Test
{
protected:
    void SetUp() override { pool->ReleaseAllTextures(); }
    void TearDown() override { pool->ReleaseAllTextures(); }

    // Every load here uses scale 1.0, no ready texture, the argument 1 and zero sizes. keepSize
    // defaults to 1, so the first file keeps its source size; name2, when given, becomes record 1
    // of the same entry.
    int Load(const char* name, BYTE keepSize = 1, const D3DXCOLOR* key = nullptr, const char* name2 = nullptr)
    {
        return pool->LoadTexture(name, key, 1.0f, nullptr, 1, name2, 0.0f, 0.0f, keepSize);
    }
    // Returns null both for an id with no entry and for an entry whose chosen record is empty, so
    // tests can check either case the same way.
    IDirect3DTexture9* TextureOf(int id, int record = 0)
    {
        const ZetTextureEntry* entry = pool->GetEntry(id);
        return entry != nullptr && entry->records[record] ? entry->records[record]->texture : nullptr;
    }

    CZetTexturePool* pool = GetTexturePoolInstance();
};

TEST_F(TextureManager, IdsTakeTheLowestEmptySlotAndIdZeroHasNoEntry)
{
    for (const char* name : {"a.png", "b.png", "c.png", "d.png"})
        WriteSolidPng(name, 4, 4);
    EXPECT_EQ(Load("a.png"), 0);
    EXPECT_EQ(Load("b.png"), 1);
    EXPECT_EQ(Load("c.png"), 2);
    EXPECT_EQ(pool->GetEntry(0), nullptr) << "id 0 is never handed to the sprite batch or the terrain";
    EXPECT_NE(pool->GetEntry(1), nullptr);
    EXPECT_EQ(pool->GetEntry(3), nullptr);
    EXPECT_EQ(pool->GetEntry(-1), nullptr);

    // Releasing id 1 empties its slot but keeps the table at 3 entries, so ids 0 and 2 stay valid.
    pool->ReleaseTexture(1);
    EXPECT_EQ(pool->GetEntry(1), nullptr);
    EXPECT_EQ(pool->GetTableSize(), 3) << "a released slot stays so the other ids keep their value";
    // d.png fills the lowest empty slot, 1. b.png was released, so it is loaded again and appended
    // as id 3.
    EXPECT_EQ(Load("d.png"), 1);
    EXPECT_EQ(Load("b.png"), 3) << "a released name is loaded again from its file";
    EXPECT_NE(TextureOf(3), nullptr);

    pool->ReleaseTexture(0);
    pool->ReleaseTexture(2);
    // With slots 0 and 2 empty, c.png lands in 0, the lower one.
    EXPECT_EQ(Load("c.png"), 0);
    pool->ReleaseTexture(42); // unknown ids do nothing
    pool->ReleaseTexture(-1);

    pool->ReleaseAllTextures();
    EXPECT_EQ(pool->GetTableSize(), 0);
    EXPECT_EQ(Load("d.png"), 0);
}

TEST_F(TextureManager, NamesCompareCaseSensitivelyAndAKnownNameLoadsNothing)
{
    WriteSolidPng("tile.png", 4, 4);
    const int first = Load("tile.png");
    ASSERT_EQ(first, 0);
    // The other arguments do not matter for a known name, not even a ready texture.
    const D3DXCOLOR key(1, 0, 1, 1);
    // Every argument differs from the first load, yet the known name returns id 0 without reading
    // missing.png.
    EXPECT_EQ(pool->LoadTexture("tile.png", &key, 1.0f, nullptr, 0, "missing.png", 7.0f, 9.0f, 0), first);
    // The file system finds "TILE.PNG" without regard to case; the table does not.
    const int upper = Load("TILE.PNG");
    EXPECT_EQ(upper, 1);
    EXPECT_EQ(pool->GetTableSize(), 2);
}

TEST_F(TextureManager, ReportsTheSourceSizeNotThePaddedTextureSize)
{
    WriteSolidPng("wide.png", 100, 60);
    WriteSolidPng("pad.png", 4, 4);
    // pad.png takes id 0 so the next load gets an id whose entry can be looked up.
    Load("pad.png"); // id 0 has no entry to look at

    // keepSize 0 pads each side up to a power of two: 100 becomes 128 and 60 becomes 64.
    // GetTextureSize still reports 100 x 60.
    const int padded = Load("wide.png", 0);
    int w = 0, h = 0;
    pool->GetTextureSize(padded, &w, &h);
    EXPECT_EQ(w, 100);
    EXPECT_EQ(h, 60);
    D3DSURFACE_DESC desc{};
    TexturePixels(TextureOf(padded), &desc);
    EXPECT_EQ(desc.Width, 128u);
    EXPECT_EQ(desc.Height, 64u);

    pool->ReleaseAllTextures();
    Load("pad.png");
    // keepSize holds for the first file of a load only: a successful load clears it.
    WriteSolidPng("second.png", 100, 60);
    // Record 0 (wide.png) keeps its exact width of 100. Record 1 (second.png) is padded to 128
    // because keepSize was cleared after the first file loaded.
    const int exact = Load("wide.png", 1, nullptr, "second.png");
    TexturePixels(TextureOf(exact, 0), &desc);
    EXPECT_EQ(desc.Width, 100u);
    TexturePixels(TextureOf(exact, 1), &desc);
    EXPECT_EQ(desc.Width, 128u);

    // An invalid id sets both sizes to zero rather than leaving the caller's values.
    pool->GetTextureSize(-1, &w, &h);
    EXPECT_EQ(w, 0);
    EXPECT_EQ(h, 0);
    pool->GetTextureSize(99, &w, &h);
    EXPECT_EQ(w, 0);
}

TEST_F(TextureManager, AdoptedTexturesKeepTheGivenSize)
{
    IDirect3DTexture9* texture = nullptr;
    ASSERT_EQ(
        DXUTGetD3DDevice()->CreateTexture(16, 16, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture, nullptr),
        D3D_OK);
    // The 16 x 16 texture is adopted as it is, and ignored.png is never written. The given sizes
    // 12.9 and 7.2 are truncated to 12 and 7.
    const int id = pool->LoadTexture("adopted", nullptr, 1.0f, texture, 1, "ignored.png", 12.9f, 7.2f, 1);
    ASSERT_EQ(id, 0);
    int w = 0, h = 0;
    pool->GetTextureSize(id, &w, &h);
    EXPECT_EQ(w, 12);
    EXPECT_EQ(h, 7);
}

TEST_F(TextureManager, AMissingFileFailsAndLogsDirectoryNameAndError)
{
    EXPECT_EQ(Load("no-such-file.png"), -1);
    EXPECT_EQ(pool->GetTableSize(), 0) << "the failed entry is not kept";
    const std::string log = EngineLog();
    // The log line is the file name, " : " and the D3DX error name, ending with a newline.
    EXPECT_NE(log.find("no-such-file.png : D3DXERR_INVALIDDATA\n"), std::string::npos) << log;
    // A null name fails with -1 just as a missing file does.
    EXPECT_EQ(pool->LoadTexture(nullptr, nullptr, 1.0f, nullptr, 1, nullptr, 0, 0, 1), -1);
}

TEST_F(TextureManager, ColourKeyMakesMatchingPixelsTransparentBlack)
{
    // Columns 0 and 1 are magenta, so they match the key. Columns 2 and 3 are green and stay as
    // loaded.
    WritePng("keyed.png", 4, 4, [](int x, int) { return x < 2 ? kMagenta : 0xFF00FF00u; });
    WriteSolidPng("zero.png", 2, 2);
    // zero.png takes id 0 so that the keyed load gets an id above 0, which ASSERT_GT checks.
    Load("zero.png");
    const D3DXCOLOR key(1.0f, 0.0f, 1.0f, 1.0f);
    const int keyed = Load("keyed.png", 1, &key);
    ASSERT_GT(keyed, 0);
    // The key (1, 0, 1, 1) is stored as the ARGB word 0xFFFF00FF.
    EXPECT_EQ(pool->GetEntry(keyed)->records[0]->colorKey, kMagenta);
    const std::vector<DWORD> pixels = TexturePixels(TextureOf(keyed));
    EXPECT_EQ(pixels[0], 0u);
    EXPECT_EQ(pixels[1], 0u);
    EXPECT_EQ(pixels[2], 0xFF00FF00u);
}

TEST_F(TextureManager, CreatedTexturesAreNamedBySizeAndShareTheirId)
{
    const std::vector<DWORD> first(4 * 2, 0xFF112233u), second(4 * 2, 0xFF445566u);
    // Each texture made from pixels is named by its size as "WxH". A 4 x 2 request therefore names
    // the entry "4x2", and the later 4 x 2 request finds that name.
    const int a = pool->CreateTextureFromPixels(first.data(), 4, 2);
    const int b = pool->CreateTextureFromPixels(first.data(), 3, 2);
    const int c = pool->CreateTextureFromPixels(second.data(), 4, 2);
    EXPECT_EQ(a, 0);
    EXPECT_EQ(b, 1);
    EXPECT_EQ(c, a) << "the second texture of a size gets the first one's id";
    EXPECT_STREQ(pool->GetEntry(b)->records[0]->name, L"3x2");
    int w = 0, h = 0;
    pool->GetTextureSize(b, &w, &h);
    EXPECT_EQ(w, 3);
    EXPECT_EQ(h, 2);

    // A null pixel pointer and a zero width both fail with -1.
    EXPECT_EQ(pool->CreateTextureFromPixels(nullptr, 4, 4), -1);
    EXPECT_EQ(pool->CreateTextureFromPixels(first.data(), 0, 4), -1);
}

TEST_F(TextureManager, LuminanceTexturesCopyOneBytePerPixel)
{
    // The 1 x 1 texture takes id 0 so the luminance texture gets id 1, which has an entry.
    pool->CreateTextureFromPixels(std::vector<DWORD>(1, 0).data(), 1, 1); // takes id 0
    // Exactly width * height bytes: anything more would read past the buffer.
    const std::vector<BYTE> bytes = {10, 20, 30, 40, 50, 60};
    const int id = pool->CreateLuminanceTexture(bytes.data(), 3, 2);
    ASSERT_EQ(id, 1);
    IDirect3DTexture9* texture = TextureOf(id);
    D3DSURFACE_DESC desc{};
    texture->GetLevelDesc(0, &desc);
    EXPECT_EQ(desc.Format, D3DFMT_L8);
    D3DLOCKED_RECT locked{};
    ASSERT_EQ(texture->LockRect(0, &locked, nullptr, D3DLOCK_READONLY), D3D_OK);
    // Bytes are read at y * Pitch + x because rows may be padded past the width of 3.
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            EXPECT_EQ(static_cast<const BYTE*>(locked.pBits)[y * locked.Pitch + x], bytes[y * 3 + x]);
    texture->UnlockRect(0);
    // The update fails with 2 because the texture holds one byte per texel.
    EXPECT_EQ(pool->UpdateTexturePixels(std::vector<DWORD>(6, 0).data(), id), 2)
        << "32-bit pixels never go into a one-byte texture";
}

TEST_F(TextureManager, UpdateTexturePixelsOverwritesAndRefusesNullPixels)
{
    const std::vector<DWORD> original(4, 0xFF0000FFu), update = {1u, 2u, 3u, 4u};
    // The 1 x 1 texture takes id 0, so the 2 x 2 one under test gets id 1.
    pool->CreateTextureFromPixels(original.data(), 1, 1);
    const int id = pool->CreateTextureFromPixels(original.data(), 2, 2);
    // Null pixels return 2, and the check after it confirms the texture is unchanged.
    EXPECT_EQ(pool->UpdateTexturePixels(nullptr, id), 2);
    EXPECT_EQ(TexturePixels(TextureOf(id)), original);
    EXPECT_EQ(pool->UpdateTexturePixels(update.data(), id), D3D_OK);
    EXPECT_EQ(TexturePixels(TextureOf(id)), update);
    // An unknown id returns the same code, 2, as null pixels.
    EXPECT_EQ(pool->UpdateTexturePixels(update.data(), 77), 2);
    // An area takes only its own texels from the full-size rows; an area
    // past the reported size is refused and writes nothing.
    const std::vector<DWORD> later = {5u, 6u, 7u, 8u};
    // The area is column 1, rows 0 and 1. Source rows are the full width of 2, so texels 1 and 3
    // take later[1] = 6 and later[3] = 8.
    EXPECT_EQ(pool->UpdateTexturePixelsIn(later.data(), id, RECT{1, 0, 2, 2}), D3D_OK);
    EXPECT_EQ(TexturePixels(TextureOf(id)), (std::vector<DWORD>{1u, 6u, 3u, 8u}));
    // The area is column 0 of row 1, so only index 2 changes, taking later[2] = 7.
    EXPECT_EQ(pool->UpdateTexturePixelsIn(later.data(), id, RECT{0, 1, 1, 2}), D3D_OK);
    EXPECT_EQ(TexturePixels(TextureOf(id)), (std::vector<DWORD>{1u, 6u, 7u, 8u}));
    // Each area is refused with 2. The first is 3 wide in a 2-wide texture, the second has zero
    // width and the third has a negative left edge.
    for (const RECT bad : {RECT{0, 0, 3, 1}, RECT{1, 1, 1, 2}, RECT{-1, 0, 1, 1}})
        EXPECT_EQ(pool->UpdateTexturePixelsIn(update.data(), id, bad), 2);
    // The contents match the previous check, so none of the refused areas wrote anything.
    EXPECT_EQ(TexturePixels(TextureOf(id)), (std::vector<DWORD>{1u, 6u, 7u, 8u}));
}

TEST_F(TextureManager, ReplaceColorTouchesOnlyExactMatches)
{
    const std::vector<DWORD> pixels = {kMagenta, 0x80FF00FFu, 0xFFFF00FEu, 0xFF00FF00u};
    pool->CreateTextureFromPixels(pixels.data(), 1, 1);
    const int id = pool->CreateTextureFromPixels(pixels.data(), 2, 2);
    // The arguments are the key's red, green, blue and alpha, then the replacement colour. Only
    // the first texel equals 0xFFFF00FF exactly and becomes 0. The second differs in alpha and the
    // third in blue by one step.
    EXPECT_EQ(pool->ReplaceColor(id, 1, 0, 1, 1, 0, 0, 0, 0), D3D_OK);
    EXPECT_EQ(TexturePixels(TextureOf(id)), (std::vector<DWORD>{0u, 0x80FF00FFu, 0xFFFF00FEu, 0xFF00FF00u}));
    // A key that is no multiple of 1/255 matches nothing.
    EXPECT_EQ(pool->ReplaceColor(id, 0.5f, 0.5f, 0.5f, 1, 1, 1, 1, 1), D3D_OK);
    EXPECT_EQ(TexturePixels(TextureOf(id))[3], 0xFF00FF00u);
    // ReplaceColor on an unknown id returns something other than D3D_OK.
    EXPECT_NE(pool->ReplaceColor(55, 1, 0, 1, 1, 0, 0, 0, 0), D3D_OK);
}

TEST_F(TextureManager, ReadImagePixelsReadsTheFileAsArgb)
{
    WriteSolidPng("zero.png", 2, 2);
    Load("zero.png");
    // Alpha is 0x80, red is x * 0x10, green is y * 0x20 and blue is 7. Pixel (2, 1), buffer[5], is
    // 0x80202007.
    WritePng("pixels.png", 3, 2,
             [](int x, int y)
             { return static_cast<DWORD>(0x80000000u | (x * 0x10) << 16 | (y * 0x20) << 8 | 7); });
    const int id = Load("pixels.png");
    // The buffer is prefilled with a value no pixel has, so any word left unwritten would show.
    std::vector<DWORD> buffer(6, 0xDEADBEEFu);
    int w = 0, h = 0;
    pool->ReadImagePixels(buffer.data(), id, &w, &h);
    EXPECT_EQ(w, 3);
    EXPECT_EQ(h, 2);
    EXPECT_EQ(buffer[0], 0x80000007u);
    EXPECT_EQ(buffer[5], 0x80202007u);

    // Id 0 has no entry; a texture made from pixels has no file.
    pool->ReadImagePixels(buffer.data(), 0, &w, &h);
    EXPECT_EQ(w, 0);
    const int made = pool->CreateTextureFromPixels(buffer.data(), 1, 1);
    // A texture made from pixels has no file to read, so the width stays 0 and the image load
    // error is logged.
    pool->ReadImagePixels(buffer.data(), made, &w, &h);
    EXPECT_EQ(w, 0);
    EXPECT_NE(EngineLog().find("Corona PNG load error"), std::string::npos);
}

TEST_F(TextureManager, ReloadTextureKeepsTheId)
{
    for (const char* name : {"r0.png", "r1.png", "r2.png", "r1b.png"})
        WriteSolidPng(name, 4, 4);
    Load("r0.png");
    const int id = Load("r1.png");
    Load("r2.png");
    // Reloading keeps id 1 and replaces record 0's name with the new file name.
    EXPECT_EQ(pool->ReloadTexture(id, L"r1b.png", 1.0f, nullptr, 1, nullptr, 0, 0), id);
    EXPECT_STREQ(pool->GetEntry(id)->records[0]->name, L"r1b.png");
    // An invalid id returns -1.
    EXPECT_EQ(pool->ReloadTexture(-1, L"r1b.png", 1.0f, nullptr, 1, nullptr, 0, 0), -1);
}

TEST_F(TextureManager, LifecycleLinesAreLogged)
{
    // The creation line is written when the shared manager is created, so any test can check for
    // it.
    EXPECT_NE(EngineLog().find("TextureManager created\n"), std::string::npos);
}
} // namespace
