// The sprite manager drawing through the real device, read back pixel by
// pixel: coverage, depth order, texture ids, limits, lines and palettes.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "gfx/services/camfree.h"
#include "servicesdevice.h"

namespace
{
using zet_test::ColourNear;
using zet_test::kServicesHeight;
using zet_test::kServicesWidth;

constexpr DWORD kBlack = 0x000000u;
constexpr DWORD kRed = 0xFF0000u;
constexpr DWORD kGreen = 0x00FF00u;
constexpr DWORD kBlue = 0x0000FFu;

const D3DXCOLOR kRedColour(1, 0, 0, 1), kGreenColour(0, 1, 0, 1), kBlueColour(0, 0, 1, 1);

class SpriteManager : public ::testing::Test
{
protected:
    void SetUp() override
    {
        textures->ReleaseAllTextures();
        // Id 0 goes to a texture that must never show.
        const std::vector<DWORD> yellow(4, 0xFFFFFF00u), white(4, 0xFFFFFFFFu);
        ASSERT_EQ(textures->CreateTextureFromPixels(yellow.data(), 2, 1), 0);
        whiteId = textures->CreateTextureFromPixels(white.data(), 2, 2);
        ASSERT_EQ(whiteId, 1);
        sprites->Flush(); // nothing left over from an earlier test
    }
    void TearDown() override { textures->ReleaseAllTextures(); }

    // Clears, lets draw() queue or draw, flushes the batch and reads the frame.
    template <class Draw> void Frame(Draw draw)
    {
        IDirect3DDevice9* device = DXUTGetD3DDevice();
        ASSERT_EQ(device->BeginScene(), D3D_OK);
        device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000u, 1.0f, 0);
        draw();
        EXPECT_TRUE(sprites->ValidateDepthOrder());
        EXPECT_EQ(sprites->Flush(), 0);
        device->EndScene();
        pixels = zet_test::ReadFrame();
        ASSERT_EQ(pixels.size(), static_cast<std::size_t>(kServicesWidth) * kServicesHeight);
    }
    DWORD At(int x, int y) const { return pixels[static_cast<std::size_t>(y) * kServicesWidth + x]; }
    bool Lit(int x, int y) const { return At(x, y) != kBlack; }
    // Some pixel within one pixel of (x, y) is lit: lines may land either
    // side of an exact pixel centre.
    bool LitNear(int x, int y) const
    {
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                if (Lit(x + dx, y + dy))
                    return true;
        return false;
    }

    CZetTexturePool* textures = GetTexturePoolInstance();
    CZetSpriteManager* sprites = GetSpriteManagerInstance();
    int whiteId = -1;
    std::vector<DWORD> pixels;
};

TEST_F(SpriteManager, A32By16SpriteAt10And20CoversExactlyItsPixels)
{
    // Pixel centres lie on whole coordinates. At (10, 20) the edges are at
    // x 9.5 and 42, y 19.5 and 36: centres 10..41 and 20..35. A position a
    // little past the whole numbers shows the half-pixel shift of the left
    // and top edges (9.8 still takes centre 10) and the unshifted right and
    // bottom edges (42.3 takes 42).
    struct Case
    {
        float x, y;
        int left, right, top, bottom;
    };
    for (const Case& c : {Case{10, 20, 10, 41, 20, 35}, Case{10.3f, 20.3f, 10, 42, 20, 36}})
    {
        Frame([&] { sprites->AddSprite(whiteId, ZetVector(c.x, c.y, 0), 32, 16, &kRedColour, 0); });
        for (int y = 18; y <= 38; ++y)
            for (int x = 8; x <= 44; ++x)
            {
                const bool inside = x >= c.left && x <= c.right && y >= c.top && y <= c.bottom;
                EXPECT_EQ(At(x, y), inside ? kRed : kBlack)
                    << "sprite at " << c.x << " pixel " << x << ", " << y;
            }
    }
}

