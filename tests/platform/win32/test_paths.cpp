#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <filesystem>

#include "support/tempfolder.h"
#include "win32/paths.h"

namespace fs = std::filesystem;

// The data root is worked out once per process, so these tests place their
// files under the real one and clean up after themselves. The folder is named
// per process: ctest runs the cases of this suite side by side.
class Paths : public ::testing::Test
{
protected:
    void SetUp() override
    {
        root = win32::DataRoot();
        name = "zet-paths-test-" + std::to_string(getpid());
        upperName = name;
        std::transform(upperName.begin(), upperName.end(), upperName.begin(),
                       [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
        area = fs::path(root) / name;
        fs::create_directories(area / "Media" / "UI");
        std::ofstream(area / "Media" / "UI" / "Zet-CONTROL.dds") << "x";
    }
    void TearDown() override { fs::remove_all(area); }

    std::string Host(const std::string& windowsPath)
    {
        std::string out;
        EXPECT_TRUE(win32::ToHostPathA(windowsPath.c_str(), out)) << windowsPath;
        return out;
    }

    std::string root;
    std::string name;      // the test's folder below the data root, lower case
    std::string upperName; // the same in capitals
    fs::path area;
};

TEST_F(Paths, DrivesSeparatorsAndCase)
{
    const std::string file = (area / "Media" / "UI" / "Zet-CONTROL.dds").string();
    EXPECT_EQ(Host("C:\\" + name + "\\media\\ui\\zet-control.DDS"), file);
    EXPECT_EQ(Host("c:/" + upperName + "/Media/UI/Zet-CONTROL.dds"), file);
    EXPECT_EQ(Host("Z:" + file), file);
    // Missing components are kept as written so files can be created.
    EXPECT_EQ(Host("C:\\" + name + "\\MEDIA\\New\\File.txt"), (area / "Media" / "New" / "File.txt").string());
    std::string unused;
    EXPECT_FALSE(win32::ToHostPathA("D:\\x", unused));
    EXPECT_FALSE(win32::ToHostPathA("", unused));
}

TEST_F(Paths, RootedPathsUseTheCurrentDrive)
{
    const fs::path previous = fs::current_path();
    fs::current_path(area);
    EXPECT_EQ(Host("\\" + name + "\\media"), (area / "Media").string());
    EXPECT_EQ(Host("media/ui"), "Media/UI"); // relative stays relative
    fs::current_path("/");
    EXPECT_EQ(win32::DriveOf("/"), root == "/" ? 'C' : 'Z');
    if (root != "/")
    {
        EXPECT_EQ(Host("/tmp"), "/tmp");
    }
    fs::current_path(previous);
}
