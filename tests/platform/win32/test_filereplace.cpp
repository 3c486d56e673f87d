// The one writer of files: beside the name and renamed, never through a
// link, the old file whole after any failure, and the reader that takes
// regular files only.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/smalldisk.h"
#include "support/tempfolder.h"
#include "win32/crt.h"
#include "win32/datafile.h"
#include "win32/filereplace.h"

namespace
{
namespace fs = std::filesystem;
using zet_test::ReadFile;

std::vector<std::uint8_t> Bytes(const std::string& text)
{
    return {text.begin(), text.end()};
}

void Put(const fs::path& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary) << text;
}

// What lies in a folder besides the given names: partial files left behind.
std::vector<std::string> Others(const fs::path& folder, const std::vector<std::string>& expected)
{
    std::vector<std::string> others;
    for (const auto& entry : fs::directory_iterator(folder))
    {
        const std::string name = entry.path().filename().string();
        if (std::find(expected.begin(), expected.end(), name) == expected.end())
            others.push_back(name);
    }
    return others;
}

// Turns the test's write budget off whatever the test does.
struct WriteBudget
{
    explicit WriteBudget(long long bytes) { win32::replace_testing::SetWriteBudget(bytes); }
    ~WriteBudget() { win32::replace_testing::SetWriteBudget(-1); }
};

TEST(FileReplace, ReplacesWholeAndLeavesOnlyTheName)
{
    zet_test::TempFolder folder;
    Put("table.csv", "old");
    std::string error;
    ASSERT_TRUE(win32::ReplaceFileContents("table.csv", Bytes("new content"), &error)) << error;
    EXPECT_EQ(ReadFile("table.csv"), "new content");
    EXPECT_TRUE(Others(".", {"table.csv"}).empty());

    // The stream form (image encoders, zip writer), with a seek back.
    win32::ReplacementFile file("stream.bin");
    std::FILE* stream = file.Stream();
    ASSERT_NE(stream, nullptr);
    std::fputs("xxxx tail", stream);
    std::fseek(stream, 0, SEEK_SET);
    std::fputs("head", stream);
    EXPECT_FALSE(fs::exists("stream.bin")) << "nothing is in place before the commit";
    ASSERT_TRUE(file.Commit()) << file.Error();
    EXPECT_EQ(ReadFile("stream.bin"), "head tail");
}

// A name that is a link, to a file outside the folder or to nothing: the
// link is replaced, what it points at is never written.
TEST(FileReplace, ALinkInPlaceOfTheNameIsReplacedNotFollowed)
{
    zet_test::TempFolder folder;
    fs::create_directory("inside");
    Put("outside.txt", "precious");
    fs::create_symlink("../outside.txt", "inside/out.csv");
    fs::create_symlink("../missing.txt", "inside/dangling.csv");
    fs::create_symlink("../outside.txt", "inside/IZetPHDevice.log");
    for (const char* name : {"inside/out.csv", "inside/dangling.csv"})
    {
        std::string error;
        ASSERT_TRUE(win32::ReplaceFileContents(name, Bytes("new"), &error)) << error;
        EXPECT_FALSE(fs::is_symlink(name)) << name;
        EXPECT_EQ(ReadFile(name), "new") << name;
    }
    // A log opened by a plain write replaces its link too.
    std::FILE* log = crt::fopen("inside/IZetPHDevice.log", "wt");
    ASSERT_NE(log, nullptr);
    std::fputs("log line", log);
    std::fclose(log);
    EXPECT_FALSE(fs::is_symlink("inside/IZetPHDevice.log"));
    EXPECT_EQ(ReadFile("inside/IZetPHDevice.log"), "log line");
    EXPECT_EQ(ReadFile("outside.txt"), "precious");
    EXPECT_FALSE(fs::exists("missing.txt"));
}