TEST_F(SpriteManager, TheDeeperSpriteIsDrawnFirst)
{
    // Half transparent through the texture's alpha, which counts whatever
    // the device's alpha operation is.
    const std::vector<DWORD> halfWhite(16, 0x80FFFFFFu);
    const int halfId = textures->CreateTextureFromPixels(halfWhite.data(), 4, 4);
    // Queued front first: drawn the wrong way round, the depth test would
    // throw the red sprite away and leave only half green over black.
    Frame(
        [&]
        {
            sprites->AddSprite(halfId, ZetVector(0, 0, 5), 8, 8, &kGreenColour, 0);
            sprites->AddSprite(whiteId, ZetVector(0, 0, 10), 8, 8, &kRedColour, 0);
        });
    EXPECT_TRUE(ColourNear(At(4, 4), 0x7F8000u, 3)) << std::hex << At(4, 4);
}

TEST_F(SpriteManager, EqualDepthsAreDrawnInReverseQueueOrder)
{
    Frame(
        [&]
        {
            sprites->AddSprite(whiteId, ZetVector(0, 0, 7), 8, 8, &kRedColour, 0);
            sprites->AddSprite(whiteId, ZetVector(0, 0, 7), 8, 8, &kGreenColour, 0);
            sprites->AddSprite(whiteId, ZetVector(0, 0, 7), 8, 8, &kBlueColour, 0);
            // A sprite in front and one behind do not disturb the run.
            sprites->AddSprite(whiteId, ZetVector(20, 0, 1), 4, 4, nullptr, 0);
            sprites->AddSprite(whiteId, ZetVector(30, 0, 9), 4, 4, nullptr, 0);
        });
    EXPECT_EQ(At(4, 4), kRed) << "the first queued is drawn last, on top";
    EXPECT_EQ(At(21, 1), 0xFFFFFFu) << "a null colour is opaque white";
    EXPECT_EQ(sprites->GetSpriteCount(), 5);
}

TEST_F(SpriteManager, OverlappingSpritesBlendInDrawOrder)
{
    // Half-transparent sprites overlapping one another, most at one depth,
    // of two textures and two filter modes, with one that is not drawn in
    // their midst, one behind and one in front. Each blend shows which of
    // two overlapping sprites came last, so every pixel is compared with the
    // sprites blended one by one in the documented order: deepest first,
    // equal depths in reverse queue order.
    // Textures are named by their size: two sizes make two textures.
    const std::vector<DWORD> half(16, 0x80FFFFFFu), most(9, 0xC0FFFFFFu);
    const int halfId = textures->CreateTextureFromPixels(half.data(), 4, 4);
    const int mostId = textures->CreateTextureFromPixels(most.data(), 3, 3);
    ASSERT_NE(halfId, mostId);
    struct Queued
    {
        int id;
        int x, y;
        float depth;
        DWORD colour; // 0x00RRGGBB, opaque
        int mode;
    };
    const Queued queued[] = {
        {halfId, 0, 0, 7, kRed, 0},  {halfId, 4, 2, 7, kGreen, 0}, {halfId, 8, 4, 7, kBlue, 0},
        {mostId, 12, 6, 7, kRed, 0}, {mostId, 10, 2, 7, kGreen, 0}, {99, 6, 0, 7, kRed, 0},
        {halfId, 2, 6, 7, kBlue, 1}, {halfId, 5, 5, 9, kGreen, 0}, {mostId, 3, 3, 3, kRed, 0},
        {halfId, 14, 0, 7, kGreen, 0}, {halfId, 16, 8, 7, kRed, 0}, {mostId, 1, 9, 7, kGreen, 2},
    };
    constexpr int kSize = 8;
    Frame(
        [&]
        {
            for (const Queued& q : queued)
            {
                const D3DXCOLOR colour(static_cast<float>((q.colour >> 16) & 0xFF) / 255.0f,
                                       static_cast<float>((q.colour >> 8) & 0xFF) / 255.0f,
                                       static_cast<float>(q.colour & 0xFF) / 255.0f, 1.0f);
                sprites->AddSprite(q.id, ZetVector(static_cast<float>(q.x), static_cast<float>(q.y), q.depth),
                                   kSize, kSize, &colour, q.mode);
            }
        });

    std::vector<const Queued*> order;
    for (const Queued& q : queued)
        if (q.id == halfId || q.id == mostId)
            order.push_back(&q);
    std::stable_sort(order.begin(), order.end(),
                     [](const Queued* a, const Queued* b) { return a->depth > b->depth; });
    // Equal depths: the last queued first. A stable sort keeps queue order
    // among equals, so reverse each run of one depth.
    for (auto first = order.begin(); first != order.end();)
    {
        auto last = std::find_if(first, order.end(), [&](const Queued* q) { return q->depth != (*first)->depth; });
        std::reverse(first, last);
        first = last;
    }
    for (int y = 0; y < 24; ++y)
        for (int x = 0; x < 32; ++x)
        {
            int channel[3] = {0, 0, 0};
            for (const Queued* q : order)
            {
                if (x < q->x || x >= q->x + kSize || y < q->y || y >= q->y + kSize)
                    continue;
                const int alpha = q->id == halfId ? 0x80 : 0xC0;
                for (int c = 0; c < 3; ++c)
                {
                    const int source = static_cast<int>((q->colour >> (16 - 8 * c)) & 0xFF);
                    channel[c] = (source * alpha + channel[c] * (255 - alpha) + 127) / 255;
                }
            }
            const DWORD expected = static_cast<DWORD>(channel[0] << 16 | channel[1] << 8 | channel[2]);
            ASSERT_TRUE(ColourNear(At(x, y), expected, 4))
                << "pixel " << x << ", " << y << ": " << std::hex << At(x, y) << " expected " << expected;
        }
}

