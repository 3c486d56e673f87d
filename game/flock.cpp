/*
 * Fills the flock's member list with randomly placed records, applies weight and value changes to
 * them, and mirrors the flock's weights into the list while they stay positive.
 */
#include "game/flock.h"

#include <algorithm>

#include "win32/crt.h"

CFlockList::~CFlockList()
{
    for (SFlockMember* member : m_Members)
        delete member;
}

// On failure the unique_ptr still owns the member and frees it on return, so a member is never
// leaked.
HRESULT CFlockList::Add(std::unique_ptr<SFlockMember> member)
{
    const HRESULT hr = m_Members.Add(member.get());
    if (SUCCEEDED(hr))
        member.release(); // the list owns it now
    return hr;
}

CFlock::CFlock() : m_pMembers(std::make_unique<CFlockList>()) {}

HRESULT CFlock::CreateMembers()
{
    for (int i = 0; i < m_nMemberCount; ++i)
    {
        auto member = std::make_unique<SFlockMember>();
        const int r1 = crt::rand();
        const int r2 = crt::rand();
        // y spans 100 to 500: r1 = 0 gives 100, and r1 = kRandMax gives exactly 500, which the
        // next line folds back to 100. x likewise spans 100 to 350.
        const float y = static_cast<float>(100.0 + r1 * 400.0 / crt::kRandMax);
        const float x = static_cast<float>(100.0 + r2 * 250.0 / crt::kRandMax);
        member->values[SFlockMember::kPositionY] = y >= 500.0f ? 100.0f : y;
        member->values[SFlockMember::kPositionX] = x >= 350.0f ? 100.0f : x;
        if (const HRESULT hr = m_pMembers->Add(std::move(member)); FAILED(hr))
            return hr;
    }
    const float weights[4] = {1.0f, 1.0f, 2.0f, 1.0f};
    for (int i = 0; i < 4; ++i)
    {
        m_afWeights[i] = weights[i];
        // All four weights start positive, so the list mirror gets 1, 1, 2, 1.
        if (m_afWeights[i] > 0.0f)
            m_pMembers->m_afWeights[i] = m_afWeights[i];
    }
    return S_OK;
}

void CFlock::ChangeWeight(int index, float delta)
{
    m_afWeights[index] += delta;
    // A weight at or below zero leaves the mirror at its last positive value: weight 1 lowered by
    // F2 to 0 keeps the mirror at 1.
    if (m_afWeights[index] > 0.0f)
        m_pMembers->m_afWeights[index] = m_afWeights[index];
}

void CFlock::ChangeMemberValue(int valueIndex, float delta)
{
    const int count = std::min(m_nMemberCount, m_pMembers->GetSize());
    for (int i = 0; i < count; ++i)
        (*m_pMembers)[i].values[valueIndex] += delta;
}

void CFlock::SetTarget(float x, float y)
{
    const int count = std::min(m_nMemberCount, m_pMembers->GetSize());
    for (int i = 0; i < count; ++i)
    {
        SFlockMember& member = (*m_pMembers)[i];
        member.values[SFlockMember::kTargetX] = x;
        member.values[SFlockMember::kTargetY] = y;
        member.values[SFlockMember::kTargetZ] = 0.0f;
        member.values[SFlockMember::kTargetW] = 1.0f;
    }
}
