/*
 * Adds up the timing and collision count of each collision frame into averages over a hundred
 * frames, and turns those figures into the fixed-format text lines of the statistics block,
 * together with the first two balls and the method name. AddFrame changes the sums once per frame.
 * FormatBallStatisticsLines only reads them, so the averages it shows change once every hundred
 * frames and read 0 until the first hundred frames are in.
 */
#include "game/balls/ballstatistics.h"

#include <cstdio>

namespace
{
// The counter-to-time divisor is the single-precision 3.57 widened, as the
// figure was always computed; the counter's frequency is deliberately not
// used, so the shown numbers keep their scale on every platform.
constexpr double kTicksDivisor = static_cast<double>(3.57f);
// The sums are divided by this constant, not by a counted number of frames, so each average covers
// exactly this many frames.
constexpr int kFramesPerAverage = 100;

// Appends a line formatted from its format; the formats are the game's fixed
// texts (checked byte for byte by the tests).
template <typename... Values>
void AddLine(SBallStatisticsLines& block, int y, const char* format, Values... values)
{
    // count is incremented after use. FormatBallStatisticsLines makes at most nine calls, one per
    // y from 60 to 220, which is exactly the array's size.
    SBallStatisticsLine& line = block.lines[static_cast<std::size_t>(block.count++)];
    line.y = y;
    line.format = format;
    // snprintf cuts the text to fit the 256-byte buffer and always ends it with a terminator.
    std::snprintf(line.text, sizeof(line.text), format, values...);
}
} // namespace

void CBallStatistics::AddFrame(std::int64_t ticks, int ballCount, int collisionsThisFrame)
{
    ++m_nFrameCounter;
    // For example, 357 ticks give about 100 here, and with 500 balls the value is about 50000.
    const float perBallTime = static_cast<float>(static_cast<double>(ticks) / kTicksDivisor);
    const float value = perBallTime * static_cast<float>(ballCount);
    m_fLastTestValue = value;
    m_fTestValueSum += value;
    m_fCollisionSum += static_cast<float>(collisionsThisFrame);
    // The counter runs 1 to 100, so this is true on every hundredth call; it then restarts at 0,
    // and the next hundred frames sum from zero.
    if (m_nFrameCounter > kFramesPerAverage - 1)
    {
        m_nFrameCounter = 0;
        // For example, a sum of 5000000 over a hundred frames gives an average of 50000.
        m_fAverageTestValue = m_fTestValueSum / kFramesPerAverage;
        m_fAverageCollisions = m_fCollisionSum / kFramesPerAverage;
        m_fTestValueSum = 0.0f;
        m_fCollisionSum = 0.0f;
    }
}

SBallStatisticsLines FormatBallStatisticsLines(const CBallStatistics& statistics, int collisionsThisFrame,
                                               float fps, const CBall_Object* firstBall,
                                               const CBall_Object* secondBall, int ballCount,
                                               const char* methodName)
{
    SBallStatisticsLines block;

    AddLine(block, 60, "Kollisionen:%0i pro Frame", collisionsThisFrame);
    AddLine(block, 80, "Vergangene Zeit ns:%0.0f ", static_cast<double>(statistics.GetLastTestValue()));
    // The average is divided by 1000 for this line, so an average of 50000 shows as 50.
    AddLine(block, 100, "Durchschnitt Kollisionstest ms:%0.0f ",
            static_cast<double>(statistics.GetAverageTestValue() / 1000.0f));
    AddLine(block, 120, "Durchschnittskollisionen:%0.0f pro Frame ",
            static_cast<double>(statistics.GetAverageCollisions()));
    // For example, 60 fps and an average of 12 collisions per frame give 720.
    AddLine(block, 140, "Durchschnittskollisionen:%0.0f pro sec ",
            static_cast<double>(fps * statistics.GetAverageCollisions()));
    // A missing ball leaves out its line, so the lines after it move up in the array but keep
    // their own y.
    if (firstBall != nullptr)
        AddLine(block, 160, "Ball 0: Velocity X:%0.0f, Y:%0.0f, count: %i Pos %0.0f %0.0f",
                static_cast<double>(firstBall->m_fVX), static_cast<double>(firstBall->m_fVY),
                firstBall->m_nCount, static_cast<double>(firstBall->m_fX),
                static_cast<double>(firstBall->m_fY));
    if (secondBall != nullptr)
        AddLine(block, 180, "Ball 1: Velocity X:%0.0f, Y:%0.0f, count: %i Pos %0.0f %0.0f",
                static_cast<double>(secondBall->m_fVX), static_cast<double>(secondBall->m_fVY),
                secondBall->m_nCount, static_cast<double>(secondBall->m_fX),
                static_cast<double>(secondBall->m_fY));
    // The 8-bit text is Windows-1252: 0xE4 is a-umlaut.
    AddLine(block, 200, "Anzahl B\xE4lle: %i", ballCount);
    if (methodName != nullptr)
        AddLine(block, 220, "Verfahren: %s", methodName);

    return block;
}