TEST_F(SpriteManager, SpritesWithoutATextureEntryAreNotDrawn)
{
    Frame(
        [&]
        {
            sprites->AddSprite(0, ZetVector(0, 0, 0), 8, 8, &kRedColour, 0);
            sprites->AddSprite(99, ZetVector(10, 0, 0), 8, 8, &kRedColour, 0);
            sprites->AddSprite(-1, ZetVector(20, 0, 0), 8, 8, &kRedColour, 0);
            sprites->AddSprite(whiteId, ZetVector(30, 0, 0), 8, 8, &kRedColour, 0);
        });
    EXPECT_EQ(At(4, 4), kBlack);
    EXPECT_EQ(At(14, 4), kBlack);
    EXPECT_EQ(At(24, 4), kBlack);
    EXPECT_EQ(At(34, 4), kRed);
    EXPECT_EQ(sprites->GetSpriteCount(), 4) << "counted though not drawn";
}

TEST_F(SpriteManager, TextureSizeScaledAndTiledSprites)
{
    Frame(
        [&]
        {
            sprites->AddSpriteTextureSize(whiteId, ZetVector(1, 1, 0), &kRedColour, 0); // 2 x 2
            const float sx = 3.0f, sy = 2.0f;
            sprites->AddSpriteScaled(whiteId, ZetVector(10, 1, 0), &sx, &sy, &kGreenColour, 0); // 6 x 4
            const int w = 5, h = 3;
            sprites->AddSpriteTiled(whiteId, ZetVector(20, 1, 0), &w, &h, 0, &kBlueColour, 0);
        });
    EXPECT_EQ(At(2, 2), kRed);
    EXPECT_EQ(At(3, 2), kBlack);
    EXPECT_EQ(At(15, 4), kGreen);
    EXPECT_EQ(At(16, 4), kBlack);
    EXPECT_EQ(At(15, 5), kBlack);
    EXPECT_EQ(At(24, 3), kBlue);
    EXPECT_EQ(At(25, 3), kBlack);
}

TEST_F(SpriteManager, TiledSpritesRepeatWholeTexturesAndQuadsTakeTheirCorners)
{
    const std::vector<DWORD> stripes = {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu};
    const int stripesId = textures->CreateTextureFromPixels(stripes.data(), 3, 1);
    Frame(
        [&]
        {
            const int six = 6, two = 2, one = 1;
            sprites->AddSpriteTiled(stripesId, ZetVector(20, 1, 0), &six, &one, 0, nullptr, 0);
            // Narrower than the texture: no whole repeat, u stays 0.
            sprites->AddSpriteTiled(stripesId, ZetVector(20, 5, 0), &two, &one, 0, nullptr, 0);
            sprites->AddSpriteQuad(whiteId, ZetVector(10, 10, 0), ZetVector(20, 10, 0), ZetVector(20, 20, 0),
                                   ZetVector(10, 20, 0), &kBlueColour, 0);
        });
    const DWORD row[6] = {kRed, kGreen, kBlue, kRed, kGreen, kBlue};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(At(20 + i, 1), row[i]) << "column " << 20 + i;
    EXPECT_EQ(At(20, 5), kRed);
    EXPECT_EQ(At(21, 5), kRed);
    EXPECT_EQ(At(10, 10), kBlue);
    EXPECT_EQ(At(19, 19), kBlue);
    EXPECT_EQ(At(20, 15), kBlack);
    EXPECT_EQ(At(15, 20), kBlack);
    EXPECT_EQ(At(9, 15), kBlack);
}

