// The table of broad-phase methods. A new method: its pass and factory in a
// file of its own (listed in CMakeLists.txt), its factory declared here and
// one row below.
#include "game/balls/broadphase.h"

#include <algorithm>
#include <cctype>

// Each factory is defined in its method's own file; the table below takes their addresses.
std::unique_ptr<IBroadPhasePass> CreateBruteForcePass();
std::unique_ptr<IBroadPhasePass> CreateClusteringPass();
std::unique_ptr<IBroadPhasePass> CreateSortAndSweepPass();
std::unique_ptr<IBroadPhasePass> CreateUniformGridPass();

namespace
{
// The panel has always offered the first two; the others are chosen with
// -method: or the key that cycles.
const SBroadPhaseMethod kMethods[] = {
    {"brute force", "brute_force", {0.85f, 0.1f, 0.1f}, L" brute force", 10010, true, &CreateBruteForcePass},
    {"RDC", "rdc", {0.1f, 0.3f, 0.9f}, L" recursive dimensional clustering", 10020, true, &CreateClusteringPass},
    {"sort and sweep", "sort_and_sweep", {0.1f, 0.6f, 0.1f}, nullptr, 0, true, &CreateSortAndSweepPass},
    {"uniform grid", "grid", {0.9f, 0.55f, 0.0f}, nullptr, 0, true, &CreateUniformGridPass},
};

// The lengths are compared first, then each character through tolower. The unsigned char cast
// keeps bytes above 127 from turning into negative values, which tolower does not accept.
bool SameKey(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                              [](char x, char y) {
                                                  return std::tolower(static_cast<unsigned char>(x)) ==
                                                         std::tolower(static_cast<unsigned char>(y));
                                              });
}
} // namespace

std::span<const SBroadPhaseMethod> BroadPhaseMethods()
{
    return kMethods;
}

const SBroadPhaseMethod* FindBroadPhaseMethod(std::string_view key)
{
    // The first row whose key matches wins.
    for (const SBroadPhaseMethod& method : kMethods)
        if (SameKey(method.key, key))
            return &method;
    return nullptr;
}

const SBroadPhaseMethod& DefaultBroadPhaseMethod()
{
    // Index 1 is the clustering row, so reordering kMethods changes the default.
    return kMethods[1];
}

const SBroadPhaseMethod& NextDrivingMethod(const SBroadPhaseMethod& current)
{
    const std::span<const SBroadPhaseMethod> methods = kMethods;
    const auto at = std::find_if(methods.begin(), methods.end(),
                                 [&](const SBroadPhaseMethod& method) { return &method == &current; });
    // A current outside the table starts from the last index, so step 1 wraps to index 0 and the
    // search begins at the first row.
    const std::size_t start =
        at == methods.end() ? methods.size() - 1 : static_cast<std::size_t>(at - methods.begin());
    // The last step comes back to current itself, so a table where only current drives returns
    // current. For example, from sort and sweep (index 2) this gives grid, and from grid (index 3)
    // it wraps to brute force.
    for (std::size_t step = 1; step <= methods.size(); ++step)
    {
        const SBroadPhaseMethod& next = methods[(start + step) % methods.size()];
        if (next.drivesSimulation)
            return next;
    }
    // Reached only when no row drives the simulation.
    return current;
}

std::string BroadPhaseMethodKeys()
{
    std::string keys;
    for (const SBroadPhaseMethod& method : kMethods)
        keys += (keys.empty() ? "" : ", ") + std::string(method.key);
    return keys;
}
