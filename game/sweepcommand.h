// Vandra --sweep: the measurements instead of the game. Runs the sweep with
// a progress line on standard error, prints the short table, writes OUT.csv
// and lets the graphics device draw the chart into OUT.png, headless.
#pragma once

#include <filesystem>

#include "game/gameswitches.h"
#include "win32/handles.h"

// OUT is taken relative to startFolder, the folder the user started the
// program from. 0 when the CSV and the chart were written, 1 otherwise (the
// reason on standard error).
int RunSweepCommand(HINSTANCE instance, const SGameSwitches& switches, const std::filesystem::path& startFolder);