// A region of a picture shows exactly the pixels the whole picture shows
// there, at the same scale: a picture drawn in parts looks as drawn whole.
// Every texel has its own colour; the point filter doubles its width.
TEST_F(SpriteManager, ARegionShowsThePixelsOfTheWholePictureThere)
{
    constexpr int kW = 30, kH = 15;
    std::vector<DWORD> picture(static_cast<std::size_t>(kW * kH));
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x)
            picture[static_cast<std::size_t>(y * kW + x)] = 0xFF000000u | (x * 8u) << 16 | (y * 16u) << 8 | 0x40u;
    const int pictureId = textures->CreateTextureFromPixels(picture.data(), kW, kH);
    ASSERT_GE(pictureId, 0);
    Frame([&] { sprites->AddSprite(pictureId, ZetVector(4, 40, 0), 2 * kW, kH, nullptr, 1); });
    const std::vector<DWORD> whole = pixels;
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < 2 * kW; ++x)
            ASSERT_EQ(whole[static_cast<std::size_t>(40 + y) * kServicesWidth + 4 + x],
                      picture[static_cast<std::size_t>(y * kW + x / 2)] & 0xFFFFFFu)
                << x << ", " << y;

    const RECT parts[] = {{7, 3, 19, 11}, {0, 0, 1, 1}, {29, 0, 30, kH}, {0, 14, kW, 15}};
    for (const RECT& part : parts)
    {
        const int width = 2 * (part.right - part.left), height = part.bottom - part.top;
        Frame(
            [&]
            {
                sprites->AddSpriteRegion(pictureId, ZetVector(4.0f + 2 * part.left, 40.0f + part.top, 0), width,
                                         height, &part, nullptr, 1);
                const RECT empty{5, 5, 5, 9};
                sprites->AddSpriteRegion(pictureId, ZetVector(50, 2, 0), 10, 10, &empty, nullptr, 1);
                sprites->AddSpriteRegion(pictureId, ZetVector(50, 2, 0), 10, 10, nullptr, nullptr, 1);
            });
        for (int y = 36; y < 60; ++y)
            for (int x = 0; x < static_cast<int>(kServicesWidth); ++x)
            {
                const bool inside = x >= 4 + 2 * part.left && x < 4 + 2 * part.right && y >= 40 + part.top &&
                                    y < 40 + part.bottom;
                const std::size_t i = static_cast<std::size_t>(y) * kServicesWidth + x;
                ASSERT_EQ(pixels[i], inside ? whole[i] : kBlack) << "part at " << part.left << ", " << part.top
                                                                 << " pixel " << x << ", " << y;
            }
        EXPECT_EQ(At(54, 4), kBlack);
    }
}

TEST_F(SpriteManager, FilterModesSetTheSamplerStates)
{
    struct Case
    {
        int mode;
        bool world;
        DWORD minFilter, magFilter, mipFilter;
    };
    const Case cases[] = {{2, false, 2, 2, 2},
                          {3, false, 3, 3, 2},
                          {0, false, 1, 1, 0},
                          {3, true, 3, 2, 2},
                          {1, false, 1, 1, 1}};
    IDirect3DDevice9* device = DXUTGetD3DDevice();
    const ZetVector at(0, 0, 1);
    for (const Case& c : cases)
    {
        Frame(
            [&]
            {
                if (c.world)
                    sprites->AddWorldSprite(whiteId, &at, 1, 1, nullptr, c.mode);
                else
                    sprites->AddSprite(whiteId, ZetVector(0, 0, 0), 1, 1, nullptr, c.mode);
            });
        DWORD minFilter = 99, magFilter = 99, mipFilter = 99;
        device->GetSamplerState(0, D3DSAMP_MINFILTER, &minFilter);
        device->GetSamplerState(0, D3DSAMP_MAGFILTER, &magFilter);
        device->GetSamplerState(0, D3DSAMP_MIPFILTER, &mipFilter);
        EXPECT_EQ(minFilter, c.minFilter) << "mode " << c.mode << (c.world ? " world" : " screen");
        EXPECT_EQ(magFilter, c.magFilter) << "mode " << c.mode << (c.world ? " world" : " screen");
        EXPECT_EQ(mipFilter, c.mipFilter) << "mode " << c.mode << (c.world ? " world" : " screen");
    }
    Frame([&] { sprites->AddSprite(whiteId, ZetVector(0, 0, 0), 1, 1, nullptr, 0); }); // back to point
}

