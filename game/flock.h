// CFlock and CFlockList: the flock records the game keeps next to its balls.
// Members are created at set-up, tuned by the arrow keys, weighted by the
// function keys and retargeted by the mouse; nothing else reads them yet.
//
// Ownership: the game owns its one flock; the flock owns its member list and
// the list owns every member it was given (deleted with the list).
#pragma once

#include <memory>

#include "misc/memorymanager.h"

// One member: 15 floats in the order the records have always had: position
// (x, y, 0, 1), velocity (0, 0, 0, 1), target (600, 600, 0, 1), then three
// tuning values.
struct SFlockMember
{
    static constexpr int kPositionX = 0;
    static constexpr int kPositionY = 1;
    static constexpr int kTargetX = 8;
    static constexpr int kTargetY = 9;
    static constexpr int kTargetZ = 10;
    static constexpr int kTargetW = 11;
    static constexpr int kRangeIndex = 13; // up and down arrows
    static constexpr int kLastIndex = 14;  // left and right arrows

    float values[15] = {0.0f,   0.0f,   0.0f, 1.0f, 0.0f,   0.0f,    0.0f, 1.0f,
                        600.0f, 600.0f, 0.0f, 1.0f, 100.0f, 1000.0f, 16.0f};
};
static_assert(sizeof(SFlockMember) == 15 * sizeof(float));

class CFlockList
{
public:
    CFlockList() = default;
    ~CFlockList();
    CFlockList(const CFlockList&) = delete;
    CFlockList& operator=(const CFlockList&) = delete;

    // Takes the member over; E_OUTOFMEMORY (and the member is freed) when the
    // list cannot grow.
    HRESULT Add(std::unique_ptr<SFlockMember> member);
    int GetSize() const { return m_Members.GetSize(); }
    SFlockMember& operator[](int index) { return *m_Members[index]; }

    // Mirror of the flock's weights; only positive values reach it.
    float m_afWeights[4] = {0.0f, 0.0f, 0.0f, 0.0f};

private:
    CGrowableArray<SFlockMember*> m_Members;
};

class CFlock
{
public:
    static constexpr int kMemberCount = 15;

    CFlock();

    // Draws two values per member from the program's random source (r1 for
    // y, r2 for x) and appends the members, then sets the weights 1, 1, 2, 1.
    // The ball layout drawn after it depends on exactly these 30 draws.
    HRESULT CreateMembers();

    // Adds delta to weight index (0..3) and copies it into the member list
    // when it is above 0.
    void ChangeWeight(int index, float delta);
    // Adds delta to value index of the first member-count members.
    void ChangeMemberValue(int valueIndex, float delta);
    // Retargets the first member-count members.
    void SetTarget(float x, float y);

    CFlockList& GetMembers() { return *m_pMembers; }
    int GetMemberCount() const { return m_nMemberCount; }
    float GetWeight(int index) const { return m_afWeights[index]; }

    // Touching balls counted by the current frame.
    int m_nCollisionsThisFrame = 0;

private:
    std::unique_ptr<CFlockList> m_pMembers;
    int m_nMemberCount = kMemberCount;
    float m_afWeights[4] = {0.0f, 0.0f, 0.0f, 0.0f};
};
