// Registers the shared headless device of the unit tests.
#include "unitstestenv.h"

namespace
{
[[maybe_unused]] ::testing::Environment* const g_environment =
    ::testing::AddGlobalTestEnvironment(new zet_test::UnitsEnvironment);
} // namespace
