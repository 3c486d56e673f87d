/*
 * Checks that a reference-counted object starts at one, is destroyed only when Release reaches
 * zero, and that destroying one still holding references calls the installed handler with its
 * count.
 */
#include <gtest/gtest.h>

#include "misc/referencecount.h"

namespace
{
int g_destroyed = 0;
int g_reported = -1;

struct Counted : CReferenceCounter
{
    ~Counted() override { ++g_destroyed; }
};
} // namespace

TEST(ReferenceCounter, ReleaseToZeroDestroysOnce)
{
    g_destroyed = 0;
    auto* object = new Counted; // owned by its reference count
    EXPECT_EQ(object->GetRefCount(), 1);
    EXPECT_EQ(object->AddRef(), 2);
    EXPECT_EQ(object->Release(), 1);
    EXPECT_EQ(g_destroyed, 0);
    EXPECT_EQ(object->Release(), 0);
    EXPECT_EQ(g_destroyed, 1);
}

TEST(ReferenceCounter, DestroyingAHeldObjectIsReported)
{
    g_reported = -1;
    CReferenceCounter::SetDestroyedWithReferencesHandler([](int count) { g_reported = count; });
    {
        Counted held;
        held.AddRef();
    }
    // The stack object had count 2 when destroyed, its initial 1 plus the AddRef.
    EXPECT_EQ(g_reported, 2);
    CReferenceCounter::SetDestroyedWithReferencesHandler(nullptr);
}
