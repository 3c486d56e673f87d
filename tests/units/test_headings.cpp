// The heading tables and the movement step: which direction a target lies
// in for each direction count, and how fast an instance closes in on it.
#include <gtest/gtest.h>

#include <cstring>

#include "unitstestenv.h"
#include "units/heading.h"

namespace
{
using namespace zet_test;

struct SHeadingCase
{
    int count;
    float dx, dy;
    int direction; // expected; -1: unchanged (stays 3 with heading (0, 0, 0))
    float hx, hy;
};

const SHeadingCase kHeadingCases[] = {
    {8, 100, 0, 3, 1, 0},      // straight east
    {8, 0, 10, 6, 0, 1},       // straight below: slope 4
    {8, 0, -10, 0, 0, -1},     // straight above: slope -4
    {8, -10, -5, 9, -1, 0},    // slope 0.5 to the west
    {8, 10, 5, 7, 1, 1},       // slope 0.5 to the east: diagonal, not normalised
    {8, -10, 5, 8, -1, 1},     // slope -0.5 to the west
    {8, -10, -50, 0, 0, -1},   // steep to the west, upwards
    {8, 10, -50, 0, 0, -1},    // steep to the east, upwards: s <= -3.71
    {12, 10, 5, 5, 1, 0.5f},   // slope 0.5
    {12, 10, 20, 7, 0.5f, 1},  // slope 2
    {12, -10, 20, 8, -0.5f, 1},
    {12, 10, -5, 4, 1, -0.5f},
    {12, -10, -5, 10, -1, -0.5f},
    {12, 10, -20, 2, 0.5f, -1},
    {4, 10, 3, 3, 1, 0},
    {4, -10, 30, 6, 0, 1},     // dx < 0, s < -1: south
    {4, 10, -10, -1, 0, 0},    // s = -1 exactly: unchanged
    {2, -10, 5, 9, -1, 0},
    {2, 10, -20, -1, 0, 0},    // s = -2: unchanged
};

TEST(Headings, TableRowsForEachDirectionCount)
{
    for (const SHeadingCase& c : kHeadingCases)
    {
        SHeadingScratch scratch;
        int direction = WALK_EAST;
        CVector3D heading(0, 0, 0);
        const CVector3D position(100, 100, 0);
        const CVector3D target(100 + c.dx, 100 + c.dy, 0);
        ASSERT_TRUE(ComputeHeading(c.count, position, target, scratch, direction, heading));
        SCOPED_TRACE(testing::Message() << "count " << c.count << " dx " << c.dx << " dy " << c.dy);
        EXPECT_EQ(direction, c.direction < 0 ? WALK_EAST : c.direction);
        EXPECT_FLOAT_EQ(heading.x, c.hx);
        EXPECT_FLOAT_EQ(heading.y, c.hy);
        EXPECT_FLOAT_EQ(heading.w, 1.0f);
    }
}

TEST(Headings, TargetOnTheInstanceKeepsThePreviousSlope)
{
    SHeadingScratch scratch;
    int direction = 0;
    CVector3D heading;
    const CVector3D here(50, 50, 0);
    // The scratch starts at slope 0: east.
    ASSERT_TRUE(ComputeHeading(8, here, here, scratch, direction, heading));
    EXPECT_EQ(direction, WALK_EAST);
    // After a steep target, the same point keeps that slope: south.
    ASSERT_TRUE(ComputeHeading(8, here, CVector3D(50, 90, 0), scratch, direction, heading));
    direction = -1;
    ASSERT_TRUE(ComputeHeading(8, here, here, scratch, direction, heading));
    EXPECT_EQ(direction, WALK_SOUTH);
    EXPECT_FALSE(ComputeHeading(5, here, CVector3D(60, 50, 0), scratch, direction, heading));
}

TEST(Headings, DirectionNames)
{
    char name[1000];
    std::memset(name, 'x', sizeof(name));
    EXPECT_EQ(GetDirectionName(11, name), 1);
    EXPECT_STREQ(name, "WALK_WEST_SOUTHWEST");
    EXPECT_EQ(name[999], '\0');
    EXPECT_EQ(GetDirectionName(12, name), 0);
    EXPECT_STREQ(name, "NO_WAY");
}

class Movement : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Notifications().clear();
        ASSERT_EQ(world->CreatePrototype(&m_prototype, RecordNotification), 1);
        world->SetPrototypeMobile(&m_prototype, true);
        ASSERT_EQ(world->CreateInstance(&m_instance, &m_prototype), 1);
    }
    UnitWorld world;
    int m_prototype = -1;
    int m_instance = -1;
};

