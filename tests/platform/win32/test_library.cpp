/*
 * Checks how Windows library calls map onto host shared objects. A trailing .dll becomes .so,
 * backslashes become slashes, and lookups ignore case. A library loaded twice keeps one handle
 * with a reference count, exports are found by name, and each kind of failure leaves its own
 * last-error code with a matching system message. It also checks that module file names come back
 * in drive-letter form. Last, it covers how GetModuleFileNameA and FormatMessageA behave when the
 * caller's buffer is too small.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/tempfolder.h"
#include "win32/errors.h"
#include "win32/library.h"
#include "win32/paths.h"

namespace fs = std::filesystem;

namespace
{
// Built next to the test program as Zet_TestModule.so.
const char* const kModuleName = "zet_testmodule.DLL"; // case differs on purpose

// Reads the running program's path from the Linux proc link and keeps its folder, where the build
// puts the test module.
std::string ProgramFolder()
{
    return fs::read_symlink("/proc/self/exe").parent_path().string();
}

// Asks the system to allocate the text buffer; a failed lookup yields an empty string, so the
// EXPECT_EQ at the call site reports the mismatch.
std::string MessageOf(DWORD error)
{
    char* text = nullptr;
    const DWORD length = FormatMessageA(
        FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS | FORMAT_MESSAGE_ALLOCATE_BUFFER, nullptr,
        error, MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT), reinterpret_cast<LPSTR>(&text), 0, nullptr);
    std::string out = length > 0 ? std::string(text, length) : std::string();
    // LocalFree returns null on success; the text is copied into out first, so freeing here leaves
    // nothing dangling.
    EXPECT_EQ(LocalFree(text), nullptr);
    return out;
}
} // namespace

TEST(Library, WindowsNamesMapToSharedObjects)
{
    // Only a .dll suffix is replaced: no suffix gets .so appended, and a name already ending in
    // .so.1 stays as it is.
    EXPECT_EQ(win32::HostLibraryName("Zet_DX.dll"), "Zet_DX.so");
    EXPECT_EQ(win32::HostLibraryName("DX\\dsetup.dll"), "DX/dsetup.so");
    EXPECT_EQ(win32::HostLibraryName("KxDev"), "KxDev.so");
    EXPECT_EQ(win32::HostLibraryName("libGL.so.1"), "libGL.so.1");
}

TEST(Library, LoadsFromTheProgramFolderFirstAndFindsExports)
{
    // A copy in the current folder must not win over the program's folder.
    zet_test::TempFolder temp;
    fs::copy_file(fs::path(ProgramFolder()) / "Zet_TestModule.so", temp.Path() / "Zet_TestModule.so");

    // The lower-case name with an upper-case extension still finds the mixed-case .so, which shows
    // the lookup ignores case.
    HMODULE module = LoadLibraryExA(kModuleName, nullptr, 0);
    ASSERT_NE(module, nullptr) << GetLastError();
    // Loading the same file under another spelling returns the same handle and adds a second
    // reference, which is why FreeLibrary succeeds twice at the end.
    EXPECT_EQ(LoadLibraryA("Zet_TestModule.dll"), module); // same file, same handle

    using Answer = int (*)();
    auto answer = reinterpret_cast<Answer>(GetProcAddress(module, "ZetTestModuleAnswer"));
    ASSERT_NE(answer, nullptr);
    EXPECT_EQ(answer(), 42);

    char name[MAX_PATH];
    const DWORD length = GetModuleFileNameA(module, name, MAX_PATH);
    ASSERT_GT(length, 0u);
    std::string host;
    // The reported name is in Windows form; mapping it back must land on the program folder's
    // file, not the copy in the temporary folder.
    ASSERT_TRUE(win32::ToHostPathA(name, host));
    EXPECT_EQ(host, (fs::path(ProgramFolder()) / "Zet_TestModule.so").string());
    EXPECT_EQ(name[1], ':');
    EXPECT_NE(std::string(name).find('\\'), std::string::npos);

    // Clearing the error first means a stale ERROR_PROC_NOT_FOUND from earlier cannot satisfy the
    // check below.
    SetLastError(0);
    EXPECT_EQ(GetProcAddress(module, "CreateGFXDevice"), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_PROC_NOT_FOUND);
    EXPECT_EQ(MessageOf(ERROR_PROC_NOT_FOUND), "The specified procedure could not be found.\r\n");

    EXPECT_TRUE(FreeLibrary(module));
    EXPECT_TRUE(FreeLibrary(module));
    // Two loads give two references, so the third free finds the handle already released and
    // fails.
    EXPECT_FALSE(FreeLibrary(module)); // both references gone
}

TEST(Library, RelativeFolderNamesAndMissingLibraries)
{
    zet_test::TempFolder temp;
    fs::create_directories(temp.Path() / "DX");
    fs::copy_file(fs::path(ProgramFolder()) / "Zet_TestModule.so", temp.Path() / "DX" / "dsetup.so");
    // Both the folder part and the file part are matched without regard to case: dx\DSETUP.dll
    // finds DX/dsetup.so.
    HMODULE setup = LoadLibraryA("dx\\DSETUP.dll");
    ASSERT_NE(setup, nullptr);
    EXPECT_NE(GetProcAddress(setup, "ZetTestModuleAnswer"), nullptr);
    EXPECT_TRUE(FreeLibrary(setup));

    SetLastError(0);
    EXPECT_EQ(LoadLibraryExA("Zet_WSN.dll", nullptr, 0), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_MOD_NOT_FOUND);
    EXPECT_EQ(MessageOf(ERROR_MOD_NOT_FOUND), "The specified module could not be found.\r\n");

    // A file that is no library says so instead of passing for a missing one.
    std::ofstream("Broken.so") << "not an ELF file";
    // Loading a file that exists but is not a shared object gives ERROR_BAD_EXE_FORMAT rather than
    // ERROR_MOD_NOT_FOUND.
    EXPECT_EQ(LoadLibraryA("Broken.dll"), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_BAD_EXE_FORMAT);
}

TEST(Library, ProgramModuleAndMessageBuffers)
{
    char name[MAX_PATH];
    const DWORD length = GetModuleFileNameA(nullptr, name, MAX_PATH);
    ASSERT_GT(length, 0u);
    EXPECT_EQ(std::string(name, length), win32::ToWindowsPath(fs::read_symlink("/proc/self/exe").string()));
    EXPECT_EQ(std::string(name, 2), "C:"); // the program lies below the data root

    char small[4];
    // With room for 4 chars the call copies 3 plus a terminator, returns the buffer size 4 and
    // sets ERROR_INSUFFICIENT_BUFFER; e.g. "C:\" from the full name.
    EXPECT_EQ(GetModuleFileNameA(nullptr, small, 4), 4u);
    EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
    EXPECT_EQ(std::string(small), std::string(name, 3));

    EXPECT_NE(GetModuleHandleW(nullptr), nullptr);

    char fixed[8];
    // Without FORMAT_MESSAGE_ALLOCATE_BUFFER the 8-byte buffer cannot hold the message, so the
    // call returns 0; an unknown id such as 99999 fails with ERROR_MR_MID_NOT_FOUND instead.
    EXPECT_EQ(FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM, nullptr, ERROR_FILE_NOT_FOUND, 0, fixed, 8, nullptr),
              0u);
    EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
    EXPECT_EQ(FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM, nullptr, 99999, 0, fixed, 8, nullptr), 0u);
    EXPECT_EQ(GetLastError(), ERROR_MR_MID_NOT_FOUND);
}
