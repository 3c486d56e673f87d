// CBallField: the balls of the collision test bed and the game's collision
// state: creation with the fixed random layout, the active set, movement,
// the timed collision frame with its response, and the statistics.
//
// Ownership: the field holds the one reference of every ball it created (the
// list of all balls) and releases them when it is destroyed or creates its
// balls again. The active list and partner pointers are plain pointers into
// that set. The game draws from the field's data (GetActiveBalls,
// GetBallCount, AreBallsVisible, FormatBallStatisticsLines); the field
// itself never touches a device.
#pragma once

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "game/balls/ball.h"
#include "game/balls/ballmotion.h"
#include "game/balls/ballstatistics.h"
#include "game/balls/broadphase.h"
#include "misc/memorymanager.h"
#include "win32/types.h"

class CBallField
{
public:
    static constexpr int kBallsCreated = 500;

    explicit CBallField(const SBallFieldSize& field = {});
    ~CBallField();
    CBallField(const CBallField&) = delete;
    CBallField& operator=(const CBallField&) = delete;

    // Resets the statistics and creates ballsToCreate balls from the
    // program's random source (crt::rand, the C runtime's sequence), four
    // draws per ball, then makes the first activeCount of them active. Balls
    // of an earlier creation are released first, so a device created again
    // starts with a fresh set rather than a second one behind the first.
    HRESULT CreateBalls(int activeCount, int ballsToCreate = kBallsCreated);

    // Rebuilds the active set for a new ball count: a larger count appends
    // the balls from the old count on, anything else starts over from ball
    // 0. A count outside 0..number of balls gives E_INVALIDARG and changes
    // nothing.
    HRESULT SetBallCount(int ballCount);
    int GetBallCount() const { return m_nBallCount; }

    // Moves the first ball-count active balls and clears their collided flags;
    // collisionsThisFrame (the flock's counter) starts again at 0.
    void MoveBalls(float elapsed, int& collisionsThisFrame);

    // The timed collision pass over the active balls with the method in use,
    // then, for each of the first ball-count active balls that collided, a
    // count in collisionsThisFrame and the response with its partner; then
    // the statistics for this frame. Only the pass lies between the counter
    // reads.
    HRESULT CollisionFrame(int& collisionsThisFrame);

    // The same, calling afterBall for each of the first ball-count active
    // balls right after its own count and response: the game queues the
    // ball's sprite there, so a sprite shows the ball as it was then, before
    // a later partner's response moves it again.
    using BallVisitor = void (*)(const CBall_Object& ball, void* context);
    HRESULT CollisionFrame(int& collisionsThisFrame, BallVisitor afterBall, void* context);

    // The broad-phase method the collision frame runs (clustering until
    // another is set). A method that does not drive the simulation gives
    // E_INVALIDARG and changes nothing; a method's pass is made on first use
    // and kept, so switching back and forth allocates once.
    const SBroadPhaseMethod& GetMethod() const { return *m_pMethod; }
    HRESULT SetMethod(const SBroadPhaseMethod& method);
    bool AreBallsVisible() const { return m_bBallsVisible; }
    void SetBallsVisible(bool visible) { m_bBallsVisible = visible; }

    const CGrowableArray<CBall_Object*>& GetActiveBalls() const { return m_activeBalls; }
    const CGrowableArray<CBall_Object*>& GetAllBalls() const { return m_allBalls; }
    const SBallFieldSize& GetFieldSize() const { return m_field; }
    const CBallStatistics& GetStatistics() const { return m_statistics; }
    // Counter ticks of the last timed pass, unscaled: the measurements that
    // report real time divide them by the counter's frequency.
    std::int64_t GetLastPassTicks() const { return m_nLastPassTicks; }
    // The pass of the method in use, and its distance tests in the last frame.
    IBroadPhasePass& GetPass() { return *m_pPass; }
    std::int64_t GetLastPairTests() const { return m_pPass->GetPairTests(); }

    // The statistics block for this frame, from the first two active balls,
    // naming the method in use.
    SBallStatisticsLines FormatStatisticsLines(int collisionsThisFrame, float fps) const;

private:
    void ReleaseBalls();
    // The kept pass of method, made (and reserved for the balls) if new.
    IBroadPhasePass* PassFor(const SBroadPhaseMethod& method);

    SBallFieldSize m_field;
    const SBroadPhaseMethod* m_pMethod = nullptr;
    IBroadPhasePass* m_pPass = nullptr;
    std::vector<std::pair<const SBroadPhaseMethod*, std::unique_ptr<IBroadPhasePass>>> m_passes;
    int m_nBallCount = 0;
    bool m_bBallsVisible = true;
    CGrowableArray<CBall_Object*> m_activeBalls;
    CGrowableArray<CBall_Object*> m_allBalls;
    CBallStatistics m_statistics;
    std::int64_t m_nLastPassTicks = 0;
};
