// The game's own command-line switches. The framework inside the graphics
// library reads its switches from the same command line and leaves these
// alone.
#pragma once

#include <string>

#include "game/measures/sweep.h"

struct SGameSwitches
{
    static constexpr int kDefaultBallCount = 100;
    static constexpr int kMinBallCount = 10;
    static constexpr int kMaxBallCount = 500;
    static constexpr int kMinFieldSize = 100;
    static constexpr int kMaxFieldSize = 100000;
    static constexpr int kMaxSweepFrames = 100000;
    // Seconds of frame time a headless run without -quitafterframe lasts
    // before its screenshot: long enough for the frame-rate figure, which the
    // framework updates once a second, to show.
    static constexpr double kShowcaseSeconds = 3.0;

    // -balls:N, active balls at set-up (10 to 500).
    int ballCount = kDefaultBallCount;
    // -balls:N was given and taken.
    bool ballCountGiven = false;
    // -headless was given, or there is no display.
    bool headless = false;
    // -quitafterframe:N was given with a frame number the framework takes
    // (a whole number of 1 or more): the run ends by the framework's count.
    bool quitAfterFrame = false;
    // --help, -help or -?: the framework prints its switches and ends.
    bool help = false;
    // -graph: the live graph shows from the start (G toggles it).
    bool showGraph = false;
    // -method:NAME, the broad-phase method the game starts with (a key of
    // the method table that drives the simulation); null keeps the default.
    const SBroadPhaseMethod* method = nullptr;
    // -field:W,H, the field the balls move in (interactive runs and sweeps).
    SBallFieldSize field;

    // --sweep[=OUT]: measure instead of playing; OUT.csv and OUT.png, OUT
    // as given (relative to the folder the program was started from).
    // --frames=N, --frame-time=S, --counts=FIRST,LAST,STEP and
    // --methods=KEY,KEY shape the sweep; -field its field.
    bool sweep = false;
    std::string sweepOut = "sweep";
    SSweepSettings sweepSettings;

    // A headless run nobody told when to stop: it shows a few seconds of the
    // field, writes a screenshot and ends by itself.
    // The value the panel's ball-count slider starts at: the count -balls gave,
    // else 1, which the slider shows at its left end while the default balls run.
    int BallSliderStart() const { return ballCountGiven ? ballCount : 1; }
    double ShowcaseSeconds() const { return headless && !quitAfterFrame ? kShowcaseSeconds : 0.0; }
};

// Switches are "-name" or "-name:value", names without regard to case,
// separated by blanks. A switch with a value it does not take leaves its
// default in force, as the framework does with the switches both read: a
// -balls value that is not a whole number from 10 to 500 is ignored with a
// line on standard error, and so is every value of -field and of the sweep's
// "--name=value" switches that is out of range; -quitafterframe counts only with a frame number the
// framework accepts (it reports the others), -headless and the help switches
// only without a value.
SGameSwitches ParseGameSwitches(const char* commandLine, bool noDisplay);

// The lines --help adds for the game's switches.
std::string GameSwitchesHelp();
