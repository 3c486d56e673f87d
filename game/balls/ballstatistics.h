// CBallStatistics: the timing and collision figures of the collision frame,
// and the statistics lines the game queues as text.
#pragma once

#include <array>
#include <cstdint>

#include "game/balls/ball.h"

class CBallStatistics
{
public:
    void Reset() { *this = CBallStatistics(); }

    // One collision frame: the counter ticks the pass took, the number of
    // active balls and the collisions counted this frame. The shown value is
    // ticks / 3.57 (in double, kept as float) times the ball count; every
    // 100 frames the sums become averages and start again.
    void AddFrame(std::int64_t ticks, int ballCount, int collisionsThisFrame);

    float GetLastTestValue() const { return m_fLastTestValue; }
    float GetTestValueSum() const { return m_fTestValueSum; }
    int GetFrameCounter() const { return m_nFrameCounter; }
    float GetAverageTestValue() const { return m_fAverageTestValue; }
    float GetAverageCollisions() const { return m_fAverageCollisions; }
    float GetCollisionSum() const { return m_fCollisionSum; }

private:
    float m_fLastTestValue = 0.0f;
    float m_fTestValueSum = 0.0f;
    int m_nFrameCounter = 0;
    float m_fAverageTestValue = 0.0f;
    float m_fAverageCollisions = 0.0f;
    float m_fCollisionSum = 0.0f;
};

// One line of the statistics block: its y on screen, its format as the game
// shows it and the text that format gives (at most 255 characters; the
// values are bounded well below that).
struct SBallStatisticsLine
{
    int y = 0;
    const char* format = "";
    char text[256] = {};
};

// The statistics block. The game queues each line with its text font at
// x = 10, depth 0, in black. The ball lines need the first and second active
// ball; a missing ball leaves its line out, so count may be below 8. The
// line naming the broad-phase method comes last, when there is a name.
struct SBallStatisticsLines
{
    std::array<SBallStatisticsLine, 9> lines;
    int count = 0;
};

// fps is the graphics device's frame rate (the per-second collision line).
SBallStatisticsLines FormatBallStatisticsLines(const CBallStatistics& statistics, int collisionsThisFrame,
                                               float fps, const CBall_Object* firstBall,
                                               const CBall_Object* secondBall, int ballCount,
                                               const char* methodName = nullptr);
