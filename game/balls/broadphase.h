// The broad-phase methods of the test bed, one row each in one table: what
// the game runs, what the key cycles through, what the panel offers, what a
// sweep measures, and the name and colour the statistics, the live graph and
// the chart show. Adding a method is one file with its pass and a factory,
// and one row in broadphasemethods.cpp.
//
// A pass leaves every ball of its list with a collided flag and a partner;
// the game then counts and answers the collisions from those. A method that
// drives the simulation must leave them as the game's rules have them (see
// CCollisionPass for brute force and clustering; the pair-finding methods
// reproduce brute force, see pairfindingpass.h). A method that does not
// drive the simulation is a yardstick: its pass only reads positions, and a
// sweep times it beside a run another method drives.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "game/balls/ball.h"
#include "win32/types.h"

struct SBallPair
{
    // Indices into the list handed to the pass, first < second.
    int first = 0;
    int second = 0;

    friend bool operator==(const SBallPair&, const SBallPair&) = default;
    friend auto operator<=>(const SBallPair&, const SBallPair&) = default;
};

class IBroadPhasePass
{
public:
    virtual ~IBroadPhasePass() = default;

    // Makes the pass take lists of up to balls balls without allocating;
    // E_OUTOFMEMORY leaves the earlier reservation.
    virtual HRESULT Reserve(int balls) = 0;

    // One pass over count entries of list (null entries are skipped). A
    // list longer than the reservation grows it first; count < 0, or a null
    // list with entries, gives E_INVALIDARG and tests nothing.
    virtual HRESULT Run(CBall_Object* const* list, int count) = 0;

    // Distance tests of the last pass.
    virtual std::int64_t GetPairTests() const = 0;

    // The touching pairs of the last pass, for methods that find them as a
    // set; empty for the others (their flags follow the order of their tests
    // instead, see CCollisionPass).
    virtual bool FindsPairs() const { return false; }
    virtual std::span<const SBallPair> GetTouchingPairs() const { return {}; }
};

struct SMethodColour
{
    float red = 0.0f;
    float green = 0.0f;
    float blue = 0.0f;
};

struct SBroadPhaseMethod
{
    // Shown in the statistics, the live graph, the sweep's table and chart.
    const char* name;
    // The method's name for -method:, --methods= and the CSV.
    const char* key;
    // Its colour in the live graph and in the chart.
    SMethodColour colour;
    // Its radio button on the panel and the button's control id, or null
    // and 0 for none. The ids of the other controls follow the two buttons
    // the panel has always had (10010 and 10020).
    const wchar_t* panelLabel;
    int panelControl;
    // Whether the game can run with it (its flags and partners follow the
    // game's rules) or it is a yardstick that only reads positions.
    bool drivesSimulation;
    std::unique_ptr<IBroadPhasePass> (*create)();
};

// The table, in the order tables, the CSV and the key's cycle take.
std::span<const SBroadPhaseMethod> BroadPhaseMethods();

// The row with this key (without regard to case), or null.
const SBroadPhaseMethod* FindBroadPhaseMethod(std::string_view key);

// The game's method until another is chosen: clustering.
const SBroadPhaseMethod& DefaultBroadPhaseMethod();

// The driving method after current in the table, round to the first; a
// method not in the table is followed by the first driving one.
const SBroadPhaseMethod& NextDrivingMethod(const SBroadPhaseMethod& current);

// The keys of the table, comma separated, for messages.
std::string BroadPhaseMethodKeys();
