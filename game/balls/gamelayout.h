// The game's starting layout outside the game: the random source as the game
// finds it when its balls are made, then the balls themselves. Benchmarks,
// sweeps and tests start from here so they measure what the game shows.
#pragma once

#include "game/balls/ballfield.h"
#include "win32/types.h"

// The game draws its flock (15 members, two values each) from the program's
// random source right before the balls.
constexpr int kFlockDrawsBeforeBalls = 30;

// Seeds the random source as a process that never seeded it, skips the
// flock's draws and creates ballsToCreate balls (the game's 500 unless more
// are asked for) with the first activeCount active.
HRESULT CreateGameLayout(CBallField& field, int activeCount, int ballsToCreate = CBallField::kBallsCreated);
