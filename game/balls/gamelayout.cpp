/*
 * Seeds with 1, discards the flock's draws, then lets the field create its balls.
 */
#include "game/balls/gamelayout.h"

#include "win32/crt.h"

HRESULT CreateGameLayout(CBallField& field, int activeCount, int ballsToCreate)
{
    crt::srand(1);
    for (int i = 0; i < kFlockDrawsBeforeBalls; ++i)
        crt::rand();
    return field.CreateBalls(activeCount, ballsToCreate);
}
