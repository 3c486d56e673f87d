/*
 * Run gathers the list's non-null balls with their list positions and hands lists with a repeated
 * ball to brute force. Otherwise the derived FindPairs collects the touching pairs, the
 * brute-force rows are replayed from them, and pair indices become list positions. CIndexSet is a
 * two-level bitset: one summary bit marks each nonzero word, so Highest scans the summaries from
 * the top and then reads one word.
 */
#include "game/balls/pairfindingpass.h"

#include <bit>
#include <new>

void CPairFindingPass::CIndexSet::Reset(int count)
{
    // Example: count 130 gives 3 words and 1 summary word; count 0 gives none.
    const auto words = static_cast<std::size_t>((count + 63) / 64);
    m_words.assign(words, 0);
    m_summary.assign((words + 63) / 64, 0);
}

int CPairFindingPass::CIndexSet::Highest() const
{
    for (std::size_t s = m_summary.size(); s-- > 0;)
    {
        if (m_summary[s] == 0)
            continue;
        // Example: with only index 130 set, the summary's top bit is 2, so the word is 2, and its
        // top bit 2 gives 2*64+2 = 130.
        const std::size_t word = s * 64 + 63 - static_cast<std::size_t>(std::countl_zero(m_summary[s]));
        return static_cast<int>(word * 64 + 63 - static_cast<std::size_t>(std::countl_zero(m_words[word])));
    }
    return -1;
}

HRESULT CPairFindingPass::Reserve(int balls)
{
    if (balls < 0)
        return E_INVALIDARG;
    // Keeps every count the methods derive from it (a grid's cells among
    // them) well inside an int.
    if (balls > (1 << 24))
        return E_OUTOFMEMORY;
    try
    {
        const auto count = static_cast<std::size_t>(balls);
        m_members.reserve(count);
        m_listIndex.reserve(count);
        m_neighbourStart.reserve(count + 1);
        m_pairs.reserve(count);
        m_neighbours.reserve(2 * count);
        m_free.Reset(balls);
    }
    catch (const std::bad_alloc&)
    {
        return E_OUTOFMEMORY;
    }
    return ReserveMethod(balls);
}

HRESULT CPairFindingPass::Run(CBall_Object* const* list, int count)
{
    m_nPairTests = 0;
    // Cleared before validation, so a rejected or failed call reports no tests and no pairs.
    m_pairs.clear();
    if (count < 0 || (count > 0 && list == nullptr))
        return E_INVALIDARG;
    if (const HRESULT hr = Reserve(count); FAILED(hr))
        return hr;

    // A ball already carrying this mark appeared earlier in the list.
    const std::uint32_t mark = NextBallPassMark();
    bool repeats = false;
    m_members.clear();
    m_listIndex.clear();
    for (int i = 0; i < count; ++i)
    {
        CBall_Object* const ball = list[i];
        if (ball == nullptr)
            continue;
        repeats |= ball->m_nPassMark == mark;
        ball->m_nPassMark = mark;
        m_members.push_back(ball);
        m_listIndex.push_back(i);
    }
    if (repeats)
    {
        // Runs on the caller's list, nulls included; m_pairs stays empty.
        m_bruteForce.TestAllPairs(list, count);
        m_nPairTests = m_bruteForce.GetPairTests();
        return S_OK;
    }

    const int members = static_cast<int>(m_members.size());
    for (CBall_Object* const ball : m_members)
        ball->UpdateWorldBox();
    FindPairs(m_members.data(), members);
    ResolveAsBruteForce(members);
    // Example: list {p, null, q} gives members {p, q} and list indices {0, 2}, so pair (0, 1)
    // becomes (0, 2).
    for (SBallPair& pair : m_pairs)
        pair = {m_listIndex[static_cast<std::size_t>(pair.first)],
                m_listIndex[static_cast<std::size_t>(pair.second)]};
    return S_OK;
}

void CPairFindingPass::ResolveAsBruteForce(int count)
{
    // Each ball's touching partners, side by side.
    m_neighbourStart.assign(static_cast<std::size_t>(count) + 1, 0);
    // Counting sort: each ball's degree goes into the slot after it, and the prefix sum turns
    // counts into starts. Example: three balls with pairs (0,2) and (1,2) have counts 0,1,1,2,
    // which become starts 0,1,2,4.
    for (const SBallPair& pair : m_pairs)
    {
        ++m_neighbourStart[static_cast<std::size_t>(pair.first) + 1];
        ++m_neighbourStart[static_cast<std::size_t>(pair.second) + 1];
    }
    for (int i = 0; i < count; ++i)
        m_neighbourStart[static_cast<std::size_t>(i) + 1] += m_neighbourStart[static_cast<std::size_t>(i)];
    m_neighbours.resize(2 * m_pairs.size());
    for (const SBallPair& pair : m_pairs)
    {
        // The start of the next ball serves as the fill position and ends
        // as this ball's end, shifted back by the loop below.
        m_neighbours[static_cast<std::size_t>(m_neighbourStart[static_cast<std::size_t>(pair.first)]++)] =
            pair.second;
        m_neighbours[static_cast<std::size_t>(m_neighbourStart[static_cast<std::size_t>(pair.second)]++)] =
            pair.first;
    }
    // In the example the fill leaves 1,2,4,4; the shift restores 0,1,2,4, giving neighbours 0:{2},
    // 1:{2}, 2:{0,1}.
    for (int i = count; i > 0; --i)
        m_neighbourStart[static_cast<std::size_t>(i)] = m_neighbourStart[static_cast<std::size_t>(i) - 1];
    m_neighbourStart[0] = 0;

    CBall_Object* const* const balls = m_members.data();
    m_free.Reset(count);
    // Flags left from the previous pass count: brute force's rows skip those balls as well.
    for (int i = 0; i < count; ++i)
        if (!balls[i]->m_bCollided)
            m_free.Add(i);

    for (int i = 0; i < count; ++i)
    {
        CBall_Object* const a = balls[i];
        const bool wasFree = m_free.Has(i);
        if (wasFree)
            m_free.Remove(i);
        // The highest free ball is the last one brute force's row would test.
        const int last = m_free.Highest();
        if (last < 0)
        {
            // No ball to test: a stays as it was.
            if (wasFree)
                m_free.Add(i);
            continue;
        }
        const int* const end = m_neighbours.data() + m_neighbourStart[static_cast<std::size_t>(i) + 1];
        for (const int* n = m_neighbours.data() + m_neighbourStart[static_cast<std::size_t>(i)]; n != end;
             ++n)
        {
            // Free neighbours are exactly the row's hits; leaving the set makes later rows skip
            // them.
            if (!m_free.Has(*n))
                continue;
            m_free.Remove(*n);
            balls[*n]->m_bCollided = true;
            balls[*n]->m_pPartner = a;
        }
        // a's last test, made as brute force makes it.
        CBall_Object* const b = balls[last];
        ++m_nPairTests;
        const bool hit = BallsTouch(b->m_fX - a->m_fX, b->m_fY - a->m_fY);
        a->m_bCollided = hit;
        a->m_pPartner = hit ? b : nullptr;
        if (!hit)
            m_free.Add(i);
    }
    // With fewer than two balls no row tested anything, so no partner was cleared.
    if (count < 2)
        return;
    for (int i = 0; i < count; ++i)
        if (!balls[i]->m_bCollided)
            balls[i]->m_pPartner = nullptr;
}