TEST_F(SpriteManager, WorldSpritesOfWidthZeroTakeTheTextureSize)
{
    // A new camera looks straight down z: no rotation for the sprites to undo.
    GetFreeCamera()->UpdateView(0.0f);
    IDirect3DDevice9* device = DXUTGetD3DDevice();
    D3DXMATRIX projection, identity;
    D3DXMatrixOrthoOffCenterLH(&projection, 0, static_cast<float>(kServicesWidth),
                               static_cast<float>(kServicesHeight), 0, 0, 5000);
    D3DXMatrixIdentity(&identity);
    device->SetTransform(D3DTS_PROJECTION, &projection);
    device->SetTransform(D3DTS_VIEW, &identity);
    device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    device->SetRenderState(D3DRS_LIGHTING, FALSE);
    const std::vector<DWORD> block(12 * 6, 0xFFFFFFFFu);
    const int bigId = textures->CreateTextureFromPixels(block.data(), 12, 6);
    const ZetVector at(10, 20, 1);
    Frame([&] { sprites->AddWorldSprite(bigId, &at, 0, 99, &kGreenColour, 0); });
    EXPECT_EQ(At(10, 20), kGreen);
    EXPECT_EQ(At(21, 25), kGreen);
    EXPECT_EQ(At(22, 25), kBlack);
    EXPECT_EQ(At(21, 26), kBlack);
    EXPECT_EQ(At(9, 20), kBlack);
}

// A camera that only hands out a view matrix, or none.
class FixedViewCamera final : public IZetCamController
{
public:
    explicit FixedViewCamera(D3DXMATRIX* view) : m_view(view) {}
    HRESULT UpdateView(float) override { return 0; }
    void Move(ZetVector) override {}
    void SetPosition(ZetVector) override {}
    void Turn(float, float) override {}
    void TurnAndAdvance(float, float, float) override {}
    ZetVector GetPosition() override { return ZetVector(); }
    ZetVector GetLookAt() override { return ZetVector(); }
    float GetSpeed() override { return 0.0f; }
    D3DXMATRIX* GetViewMatrix() override { return m_view; }

private:
    D3DXMATRIX* m_view;
};

TEST_F(SpriteManager, WorldSpritesFaceTheHandedInCameraElseTheViewInitWasGiven)
{
    // The device looks through a view turned half round z and shifted by
    // (32, 32). A sprite turned by that view's inverse rotation lands
    // shifted only, at (41.5..54, 51.5..58); an unturned one lands turned,
    // at (10..22.5, 6..12.5).
    IDirect3DDevice9* device = DXUTGetD3DDevice();
    D3DXMATRIX projection, view, shift;
    D3DXMatrixOrthoOffCenterLH(&projection, 0, static_cast<float>(kServicesWidth),
                               static_cast<float>(kServicesHeight), 0, 0, 5000);
    D3DXMatrixRotationZ(&view, D3DX_PI);
    D3DXMatrixTranslation(&shift, 32, 32, 0);
    view *= shift;
    device->SetTransform(D3DTS_PROJECTION, &projection);
    device->SetTransform(D3DTS_VIEW, &view);
    device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    device->SetRenderState(D3DRS_LIGHTING, FALSE);
    const ZetVector at(10, 20, 1);
    const auto drawWorldSprite = [&] { sprites->AddWorldSprite(whiteId, &at, 12, 6, &kGreenColour, 0); };

    FixedViewCamera camera(&view), blind(nullptr);
    struct Case
    {
        const char* what;
        IZetCamController* camera;
        const D3DXMATRIX* initView;
        bool turned;
    };
    for (const Case& c :
         {Case{"camera", &camera, nullptr, true}, Case{"Init's view", nullptr, &view, true},
          Case{"camera without a matrix", &blind, &view, true}, Case{"neither", &blind, nullptr, false}})
    {
        sprites->SetCamera(c.camera);
        sprites->Init(device, nullptr, c.initView);
        Frame(drawWorldSprite);
        EXPECT_EQ(At(48, 55), c.turned ? kGreen : kBlack) << c.what;
        EXPECT_EQ(At(16, 9), c.turned ? kBlack : kGreen) << c.what;
    }
    sprites->SetCamera(GetFreeCamera());
    sprites->Init(device, nullptr, nullptr);
    D3DXMatrixIdentity(&view);
    device->SetTransform(D3DTS_VIEW, &view);
}

