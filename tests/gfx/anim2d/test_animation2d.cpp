// The 2D animation manager: frame stepping with a fixed frame time, play
// once and loop, rewinding on a switch, still images, screen against world
// sprites, and slots after deletions.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gfx/anim2d/animation2d.h"
#include "gfx/include/zetgfxdevice.h"

namespace
{

// Keeps the sprites queued with it.
class RecordingSprites : public IZetSpriteManager
{
public:
    // One recorded sprite call; width and height are -1 for screen sprites, which take no size.
    struct Queued
    {
        int texture;
        ZetVector pos;
        bool world;
        int width, height;
        bool colour;
        int mode;
    };
    // Other sprite calls are accepted and not recorded, so only the two kinds the tests check show
    // up.
    void AddSprite(int, ZetVector, int, int, const D3DXCOLOR*, int) override {}
    void AddSpriteTextureSize(int textureId, ZetVector pos, const D3DXCOLOR* colour, int mode) override
    {
        // Only whether a colour was passed is kept, not its value.
        m_Queued.push_back({textureId, pos, false, -1, -1, colour != nullptr, mode});
    }
    void AddSpriteScaled(int, ZetVector, const float*, const float*, const D3DXCOLOR*, int) override {}
    void AddSpriteQuad(int, ZetVector, ZetVector, ZetVector, ZetVector, const D3DXCOLOR*, int) override {}
    void AddSpriteTiled(int, ZetVector, const int*, const int*, DWORD, const D3DXCOLOR*, int) override {}
    void AddWorldSprite(int textureId, const ZetVector* pos, int width, int height, const D3DXCOLOR* colour,
                        int mode) override
    {
        // Copies the position the pointer refers to at the time of the call.
        m_Queued.push_back({textureId, *pos, true, width, height, colour != nullptr, mode});
    }
    void DrawPixel(ZetVector, float, float, float, float) override {}
    void RenderLine(const int*, unsigned, float, float, float, float, float) override {}
    void DrawRectangle(ZetVector, int, int, const D3DXCOLOR*, bool) override {}
    void DrawCircle(ZetVector, int, float, float, float, float, int) override {}
    int GetSpriteCount() override { return 0; }
    HRESULT SetPalette(unsigned, const DWORD*) override { return S_OK; }
    HRESULT SetCurrentPalette(unsigned) override { return S_OK; }
    void AddSpriteRegion(int, ZetVector, int, int, const RECT*, const D3DXCOLOR*, int) override {}

    std::vector<Queued> m_Queued;
};

class Animation2D : public ::testing::Test
{
protected:
    // The manager draws through this recorder, so it is set before any render.
    void SetUp() override { m_Manager.SetSpriteManager(&m_Sprites); }

    // An animation of frames with textures 10, 11, ... and vectors (i, 2i, 3i).
    int WithFrames(const char* name, int frames, float frameTime = 0.1f)
    {
        // The slot index, used by every later call on this animation.
        const int a = m_Manager.AddAnimation(name);
        for (int i = 0; i < frames; ++i)
        {
            const ZetVector v(static_cast<float>(i), 2.0f * i, 3.0f * i);
            // AddFrame answers 0 on success.
            EXPECT_EQ(m_Manager.AddFrame(a, 10 + i, &v), 0);
        }
        m_Manager.SetFrameTime(a, &frameTime);
        return a;
    }
    // One frame of the owner: animate, then draw with the step.
    int Frame(int a, int mode, float dt = 0.05f, bool world = false)
    {
        // Animate comes first with the mode, then RenderAnimation draws at (5, 6, 7) and advances
        // time by dt; the index is read after both.
        m_Manager.Animate(a, mode);
        ZetVector at(5.0f, 6.0f, 7.0f);
        m_Manager.RenderAnimation(a, &at, dt, world);
        return m_Manager.GetFrameIndex(a);
    }