TEST_F(Movement, NewInstanceDefaultsAndTargetNotification)
{
    const CVector3D position = world->GetInstancePosition(&m_instance);
    EXPECT_FLOAT_EQ(position.x, 100.0f);
    EXPECT_FLOAT_EQ(position.y, 100.0f);
    EXPECT_FLOAT_EQ(world->GetInstanceSpeed(&m_instance).x, 70.0f);
    EXPECT_EQ(world->GetInstanceDirection(&m_instance), WALK_EAST);

    const CVector3D below(100, 200, 0);
    EXPECT_EQ(world->MoveInstanceTo(&m_instance, &below), 1);
    ASSERT_EQ(Notifications().size(), 1u);
    EXPECT_EQ(Notifications()[0].code, 9000);
    EXPECT_EQ(Notifications()[0].param, WALK_SOUTH);

    // A count the tables do not know rejects the target and changes nothing.
    world->SetDirectionCount(&m_prototype, 5);
    const CVector3D east(300, 100, 0);
    EXPECT_EQ(world->MoveInstanceTo(&m_instance, &east), 0);
    ASSERT_EQ(Notifications().size(), 2u);
    EXPECT_EQ(Notifications()[1].code, 9001);
    EXPECT_EQ(Notifications()[1].param, WALK_SOUTH);

    // Not mobile: accepted, direction unchanged.
    world->SetPrototypeMobile(&m_prototype, false);
    EXPECT_EQ(world->MoveInstanceTo(&m_instance, &east), 1);
    EXPECT_EQ(Notifications()[2].code, 9000);
    EXPECT_EQ(Notifications()[2].param, WALK_SOUTH);
    int invalid = 7;
    EXPECT_EQ(world->MoveInstanceTo(&invalid, &east), 0);
    EXPECT_EQ(Notifications().size(), 3u);
}

TEST_F(Movement, SpeedDropsNearTheTargetAndArrivalStops)
{
    struct
    {
        float distance;
        float speed;
    } const cases[] = {{10.0f, 70.0f}, {3.0f, 42.0f}, {1.5f, 14.0f}};
    for (const auto& c : cases)
    {
        const CVector3D start(100, 100, 0);
        world->SetInstancePosition(&m_instance, &start);
        const CVector3D target(100 + c.distance, 100, 0);
        world->MoveInstanceTo(&m_instance, &target);
        world->MoveInstances(0.0f, 1);
        EXPECT_FLOAT_EQ(world->GetInstanceSpeed(&m_instance).x, c.speed) << c.distance;
        EXPECT_FLOAT_EQ(world->GetInstanceSpeed(&m_instance).y, c.speed) << c.distance;
    }
    // Exactly one unit away: arrives without moving, and stays.
    const CVector3D start(100, 100, 0);
    world->SetInstancePosition(&m_instance, &start);
    const CVector3D target(101, 100, 0);
    world->MoveInstanceTo(&m_instance, &target);
    world->MoveInstances(1.0f, 1);
    world->MoveInstances(1.0f, 1);
    EXPECT_FLOAT_EQ(world->GetInstancePosition(&m_instance).x, 100.0f);
}

TEST_F(Movement, WalksAlongItsHeadingAndSlotZeroSteers)
{
    const CVector3D target(200, 100, 0);
    world->MoveInstanceTo(&m_instance, &target);
    world->MoveInstances(0.5f, 1);
    EXPECT_FLOAT_EQ(world->GetInstancePosition(&m_instance).x, 135.0f);
    // Disabled: nothing moves, but an event in slot 0 still sets the heading.
    world->AddEvent(&m_prototype, "north", 0, 0, 0, 1, 0, -1, 0, 1);
    world->SetInstanceEvent(&m_instance, 0, "north");
    world->MoveInstances(0.5f, 0);
    EXPECT_FLOAT_EQ(world->GetInstancePosition(&m_instance).x, 135.0f);
    EXPECT_FLOAT_EQ(world->GetInstanceHeading(&m_instance).y, -1.0f);
    world->MoveInstances(0.5f, 1);
    EXPECT_FLOAT_EQ(world->GetInstancePosition(&m_instance).y, 65.0f);
}

} // namespace
