/*
 * Loads the setup library at run time and resolves its three exports by name. It then checks that
 * the version call succeeds with fixed version and revision numbers, that setting a null callback
 * returns zero, and that a setup call with null arguments reports success.
 */
#include <gtest/gtest.h>

#include <dlfcn.h>

#include "dsetup/dsetup.h"

TEST(DSetup, ReportsTheRuntimeVersionThroughItsExports)
{
    void* library = dlopen(DSETUP_PATH, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(library, nullptr) << dlerror();
    auto getVersion = reinterpret_cast<PFN_DirectXSetupGetVersion>(dlsym(library, "DirectXSetupGetVersion"));
    auto setCallback =
        reinterpret_cast<PFN_DirectXSetupSetCallback>(dlsym(library, "DirectXSetupSetCallback"));
    auto setup = reinterpret_cast<PFN_DirectXSetupA>(dlsym(library, "DirectXSetupA"));
    ASSERT_TRUE(getVersion && setCallback && setup);
    DWORD version = 0, revision = 0;
    EXPECT_EQ(getVersion(&version, &revision), 1);
    EXPECT_EQ(version, 0x40009u);
    EXPECT_EQ(revision, 904u);
    EXPECT_EQ(setCallback(nullptr), 0);
    EXPECT_EQ(setup(nullptr, nullptr, DSETUP_DIRECTX), DSETUPERR_SUCCESS);
}
