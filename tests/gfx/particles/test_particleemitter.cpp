// Emitter behaviour with constant time steps: releases, lifetimes, forces,
// collision planes, limits and ids. No device is needed to move particles.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "gfx/include/zetgfxdevice.h"
#include "gfx/particles/particlesystemmanager.h"
#include "win32/crt.h"

namespace
{

// One emitter whose particles start at rest where they are put, with no
// forces and no spread unless a test adds them.
class EmitterTest : public ::testing::Test
{
protected:
    // Each test gets a fresh manager, so the emitter created here is its first and gets id 0.
    // Spread and air drag are switched off so velocities and positions follow only what a test
    // sets.
    void SetUp() override
    {
        m_id = m_Manager.CreateEmitter();
        ASSERT_EQ(m_id, 0);
        m_Manager.SetVelocitySpread(m_id, 0.0f);
        m_Manager.SetAirDrag(m_id, false);
    }
    // Dereferences without a check, so it is valid only while m_id names an existing emitter.
    CParticleEmitter& Emitter() { return *m_Manager.GetEmitter(m_id); }
    // Dereferences the head of the active list, so call it only while at least one particle lives;
    // with one alive it is that particle.
    const CParticleEmitter::Particle& Newest() { return *Emitter().GetFirstActive(); }
    // Updates until one particle has been released, then stops further releases.
    void ReleaseOne(float dt)
    {
        // A maximum of 1 and an interval of 0 make this single update release exactly one
        // particle.
        m_Manager.SetMaxParticles(m_id, 1);
        m_Manager.SetReleaseInterval(m_id, 0.0f);
        ASSERT_EQ(m_Manager.UpdateEmitter(m_id, dt), S_OK);
        ASSERT_EQ(m_Manager.GetActiveCount(m_id), 1);
        // Raised only after the update, so it holds back later releases without blocking this one.
        m_Manager.SetReleaseInterval(m_id, 1000.0f);
    }

