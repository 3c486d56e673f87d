// Drawing units: the animation step for looping, one-shot and backward
// paths, layer visibility, the sprite batch, colour keys and the hit test,
// checked on the queue and on pixels read back from a headless device.
#include <gtest/gtest.h>

#include <cwchar>
#include <string>

#include "unitbuilder.h"

namespace
{
using namespace zet_test;

// Opaque red, green and blue in the A8R8G8B8 layout that AddColourFrame fills its textures with.
constexpr DWORD kRed = 0xFFFF0000, kGreen = 0xFF00FF00, kBlue = 0xFF0000FF;

// The texture ids the instance shows over renders spaced by elapsed.
std::vector<int> ShownTextures(UnitWorld& world, const SSimpleUnit& unit, float elapsed, int renders)
{
    std::vector<int> shown;
    CSprite& sprite = *GetUnitSprite();
    for (int i = 0; i < renders; ++i)
    {
        // Each call advances the instance's animation by elapsed seconds before queuing what it
        // shows.
        world->RenderInstance(unit.instance, elapsed);
        // Only the first queued sprite is read, and -100 marks a render that queued nothing; Flush
        // empties the shared batch so the next render is read from count 0 again.
        shown.push_back(sprite.GetCount() > 0 ? sprite.Queued(0).textureId : -100);
        sprite.Flush();
    }
    return shown;
}

std::vector<int> Indices(const SSimpleUnit& unit, std::initializer_list<int> frames)
{
    std::vector<int> ids;
    for (int f : frames)
        ids.push_back(f < 0 ? -100 : unit.textures[static_cast<std::size_t>(f)]);
    return ids;
}

TEST(UnitAnimation, LoopOneShotAndBackward)
{
    // With a frame time of 0.5 and renders 0.25 apart, each frame after the first render holds for
    // two renders. Mode 0 with loop 1 wraps from frame 2 back to frame 0, and with loop 0 it stays
    // on frame 2. Mode 1 shows frame 0 once and then draws nothing. Mode 2 shows frame 0 on every
    // render.
    struct
    {
        int playMode;
        int loop;
        std::initializer_list<int> frames; // -1: nothing drawn
    } const cases[] = {
        {0, 1, {0, 1, 1, 2, 2, 0, 0, 1}},
        {0, 0, {0, 1, 1, 2, 2, 2, 2, 2}},
        {1, 1, {0, -1, -1, -1}},
        {2, 1, {0, 0, 0, 0}},
    };
    for (const auto& c : cases)
    {
        UnitWorld world;
        // Three 4 x 4 frames in red, green and blue, each lasting 0.5 seconds, played with this
        // case's mode and loop.
        const SSimpleUnit unit = MakeSimpleUnit(*world, {kRed, kGreen, kBlue}, 4, 4, 0.5f, c.playMode, c.loop);
        EXPECT_EQ(ShownTextures(world, unit, 0.25f, static_cast<int>(c.frames.size())), Indices(unit, c.frames))
            << "play mode " << c.playMode << " loop " << c.loop;
    }
}

TEST(UnitAnimation, InvisibleLayerAndDrawRequest)
{
    UnitWorld world;
    SSimpleUnit unit = MakeSimpleUnit(*world, {kRed}, 4, 4, 0.5f, 0, 1);
    // Hiding the layer does not stop the render pass from using up the instance's draw request.
    world->SetLayerVisible(&unit.prototype, &unit.layer, 0);
    world->RenderAll(0.1f);
    EXPECT_EQ(GetUnitSprite()->GetCount(), 0);
    // The request was used up by that pass, though nothing showed.
    EXPECT_FALSE(world->GetInstanceDrawRequest(&unit.instance));
    world->SetLayerVisible(&unit.prototype, &unit.layer, 1);
    world->RenderAll(0.1f);
    // The layer is visible again, but no new request was made, so nothing is queued.
    EXPECT_EQ(GetUnitSprite()->GetCount(), 0);
    world->SetInstanceDrawRequest(&unit.instance, true);
    world->RenderAll(0.1f);
    // Only a renewed request brings the sprite back.
    EXPECT_EQ(GetUnitSprite()->GetCount(), 1);
    // The sprite batch is shared by every test, so it is emptied before the next one.
    GetUnitSprite()->Flush();
}

TEST(UnitDrawing, FrameIsDrawnCentredOnThePositionMinusTheViewOffset)
{
    UnitWorld world;
    SSimpleUnit unit = MakeSimpleUnit(*world, {kRed}, 8, 4, 1.0f, 0, 1);
    const CVector3D position(30, 30, 0);
    world->SetInstancePosition(&unit.instance, &position);
    // The sprite's corner is the position minus the view offset minus the centre: x 30 - 10 - 4 =
    // 16 and y 30 - 0 - 2 = 28.
    world->SetViewOffset(10, 0);
    const std::vector<DWORD> frame = DrawFrame([&] { world->RenderInstance(unit.instance, 0.0f); });
    // Centre (4, 2): the 8 x 4 box covers x 16..23, y 28..31.
    EXPECT_TRUE(ColourNear(PixelAt(frame, 16, 28), kRed));
    EXPECT_TRUE(ColourNear(PixelAt(frame, 23, 31), kRed));
    // The pixels one past the right edge and one above the top keep the black clear colour.
    EXPECT_TRUE(ColourNear(PixelAt(frame, 24, 30), 0xFF000000));
    EXPECT_TRUE(ColourNear(PixelAt(frame, 20, 27), 0xFF000000));
    // The centre is half the frame size, not the position on screen.
    const CVector3D centre = world->GetInstanceCenter(&unit.instance);
    EXPECT_FLOAT_EQ(centre.x, 4.0f);
    EXPECT_FLOAT_EQ(centre.y, 2.0f);
}

TEST(UnitDrawing, SpriteBatchDropsTheOverflowAndSkipsMissingTextures)
{
    UnitWorld world;
    SSimpleUnit unit = MakeSimpleUnit(*world, {kGreen}, 2, 2, 1.0f, 0, 1);
    CSprite& sprite = *GetUnitSprite();
    // The depth of 5000 still lands at screen (5, 5), as the green pixel check below shows.
    const CVector3D far(5, 5, 5000);
    const CVector3D origin(0, 0, 0);
    const std::vector<DWORD> frame = DrawFrame(
        [&]
        {
            // The missing texture id -1 still takes a place in the queue; the count reaches
            // kMaxSprites only with it included.
            sprite.Draw(-1, &origin, 0, nullptr);
            for (int i = 0; i < CSprite::kMaxSprites - 1; ++i)
                sprite.Draw(unit.textures[0], &far, 0, nullptr);
            EXPECT_EQ(sprite.GetCount(), CSprite::kMaxSprites);
            // The batch is full, so this sprite at the origin is not queued, and (0, 0) stays
            // black.
            sprite.Draw(unit.textures[0], &origin, 0, nullptr); // dropped
            EXPECT_EQ(sprite.GetCount(), CSprite::kMaxSprites);
        });
    // DrawFrame flushed the batch, which leaves it empty.
    EXPECT_EQ(sprite.GetCount(), 0);
    EXPECT_TRUE(ColourNear(PixelAt(frame, 5, 5), kGreen));
    EXPECT_TRUE(ColourNear(PixelAt(frame, 0, 0), 0xFF000000));
}

TEST(UnitFrames, ColourKeyPackingAndTransparency)
{
    UnitWorld world;
    // No colours are given, so the path starts without frames, and the frame added next is frame
    // 0.
    SSimpleUnit unit = MakeSimpleUnit(*world, {}, 2, 2, 1.0f, 0, 1);
    int frame = 0;
    AddColourFrame(*world, unit.prototype, unit.layer, unit.path, 2, 2, 0,
                   {0xFFFF00FF, 0x80FF00FF, 0xFF7F0000, 0xFF123456});
    const float magenta[4] = {1, 0, 1, 1};
    // Each key call reports 1 on success and rewrites the stored pixels in place, so the second
    // key works on the result of the first.
    EXPECT_EQ(world->SetFrameColorKey(&unit.prototype, &unit.layer, &unit.path, &frame, magenta), 1);
    const float darkRed[4] = {0.5f, 0, 0, 1};
    EXPECT_EQ(world->SetFrameColorKey(&unit.prototype, &unit.layer, &unit.path, &frame, darkRed), 1);
    std::vector<DWORD> pixels;
    int w = 0, h = 0;
    CFrame* stored = world->Prototype(&unit.prototype)->Layer(0)->Path(0)->Frame(0);
    ASSERT_TRUE(GetUnitTexturePool()->ReadTexturePixels(stored->m_textureId, pixels, w, h));
    // Only pixels that match a key in all four channels become 0: the opaque magenta pixel and
    // 0xFF7F0000, where the 0.5 of the dark red key matches 0x7F. The magenta pixel with alpha
    // 0x80 and the fourth pixel keep their values.
    EXPECT_EQ(pixels, (std::vector<DWORD>{0, 0x80FF00FF, 0, 0xFF123456}));
    EXPECT_NE(world.Log().find("CFrame: Colorkey changed"), std::string::npos);
}

TEST(UnitFrames, MissingFileLeavesAFrameWithoutTexture)
{
    UnitWorld world;
    SSimpleUnit unit = MakeSimpleUnit(*world, {}, 2, 2, 1.0f, 0, 1);
    TextureParams params{"no such file.png", nullptr, 1.0f, nullptr, true, nullptr, 0.0f, 0.0f, true};
    int frame = 5;
    // A failed load returns 0 and sets frame to -1, yet a frame without a texture is still
    // appended, as the count of 1 shows.
    EXPECT_EQ(world->AddFrame(&unit.prototype, &unit.layer, &unit.path, &frame, &params), 0);
    EXPECT_EQ(frame, -1);
    EXPECT_EQ(world->Prototype(&unit.prototype)->Layer(0)->Path(0)->FrameCount(), 1);
    EXPECT_NE(world.Log().find("CFrame: Texture can\xB4t load no such file.png"), std::string::npos);
    frame = 0;
    // Neither removing nor keying this textureless frame 0 succeeds; both calls report 0.
    EXPECT_EQ(world->RemoveFrame(&unit.prototype, &unit.layer, &unit.path, &frame), 0);
    const float key[4] = {1, 0, 1, 1};
    EXPECT_EQ(world->SetFrameColorKey(&unit.prototype, &unit.layer, &unit.path, &frame, key), 0);
}

TEST(UnitFrames, RemoveFrameReleasesItsTexture)
{
    UnitWorld world;
    SSimpleUnit unit = MakeSimpleUnit(*world, {kRed, kBlue}, 2, 2, 1.0f, 0, 1);
    // The pool count before removal, so that only the removed frame's own texture is measured.
    const int before = CountPoolTextures();
    int frame = 0;
    // On success the frame index is set to -1 and the frame's texture leaves the pool.
    EXPECT_EQ(world->RemoveFrame(&unit.prototype, &unit.layer, &unit.path, &frame), 1);
    EXPECT_EQ(frame, -1);
    EXPECT_EQ(CountPoolTextures(), before - 1);
    // The blue frame moves down into slot 0.
    EXPECT_EQ(world->Prototype(&unit.prototype)->Layer(0)->Path(0)->Frame(0)->m_textureId, unit.textures[1]);
}

TEST(UnitHitTest, NotifiesInsideAndOnTheEdgeOnlyWithAButtonDown)
{
    UnitWorld world;
    SSimpleUnit unit = MakeSimpleUnit(*world, {kRed}, 10, 6, 1.0f, 0, 1);
    // Not drawn yet: no current path, no notification.
    PointerState pointer{105, 103, 1, 0};
    Notifications().clear();
    // Before any render, the layer has no current path, so a pointer inside the box raises
    // nothing.
    world->HitTestLayer(&unit.instance, &unit.layer, &pointer);
    EXPECT_TRUE(Notifications().empty());
    // Rendering once sets the current path; the flush keeps the queued sprite out of later tests.
    world->RenderInstance(unit.instance, 0.0f);
    GetUnitSprite()->Flush();
    // The hit box starts at the position: (100, 100) .. (110, 106).
    const struct
    {
        PointerState pointer;
        // In the pointer, the third value alone gives 9002 and the fourth alone gives 9003. With
        // both set, 9002 is given. With neither set, or outside the box at x 111, nothing is
        // given. The corner (110, 106) still counts as inside.
        int code; // 0: none
    } cases[] = {
        {{105, 103, 0, 0}, 0}, {{105, 103, 1, 0}, 9002}, {{105, 103, 0, 1}, 9003},
        {{110, 106, 1, 1}, 9002}, {{111, 103, 1, 0}, 0},
    };
    for (const auto& c : cases)
    {
        Notifications().clear();
        // HitTestLayer returns 0 whether or not it notifies.
        EXPECT_EQ(world->HitTestLayer(&unit.instance, &unit.layer, &c.pointer), 0);
        if (c.code == 0)
            EXPECT_TRUE(Notifications().empty());
        else
        {
            ASSERT_EQ(Notifications().size(), 1u);
            EXPECT_EQ(Notifications()[0].code, c.code);
            // The notification carries the layer id as its parameter.
            EXPECT_EQ(Notifications()[0].param, unit.layer);
        }
    }
}

} // namespace

