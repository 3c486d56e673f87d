#include "game/balls/ballfield.h"

#include <algorithm>

#include "game/balls/collisionresponse.h"
#include "win32/clock.h"
#include "win32/crt.h"

namespace
{
// Ball speeds are drawn in these ranges; a draw at the very top of a range
// (only the generator's largest value reaches it) starts at its bottom.
constexpr double kMinSpeedY = 50.0;
constexpr double kSpeedRangeY = 100.0;
constexpr double kMinSpeedX = 30.0;
constexpr double kSpeedRangeX = 50.0;

// 1 + r * span / 32767 in double, kept as float; span is the field less a
// unit at each side. The generator's largest value lands on the far edge
// less one, which is sent back to 1.
float DrawCoordinate(int random, float size)
{
    const double span = static_cast<double>(size) - 2.0;
    const float value = static_cast<float>(1.0 + random * span / crt::kRandMax);
    return value >= size - 1.0f ? 1.0f : value;
}

float DrawSpeed(int random, double minimum, double range)
{
    const float value = static_cast<float>(minimum + random * range / crt::kRandMax);
    return value >= minimum + range ? static_cast<float>(minimum) : value;
}
} // namespace

CBallField::CBallField(const SBallFieldSize& field) : m_field(field)
{
    m_pMethod = &DefaultBroadPhaseMethod();
    m_pPass = PassFor(*m_pMethod);
}

IBroadPhasePass* CBallField::PassFor(const SBroadPhaseMethod& method)
{
    for (const auto& [kept, pass] : m_passes)
        if (kept == &method)
            return pass.get();
    std::unique_ptr<IBroadPhasePass> pass = method.create();
    IBroadPhasePass* const made = pass.get();
    if (made == nullptr)
        return nullptr;
    (void)made->Reserve(m_allBalls.GetSize());
    m_passes.emplace_back(&method, std::move(pass));
    return made;
}

HRESULT CBallField::SetMethod(const SBroadPhaseMethod& method)
{
    if (!method.drivesSimulation || method.create == nullptr)
        return E_INVALIDARG;
    IBroadPhasePass* const pass = PassFor(method);
    if (pass == nullptr)
        return E_OUTOFMEMORY;
    m_pPass = pass;
    m_pMethod = &method;
    return S_OK;
}

CBallField::~CBallField()
{
    ReleaseBalls();
}

void CBallField::ReleaseBalls()
{
    m_activeBalls.RemoveAll();
    for (CBall_Object* ball : m_allBalls)
        ball->Release();
    m_allBalls.RemoveAll();
}

HRESULT CBallField::CreateBalls(int activeCount, int ballsToCreate)
{
    if (ballsToCreate < 0 || activeCount < 0 || activeCount > ballsToCreate)
        return E_INVALIDARG;
    m_statistics.Reset();
    ReleaseBalls();
    m_nBallCount = 0;

    if (const HRESULT hr = m_allBalls.Reserve(ballsToCreate); FAILED(hr))
        return hr;
    for (const auto& kept : m_passes)
        if (const HRESULT hr = kept.second->Reserve(ballsToCreate); FAILED(hr))
            return hr;
    for (int i = 0; i < ballsToCreate; ++i)
    {
        auto* ball = new CBall_Object; // its reference is the list's
        // The draws are made in this order whatever the field: the layout of
        // the game depends on it.
        const int r1 = crt::rand();
        const int r2 = crt::rand();
        const int r3 = crt::rand();
        const int r4 = crt::rand();
        ball->m_fY = DrawCoordinate(r1, m_field.height);
        ball->m_fX = DrawCoordinate(r2, m_field.width);
        ball->m_fVY = DrawSpeed(r3, kMinSpeedY, kSpeedRangeY);
        ball->m_fVX = DrawSpeed(r4, kMinSpeedX, kSpeedRangeX);
        m_allBalls.Add(ball); // cannot fail: reserved above
    }
    return SetBallCount(activeCount);
}

HRESULT CBallField::SetBallCount(int ballCount)
{
    if (ballCount < 0 || ballCount > m_allBalls.GetSize())
        return E_INVALIDARG;
    if (const HRESULT hr = m_activeBalls.Reserve(ballCount); FAILED(hr))
        return hr;
    // Growing keeps the balls already active and adds the next ones;
    // shrinking (or the same count) rebuilds the set from the first ball.
    int first = m_nBallCount;
    if (ballCount <= m_nBallCount)
    {
        m_activeBalls.SetSize(0); // keeps the storage
        first = 0;
    }
    for (int i = first; i < ballCount; ++i)
        m_activeBalls.Add(m_allBalls[i]); // cannot fail: reserved above
    m_nBallCount = ballCount;
    return S_OK;
}

void CBallField::MoveBalls(float elapsed, int& collisionsThisFrame)
{
    collisionsThisFrame = 0;
    const int count = std::min(m_nBallCount, m_activeBalls.GetSize());
    for (int i = 0; i < count; ++i)
    {
        CBall_Object* const ball = m_activeBalls[i];
        MoveBall(*ball, elapsed, m_field);
        ball->m_bCollided = false;
    }
}

HRESULT CBallField::CollisionFrame(int& collisionsThisFrame)
{
    return CollisionFrame(collisionsThisFrame, nullptr, nullptr);
}

HRESULT CBallField::CollisionFrame(int& collisionsThisFrame, BallVisitor afterBall, void* context)
{
    LARGE_INTEGER testStart{};
    LARGE_INTEGER testEnd{};
    QueryPerformanceCounter(&testStart);
    const HRESULT hr = m_pPass->Run(m_activeBalls.GetData(), m_activeBalls.GetSize());
    QueryPerformanceCounter(&testEnd);

    const int count = std::min(m_nBallCount, m_activeBalls.GetSize());
    for (int i = 0; i < count; ++i)
    {
        CBall_Object* const ball = m_activeBalls[i];
        if (ball->m_bCollided)
        {
            ++collisionsThisFrame;
            if (ball->m_pPartner != nullptr)
                ApplyCollisionResponse(*ball, *ball->m_pPartner);
        }
        if (afterBall != nullptr)
            afterBall(*ball, context);
    }

    m_nLastPassTicks = testEnd.QuadPart - testStart.QuadPart;
    m_statistics.AddFrame(m_nLastPassTicks, m_nBallCount, collisionsThisFrame);
    return hr;
}

SBallStatisticsLines CBallField::FormatStatisticsLines(int collisionsThisFrame, float fps) const
{
    return FormatBallStatisticsLines(m_statistics, collisionsThisFrame, fps, m_activeBalls.GetAt(0),
                                     m_activeBalls.GetAt(1), m_nBallCount, m_pMethod->name);
}
