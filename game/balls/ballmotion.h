// Moving one ball by a frame's elapsed time, with the wall rules of the field.
#pragma once

#include "game/balls/ball.h"

// The field the balls move in. The game's is 1000 x 700; benchmarks and
// tests scale it to keep the density at other ball counts.
struct SBallFieldSize
{
    float width = 1000.0f;
    float height = 700.0f;
};

// Speeds above 50 are cut to 50 before the move (there is no lower limit, so
// a ball sent fast towards a wall by a collision keeps that speed). A move
// that ends beyond a wall puts the ball one unit inside it and reverses that
// component; ending exactly on a wall is no bounce.
inline void MoveBall(CBall_Object& ball, float elapsed, const SBallFieldSize& field = {})
{
    if (ball.m_fVX > 50.0f)
        ball.m_fVX = 50.0f;
    if (ball.m_fVY > 50.0f)
        ball.m_fVY = 50.0f;

    float x = ball.m_fX + ball.m_fVX * elapsed;
    float y = ball.m_fY + ball.m_fVY * elapsed;

    if (x < 0.0f)
    {
        x = 1.0f;
        ball.m_fVX = -ball.m_fVX;
    }
    if (x > field.width)
    {
        x = field.width - 1.0f;
        ball.m_fVX = -ball.m_fVX;
    }

    if (y < 0.0f)
    {
        y = 1.0f;
        ball.m_fVY = -ball.m_fVY;
    }
    else if (y > field.height)
    {
        y = field.height - 1.0f;
        ball.m_fVY = -ball.m_fVY;
    }

    ball.m_fX = x;
    ball.m_fY = y;
}
