/*
 * Runs a translate-and-invert round trip through the library's math classes, which must bring the
 * point (1, 2, 3) back to the origin, then checks that the loaded library resolves one symbol and
 * hides the other two.
 */
#include <gtest/gtest.h>

#include <dlfcn.h>

#include "math/zetmatrix.h"
#include "math/zetvector.h"

TEST(ZetDxExports, MathClassesWorkThroughTheSharedLibrary)
{
    ZetMatrix m;
    m.Identity();
    m.Translate(1.0f, 2.0f, 3.0f);
    ZetMatrix inverse;
    inverse.InverseOf(m);
    const ZetVector p = ZetVector(1.0f, 2.0f, 3.0f) * inverse;
    EXPECT_FLOAT_EQ(p.x, 0.0f);
    EXPECT_FLOAT_EQ(p.y, 0.0f);
    EXPECT_FLOAT_EQ(p.z, 0.0f);
}

TEST(ZetDxExports, InternalsStayHidden)
{
    // RTLD_NOLOAD returns a handle only when the library is already loaded into the process, so
    // nothing new is mapped here.
    void* library = dlopen(ZET_DX_PATH, RTLD_NOW | RTLD_NOLOAD);
    ASSERT_NE(library, nullptr);
    EXPECT_NE(dlsym(library, "_ZN9ZetVector9NormalizeEv"), nullptr);
    EXPECT_EQ(dlsym(library, "_Z10GetLogFilev"), nullptr);
    EXPECT_EQ(dlsym(library, "_ZN12CEventLogger4OpenEPKc"), nullptr);
    dlclose(library);
}
