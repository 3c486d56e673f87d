/*
 * Checks the table of broad-phase methods and the passes its rows create. The first tests cover
 * the table itself: distinct keys, names and colours, lookup, the default row, the order the key
 * cycles through, and the panel rows. Every row whose pass finds pairs is then compared with brute
 * force. It must report the same pair set as AllTouchingPairs and leave the same flags and
 * partners as the reference pass, on the layouts from Layouts. Each finder's pass object is reused
 * across layouts and rounds. The last tests run whole frames on two fields side by side and
 * require bit-identical balls.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "balltestutil.h"
#include "game/balls/ballfield.h"
#include "game/balls/broadphase.h"
#include "game/balls/collisionpass.h"
#include "game/balls/gamelayout.h"
#include "referencecollision.h"

namespace
{
using balltest::BallSet;
using balltest::Outcome;

// Tests every index pair i < j and so fixes the expected set, produced in order of i and then j.
// Indices are list positions, so a null slot still uses up an index and shifts the indices of all
// later balls.
std::vector<SBallPair> AllTouchingPairs(const std::vector<CBall_Object*>& list)
{
    std::vector<SBallPair> pairs;
    for (std::size_t i = 0; i < list.size(); ++i)
        for (std::size_t j = i + 1; j < list.size(); ++j)
            if (list[i] != nullptr && list[j] != nullptr &&
                BallsTouch(list[j]->m_fX - list[i]->m_fX, list[j]->m_fY - list[i]->m_fY))
                pairs.push_back({static_cast<int>(i), static_cast<int>(j)});
    return pairs;
}

// Creates a pass for each row only to ask FindsPairs, then drops it. The pointers are the table
// rows themselves, so they compare equal to what FindBroadPhaseMethod returns.
std::vector<const SBroadPhaseMethod*> PairFindingMethods()
{
    std::vector<const SBroadPhaseMethod*> methods;
    for (const SBroadPhaseMethod& method : BroadPhaseMethods())
        if (method.create()->FindsPairs())
            methods.push_back(&method);
    return methods;
}

// The set owns the balls. The list is what the passes are given, so it may hold nulls, and its
// positions are the indices reported in pairs.
struct SLayout
{
    std::string name;
    BallSet set;
    std::vector<CBall_Object*> list;
};

// Random layouts from sparse to crowded, wide and tall (so the sweep takes
// either axis), on a coarse grain so that equal coordinates, equal
// positions and exact touch distances occur; balls on the field's edges;
// rows exactly 11 and just under 11 apart; nulls and positions that are
// not finite in the list.
std::vector<std::unique_ptr<SLayout>> Layouts()
{
    std::vector<std::unique_ptr<SLayout>> layouts;
    // A fixed seed gives the same layouts on every run, so the name in a failure trace identifies
    // a layout that can be reproduced.
    std::mt19937 random(11);
    // 4 counts times 4 field sizes times 3 grains make 48 random layouts, and the edges layout is
    // added after them.
    for (const int count : {2, 17, 120, 600})
        for (const auto& [width, height] :
             {std::pair{60.0f, 60.0f}, {400.0f, 300.0f}, {2000.0f, 150.0f}, {150.0f, 2000.0f}})
            for (const float grain : {0.0f, 0.5f, 5.5f})
            {
                auto layout = std::make_unique<SLayout>();
                layout->name = std::to_string(count) + " in " + std::to_string(static_cast<int>(width)) +
                               "x" + std::to_string(static_cast<int>(height)) + " grain " +
                               std::to_string(grain);
                std::uniform_real_distribution<float> x(0.0f, width), y(0.0f, height);
                for (int i = 0; i < count; ++i)
                {
                    float px = x(random), py = y(random);
                    if (grain > 0.0f)
                    {
                        // For example, 13.2 on grain 5.5 gives 13.2 / 5.5 = 2.4, which rounds to 2
                        // and becomes 11.0. A ball at 0 and one at 11.0 are then exactly the touch
                        // distance apart. Grain 0 keeps the raw values.
                        px = std::round(px / grain) * grain;
                        py = std::round(py / grain) * grain;
                    }
                    layout->list.push_back(layout->set.Add(px, py));
                }
                layouts.push_back(std::move(layout));
            }

    auto edges = std::make_unique<SLayout>();
    edges->name = "edges and exact distances";
    // along takes 182 values (0 to 995.5), and six balls are placed for each. They form rows at y
    // 0 and 700 and columns at x 0, 1, 999 and 1000. The columns at 0 and 1 lie one apart, so
    // their balls touch.
    for (float along = 0.0f; along <= 1000.0f; along += 5.5f)
    {
        for (const auto& [x, y] : {std::pair{along, 0.0f},
                                   {along, 700.0f},
                                   {0.0f, along * 0.7f},
                                   {1000.0f, along * 0.7f},
                                   {1.0f, along * 0.7f},
                                   {999.0f, along * 0.7f}})
            edges->list.push_back(edges->set.Add(x, y));
    }
    for (int i = 0; i < 30; ++i)
    {
        // Three runs of 30 balls. The y 300 row has a gap of exactly 11, which does not touch. The
        // y 320 row has a gap of 10.999, so neighbours touch. The x 300 column is spaced 11 apart.
        // The runs lie at least 20 apart from one another.
        edges->list.push_back(edges->set.Add(300.0f + 11.0f * i, 300.0f));
        edges->list.push_back(edges->set.Add(300.0f + 10.999f * i, 320.0f));
        edges->list.push_back(edges->set.Add(300.0f, 400.0f + 11.0f * i));
    }
    // The null, NaN, infinite and near-maximum positions only have to be handled as
    // AllTouchingPairs handles them, whatever BallsTouch decides for their differences.
    edges->list.push_back(nullptr);
    edges->list.push_back(edges->set.Add(std::numeric_limits<float>::quiet_NaN(), 5.0f));
    edges->list.push_back(edges->set.Add(5.0f, std::numeric_limits<float>::infinity()));
    edges->list.push_back(edges->set.Add(-std::numeric_limits<float>::infinity(), 5.0f));
    edges->list.push_back(edges->set.Add(3.0e38f, 3.0e38f));
    edges->list.push_back(edges->set.Add(3.0e38f, 3.0e38f + 1.0e32f));
    // Inserting a null at position 40 shifts every later index by one, so the pairs that are found
    // must carry indices past a null slot.
    edges->list.insert(edges->list.begin() + 40, nullptr);
    layouts.push_back(std::move(edges));
    return layouts;
}
} // namespace

TEST(BroadPhaseMethods, OneRowPerMethodWithItsOwnKeyNameAndColour)
{
    std::set<std::string> keys, names;
    std::set<std::tuple<float, float, float>> colours;
    for (const SBroadPhaseMethod& method : BroadPhaseMethods())
    {
        // insert(...).second is false when the value is already present, so a repeated key, name
        // or colour fails with that row's key.
        EXPECT_TRUE(keys.insert(method.key).second) << method.key;
        EXPECT_TRUE(names.insert(method.name).second) << method.name;
        EXPECT_TRUE(colours.insert({method.colour.red, method.colour.green, method.colour.blue}).second)
            << method.key;
        ASSERT_NE(method.create, nullptr) << method.key;
        // Lookup by a row's own key must return the row itself, not a copy.
        EXPECT_EQ(FindBroadPhaseMethod(method.key), &method);
    }
    EXPECT_GE(keys.size(), 4u);
    EXPECT_EQ(FindBroadPhaseMethod("GRID"), FindBroadPhaseMethod("grid"));
    EXPECT_EQ(FindBroadPhaseMethod("gri"), nullptr);
    EXPECT_EQ(FindBroadPhaseMethod(""), nullptr);
    EXPECT_STREQ(DefaultBroadPhaseMethod().key, "rdc");
    // rfind with start position 0 tests that the key list begins with these four in table order.
    EXPECT_EQ(BroadPhaseMethodKeys().rfind("brute_force, rdc, sort_and_sweep, grid", 0), 0u);

    // The panel keeps its two buttons, brute force above clustering, with
    // the control ids its events have always carried.
    std::vector<std::pair<std::string, int>> panel;
    // Only rows with a panel label become panel buttons, and their control ids must stay fixed.
    for (const SBroadPhaseMethod& method : BroadPhaseMethods())
        if (method.panelLabel != nullptr)
            panel.emplace_back(method.key, method.panelControl);
    EXPECT_EQ(panel, (std::vector<std::pair<std::string, int>>{{"brute_force", 10010}, {"rdc", 10020}}));
}

TEST(BroadPhaseMethods, TheKeyCyclesThroughEveryDrivingMethodAndBack)
{
    // In table order from clustering on, round to clustering again.
    std::vector<std::string> driving;
    for (const SBroadPhaseMethod& method : BroadPhaseMethods())
        if (method.drivesSimulation)
            driving.push_back(method.key);
    ASSERT_GE(driving.size(), 4u);
    // The default rdc is the second driving row, so rotating by two gives the order expected when
    // stepping from rdc. With brute_force, rdc, sort_and_sweep, grid, the steps run
    // sort_and_sweep, grid, brute_force and then rdc again.
    std::rotate(driving.begin(), driving.begin() + 2, driving.end());
    const SBroadPhaseMethod* method = &DefaultBroadPhaseMethod();
    std::vector<std::string> seen;
    for (std::size_t i = 0; i < driving.size(); ++i)
    {
        method = &NextDrivingMethod(*method);
        seen.push_back(method->key);
    }
    EXPECT_EQ(seen, driving);
    EXPECT_EQ(seen[0], "sort_and_sweep");
    EXPECT_EQ(seen.back(), "rdc");

    // A row that is not in the table steps to the first driving row.
    const SBroadPhaseMethod outside{"outside", "outside", {}, nullptr, 0, true, nullptr};
    EXPECT_STREQ(NextDrivingMethod(outside).key, "brute_force");
}

// What every pair-finding method must find: each touching pair, once, as
// testing every pair finds them.
TEST(BroadPhaseMethods, PairFindersFindExactlyTheTouchingPairsOfEveryPair)
{
    const std::vector<const SBroadPhaseMethod*> methods = PairFindingMethods();
    // At least the sweep and the grid must find pairs.
    ASSERT_GE(methods.size(), 2u);
    EXPECT_NE(std::find(methods.begin(), methods.end(), FindBroadPhaseMethod("sort_and_sweep")),
              methods.end());
    EXPECT_NE(std::find(methods.begin(), methods.end(), FindBroadPhaseMethod("grid")), methods.end());
    const std::vector<std::unique_ptr<SLayout>> layouts = Layouts();
    for (const SBroadPhaseMethod* method : methods)
    {
        // One pass object for every layout, as the game keeps it.
        const std::unique_ptr<IBroadPhasePass> pass = method->create();
        for (const auto& layout : layouts)
        {
            SCOPED_TRACE(std::string(method->key) + ": " + layout->name);
            const std::vector<SBallPair> expected = AllTouchingPairs(layout->list);
            for (int round = 0; round < 2; ++round) // a fresh order, then the kept one
            {
                ASSERT_EQ(pass->Run(layout->list.data(), static_cast<int>(layout->list.size())), S_OK);
                std::vector<SBallPair> found(pass->GetTouchingPairs().begin(),
                                             pass->GetTouchingPairs().end());
                // The comparison ignores the order in which a finder reports its pairs.
                std::sort(found.begin(), found.end());
                ASSERT_EQ(found, expected);
            }
            const auto n = static_cast<std::int64_t>(layout->list.size());
            // The bound is every pair plus one test per ball. For 600 balls that is 179700 + 600 =
            // 180300.
            EXPECT_LE(pass->GetPairTests(), n * (n - 1) / 2 + n);
        }
    }
}

// With the same starting flags, every pair-finding method leaves each ball
// with brute force's flag and partner, whatever flags it starts from.
TEST(BroadPhaseMethods, PairFindersDecideWhatBruteForceDecides)
{
    const std::vector<std::unique_ptr<SLayout>> layouts = Layouts();
    // A separate fixed seed chooses which balls start flagged.
    std::mt19937 random(5);
    for (const SBroadPhaseMethod* method : PairFindingMethods())
    {
        const std::unique_ptr<IBroadPhasePass> pass = method->create();
        for (const auto& layout : layouts)
            for (const bool clearFirst : {true, false})
            {
                SCOPED_TRACE(std::string(method->key) + ": " + layout->name +
                             (clearFirst ? "" : ", flags set"));
                // Outcomes are recorded over the set, so null slots in the list play no part in
                // the comparison.
                const std::vector<CBall_Object*>& balls = layout->set.Balls();
                std::vector<Outcome> start;
                for (CBall_Object* ball : balls)
                    start.push_back({!clearFirst && random() % 3 == 0, ball});
                balltest::Restore(balls, start);
                reference::CollisionPass(layout->list, COLLISION_AXIS_X, COLLISION_AXIS_Y, true);
                const std::vector<Outcome> expected = balltest::Record(balls);
                // Restores the same start a second time so that the finder begins where the
                // reference began.
                balltest::Restore(balls, start);
                ASSERT_EQ(pass->Run(layout->list.data(), static_cast<int>(layout->list.size())), S_OK);
                ASSERT_TRUE(balltest::SameOutcome(expected, balltest::Record(balls)));
            }
    }
}

// A list naming a ball twice has no set of pairs; the pass is brute force's.
TEST(BroadPhaseMethods, PairFindersTestAListWithRepeatsAsBruteForceDoes)
{
    BallSet set;
    std::vector<CBall_Object*> list;
    for (int i = 0; i < 40; ++i)
        list.push_back(set.Add(7.0f * static_cast<float>(i % 8), 9.0f * static_cast<float>(i / 8)));
    // Appending balls 3 and 17 again makes 42 entries for 40 balls.
    list.push_back(list[3]);
    list.push_back(list[17]);
    for (const SBroadPhaseMethod* method : PairFindingMethods())
    {
        balltest::Restore(set.Balls(), std::vector<Outcome>(40, {false, nullptr}));
        reference::CollisionPass(list, COLLISION_AXIS_X, COLLISION_AXIS_Y, true);
        const std::vector<Outcome> expected = balltest::Record(set.Balls());
        balltest::Restore(set.Balls(), std::vector<Outcome>(40, {false, nullptr}));
        const std::unique_ptr<IBroadPhasePass> pass = method->create();
        ASSERT_EQ(pass->Run(list.data(), static_cast<int>(list.size())), S_OK);
        EXPECT_TRUE(balltest::SameOutcome(expected, balltest::Record(set.Balls()))) << method->key;
        // When a ball is repeated, the finder reports no pairs even though it still sets the
        // flags.
        EXPECT_TRUE(pass->GetTouchingPairs().empty()) << method->key;
    }
}

TEST(BroadPhaseMethods, EveryPassRefusesABadListAndTakesAnEmptyOne)
{
    BallSet set;
    CBall_Object* const one[] = {set.Add(1.0f, 1.0f)};
    for (const SBroadPhaseMethod& method : BroadPhaseMethods())
    {
        const std::unique_ptr<IBroadPhasePass> pass = method.create();
        // A null list with a nonzero count and a negative count are refused. A null list with
        // count 0 is accepted as empty.
        EXPECT_EQ(pass->Run(nullptr, 3), E_INVALIDARG) << method.key;
        EXPECT_EQ(pass->Run(one, -1), E_INVALIDARG) << method.key;
        EXPECT_EQ(pass->Run(nullptr, 0), S_OK) << method.key;
        EXPECT_EQ(pass->Run(one, 1), S_OK) << method.key;
        // A lone ball has nothing to touch, so every method must leave it unflagged.
        EXPECT_FALSE(one[0]->m_bCollided) << method.key;
        EXPECT_EQ(pass->Reserve(-1), E_INVALIDARG) << method.key;
    }
}

// The game's run, frame by frame (move, pass, response) with each method
// against brute force: every ball at the same place with the same speed.
TEST(BroadPhaseMethods, EachPairFinderDrivesBruteForcesSimulationBallForBall)
{
    struct Case
    {
        int balls;
        SBallFieldSize field;
        int frames;
    };
    // The third case uses ScaledField(2000) for 2000 balls.
    const Case cases[] = {
        {500, {}, 240}, {400, {300.0f, 250.0f}, 120}, {2000, balltest::ScaledField(2000), 30}};
    for (const Case& c : cases)
        for (const SBroadPhaseMethod* method : PairFindingMethods())
        {
            SCOPED_TRACE(std::string(method->key) + ", " + std::to_string(c.balls) + " balls");
            CBallField bruteForce(c.field), tried(c.field);
            for (CBallField* field : {&bruteForce, &tried})
                ASSERT_EQ(CreateGameLayout(*field, c.balls, std::max(c.balls, 500)), S_OK);
            ASSERT_EQ(bruteForce.SetMethod(*FindBroadPhaseMethod("brute_force")), S_OK);
            ASSERT_EQ(tried.SetMethod(*method), S_OK);
            int totalCollisions = 0;
            for (int frame = 0; frame < c.frames; ++frame)
            {
                int expected = 0, actual = 0;
                // Each field adds into its own counter, so the counts of the two methods are
                // compared frame by frame.
                bruteForce.MoveBalls(1.0f / 60.0f, expected);
                tried.MoveBalls(1.0f / 60.0f, actual);
                ASSERT_EQ(bruteForce.CollisionFrame(expected), S_OK);
                ASSERT_EQ(tried.CollisionFrame(actual), S_OK);
                ASSERT_EQ(actual, expected) << "frame " << frame;
                totalCollisions += actual;
                for (int i = 0; i < c.balls; ++i)
                {
                    const CBall_Object& a = *bruteForce.GetActiveBalls()[i];
                    const CBall_Object& b = *tried.GetActiveBalls()[i];
                    // Positions and speeds are compared exactly with no tolerance, so the tried
                    // method must leave every ball bit-identical to brute force.
                    ASSERT_TRUE(a.m_fX == b.m_fX && a.m_fY == b.m_fY && a.m_fVX == b.m_fVX &&
                                a.m_fVY == b.m_fVY)
                        << "frame " << frame << " ball " << i;
                }
            }
            // More collisions than frames means more than one per frame on average.
            EXPECT_GT(totalCollisions, c.frames) << "agreement means something only where balls meet";
            EXPECT_STREQ(tried.FormatStatisticsLines(0, 60.0f).lines[8].text,
                         ("Verfahren: " + std::string(method->name)).c_str());
        }
}

TEST(BroadPhaseMethods, TheFieldRunsOnlyMethodsThatDriveTheSimulation)
{
    CBallField field;
    EXPECT_STREQ(field.GetMethod().key, "rdc");
    // The row does not drive the simulation but does have a working create from the grid, so the
    // refusal rests on that flag alone.
    const SBroadPhaseMethod yardstick{"yardstick", "yardstick", {},
                                      nullptr, 0,  false,       FindBroadPhaseMethod("grid")->create};
    EXPECT_EQ(field.SetMethod(yardstick), E_INVALIDARG);
    // The refused row does not replace the current method.
    EXPECT_STREQ(field.GetMethod().key, "rdc");
    ASSERT_EQ(field.SetMethod(*FindBroadPhaseMethod("grid")), S_OK);
    // Switching away to rdc and back to grid must return the same pass object, which keeps
    // whatever state the pass holds between frames.
    IBroadPhasePass* const grid = &field.GetPass();
    ASSERT_EQ(field.SetMethod(*FindBroadPhaseMethod("rdc")), S_OK);
    ASSERT_EQ(field.SetMethod(*FindBroadPhaseMethod("grid")), S_OK);
    EXPECT_EQ(&field.GetPass(), grid) << "a method's pass is kept";
}
