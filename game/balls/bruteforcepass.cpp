// Brute force as a method of the table: every pair of the list, in the
// order the game's rules depend on (CCollisionPass::TestAllPairs).
#include "game/balls/broadphase.h"
#include "game/balls/collisionpass.h"

namespace
{
class CBruteForcePass final : public IBroadPhasePass
{
public:
    HRESULT Reserve(int balls) override { return m_pass.Reserve(balls); }

    HRESULT Run(CBall_Object* const* list, int count) override
    {
        if (count < 0 || (count > 0 && list == nullptr))
            return E_INVALIDARG;
        m_pass.TestAllPairs(list, count);
        return S_OK;
    }

    std::int64_t GetPairTests() const override { return m_pass.GetPairTests(); }

private:
    CCollisionPass m_pass;
};
} // namespace

std::unique_ptr<IBroadPhasePass> CreateBruteForcePass()
{
    return std::make_unique<CBruteForcePass>();
}
