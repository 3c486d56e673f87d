// Registers the one framework device that the texture and sprite manager
// tests share.
#include "servicesdevice.h"

namespace
{
// GoogleTest owns and deletes the environment.
::testing::Environment* const g_Device =
    ::testing::AddGlobalTestEnvironment(new zet_test::ServicesEnvironment);
} // namespace