TEST_F(SpriteManager, SizesAndTexturesComeFromThePoolItWasHanded)
{
    // A pool of its own whose id 1 is a red 5 x 3 texture, where the
    // process's pool has a white 2 x 2 one.
    CZetTexturePool own;
    own.SetDevice(DXUTGetD3DDevice());
    const std::vector<DWORD> red(15, 0xFFFF0000u), dummy(1, 0xFFFFFFFFu);
    ASSERT_EQ(own.CreateTextureFromPixels(dummy.data(), 1, 1), 0);
    ASSERT_EQ(own.CreateTextureFromPixels(red.data(), 5, 3), 1);
    sprites->SetTexturePool(&own);
    Frame([&] { sprites->AddSpriteTextureSize(1, ZetVector(10, 10, 0), nullptr, 0); });
    EXPECT_EQ(At(14, 12), kRed);
    EXPECT_EQ(At(15, 12), kBlack);
    EXPECT_EQ(At(14, 13), kBlack);

    // Without a pool no id has a texture: nothing is drawn.
    sprites->SetTexturePool(nullptr);
    Frame([&] { sprites->AddSprite(whiteId, ZetVector(10, 10, 0), 4, 4, nullptr, 0); });
    EXPECT_EQ(At(11, 11), kBlack);
    sprites->SetTexturePool(textures);
}

TEST_F(SpriteManager, WithoutADeviceNothingIsDrawnAndPalettesAreRefused)
{
    sprites->Init(nullptr, nullptr, nullptr);
    Frame(
        [&]
        {
            const int points[4] = {0, 0, 63, 63};
            sprites->RenderLine(points, 2, 1, 1, 1, 1, 0);
        });
    for (DWORD p : pixels)
        ASSERT_EQ(p, kBlack);
    const std::vector<DWORD> entries(256, 0xFFFFFFFFu);
    EXPECT_EQ(sprites->SetPalette(1, entries.data()), D3DERR_INVALIDCALL);
    EXPECT_EQ(sprites->SetCurrentPalette(1), D3DERR_INVALIDCALL);
    sprites->Init(DXUTGetD3DDevice(), nullptr, nullptr);
}

TEST_F(SpriteManager, TheFiveThousandFirstSpriteOfABatchIsDroppedAndLogged)
{
    const std::string marker = "SpriteMan: Vertexlimit \xC3\xBC"
                               "berschritten\n"; // the log is UTF-8
    const auto before = zet_test::EngineLog().find(marker);
    EXPECT_EQ(before, std::string::npos);
    const ZetVector world(0, 0, 1);
    for (int i = 0; i < CZetSpriteBatch::kMaxRecords; ++i)
    {
        sprites->AddSprite(whiteId, ZetVector(1, 1, static_cast<float>(i % 7)), 1, 1, nullptr, 0);
        sprites->AddWorldSprite(whiteId, &world, 1, 1, nullptr, 0);
    }
    EXPECT_EQ(zet_test::EngineLog().find(marker), std::string::npos);
    EXPECT_TRUE(sprites->ValidateDepthOrder());
    sprites->AddSprite(whiteId, ZetVector(1, 1, 0), 1, 1, nullptr, 0);
    EXPECT_EQ(sprites->GetQueuedScreenCount(), 5000);
    EXPECT_NE(zet_test::EngineLog().find(marker), std::string::npos);
    sprites->AddWorldSprite(whiteId, &world, 1, 1, nullptr, 0);
    EXPECT_EQ(sprites->GetQueuedWorldCount(), 5000);

    Frame([] {});
    EXPECT_EQ(sprites->GetSpriteCount(), 5000);
    EXPECT_EQ(sprites->GetQueuedScreenCount(), 0);
    EXPECT_EQ(sprites->GetQueuedWorldCount(), 0);
    Frame([&] { sprites->AddSprite(whiteId, ZetVector(1, 1, 0), 1, 1, nullptr, 0); });
    EXPECT_EQ(sprites->GetSpriteCount(), 1) << "a new frame has room again";
}

