#include <gtest/gtest.h>

#include "balltestutil.h"
#include "game/balls/collisionresponse.h"

namespace
{
struct ResponseCase
{
    const char* name;
    float ax, ay, avx, avy;
    float bx, by, bvx, bvy;
    float expectedAx, expectedAy, expectedAvx, expectedAvy;
    float expectedBx, expectedBy, expectedBvx, expectedBvy;
};

const ResponseCase kResponseCases[] = {
    // n = (1, 0): the normal parts swap, a tenth is lost, the balls end 12 apart.
    {"head_on", 0, 0, 10, 0, 10, 0, -5, 0, -1, 0, -4.5f, 0, 11, 0, 9, 0},
    // Length 2.5 is divided by 2: n = (0.75, 1), not a unit vector.
    {"length_truncated", 0, 0, 0, 0, 1.5f, 2, 4, 0, -3.75f, -5, 2.025f, 2.7f, 5.25f, 7, 3.6f, -2.7f},
    // Coincident: no direction, so no normal part, and the tangent is (0, 0).
    {"coincident", 50, 50, 10, 5, 50, 50, -3, 7, 50, 50, 0, 0, 50, 50, 0, 0},
    // Closer than 1: no direction either; both meet on the midpoint.
    {"closer_than_one", 0, 0, 3, 4, 0.5f, 0.5f, 1, 1, 0.25f, 0.25f, 0, 0, 0.25f, 0.25f, 0, 0},
};

class CollisionResponse : public testing::TestWithParam<ResponseCase>
{
};
} // namespace

TEST_P(CollisionResponse, ExchangesNormalMomentumAndSeparates)
{
    const ResponseCase& c = GetParam();
    balltest::BallSet set;
    CBall_Object& a = *set.Add(c.ax, c.ay);
    CBall_Object& b = *set.Add(c.bx, c.by);
    a.m_fVX = c.avx;
    a.m_fVY = c.avy;
    b.m_fVX = c.bvx;
    b.m_fVY = c.bvy;
    ApplyCollisionResponse(a, b);
    EXPECT_FLOAT_EQ(a.m_fX, c.expectedAx);
    EXPECT_FLOAT_EQ(a.m_fY, c.expectedAy);
    EXPECT_FLOAT_EQ(a.m_fVX, c.expectedAvx);
    EXPECT_FLOAT_EQ(a.m_fVY, c.expectedAvy);
    EXPECT_FLOAT_EQ(b.m_fX, c.expectedBx);
    EXPECT_FLOAT_EQ(b.m_fY, c.expectedBy);
    EXPECT_FLOAT_EQ(b.m_fVX, c.expectedBvx);
    EXPECT_FLOAT_EQ(b.m_fVY, c.expectedBvy);
}

INSTANTIATE_TEST_SUITE_P(Cases, CollisionResponse, testing::ValuesIn(kResponseCases),
                         [](const testing::TestParamInfo<ResponseCase>& info) { return info.param.name; });