    RecordingSprites m_Sprites;
    CAnimation2D m_Manager;
};

TEST_F(Animation2D, LoopingStepsEveryThirdFrameAndWraps)
{
    // Frame time 0.1 and steps of 0.05: elapsed must exceed 0.1, so the
    // index moves when it has grown to 0.15.
    const int a = WithFrames("walk", 3);
    std::vector<int> indices;
    for (int frame = 0; frame < 10; ++frame)
        indices.push_back(Frame(a, ZET_ANIMATION_LOOP));
    // Each index is held for three calls, and after the last frame the loop returns to 0, whose
    // texture is 10 and vector (0, 0, 0).
    EXPECT_EQ(indices, (std::vector<int>{0, 0, 0, 1, 1, 1, 2, 2, 2, 0}));
    EXPECT_EQ(m_Manager.GetCurrentTexture(a), 10);
    EXPECT_EQ(m_Manager.GetFrameVector(a)->y, 0.0f);
}

TEST_F(Animation2D, PlayingOnceStopsOnTheLastFrameAndStaysVisible)
{
    const int a = WithFrames("die", 3);
    for (int frame = 0; frame < 20; ++frame)
        Frame(a, ZET_ANIMATION_ONCE);
    // Play stops on index 2, texture 12 and vector z = 3 × 2 = 6, and every one of the 20 calls
    // still queued a sprite.
    EXPECT_EQ(m_Manager.GetFrameIndex(a), 2);
    EXPECT_EQ(m_Manager.GetCurrentTexture(a), 12);
    EXPECT_EQ(m_Manager.GetFrameVector(a)->z, 6.0f);
    EXPECT_EQ(m_Sprites.m_Queued.size(), 20u);
}

TEST_F(Animation2D, SwitchingToAnotherAnimationRewindsThePreviousOne)
{
    const int first = WithFrames("first", 3);
    const int second = WithFrames("second", 3);
    for (int frame = 0; frame < 4; ++frame)
        Frame(first, ZET_ANIMATION_LOOP);
    // Four loop calls reach index 1, as in the looping test.
    ASSERT_EQ(m_Manager.GetFrameIndex(first), 1);
    // Animating a different slot rewinds the one played before.
    Frame(second, ZET_ANIMATION_LOOP);
    EXPECT_EQ(m_Manager.GetFrameIndex(first), 0);
}

TEST_F(Animation2D, ASingleFrameIsShownButNeverPlays)
{
    const int a = WithFrames("still", 1);
    for (int frame = 0; frame < 5; ++frame)
        Frame(a, ZET_ANIMATION_LOOP);
    // One frame never counts as playing, yet each of the five calls draws it.
    EXPECT_FALSE(m_Manager.IsPlaying(a));
    EXPECT_EQ(m_Manager.GetCurrentTexture(a), 10);
    EXPECT_EQ(m_Sprites.m_Queued.size(), 5u);
}

TEST_F(Animation2D, StoppingFreezesTimeOnAStillTexture)
{
    const int a = WithFrames("walk", 3);
    Frame(a, ZET_ANIMATION_LOOP);
    Frame(a, ZET_ANIMATION_LOOP);
    // Stopping answers 0 and shows texture 99 in place of the frames.
    EXPECT_EQ(m_Manager.StopAnimation(a, 99), 0);
    m_Sprites.m_Queued.clear();
    ZetVector at(1.0f, 2.0f, 3.0f);
    // Renders alone, without Animate, draw the still texture each time.
    for (int frame = 0; frame < 10; ++frame)
        m_Manager.RenderAnimation(a, &at, 0.05f, false);
    ASSERT_EQ(m_Sprites.m_Queued.size(), 10u);
    EXPECT_EQ(m_Sprites.m_Queued.back().texture, 99);
    // No time passed while stopped: the next step needs two more frames.
    EXPECT_EQ(Frame(a, ZET_ANIMATION_LOOP), 0);
    EXPECT_EQ(Frame(a, ZET_ANIMATION_LOOP), 1);
}

TEST_F(Animation2D, ScreenSpritesTakeThePositionAndWorldSpritesFaceTheCamera)
{
    const int a = WithFrames("walk", 2);
    // The same animation once on screen and once in world space, both before any step, so both
    // show texture 10 at the given x and z.
    Frame(a, ZET_ANIMATION_LOOP, 0.05f, false);
    Frame(a, ZET_ANIMATION_LOOP, 0.05f, true);
    ASSERT_EQ(m_Sprites.m_Queued.size(), 2u);
    for (const auto& q : m_Sprites.m_Queued)
    {
        EXPECT_EQ(q.texture, 10);
        EXPECT_EQ(q.pos.x, 5.0f);
        EXPECT_EQ(q.pos.z, 7.0f);
        EXPECT_FALSE(q.colour) << "opaque white";
        EXPECT_EQ(q.mode, 0);
    }
    EXPECT_FALSE(m_Sprites.m_Queued[0].world);
    EXPECT_TRUE(m_Sprites.m_Queued[1].world);
    EXPECT_EQ(m_Sprites.m_Queued[1].width, 0) << "the texture's own size";
    EXPECT_EQ(m_Sprites.m_Queued[1].height, 0);
}

TEST_F(Animation2D, NewAnimationsTakeTheLowestEmptySlot)
{
    // Slots are handed out from 0 upwards.
    EXPECT_EQ(m_Manager.AddAnimation("a"), 0);
    EXPECT_EQ(m_Manager.AddAnimation("b"), 1);
    EXPECT_EQ(m_Manager.AddAnimation("c"), 2);
    EXPECT_EQ(m_Manager.DeleteAnimation(0), 0);
    // Deleting an empty slot fails, and the count drops to 2 after the one deletion.
    EXPECT_EQ(m_Manager.DeleteAnimation(0), ZET_FAILED);
    EXPECT_EQ(m_Manager.GetAnimationCount(), 2);
    EXPECT_EQ(m_Manager.FindAnimation("a"), -1);
    EXPECT_EQ(m_Manager.FindAnimation("c"), 2) << "found past the empty slot";
    // Slot 2 still holds "c": the new one goes to 0, not to the count.
    EXPECT_EQ(m_Manager.AddAnimation("d"), 0);
    // With 0 refilled and 1 and 2 taken, the lowest empty slot is 3.
    EXPECT_EQ(m_Manager.AddAnimation("e"), 3);
    EXPECT_EQ(m_Manager.GetAnimationCount(), 4);
    EXPECT_EQ(m_Manager.FindAnimation("c"), 2);
    EXPECT_EQ(m_Manager.FindAnimation("C"), -1) << "names are case-sensitive";
}

TEST_F(Animation2D, FiveHundredAnimationsAtMostAndNamesUnder100Characters)
{
    // Fills every slot, each named by its index.
    for (int i = 0; i < CAnimation2D::kMaxAnimations; ++i)
        ASSERT_EQ(m_Manager.AddAnimation(std::to_string(i).c_str()), i);
    // A full manager answers -1.
    EXPECT_EQ(m_Manager.AddAnimation("one too many"), -1);
    m_Manager.DeleteAnimation(250);
    // Freeing slot 250 lets a 99-character name take it; 100 characters or a null name are
    // refused.
    EXPECT_EQ(m_Manager.AddAnimation(std::string(99, 'x').c_str()), 250);
    m_Manager.DeleteAnimation(250);
    EXPECT_EQ(m_Manager.AddAnimation(std::string(100, 'x').c_str()), -1);
    EXPECT_EQ(m_Manager.AddAnimation(nullptr), -1);
}

TEST_F(Animation2D, WithoutFramesNothingIsDrawnAndAnimateFails)
{
    const int a = m_Manager.AddAnimation("empty");
    // Even without frames a vector is returned; its x is 9.99 and w is 1.
    EXPECT_EQ(m_Manager.GetFrameVector(a)->x, 9.99f);
    EXPECT_EQ(m_Manager.GetFrameVector(a)->w, 1.0f);
    EXPECT_EQ(m_Manager.Animate(a, ZET_ANIMATION_LOOP), ZET_FAILED);
    ZetVector at;
    // Rendering with no frames answers 0, not failure, and queues nothing.
    EXPECT_EQ(m_Manager.RenderAnimation(a, &at, 0.1f, false), 0);
    EXPECT_TRUE(m_Sprites.m_Queued.empty());

    // Removing the frame shown leaves one that exists.
    const int b = WithFrames("two", 2);
    // With frame time 0.1, two calls with steps of 0.2 reach index 1.
    Frame(b, ZET_ANIMATION_ONCE, 0.2f);
    Frame(b, ZET_ANIMATION_ONCE, 0.2f);
    ASSERT_EQ(m_Manager.GetFrameIndex(b), 1);
    // Removing the shown frame moves the index back to 0, the one frame left, so index 1 no longer
    // exists for the second removal.
    EXPECT_EQ(m_Manager.RemoveFrame(b, 1), 0);
    EXPECT_EQ(m_Manager.RemoveFrame(b, 1), ZET_FAILED);
    EXPECT_EQ(m_Manager.GetFrameIndex(b), 0);
    // With the last frame gone, Animate fails as it does for an animation that never had frames.
    EXPECT_EQ(m_Manager.RemoveFrame(b, 0), 0);
    EXPECT_EQ(m_Manager.Animate(b, ZET_ANIMATION_LOOP), ZET_FAILED);
}

TEST_F(Animation2D, UnknownIndicesAndModesFail)
{
    const int a = WithFrames("walk", 3);
    // -1 is negative, 1 is an unused slot and 500 lies past the last slot.
    for (int bad : {-1, 1, 500})
    {
        const ZetVector v;
        EXPECT_EQ(m_Manager.AddFrame(bad, 1, &v), ZET_FAILED);
        EXPECT_EQ(m_Manager.RemoveFrame(bad, 0), ZET_FAILED);
        EXPECT_EQ(m_Manager.Animate(bad, 0), ZET_FAILED);
        EXPECT_EQ(m_Manager.StopAnimation(bad, 0), ZET_FAILED);
        ZetVector at;
        EXPECT_EQ(m_Manager.RenderAnimation(bad, &at, 0.1f, false), ZET_FAILED);
        EXPECT_EQ(m_Manager.GetFrameVector(bad), nullptr);
        const float t = 1.0f;
        // SetFrameTime has no result to check; the call just has to return.
        m_Manager.SetFrameTime(bad, &t);
    }
    // A null frame vector is refused.
    EXPECT_EQ(m_Manager.AddFrame(a, 1, nullptr), ZET_FAILED);
    // A mode other than once or loop fails when a step is due.
    Frame(a, ZET_ANIMATION_LOOP, 0.2f);
    EXPECT_EQ(m_Manager.Animate(a, 7), ZET_FAILED);
}

} // namespace
