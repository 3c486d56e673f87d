// The generators device through the built library, loaded by file name and
// reached only through its two exports and the interface, as the game does.
#include <gtest/gtest.h>

#include <dlfcn.h>
#include <sys/resource.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "generators/zetgendevice.h"
#include "math/zetvector.h"

namespace
{

class GeneratorsLibrary : public testing::Test
{
protected:
    void SetUp() override
    {
        m_Library = dlopen(ZET_GEN_LIBRARY, RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(nullptr, m_Library) << dlerror();
        m_Create = reinterpret_cast<PFN_CreateGENDevice>(dlsym(m_Library, "CreateGENDevice"));
        m_Release = reinterpret_cast<PFN_ReleaseGENDevice>(dlsym(m_Library, "ReleaseGENDevice"));
        ASSERT_NE(nullptr, m_Create);
        ASSERT_NE(nullptr, m_Release);
        ASSERT_EQ(0, m_Create(nullptr, &m_Device));
        ASSERT_NE(nullptr, m_Device);
    }
    void TearDown() override
    {
        if (m_Device)
        {
            EXPECT_EQ(0, m_Release(&m_Device));
        }
        // Libraries stay loaded for the life of the process, as in the game.
    }

    // A 4 x 4 map holding the given values, row by row.
    void SetMap(const std::vector<float>& values)
    {
        ASSERT_TRUE(m_Device->MidPointDisplacement(2, 1.0f, 1.0f, false, false));
        ASSERT_EQ(16u, values.size());
        std::copy(values.begin(), values.end(), m_Device->GetData());
        m_Device->UpdateRange();
    }

    void* m_Library = nullptr;
    PFN_CreateGENDevice m_Create = nullptr;
    PFN_ReleaseGENDevice m_Release = nullptr;
    IZetGENDevice* m_Device = nullptr;
};

TEST_F(GeneratorsLibrary, ExportsAnswerTwoForAFilledOrEmptySlot)
{
    IZetGENDevice* kept = m_Device;
    EXPECT_EQ(2, m_Create(nullptr, &m_Device));
    EXPECT_EQ(kept, m_Device);

    IZetGENDevice* empty = nullptr;
    EXPECT_EQ(2, m_Release(&empty));
    EXPECT_EQ(0, m_Release(&m_Device));
    EXPECT_EQ(nullptr, m_Device);
    EXPECT_EQ(2, m_Release(&m_Device));

    // Nothing else of the device is visible.
    EXPECT_EQ(nullptr, dlsym(m_Library, "_ZN14CZetGeneratorsC1EPFjvE"));
}

TEST_F(GeneratorsLibrary, NewDeviceHasNoMapAndReleaseAnswersFalse)
{
    EXPECT_EQ(nullptr, m_Device->GetData());
    ASSERT_TRUE(m_Device->SpectralSynthesis(4, 1.1f));
    EXPECT_EQ(16, m_Device->GetSizeX());
    EXPECT_FALSE(m_Device->Release());
    EXPECT_EQ(nullptr, m_Device->GetData());
}

TEST_F(GeneratorsLibrary, LevelOneIsRefusedAndKeepsTheMap)
{
    ASSERT_TRUE(m_Device->SpectralSynthesis(3, 1.1f));
    const float* data = m_Device->GetData();
    const float corner = m_Device->GetValue(7, 7);
    EXPECT_FALSE(m_Device->SpectralSynthesis(1, 1.1f));
    EXPECT_FALSE(m_Device->MidPointDisplacement(1, 1.0f, 1.0f, true, true));
    EXPECT_EQ(data, m_Device->GetData());
    EXPECT_EQ(8, m_Device->GetSizeX());
    EXPECT_EQ(corner, m_Device->GetValue(7, 7));
}

TEST_F(GeneratorsLibrary, MidpointZeroBorderLeavesTheCornersAtZero)
{
    ASSERT_TRUE(m_Device->MidPointDisplacement(2, 1.0f, 1.0f, false, true));
    EXPECT_EQ(0.0f, m_Device->GetValue(0, 0));
    // X(n, 0) and X(0, n) of the subdivision grid lie at (0, 1) and past the
    // map's values.
    EXPECT_EQ(0.0f, m_Device->GetData()[4]);
    EXPECT_EQ(0.0f, m_Device->GetData()[16]);
    EXPECT_EQ(0.0f, m_Device->GetData()[20]);
}

TEST_F(GeneratorsLibrary, PowerKeepsTheSignAndExponentZeroChangesNothing)
{
    SetMap({-4, 9, 0, 1, 16, -1, 4, 0.25f, 0, 0, 0, 0, 0, 0, 0, 0});
    m_Device->Power(0.0f);
    EXPECT_EQ(-4.0f, m_Device->GetValue(0, 0));
    EXPECT_EQ(16.0f, m_Device->GetMax());
    m_Device->Power(0.5f);
    EXPECT_FLOAT_EQ(-2.0f, m_Device->GetValue(0, 0));
    EXPECT_FLOAT_EQ(3.0f, m_Device->GetValue(1, 0));
    EXPECT_EQ(0.0f, m_Device->GetValue(2, 0));
    EXPECT_FLOAT_EQ(-1.0f, m_Device->GetValue(1, 1));
    EXPECT_FLOAT_EQ(0.5f, m_Device->GetValue(3, 1));
    EXPECT_FLOAT_EQ(-2.0f, m_Device->GetMin());
    EXPECT_FLOAT_EQ(4.0f, m_Device->GetMax());
}

TEST_F(GeneratorsLibrary, OffsetThenScaleMapsTheRange)
{
    std::vector<float> values(16, 0.7f);
    values[3] = 0.2f;
    values[9] = 1.2f;
    SetMap(values);
    m_Device->Offset(-0.2f);
    m_Device->Scale(150.0f);
    EXPECT_NEAR(0.0f, m_Device->GetMin(), 1e-4f);
    EXPECT_NEAR(150.0f, m_Device->GetMax(), 1e-4f);
    EXPECT_NEAR(75.0f, m_Device->GetValue(0, 0), 1e-4f);
    m_Device->Scale(-1.0f);
    EXPECT_NEAR(-150.0f, m_Device->GetMin(), 1e-4f);
    EXPECT_NEAR(0.0f, m_Device->GetMax(), 1e-4f);
}

TEST_F(GeneratorsLibrary, FlatMapNormalPointsUpEverywhere)
{
    ASSERT_TRUE(m_Device->RidgedMultifractal(5, 3, 0.25f, 3.0f, 14.0f, 0.7f, 1.0f));
    m_Device->Scale(0.0f);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x)
        {
            ZetVector n(7.0f, 7.0f, 7.0f);
            n.w = 5.0f;
            m_Device->GetNormal(x, y, &n);
            EXPECT_EQ(0.0f, n.x);
            EXPECT_EQ(1.0f, n.y);
            EXPECT_EQ(0.0f, n.z);
            EXPECT_EQ(5.0f, n.w) << "w is left as it was";
        }
}

TEST_F(GeneratorsLibrary, NormalWrapsAtTheEdges)
{
    // value = x along each row: interior dx = -2, edges 2 * (3 - 1) = 4;
    // rows are equal, so dy = 0 everywhere.
    SetMap({0, 1, 2, 3, 0, 1, 2, 3, 0, 1, 2, 3, 0, 1, 2, 3});
    struct Case
    {
        int x, y;
        float dx;
    };
    for (const Case c : {Case{0, 0, 4.0f}, Case{1, 1, -2.0f}, Case{2, 3, -2.0f}, Case{3, 2, 4.0f}})
    {
        ZetVector n;
        m_Device->GetNormal(c.x, c.y, &n);
        const float k = 1.0f / std::sqrt(c.dx * c.dx + 4.0f);
        EXPECT_FLOAT_EQ(c.dx * k, n.x) << c.x << ", " << c.y;
        EXPECT_FLOAT_EQ(2.0f * k, n.y);
        EXPECT_EQ(0.0f, n.z);
    }
    // Outside the map the edge rules apply instead of reading past it.
    ZetVector outside;
    m_Device->GetNormal(-5, 99, &outside);
    EXPECT_FLOAT_EQ(4.0f / std::sqrt(20.0f), outside.x);
}

TEST_F(GeneratorsLibrary, LightFacingTheNormal)
{
    ZetLight light{0.6f, 0.8f, 0.0f, 0.4f, 0.95f, 1.8f, 0.4f, 40.0f};
    ZetVector same(0.6f, 0.8f, 0.0f);
    EXPECT_NEAR(0.4f + (0.4f + 0.95f) * 1.8f, m_Device->CalcLight(&light, &same), 1e-4f);
    ZetVector away(-0.6f, -0.8f, 0.0f);
    EXPECT_EQ(0.4f, m_Device->CalcLight(&light, &away));
    // At 60 degrees: g = 0.5, the reflection is 0.5 off too.
    ZetLight up{0.0f, 1.0f, 0.0f, 0.1f, 1.0f, 2.0f, 1.0f, 1.0f};
    ZetVector tilted(std::sqrt(0.75f), 0.5f, 0.0f);
    EXPECT_NEAR(0.1f + (0.5f * 1.0f + 0.5f * 1.0f) * 2.0f, m_Device->CalcLight(&up, &tilted), 1e-5f);
}

#if !defined(__SANITIZE_ADDRESS__)
// Runs in a child limited to a little more address space than it has: the
// level-12 map (64 MiB) fits, its 128 MiB spectrum does not. Exits 0 when
// the generator failed and left no map.
[[noreturn]] void SpectralSynthesisWithShortMemory(IZetGENDevice* device)
{
    long pages = 0;
    if (std::FILE* statm = std::fopen("/proc/self/statm", "r"))
    {
        if (std::fscanf(statm, "%ld", &pages) != 1)
            pages = 0;
        std::fclose(statm);
    }
    const rlim_t limit = static_cast<rlim_t>(pages) * 4096 + (96u << 20);
    const rlimit rl{limit, limit};
    setrlimit(RLIMIT_AS, &rl);
    if (!device->MidPointDisplacement(3, 1.0f, 1.0f, true, false))
        std::exit(2);
    const bool made = device->SpectralSynthesis(12, 1.1f);
    std::exit(!made && device->GetData() == nullptr && device->GetSizeX() == 0 ? 0 : 1);
}

TEST_F(GeneratorsLibrary, ShortMemoryLeavesNoMap)
{
    EXPECT_EXIT(SpectralSynthesisWithShortMemory(m_Device), testing::ExitedWithCode(0), "");
}
#endif

} // namespace