namespace
{
using namespace zet_test;

TEST(UnitTexturePool, PixelTexturesAreNamedByACounterAndFilesShareTheirId)
{
    UnitWorld world;
    CZetTexturePool& pool = *GetUnitTexturePool();
    const DWORD pixels[4] = {0xFF112233, 0xFF445566, 0xFF778899, 0xFFAABBCC};
    // The same pixels loaded twice still give two separate entries with distinct ids.
    const int first = pool.CreateTextureFromPixels(pixels, 2, 2);
    const int second = pool.CreateTextureFromPixels(pixels, 2, 2);
    ASSERT_GE(first, 0);
    ASSERT_GE(second, 0);
    EXPECT_NE(first, second);
    int counter = 0, w = 0, h = 0;
    // Pixel textures are named from a running counter that starts at 100 or above, followed by
    // their size.
    ASSERT_EQ(std::swscanf(pool.GetEntry(first)->records[0]->name, L"Texture: %d size %dx%d", &counter, &w, &h), 3);
    EXPECT_GE(counter, 100);
    EXPECT_EQ(w, 2);
    // The next pixel texture takes the next counter value.
    EXPECT_EQ(std::wstring(pool.GetEntry(second)->records[0]->name),
              L"Texture: " + std::to_wstring(counter + 1) + L" size 2x2");
    std::vector<DWORD> back;
    ASSERT_TRUE(pool.ReadTexturePixels(second, back, w, h));
    EXPECT_EQ(back, std::vector<DWORD>(pixels, pixels + 4));

    // A name already in the pool answers its id: the game and a frame
    // loading the same file share it.
    IDirect3DTexture9* texture = CZetTextureTable::CreateFilledTexture(
        UnitsEnvironment::Device().Device(), D3DFMT_A8R8G8B8, reinterpret_cast<const BYTE*>(pixels), 2, 2, 4);
    // The first load registers the supplied texture under the name. The second load passes no
    // texture, yet it returns the same id, because the name is already in the pool.
    const int once = pool.LoadTexture("shared.png", nullptr, 1.0f, texture, 1, nullptr, 2, 2, 1);
    EXPECT_EQ(pool.LoadTexture("shared.png", nullptr, 1.0f, nullptr, 1, nullptr, 0, 0, 1), once);
    // The invalid id -1 reports a size of zero.
    pool.GetTextureSize(-1, &w, &h);
    EXPECT_EQ(w + h, 0);
    // Updating with no pixels fails with E_FAIL.
    EXPECT_EQ(pool.UpdateTexturePixels(nullptr, once), E_FAIL);
}

} // namespace
