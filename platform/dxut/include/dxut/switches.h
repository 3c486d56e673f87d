// The framework's own command-line switches.
//
// Switches have the form "-name" or "-name:value"; names are compared without
// regard to case. Switches the framework does not know belong to the program
// and are left alone. Parsing is a pure function so that the rules can be
// checked without a process command line.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

struct DXUTSwitches
{
    bool windowed = false;          // -windowed: force a windowed device
    int width = 0;                  // -width:N, 0 when not given
    int height = 0;                 // -height:N, 0 when not given
    int quitAfterFrame = 0;         // -quitafterframe:N, 0 = never
    float constantFrameTime = 0.0f; // -constantframetime:S, 0 = real time
    int screenshotAfterFrame = 0;   // -screenshotafterframe:N, 0 = never
    bool noErrorMsgBoxes = false;   // -noerrormsgboxes
    bool headless = false;          // -headless
    bool help = false;              // --help, -help, -?
};

struct DXUTSwitchParse
{
    DXUTSwitches switches;
    // One line per switch that was recognised but whose value was unusable;
    // such a switch is ignored, the others still take effect.
    std::vector<std::string> errors;
};

// Parses the arguments after the program name.
DXUTSwitchParse DXUTParseSwitches(std::span<const std::string_view> args);
DXUTSwitchParse DXUTParseSwitches(const std::vector<std::string>& args);

// The text --help prints: every switch with a line of explanation.
std::string DXUTSwitchHelp();
