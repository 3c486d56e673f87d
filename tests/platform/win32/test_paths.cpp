#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>

#include "support/tempfolder.h"
#include "win32/files.h"
#include "win32/paths.h"
#include "win32/userpath.h"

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

// Paths users type: Linux paths, UTF-8, relative to the folder the program
// started in, whatever folder is current when they are resolved.
TEST_F(Paths, TypedLinuxPathsBecomeEnginePaths)
{
    const std::string start = win32::StartFolder();
    ASSERT_FALSE(start.empty());
    const fs::path previous = fs::current_path();
    fs::current_path(area); // as programs make their own folder current
    struct Case
    {
        std::string typed;
        std::string engine;
    };
    const Case cases[] = {
        {root + "/" + name + "/Media/\xC3\x84rger.ss", "C:\\" + name + "\\Media\\\xC4rger.ss"},
        {root + "/" + name + "/./Media/../Media/UI/", "C:\\" + name + "\\Media\\UI"},
        {"sub/../\xE2\x82\xAC.txt", win32::ToWindowsPath(start) + "\\\x80.txt"},
        {".", win32::ToWindowsPath(start)},
    };
    for (const Case& c : cases)
    {
        std::string engine, reason;
        ASSERT_TRUE(win32::EnginePathFromUser(c.typed, engine, reason)) << c.typed << ": " << reason;
        EXPECT_EQ(engine, c.engine) << c.typed;
    }
    if (root != "/")
    {
        std::string engine, reason;
        ASSERT_TRUE(win32::EnginePathFromUser("/tmp/\xC3\x9Cmlaut.kxu", engine, reason));
        EXPECT_EQ(engine, "Z:\\tmp\\\xDCmlaut.kxu");
    }

    // The engine form opens the file the user named.
    std::ofstream(area / "Media" / "\xC3\x84rger.ss") << "x";
    std::string engine, reason;
    ASSERT_TRUE(win32::EnginePathFromUser((area / "Media" / "\xC3\x84rger.ss").string(), engine, reason));
    HANDLE file = CreateFileA(engine.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    EXPECT_NE(file, INVALID_HANDLE_VALUE) << engine;
    CloseHandle(file);

    // Names the engine cannot spell are refused, and the reason names them.
    const std::pair<std::string, std::string> refused[] = {
        {"\xE6\x97\xA5\xE6\x9C\xAC.png", "Windows-1252"},
        {"a\\b/c.png", "backslash"},
        {"bad\xE4.png", "not UTF-8"},
        {"", "empty"},
    };
    for (const auto& [typed, why] : refused)
    {
        std::string unused, message;
        EXPECT_FALSE(win32::EnginePathFromUser(typed, unused, message)) << typed;
        EXPECT_NE(message.find(why), std::string::npos) << message;
    }
    fs::current_path(previous);
}
