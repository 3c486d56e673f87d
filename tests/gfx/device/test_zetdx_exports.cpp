/*
 * Exercises the graphics library as a shared object: the linked test calls its math classes
 * directly, checks which symbols it exports, and reaches the two C entry points by dlsym.
 * RTLD_NOLOAD only returns a library already mapped into the process, so each test relies on the
 * test binary being linked against ZET_DX_PATH. The device test then shows that create fills an
 * empty slot, leaves a filled one unchanged, hands every empty slot the same device, and that
 * release empties a slot once.
 */
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <string>

#include "math/zetmatrix.h"
#include "math/zetvector.h"
#include "support/tempfolder.h"

TEST(ZetDxExports, MathClassesWorkThroughTheSharedLibrary)
{
    ZetMatrix m;
    m.Identity();
    m.Translate(1.0f, 2.0f, 3.0f);
    ZetMatrix inverse;
    inverse.InverseOf(m);
    // The inverse of a translation by (1, 2, 3) maps the point (1, 2, 3) back to the origin, so
    // all three coordinates come out 0.
    const ZetVector p = ZetVector(1.0f, 2.0f, 3.0f) * inverse;
    EXPECT_FLOAT_EQ(p.x, 0.0f);
    EXPECT_FLOAT_EQ(p.y, 0.0f);
    EXPECT_FLOAT_EQ(p.z, 0.0f);
}

TEST(ZetDxExports, InternalsStayHidden)
{
    // Mangled C++ names are looked up: the first must be exported, the other two must stay out of
    // the dynamic symbol table. dlclose drops the reference this call added.
    void* library = dlopen(ZET_DX_PATH, RTLD_NOW | RTLD_NOLOAD);
    ASSERT_NE(library, nullptr);
    EXPECT_NE(dlsym(library, "_ZN9ZetVector9NormalizeEv"), nullptr);
    EXPECT_EQ(dlsym(library, "_Z10GetLogFilev"), nullptr);
    EXPECT_EQ(dlsym(library, "_ZN12CEventLogger4OpenEPKc"), nullptr);
    dlclose(library);
}

namespace
{
// Only declared: the entry points are called through opaque pointers that the test never
// dereferences.
class IZetGFXDevice;
using CreateFn = int (*)(void*, IZetGFXDevice**);
using ReleaseFn = int (*)(IZetGFXDevice**);
} // namespace

TEST(ZetDxExports, DeviceExportsFillAndEmptyTheSlotOnceAndKeepTheEventLog)
{
    zet_test::TempFolder folder;
    void* library = dlopen(ZET_DX_PATH, RTLD_NOW | RTLD_NOLOAD);
    ASSERT_NE(library, nullptr);
    const auto create = reinterpret_cast<CreateFn>(dlsym(library, "CreateGFXDevice"));
    const auto release = reinterpret_cast<ReleaseFn>(dlsym(library, "ReleaseGFXDevice"));
    ASSERT_NE(create, nullptr);
    ASSERT_NE(release, nullptr);

    IZetGFXDevice* device = nullptr;
    EXPECT_EQ(release(&device), 2); // nothing to release
    ASSERT_EQ(create(nullptr, &device), 0);
    ASSERT_NE(device, nullptr);
    IZetGFXDevice* const first = device;
    EXPECT_EQ(create(nullptr, &device), 2); // the slot is taken: unchanged
    EXPECT_EQ(device, first);
    IZetGFXDevice* other = nullptr;
    // A second empty slot gets the same pointer, not a new device.
    EXPECT_EQ(create(nullptr, &other), 0);
    EXPECT_EQ(other, first); // one device per library

    EXPECT_EQ(release(&device), 0);
    EXPECT_EQ(device, nullptr);
    EXPECT_EQ(release(&device), 2);

    // Each filled slot writes the first message into the log, which the
    // first creation opened.
    const std::string header = "<li><font face=\"Arial\" size=\"2\" color=\"#0000ff\"><b><u>Zet-Engine "
                               "Log-File</b></u></font></li>\n";
    // Two headers, one for each empty slot that create filled, both written to the log the first
    // creation opened.
    EXPECT_EQ(zet_test::ReadFile("Zet-Engine_Log.html"), header + header);
    // Without a "logs" folder the engine text log lands in the current one.
    EXPECT_NE(zet_test::ReadFile("Zet-Engine.log").find("GFXDevice created\n"), std::string::npos);
    dlclose(library);
}
