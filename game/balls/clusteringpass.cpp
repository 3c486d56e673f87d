// Recursive dimensional clustering as a method of the table: the game's
// pass along x first, then y (CCollisionPass::CollisionPass).
#include "game/balls/broadphase.h"
#include "game/balls/collisionpass.h"

namespace
{
class CClusteringPass final : public IBroadPhasePass
{
public:
    HRESULT Reserve(int balls) override { return m_pass.Reserve(balls); }

    HRESULT Run(CBall_Object* const* list, int count) override
    {
        return m_pass.CollisionPass(list, count, COLLISION_AXIS_X, COLLISION_AXIS_Y);
    }

    std::int64_t GetPairTests() const override { return m_pass.GetPairTests(); }

private:
    CCollisionPass m_pass;
};
} // namespace

std::unique_ptr<IBroadPhasePass> CreateClusteringPass()
{
    return std::make_unique<CClusteringPass>();
}
