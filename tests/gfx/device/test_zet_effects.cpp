// The particle and 2D-animation managers as the graphics device hands them
// out: made with the other managers, drawing in a frame, still drawing after
// the framework resets the device, and gone after the cleanup.
#include <gtest/gtest.h>

#include "gfx/include/zetanimationmanager2d.h"
#include "gfx/include/zetparticlesystem.h"
#include "gfx/include/zettexturemanager.h"
#include "support/pngfile.h"
#include "zetdevicetest.h"

namespace zet_test
{
namespace
{

using ZetEffects = ZetDeviceTest;

TEST_F(ZetEffects, EmittersAndAnimationsDrawOnAcrossAFrameworkReset)
{
    IZetParticleSystem* particles = m_Zet.GetParticleSystemManager();
    IZetAnimationManager2D* animations = m_Zet.GetAnimation2DManager();
    ASSERT_NE(particles, nullptr);
    ASSERT_NE(animations, nullptr);

    // One still particle at world (40, 40), which the screen projection of
    // the device puts on pixel (40, 40); its sprite white on the left, blue
    // on the right, so only a point sprite shows both.
    WritePng("dot.png", 4, 4, [](int x, int) { return x < 2 ? 0xFFFFFFFFu : 0xFF0000FFu; });
    const int e = particles->CreateEmitter();
    particles->SetTextureFile(e, "dot.png");
    particles->SetVelocitySpread(e, 0.0f);
    particles->SetAirDrag(e, false);
    particles->SetLifetime(e, 1000.0f);
    particles->SetReleaseInterval(e, 0.0f);
    particles->SetPointSize(e, 6.0f);
    particles->SetEmitPosition(e, ZetVector(40.0f, 40.0f, 1.0f));
    ASSERT_EQ(particles->InitEmitter(e), S_OK);
    ASSERT_EQ(particles->UpdateAll(0.1f), 0);

    // A two-frame animation of a red and a green square at (100, 40). The
    // sprite batch never binds texture id 0, and pixel textures of one size
    // share an id: a first texture takes id 0, the squares differ in size.
    IZetTextureManager* textures = m_Zet.GetTextureManager();
    const DWORD black = 0;
    ASSERT_EQ(textures->CreateTextureFromPixels(&black, 1, 1), 0);
    std::vector<DWORD> red(64, 0xFFFF0000u), green(72, 0xFF00FF00u);
    const int a = animations->AddAnimation("squares");
    const ZetVector nothing;
    animations->AddFrame(a, textures->CreateTextureFromPixels(red.data(), 8, 8), &nothing);
    animations->AddFrame(a, textures->CreateTextureFromPixels(green.data(), 8, 9), &nothing);
    const float frameTime = 0.1f;
    animations->SetFrameTime(a, &frameTime);

    auto frame = [&](float dt)
    {
        D3DXMATRIX identity;
        D3DXMatrixIdentity(&identity);
        Device()->SetTransform(D3DTS_VIEW, &identity);
        ASSERT_EQ(m_Zet.BeginRendering(true, true, false), D3D_OK);
        EXPECT_EQ(particles->RenderAll(false, false), 0);
        animations->Animate(a, ZET_ANIMATION_LOOP);
        ZetVector at(100.0f, 40.0f, 1.0f);
        animations->RenderAnimation(a, &at, dt, false);
        m_Zet.Render2D();
        m_Zet.EndRendering();
    };
    auto expectDrawn = [&](DWORD square)
    {
        const std::vector<DWORD> pixels = ReadBackBuffer();
        ASSERT_FALSE(pixels.empty());
        EXPECT_EQ(pixels[40 * kWidth + 38], 0x00FFFFFFu) << "the particle's left half";
        EXPECT_EQ(pixels[40 * kWidth + 41], 0x000000FFu) << "the particle's right half";
        EXPECT_EQ(pixels[44 * kWidth + 104], square) << "the animation's frame";
        EXPECT_EQ(pixels[44 * kWidth + 120], 0u);
    };

    frame(0.15f);
    expectDrawn(0x00FF0000u);
    // Full screen and back: the lost and reset callbacks run twice.
    ASSERT_EQ(DXUTToggleFullScreen(), S_OK);
    ASSERT_EQ(DXUTToggleFullScreen(), S_OK);
    frame(0.15f);
    expectDrawn(0x0000FF00u);

    // The cleanup deletes both managers.
    m_Zet.ReleaseResources();
    EXPECT_EQ(m_Zet.GetParticleSystemManager(), nullptr);
    EXPECT_EQ(m_Zet.GetAnimation2DManager(), nullptr);
}

} // namespace
} // namespace zet_test