// A full disk, real where a small tmpfs can be mounted and injected behind
// the writer everywhere: the write fails naming the file and the reason, the
// old file is whole and no partial file is left.
TEST(FileReplace, AFullDiskLeavesTheOldFileWhole)
{
    zet_test::TempFolder folder;
    const std::string big(256 * 1024, 'n');
    struct Case
    {
        const char* what;
        fs::path folder;
        long long budget;
    };
    zet_test::SmallDisk disk(folder.Path() / "small");
    fs::create_directory("plain");
    std::vector<Case> cases = {{"injected", "plain", 1000}};
    if (disk.Mounted())
        cases.push_back({"tmpfs", disk.Path(), -1});
    else
        std::printf("note: no tmpfs could be mounted here; the full disk is injected only\n");
    for (const Case& c : cases)
    {
        const fs::path name = c.folder / "results.csv";
        Put(name, "the earlier table");
        WriteBudget budget(c.budget);
        std::string error;
        EXPECT_FALSE(win32::ReplaceFileContents(name.string(), Bytes(big), &error)) << c.what;
        EXPECT_NE(error.find("results.csv"), std::string::npos) << error;
        EXPECT_NE(error.find("No space left on device"), std::string::npos) << error;
        EXPECT_EQ(ReadFile(name), "the earlier table") << c.what;
        EXPECT_TRUE(Others(c.folder, {"results.csv"}).empty()) << c.what;

        win32::ReplacementFile stream(name.string());
        ASSERT_NE(stream.Stream(), nullptr);
        std::fwrite(big.data(), 1, big.size(), stream.Stream());
        EXPECT_FALSE(stream.Commit()) << c.what;
        EXPECT_EQ(ReadFile(name), "the earlier table") << c.what;
    }
    EXPECT_TRUE(Others("small", {"results.csv"}).empty());
}

// Several files replaced together: a failure in the third leaves all old
// files whole, and a process killed between two files too.
TEST(FileReplace, ASetIsReplacedWholeOrNotAtAll)
{
    zet_test::TempFolder folder;
    const std::vector<std::string> names = {"t00.MTD", "t01.MTD", "t.MTD", "t.ss"};
    for (const std::string& name : names)
        Put(name, "old " + name);
    const auto oldSetIsWhole = [&]
    {
        for (const std::string& name : names)
            if (ReadFile(name) != "old " + name)
                return false;
        return true;
    };
    {
        WriteBudget budget(2 * 4096 + 10);
        win32::ReplacementSet set;
        for (const std::string& name : names)
            set.Add(name, Bytes(std::string(4096, 'x')));
        EXPECT_FALSE(set.Commit());
        EXPECT_NE(set.Error().find("t.MTD"), std::string::npos) << set.Error();
        EXPECT_TRUE(oldSetIsWhole());
        EXPECT_TRUE(Others(".", names).empty());
    }
    for (const int signal : {SIGKILL, SIGTERM, SIGINT})
    {
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0)
        {
            static int s_signal = 0;
            static int s_files = 0;
            s_signal = signal;
            win32::replace_testing::SetAfterPartHook([](const std::string&) {
                if (++s_files == 2)
                    std::raise(s_signal);
            });
            win32::ReplacementSet set;
            for (const std::string& name : names)
                set.Add(name, Bytes("new " + name));
            set.Commit();
            _exit(0);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status)) << signal;
        EXPECT_EQ(WTERMSIG(status), signal);
        EXPECT_TRUE(oldSetIsWhole()) << "signal " << signal;
    }
    EXPECT_FALSE(Others(".", names).empty()) << "the killed processes left partial files";
    // Without a failure every file is new, and what the killed processes
    // left is gone.
    win32::ReplacementSet set;
    for (const std::string& name : names)
        set.Add(name, Bytes("new " + name));
    ASSERT_TRUE(set.Commit()) << set.Error();
    for (const std::string& name : names)
        EXPECT_EQ(ReadFile(name), "new " + name);
    EXPECT_TRUE(Others(".", names).empty());
}

// Only regular files are read as data, and refusing the others costs nothing:
// a device is not read to a size limit, a pipe is not waited on.
TEST(DataFile, OnlyRegularFilesAreRead)
{
    zet_test::TempFolder folder;
    Put("plain.png", "data");
    fs::create_directory("folder.png");
    ASSERT_EQ(mkfifo("pipe.png", 0600), 0);
    struct Case
    {
        const char* windowsName;
        int error;
        const char* reason;
    };
    const Case cases[] = {
        {"Z:\\dev\\zero", ENODEV, "is a device, not a file"},
        {"folder.png", EISDIR, "is a folder, not a file"},
        {"pipe.png", ESPIPE, "is a pipe, not a file"},
    };
    for (const Case& c : cases)
    {
        errno = 0;
        EXPECT_EQ(crt::fopen(c.windowsName, "rb"), nullptr) << c.windowsName;
        EXPECT_EQ(errno, c.error) << c.windowsName;
        EXPECT_EQ(win32::DescribeReadError(errno), c.reason);
    }
    std::FILE* file = crt::fopen("plain.png", "rb");
    ASSERT_NE(file, nullptr);
    char text[8] = {};
    EXPECT_EQ(std::fread(text, 1, sizeof text, file), 4u);
    std::fclose(file);
}

} // namespace