    CParticleSystemManager m_Manager;
    int m_id = -1;
};

TEST_F(EmitterTest, InitialValuesReleaseOneParticlePerSecondAndHoldOne)
{
    // Steps of a quarter second. The first release waits until more than a
    // second has passed; the particle dies when its age reaches exactly its
    // lifetime, and the next release again waits for more than a second.
    CParticleSystemManager fresh;
    const int id = fresh.CreateEmitter();
    // Traced with 0.25 s steps: step 4 reaches exactly 1.0 s, which is not more than a second, so
    // the first release comes at step 5 (1.25 s). That particle reaches age 1.0 at step 9 and
    // dies. Step 10 (2.5 s) is 1.25 s after the last release, so it releases again. That particle
    // dies at step 14, and step 15 releases once more.
    const int expected[] = {0, 0, 0, 0, 1, 1, 1, 1, 0, 1, 1, 1, 1, 0, 1};
    for (int step = 0; step < static_cast<int>(std::size(expected)); ++step)
    {
        ASSERT_EQ(fresh.UpdateEmitter(id, 0.25f), S_OK);
        EXPECT_EQ(fresh.GetActiveCount(id), expected[step]) << "after step " << step + 1;
    }
    // The emitter clock adds up every step's dt: 15 × 0.25 = 3.75.
    EXPECT_FLOAT_EQ(fresh.GetEmitter(id)->GetCurrentTime(), 3.75f);
}

TEST_F(EmitterTest, ReleaseCountsFollowTheIntervalStrictly)
{
    // Each release adds three particles. A maximum of 100 and a lifetime of 100 s keep every
    // particle alive and under the cap for all twelve steps.
    m_Manager.SetReleaseCount(m_id, 3);
    m_Manager.SetReleaseInterval(m_id, 0.5f);
    m_Manager.SetMaxParticles(m_id, 100);
    m_Manager.SetLifetime(m_id, 100.0f);
    // Releases at 0.75, 1.5, 2.25 and 3.0 seconds: never at exactly 0.5 past the last.
    const int expected[] = {0, 0, 3, 3, 3, 6, 6, 6, 9, 9, 9, 12};
    for (int step = 0; step < static_cast<int>(std::size(expected)); ++step)
    {
        m_Manager.UpdateEmitter(m_id, 0.25f);
        EXPECT_EQ(m_Manager.GetActiveCount(m_id), expected[step]) << "after step " << step + 1;
    }
}

TEST_F(EmitterTest, GravityAndWindAreIntegratedBeforeTheMove)
{
    m_Manager.SetLifetime(m_id, 100.0f);
    // The particle is released at rest at the origin before gravity and wind are set, so the next
    // step starts from zero velocity.
    ReleaseOne(0.1f);
    m_Manager.SetGravity(m_id, ZetVector(0.0f, -10.0f, 0.0f));
    m_Manager.SetWind(m_id, ZetVector(4.0f, 0.0f, 0.0f));
    m_Manager.SetAirDrag(m_id, true);
    m_Manager.UpdateEmitter(m_id, 0.1f);
    // v = (0, -1, 0) after gravity, then + (wind - v) * 0.1 = (0.4, -0.9, 0).
    EXPECT_NEAR(Newest().velocity.x, 0.4f, 1e-6f);
    EXPECT_NEAR(Newest().velocity.y, -0.9f, 1e-6f);
    // The move uses the updated velocity: 0.4 × 0.1 = 0.04 and -0.9 × 0.1 = -0.09.
    EXPECT_NEAR(Newest().position.x, 0.04f, 1e-6f);
    EXPECT_NEAR(Newest().position.y, -0.09f, 1e-6f);
    // Without air drag the wind does nothing.
    m_Manager.SetAirDrag(m_id, false);
    // Gravity alone: -0.9 - 1.0 = -1.9, and y moves by -0.19, from -0.09 to -0.28.
    m_Manager.UpdateEmitter(m_id, 0.1f);
    EXPECT_NEAR(Newest().velocity.x, 0.4f, 1e-6f);
    EXPECT_NEAR(Newest().velocity.y, -1.9f, 1e-6f);
    EXPECT_NEAR(Newest().position.y, -0.28f, 1e-6f);
}

// One row of the parameterised collision test: the response code given to the plane, and the state
// expected after the crossing step and after one further update.
struct CollisionCase
{
    const char* name;
    int response;
    float velocityX, velocityY; // after the hit
    // True when the response puts the particle back where it was before the crossing step.
    bool backAtOldPosition;
    // Active count after an extra step of 0.01 s.
    int aliveAfterNextUpdate;
};

// Reuses the emitter fixture; GetParam supplies one CollisionCase per instance.
class CollisionTest : public EmitterTest, public ::testing::WithParamInterface<CollisionCase>
{
};

TEST_P(CollisionTest, AParticleCrossingTheGroundPlaneGetsTheResponse)
{
    const CollisionCase& c = GetParam();
    m_Manager.SetLifetime(m_id, 100.0f);
    // The release step leaves the particle at its emit position. The next 0.05 s step moves it by
    // -10 × 0.05 = -0.5, to y -0.3, past the plane through the origin with normal +y.
    m_Manager.SetEmitPosition(m_id, ZetVector(1.0f, 0.2f, 0.0f));
    m_Manager.SetEmitVelocity(m_id, ZetVector(2.0f, -10.0f, 0.0f));
    m_Manager.AddCollisionPlane(m_id, ZetVector(0.0f, 1.0f, 0.0f), ZetVector(0.0f, 0.0f, 0.0f), 0.5f,
                                c.response);
    ReleaseOne(0.05f);
    // The step takes it to y = -0.3, behind the plane.
    m_Manager.UpdateEmitter(m_id, 0.05f);
    ASSERT_EQ(m_Manager.GetActiveCount(m_id), 1);
    EXPECT_NEAR(Newest().velocity.x, c.velocityX, 1e-5f);
    EXPECT_NEAR(Newest().velocity.y, c.velocityY, 1e-5f);
    if (c.backAtOldPosition)
    {
        EXPECT_NEAR(Newest().position.x, 1.0f, 1e-6f);
        EXPECT_NEAR(Newest().position.y, 0.2f, 1e-6f);
    }
    else
    {
        EXPECT_NEAR(Newest().position.y, -0.3f, 1e-6f);
    }
    // With recycle, the particle keeps its velocity at the crossing and is gone after this next
    // update; bounce and stick keep it alive.
    m_Manager.UpdateEmitter(m_id, 0.01f);
    EXPECT_EQ(m_Manager.GetActiveCount(m_id), c.aliveAfterNextUpdate);
}

// The lambda names each instance after its case, such as
// Responses/CollisionTest.AParticleCrossingTheGroundPlaneGetsTheResponse/Bounce.
INSTANTIATE_TEST_SUITE_P(Responses, CollisionTest,
                         ::testing::Values(
                             // Horizontal speed kept, half the vertical speed back up.
                             CollisionCase{"Bounce", ZET_COLLISION_BOUNCE, 2.0f, 5.0f, true, 1},
                             CollisionCase{"Stick", ZET_COLLISION_STICK, 0.0f, 0.0f, true, 1},
                             CollisionCase{"Recycle", ZET_COLLISION_RECYCLE, 2.0f, -10.0f, false, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(EmitterTest, AParticleOnThePlaneWithinItsToleranceIsNotBehindIt)
{
    m_Manager.SetLifetime(m_id, 100.0f);
    m_Manager.SetEmitPosition(m_id, ZetVector(0.0f, 0.5f, 0.0f));
    m_Manager.SetEmitVelocity(m_id, ZetVector(0.0f, -10.0f, 0.0f));
    m_Manager.AddCollisionPlane(m_id, ZetVector(0.0f, 1.0f, 0.0f), ZetVector(0.0f, 0.0f, 0.0f), 1.0f,
                                ZET_COLLISION_STICK);
    ReleaseOne(0.05f);
    // 0.5 - 10 × 0.05 = 0, exactly on the plane.
    m_Manager.UpdateEmitter(m_id, 0.05f); // lands on y = 0
    EXPECT_NEAR(Newest().position.y, 0.0f, 1e-6f);
    // An unchanged velocity of -10 shows that no stick response ran, since stick zeroes the
    // velocity.
    EXPECT_EQ(Newest().velocity.y, -10.0f);
}

TEST_F(EmitterTest, NewerPlanesAreMetFirst)
{
    // A recycling plane added after a sticking one wins the same crossing:
    // the stick then puts the particle back, but it is already doomed.
    m_Manager.SetLifetime(m_id, 100.0f);
    m_Manager.SetEmitVelocity(m_id, ZetVector(0.0f, -10.0f, 0.0f));
    m_Manager.SetEmitPosition(m_id, ZetVector(0.0f, 0.2f, 0.0f));
    m_Manager.AddCollisionPlane(m_id, ZetVector(0.0f, 1.0f, 0.0f), ZetVector(), 0.0f, ZET_COLLISION_STICK);
    m_Manager.AddCollisionPlane(m_id, ZetVector(0.0f, 1.0f, 0.0f), ZetVector(), 0.0f, ZET_COLLISION_RECYCLE);
    ReleaseOne(0.05f);
    m_Manager.UpdateEmitter(m_id, 0.05f);
    // Back at 0.2 shows that the older stick plane also responded after the recycle one.
    EXPECT_NEAR(Newest().position.y, 0.2f, 1e-6f);
    m_Manager.UpdateEmitter(m_id, 0.01f);
    // Zero shows that the recycle from the newer plane still takes effect.
    EXPECT_EQ(m_Manager.GetActiveCount(m_id), 0);
}

TEST_F(EmitterTest, LoweringTheMaximumKillsNothingAndLeaksNothing)
{
    m_Manager.SetMaxParticles(m_id, 10);
    m_Manager.SetReleaseCount(m_id, 10);
    m_Manager.SetReleaseInterval(m_id, 0.0f);
    // A one-second lifetime makes the first ten particles die on the fourth update after their
    // release.
    m_Manager.SetLifetime(m_id, 1.0f);
    m_Manager.UpdateEmitter(m_id, 0.25f);
    ASSERT_EQ(m_Manager.GetActiveCount(m_id), 10);
    // The number of particle objects made so far; later releases must reuse them instead of making
    // new ones.
    const int made = Emitter().GetAllocatedCount();

    m_Manager.SetMaxParticles(m_id, 3);
    m_Manager.UpdateEmitter(m_id, 0.25f);
    EXPECT_EQ(m_Manager.GetActiveCount(m_id), 10) << "the living stay";
    // Once the old ones have died, releases refill only up to the new limit,
    // from particles made before.
    for (int step = 0; step < 20; ++step)
    {
        m_Manager.UpdateEmitter(m_id, 0.25f);
        // Steps 0 and 1 are updates three and four, when the first ten are still alive (ages 0.5
        // and 0.75). At step 2 they reach 1.0 and die, so from then on at most three live.
        EXPECT_LE(m_Manager.GetActiveCount(m_id), step < 2 ? 10 : 3);
    }
    // An interval of 0 refills on every update, so the count ends at the new limit.
    EXPECT_EQ(m_Manager.GetActiveCount(m_id), 3);
    // An equal count shows the refills reused particles made before.
    EXPECT_EQ(Emitter().GetAllocatedCount(), made);
}

TEST_F(EmitterTest, RestartKillsTheLivingAndReusesThem)
{
    m_Manager.SetMaxParticles(m_id, 50);
    m_Manager.SetReleaseCount(m_id, 50);
    m_Manager.SetReleaseInterval(m_id, 0.0f);
    m_Manager.UpdateEmitter(m_id, 0.1f);
    ASSERT_EQ(m_Manager.GetActiveCount(m_id), 50);
    const int made = Emitter().GetAllocatedCount();
    // Restart empties the active list at once. The unchanged allocated count after the refill
    // shows that the particles are kept for reuse.
    m_Manager.RestartEmitter(m_id);
    EXPECT_EQ(m_Manager.GetActiveCount(m_id), 0);
    EXPECT_EQ(Emitter().GetFirstActive(), nullptr);
    m_Manager.UpdateEmitter(m_id, 0.1f);
    EXPECT_EQ(m_Manager.GetActiveCount(m_id), 50);
    EXPECT_EQ(Emitter().GetAllocatedCount(), made);
}

TEST_F(EmitterTest, SpreadAddsARandomVectorOfItsLengthFromTheSharedGenerator)
{
    m_Manager.SetVelocitySpread(m_id, 2.0f);
    m_Manager.SetEmitVelocity(m_id, ZetVector(0.0f, 5.0f, 0.0f));
    // Seeding the generator the emitter draws from fixes its draws, so the same seed can recompute
    // the expected offset below.
    crt::srand(7);
    ReleaseOne(0.1f);
    const D3DXVECTOR3 first = Newest().velocity;
    const D3DXVECTOR3 offset = first - D3DXVECTOR3(0.0f, 5.0f, 0.0f);
    // The offset from the emit velocity has the spread's length, 2, whatever the draws.
    EXPECT_NEAR(std::sqrt(offset.x * offset.x + offset.y * offset.y + offset.z * offset.z), 2.0f, 1e-4f);
    // z first, then the angle, each a + (b - a) * rand() / 32767.
    crt::srand(7);
    // The first draw after reseeding, mapped into [-1, 1] and scaled by the spread of 2, must
    // equal the offset's z.
    const float z = -1.0f + 2.0f * static_cast<float>(crt::rand()) / 32767.0f;
    EXPECT_NEAR(offset.z, 2.0f * z, 1e-5f);
}

TEST_F(EmitterTest, ADisabledEmitterStandsStill)
{
    m_Manager.SetEnabled(m_id, false);
    // Five seconds would release particles on an enabled emitter; a disabled one neither advances
    // its clock nor releases.
    m_Manager.UpdateAll(5.0f);
    EXPECT_EQ(Emitter().GetCurrentTime(), 0.0f);
    EXPECT_EQ(m_Manager.GetActiveCount(m_id), 0);
    EXPECT_EQ(m_Manager.RenderEmitter(m_id, false, false), S_OK) << "nothing to draw is no failure";
}

TEST_F(EmitterTest, FadedColoursReachZeroAtTheEndOfLife)
{
    const D3DXCOLOR white(1.0f, 1.0f, 1.0f, 1.0f);
    // The packed word is ARGB. With fading, every channel, alpha included, is scaled by one minus
    // the fraction: at 0.5 the result is 0.5 × 255 = 127.5, which truncates to 0x7F.
    EXPECT_EQ(CParticleEmitter::PackColour(white, 0.0f, true), 0xFFFFFFFFu);
    EXPECT_EQ(CParticleEmitter::PackColour(white, 0.5f, true), 0x7F7F7F7Fu);
    EXPECT_EQ(CParticleEmitter::PackColour(white, 1.0f, true), 0x00000000u);
    // Without fading, the life fraction is ignored.
    EXPECT_EQ(CParticleEmitter::PackColour(white, 0.5f, false), 0xFFFFFFFFu);
    // Channels are truncated, not rounded: 0.5 * 255 = 127.5 gives 127.
    EXPECT_EQ(CParticleEmitter::PackColour(D3DXCOLOR(0.5f, 0.25f, 1.0f, 0.5f), 0.0f, false), 0x7F7F3FFFu);
}

TEST(ParticleSystemManager, IdsFollowCreationOrderAndCloseUpAfterADeletion)
{
    CParticleSystemManager manager;
    for (int i = 0; i < 3; ++i)
    {
        ASSERT_EQ(manager.CreateEmitter(), i);
        manager.SetMaxParticles(i, 10 * (i + 1));
    }
    // Deleting id 0 returns 0 and shifts the later emitters down. The former ids 1 and 2 (maxima
    // 20 and 30) become 0 and 1, and the next new emitter gets id 2.
    EXPECT_EQ(manager.DeleteEmitter(0), 0);
    EXPECT_EQ(manager.GetEmitterCount(), 2);
    EXPECT_EQ(manager.GetMaxParticles(0), 20);
    EXPECT_EQ(manager.GetMaxParticles(1), 30);
    EXPECT_EQ(manager.CreateEmitter(), 2);

    // Unknown ids: setters change nothing, getters answer zero, statuses 8.
    for (int bad : {-1, 3, 1000})
    {
        manager.SetMaxParticles(bad, 5);
        EXPECT_EQ(manager.GetMaxParticles(bad), 0);
        EXPECT_EQ(manager.GetEmitPosition(bad).x, 0.0f);
        EXPECT_EQ(manager.GetColor(bad).a, 0.0f);
        EXPECT_EQ(manager.DeleteEmitter(bad), ZET_INDEX_OUT_OF_RANGE);
        EXPECT_EQ(manager.UpdateEmitter(bad, 1.0f), ZET_INDEX_OUT_OF_RANGE);
        EXPECT_EQ(manager.RenderEmitter(bad, false, false), ZET_INDEX_OUT_OF_RANGE);
        EXPECT_EQ(manager.InitEmitter(bad), ZET_INDEX_OUT_OF_RANGE);
        manager.SetTextureFile(bad, "x.png");
        manager.RestartEmitter(bad);
    }
    EXPECT_EQ(manager.GetEmitterCount(), 3);
}

TEST(ParticleSystemManager, GettersAnswerWhatWasSetAndTheInitialValues)
{
    CParticleSystemManager manager;
    const int e = manager.CreateEmitter();
    // These initial values explain the first emitter test: one particle, one per release, a
    // one-second interval and a one-second lifetime.
    EXPECT_EQ(manager.GetMaxParticles(e), 1);
    EXPECT_EQ(manager.GetReleaseCount(e), 1);
    EXPECT_EQ(manager.GetReleaseInterval(e), 1.0f);
    EXPECT_EQ(manager.GetLifetime(e), 1.0f);
    EXPECT_EQ(manager.GetPointSize(e), 1.0f);
    EXPECT_TRUE(manager.GetColor(e) == D3DXCOLOR(1.0f, 1.0f, 1.0f, 1.0f));
    EXPECT_TRUE(manager.GetAirDrag(e));
    EXPECT_EQ(manager.GetVelocitySpread(e), 1.0f);
    EXPECT_TRUE(manager.GetEnabled(e));
    EXPECT_EQ(manager.GetEmitter(e)->GetTextureFile(), "Media/particle.bmp");

    manager.SetColor(e, 0.1f, 0.2f, 0.3f, 0.4f);
    EXPECT_TRUE(manager.GetColor(e) == D3DXCOLOR(0.1f, 0.2f, 0.3f, 0.4f));
    manager.SetWind(e, ZetVector(1.0f, 2.0f, 3.0f));
    const ZetVector wind = manager.GetWind(e);
    EXPECT_EQ(wind.x, 1.0f);
    EXPECT_EQ(wind.z, 3.0f);
    // w reads 1 although only x, y and z were passed.
    EXPECT_EQ(wind.w, 1.0f);
    manager.SetPointSize(e, 12.0f);
    EXPECT_EQ(manager.GetPointSize(e), 12.0f);
    // Without a device nothing can be initialised.
    EXPECT_EQ(manager.InitEmitter(e), E_FAIL);
}

} // namespace