TEST_F(SpriteManager, LinesRectangleOutlinePixelAndCircle)
{
    Frame(
        [&]
        {
            const int points[6] = {4, 4, 28, 4, 28, 12};
            sprites->RenderLine(points, 3, 1, 0, 0, 1, 0);
            sprites->DrawRectangle(ZetVector(36.7f, 4.2f, 0), 20, 10, &kGreenColour, false);
            sprites->DrawRectangle(ZetVector(36.9f, 30.2f, 0), 20, 10, &kGreenColour, true);
            sprites->DrawPixel(ZetVector(2.9f, 60.5f, 0), 0, 0, 1, 1);
            sprites->DrawCircle(ZetVector(16, 40, 0), 10, 1, 1, 1, 1, 33);
        });
    // The strip: along y = 4, then down x = 28.
    EXPECT_TRUE(LitNear(16, 4));
    EXPECT_TRUE(LitNear(28, 8));
    EXPECT_FALSE(Lit(16, 8));
    // Outline from (36, 4) to (56, 14), interior untouched.
    EXPECT_TRUE(LitNear(46, 4));
    EXPECT_TRUE(LitNear(46, 14));
    EXPECT_TRUE(LitNear(36, 9));
    EXPECT_TRUE(LitNear(56, 9));
    EXPECT_FALSE(Lit(46, 9));
    // Filled from the truncated corner (36, 30) to (56, 40): exactly its pixels.
    EXPECT_EQ(At(46, 35), kGreen);
    EXPECT_EQ(At(36, 30), kGreen);
    EXPECT_EQ(At(55, 39), kGreen);
    EXPECT_EQ(At(35, 35), kBlack);
    EXPECT_EQ(At(56, 35), kBlack);
    EXPECT_EQ(At(46, 40), kBlack);
    // The pixel at the truncated position.
    EXPECT_TRUE(LitNear(2, 60));
    // The circle starts at (x, y + radius) and passes the four extremes.
    EXPECT_TRUE(LitNear(16, 50));
    EXPECT_TRUE(LitNear(26, 40));
    EXPECT_TRUE(LitNear(16, 30));
    EXPECT_TRUE(LitNear(6, 40));
    EXPECT_FALSE(Lit(16, 40));
    EXPECT_FALSE(Lit(20, 44));
}

TEST_F(SpriteManager, DegenerateLinesAndCirclesDrawNothing)
{
    Frame(
        [&]
        {
            const int point[2] = {5, 5};
            sprites->RenderLine(point, 1, 1, 1, 1, 1, 0);
            sprites->RenderLine(nullptr, 4, 1, 1, 1, 1, 0);
            sprites->RenderLine(point, 0, 1, 1, 1, 1, 0);
            sprites->DrawCircle(ZetVector(30, 30, 0), 5, 1, 1, 1, 1, 1);
            sprites->DrawCircle(ZetVector(30, 30, 0), 5, 1, 1, 1, 1, 0);
        });
    for (DWORD p : pixels)
        ASSERT_EQ(p, kBlack);
}

TEST_F(SpriteManager, PalettesReachTheDevice)
{
    std::vector<DWORD> entries(256);
    for (int i = 0; i < 256; ++i)
        entries[i] = static_cast<DWORD>(i) << 24 | 0x00102030u;
    EXPECT_EQ(sprites->SetPalette(3, entries.data()), D3D_OK);
    PALETTEENTRY back[256];
    ASSERT_EQ(DXUTGetD3DDevice()->GetPaletteEntries(3, back), D3D_OK);
    EXPECT_EQ(back[200].peRed, 0x10);
    EXPECT_EQ(back[200].peGreen, 0x20);
    EXPECT_EQ(back[200].peBlue, 0x30);
    EXPECT_EQ(back[200].peFlags, 200);
    EXPECT_EQ(sprites->SetCurrentPalette(3), D3D_OK);
    EXPECT_EQ(sprites->SetCurrentPalette(3), 0);
    UINT current = 0;
    DXUTGetD3DDevice()->GetCurrentTexturePalette(&current);
    EXPECT_EQ(current, 3u);
    EXPECT_NE(sprites->SetPalette(3, nullptr), D3D_OK);
}
} // namespace
