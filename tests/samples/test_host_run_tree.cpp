// A program on the application host whose run tree lacks a file the engine
// needs says which file is missing from which folder, and exits with 1
// before it opens anything.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/programrun.h"
#include "support/runtree.h"
#include "support/tempfolder.h"

namespace zet_test
{
namespace
{
namespace fs = std::filesystem;

struct SMissingFile
{
    const char* removed; // relative to the run tree's top
    const char* name;    // as the message names it
    const char* folder;  // the folder the message names, relative to the top
};

TEST(HostRunTree, AMissingLibraryOrDataFileIsNamedWithItsFolder)
{
    const SMissingFile cases[] = {
        {"bin/Zet_DX.so", "Zet_DX.so", "bin"},
        {"bin/Shader/Base3T.vsh", "Base3T.vsh", "bin/Shader"},
        {"bin/Shader/Base3T.psh", "Base3T.psh", "bin/Shader"},
        {"UI/Zet-CONTROL.dds", "Zet-CONTROL.dds", "UI"},
    };
    for (const SMissingFile& missing : cases)
    {
        TempFolder temp;
        const fs::path bin = CopyRunTree(fs::path(SAMPLE_PATH).parent_path(), temp.Path() / "run");
        const fs::path top = bin.parent_path();
        ASSERT_TRUE(fs::remove(top / missing.removed)) << missing.removed;
        const SProgramRun run =
            RunCommand("env -u ZET_MSGBOX_ANSWER '" + (bin / fs::path(SAMPLE_PATH).filename()).string() +
                       "' -headless -quitafterframe:1 2>&1");
        EXPECT_EQ(run.exitCode, 1) << missing.removed << "\n" << run.output;
        const std::string expected = std::string(missing.name) + " is missing from " +
                                     (top / missing.folder).lexically_normal().string();
        EXPECT_NE(run.output.find(expected), std::string::npos) << "wanted: " << expected << "\n"
                                                                << run.output;
        EXPECT_EQ(run.output.find("Screenshot written"), std::string::npos) << run.output;
    }
}

} // namespace
} // namespace zet_test
