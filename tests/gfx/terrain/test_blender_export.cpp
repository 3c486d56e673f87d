// The texture blender is exported from Zet_DX with its members; the rest of
// the terrain stays hidden.
#include <gtest/gtest.h>

#include <dlfcn.h>

TEST(TerrainExports, TextureBlenderIsExportedAndTheBuildIsNot)
{
    void* library = dlopen(ZET_DX_PATH, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(library, nullptr) << dlerror();
    EXPECT_NE(dlsym(library, "_ZN15CTextureBlender7BlenderEPKwiii"), nullptr);
    EXPECT_NE(dlsym(library, "_ZN15CTextureBlender15GetBlendBereichEv"), nullptr);
    EXPECT_NE(dlsym(library, "_ZN15CTextureBlenderaSERKS_"), nullptr);
    EXPECT_EQ(dlsym(library, "_ZN11zet_terrain14EncodePageFileERKNS_12PageFileDataE"), nullptr);
    EXPECT_EQ(dlsym(library, "_ZN11zet_terrain12TrianglePool5SplitEj"), nullptr);
    dlclose(library);
}
