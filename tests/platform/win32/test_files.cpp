// Files, folders, drives and searches with their Windows meaning.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/tempfolder.h"
#include "win32/codepage.h"
#include "win32/errors.h"
#include "win32/files.h"
#include "win32/find.h"
#include "win32/hostnames.h"
#include "win32/paths.h"

namespace fs = std::filesystem;

namespace
{
struct Found
{
    std::wstring name;
    DWORD attributes;
};

// Lists every match of pattern through FindFirstFileW and FindNextFileW; when the first call
// fails, the list is empty and error, if given, gets GetLastError.
std::vector<Found> Search(const std::wstring& pattern, DWORD* error = nullptr)
{
    std::vector<Found> out;
    WIN32_FIND_DATAW data{};
    HANDLE search = FindFirstFileW(pattern.c_str(), &data);
    if (search == INVALID_HANDLE_VALUE)
    {
        if (error != nullptr)
            *error = GetLastError();
        return out;
    }
    do
        out.push_back({data.cFileName, data.dwFileAttributes});
    while (FindNextFileW(search, &data));
    // A finished search must end with ERROR_NO_MORE_FILES and not some other error.
    EXPECT_EQ(GetLastError(), ERROR_NO_MORE_FILES);
    EXPECT_TRUE(FindClose(search));
    EXPECT_FALSE(FindClose(search)); // a closed search is gone
    return out;
}

std::vector<std::wstring> Names(const std::vector<Found>& found)
{
    std::vector<std::wstring> names;
    for (const Found& f : found)
        names.push_back(f.name);
    return names;
}

// A folder of the kinds of entries the file dialog and the screenshot code meet.
class Files : public ::testing::Test
{
protected:
    // Builds a folder holding visible files, a dot file, a dot folder, a subfolder and a file
    // without write permission, so that each kind of attribute appears.
    void SetUp() override
    {
        const fs::path root = temp.Path();
        fs::create_directories(root / "Media" / "UI");
        fs::create_directories(root / "Screenshots");
        fs::create_directories(root / ".cache");
        std::ofstream(root / "Media" / "Boid.png") << "png";
        std::ofstream(root / "Media" / "grid.PNG") << "png";
        std::ofstream(root / "Media" / "README") << "text";
        std::ofstream(root / "Media" / ".hidden") << "x";
        std::ofstream(root / "Media" / "locked.txt") << "x";
        // Only read permission remains, which the tests expect to show as FILE_ATTRIBUTE_READONLY.
        fs::permissions(root / "Media" / "locked.txt", fs::perms::owner_read | fs::perms::group_read);
        // The tests open relative names and expect the current folder to equal this path, so they
        // rely on the temporary folder being the current one.
        folder = win32::WideFromUtf8(win32::ToWindowsPath(root.string()));
    }

    zet_test::TempFolder temp;
    std::wstring folder; // the temporary folder as a Windows path
};
} // namespace

TEST(Wildcards, WindowsMatchingRules)
{
    struct Case
    {
        const wchar_t* name;
        const wchar_t* pattern;
        bool matches;
    };
    // The cases follow Windows rules: *.* and * match names with no dot, *. matches only those, ?
    // stands for exactly one character, and letters match in any case, accented ones included.
    const Case cases[] = {
        {L"Boid.png", L"*.*", true},
        {L"README", L"*.*", true},
        {L"README", L"*", true},
        {L".hidden", L"*.*", true},
        {L"Boid.png", L"*.PNG", true},
        {L"Boid.png", L"b?id.*", true},
        {L"Boid.png", L"b?d.*", false},
        {L"Screenshots", L"Screenshots*.*", true},
        {L"Screenshot0001.bmp", L"Screenshot????.bmp", true},
        {L"Screenshot01.bmp", L"Screenshot????.bmp", false},
        {L"README", L"*.", true},
        {L"Boid.png", L"*.", false},
        {L"a.b.c", L"*.c", true},
        {L"abc", L"a*b*c*", true},
        {L"abc", L"a*d", false},
        {L"B\u00E4lle.txt", L"b\u00C4LLE.*", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(win32::MatchesWildcard(c.name, c.pattern), c.matches) << c.name << " ~ " << c.pattern;
}

TEST_F(Files, FindListsDotEntriesThenSortedNamesWithAttributes)
{
    // The pattern names the folder in another case; the 8 entries are . and .. plus the six names
    // in the folder, UI included.
    const std::vector<Found> found = Search(folder + L"\\MEDIA\\*.*");
    ASSERT_EQ(found.size(), 8u);
    // Names come sorted without regard to case: .hidden before Boid.png, and README after
    // locked.txt.
    EXPECT_EQ(Names(found), (std::vector<std::wstring>{L".", L"..", L".hidden", L"Boid.png", L"grid.PNG",
                                                       L"locked.txt", L"README", L"UI"}));
    // The . and .. entries are folders with no other attribute.
    EXPECT_EQ(found[0].attributes, FILE_ATTRIBUTE_DIRECTORY);
    EXPECT_EQ(found[1].attributes, FILE_ATTRIBUTE_DIRECTORY);
    // A leading dot makes an entry hidden; a plain file is FILE_ATTRIBUTE_NORMAL.
    EXPECT_EQ(found[2].attributes, FILE_ATTRIBUTE_HIDDEN);
    EXPECT_EQ(found[3].attributes, FILE_ATTRIBUTE_NORMAL);
    EXPECT_EQ(found[5].attributes, FILE_ATTRIBUTE_READONLY);

    const std::vector<Found> top = Search(folder + L"\\*");
    EXPECT_EQ(Names(top), (std::vector<std::wstring>{L".", L"..", L".cache", L"Media", L"Screenshots"}));
    // A dot folder carries both the directory bit and the hidden bit.
    EXPECT_EQ(top[2].attributes, FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_HIDDEN);
    EXPECT_EQ(top[3].attributes, FILE_ATTRIBUTE_DIRECTORY);
}

TEST_F(Files, FindPatternsFailuresAndRelativeSearches)
{
    EXPECT_EQ(Names(Search(folder + L"\\media\\*.png")),
              (std::vector<std::wstring>{L"Boid.png", L"grid.PNG"}));
    // A pattern with no folder searches the current folder.
    EXPECT_EQ(Names(Search(L"Screenshots*.*")),
              (std::vector<std::wstring>{L"Screenshots"}));                                // current folder
    // A forward slash works as a separator, and the result gives the name in its case on disk.
    EXPECT_EQ(Names(Search(L"media/boid.PNG")), (std::vector<std::wstring>{L"Boid.png"})); // actual case

    DWORD error = 0;
    // A folder that exists but holds no match gives ERROR_FILE_NOT_FOUND, a missing folder gives
    // ERROR_PATH_NOT_FOUND, and a pattern ending in a backslash matches nothing.
    EXPECT_TRUE(Search(folder + L"\\Media\\*.bmp", &error).empty());
    EXPECT_EQ(error, ERROR_FILE_NOT_FOUND);
    EXPECT_TRUE(Search(folder + L"\\Missing\\*.*", &error).empty());
    EXPECT_EQ(error, ERROR_PATH_NOT_FOUND);
    EXPECT_TRUE(Search(folder + L"\\Media\\", &error).empty());
    EXPECT_EQ(error, ERROR_FILE_NOT_FOUND);

    WIN32_FIND_DATAA narrow{};
    HANDLE search = FindFirstFileA("Media\\b*", &narrow);
    ASSERT_NE(search, INVALID_HANDLE_VALUE);
    EXPECT_STREQ(narrow.cFileName, "Boid.png");
    // The narrow entry point fills the same data, including the size of the three bytes written in
    // SetUp.
    EXPECT_EQ(narrow.nFileSizeLow, 3u);
    EXPECT_TRUE(FindClose(search));
}

TEST_F(Files, DriveRootsListNoDotEntries)
{
    for (const wchar_t* root : {L"C:\\*.*", L"Z:\\*"})
    {
        const std::vector<std::wstring> names = Names(Search(root));
        ASSERT_FALSE(names.empty()) << root;
        // Drive roots have no parent, so their listings start with a real entry.
        EXPECT_NE(names.front(), L".") << root;
    }
}

TEST_F(Files, CreateReadWriteAndErrors)
{
    // The relative path names the folder in another case; the file is made inside Media under the
    // name as given.
    HANDLE file =
        CreateFileW(L"media\\NEW.bin", GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    DWORD written = 0;
    ASSERT_TRUE(WriteFile(file, "abcdef", 6, &written, nullptr));
    EXPECT_EQ(written, 6u);
    EXPECT_TRUE(CloseHandle(file));
    // A second close of the same handle fails with ERROR_INVALID_HANDLE.
    EXPECT_FALSE(CloseHandle(file));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
    EXPECT_TRUE(fs::exists(temp.Path() / "Media" / "NEW.bin"));

    // CREATE_NEW refuses a file that exists, even when it is named in another case.
    EXPECT_EQ(CreateFileA("Media\\new.bin", GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr),
              INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), ERROR_FILE_EXISTS);
    file = CreateFileA("Media\\new.bin", GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_ALWAYS, 0, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    // OPEN_ALWAYS succeeds on an existing file and still sets ERROR_ALREADY_EXISTS.
    EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
    // Starts at 7 so the check below proves that GetFileSize wrote the high part.
    DWORD high = 7;
    EXPECT_EQ(GetFileSize(file, &high), 6u);
    EXPECT_EQ(high, 0u);
    char buffer[16] = {};
    DWORD read = 0;
    EXPECT_EQ(SetFilePointer(file, 2, nullptr, FILE_BEGIN), 2u);
    // From offset 2 of the 6-byte file, a 16-byte read returns 4 bytes.
    ASSERT_TRUE(ReadFile(file, buffer, sizeof(buffer), &read, nullptr));
    EXPECT_EQ(read, 4u); // end of file is success with fewer bytes
    EXPECT_STREQ(buffer, "cdef");
    EXPECT_TRUE(CloseHandle(file));

    EXPECT_EQ(CreateFileA("Media\\absent.txt", GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr),
              INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
    // A missing folder in the path gives ERROR_PATH_NOT_FOUND instead of ERROR_FILE_NOT_FOUND.
    EXPECT_EQ(CreateFileA("Absent\\file.txt", GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr),
              INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), ERROR_PATH_NOT_FOUND);
    // Opening a folder as a file gives ERROR_ACCESS_DENIED.
    EXPECT_EQ(CreateFileA("Media", GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr),
              INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
}

TEST_F(Files, ReadOnlyMappings)
{
    // 70000 bytes with markers at 0 and 65536, so that a view from offset 65536 can be checked.
    std::string content(70000, 'x');
    content[0] = 'A';
    content[65536] = 'B';
    std::ofstream(temp.Path() / "Shader.bin", std::ios::binary) << content;
    std::ofstream(temp.Path() / "empty.bin");

    HANDLE file = CreateFileW(L"shader.bin", GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    HANDLE mapping = CreateFileMappingW(file, nullptr, PAGE_READONLY, 0, 0, nullptr);
    ASSERT_NE(mapping, nullptr);
    // A read-write mapping over a read-only handle fails, and write access to a read-only mapping
    // gives ERROR_ACCESS_DENIED.
    EXPECT_EQ(CreateFileMappingW(file, nullptr, PAGE_READWRITE, 0, 0, nullptr), nullptr);
    EXPECT_EQ(MapViewOfFile(mapping, FILE_MAP_WRITE, 0, 0, 0), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
    // Offset 4096 is refused with ERROR_MAPPED_ALIGNMENT while 65536 is accepted below, and a view
    // longer than the 70000-byte file fails.
    EXPECT_EQ(MapViewOfFile(mapping, FILE_MAP_READ, 0, 4096, 0), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_MAPPED_ALIGNMENT);
    EXPECT_EQ(MapViewOfFile(mapping, FILE_MAP_READ, 0, 0, 70001), nullptr);

    // A size of 0 maps from the offset to the end of the file.
    const auto* whole = static_cast<const char*>(MapViewOfFile(mapping, FILE_MAP_READ, 0, 0, 0));
    const auto* tail = static_cast<const char*>(MapViewOfFile(mapping, FILE_MAP_READ, 0, 65536, 0));
    ASSERT_NE(whole, nullptr);
    ASSERT_NE(tail, nullptr);
    // Views outlive the handles they came from.
    EXPECT_TRUE(CloseHandle(mapping));
    EXPECT_TRUE(CloseHandle(file));
    EXPECT_EQ(whole[0], 'A');
    EXPECT_EQ(whole[69999], 'x');
    EXPECT_EQ(tail[0], 'B');
    EXPECT_TRUE(UnmapViewOfFile(whole));
    EXPECT_TRUE(UnmapViewOfFile(tail));
    // A view that is already unmapped cannot be unmapped again.
    EXPECT_FALSE(UnmapViewOfFile(tail));

    HANDLE empty = CreateFileW(L"EMPTY.bin", GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(empty, INVALID_HANDLE_VALUE);
    // An empty file cannot be mapped and gives ERROR_FILE_INVALID; the mapping handle closed above
    // is refused too.
    EXPECT_EQ(CreateFileMappingW(empty, nullptr, PAGE_READONLY, 0, 0, nullptr), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_FILE_INVALID);
    EXPECT_EQ(CreateFileMappingW(mapping, nullptr, PAGE_READONLY, 0, 0, nullptr), nullptr); // closed handle
    CloseHandle(empty);
}

TEST_F(Files, FoldersAttributesAndDeletion)
{
    // media resolves to the existing Media folder; asking for the new folder again in another case
    // fails with ERROR_ALREADY_EXISTS.
    EXPECT_TRUE(CreateDirectoryW(L"media\\Terrain", nullptr));
    EXPECT_FALSE(CreateDirectoryA("Media\\terrain", nullptr));
    EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
    EXPECT_FALSE(CreateDirectoryA("Absent\\Terrain", nullptr));
    EXPECT_EQ(GetLastError(), ERROR_PATH_NOT_FOUND);

    // The folder made as Terrain is found in any case and reports only the directory bit.
    EXPECT_EQ(GetFileAttributesW(L"MEDIA\\terrain"), FILE_ATTRIBUTE_DIRECTORY);
    EXPECT_EQ(GetFileAttributesA("media\\.hidden"), FILE_ATTRIBUTE_HIDDEN);
    EXPECT_EQ(GetFileAttributesA("media\\LOCKED.TXT"), FILE_ATTRIBUTE_READONLY);
    // A missing name gives INVALID_FILE_ATTRIBUTES and ERROR_FILE_NOT_FOUND.
    EXPECT_EQ(GetFileAttributesA("media\\nothing"), INVALID_FILE_ATTRIBUTES);
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);

    // DeleteFile refuses a folder with ERROR_ACCESS_DENIED.
    EXPECT_FALSE(DeleteFileA("Media\\Terrain"));
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
    // Deletes Boid.png through a name in another case; a second delete gives ERROR_FILE_NOT_FOUND.
    EXPECT_TRUE(DeleteFileW(L"media\\boid.PNG"));
    EXPECT_FALSE(fs::exists(temp.Path() / "Media" / "Boid.png"));
    EXPECT_FALSE(DeleteFileA("Media\\Boid.png"));
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
}

TEST_F(Files, CurrentFolderInWindowsForm)
{
    wchar_t current[MAX_PATH];
    // The returned length leaves out the terminator.
    const DWORD length = GetCurrentDirectoryW(MAX_PATH, current);
    ASSERT_GT(length, 0u);
    EXPECT_EQ(std::wstring(current, length), folder);
    // With too small a buffer the call returns the size needed, terminator included.
    EXPECT_EQ(GetCurrentDirectoryW(2, current), length + 1); // too small: size needed

    ASSERT_TRUE(SetCurrentDirectoryA("media\\ui"));
    EXPECT_EQ(fs::current_path(), temp.Path() / "Media" / "UI");
    ASSERT_TRUE(SetCurrentDirectoryW(L".."));
    char narrow[MAX_PATH];
    ASSERT_GT(GetCurrentDirectoryA(MAX_PATH, narrow), 0u);
    // The narrow form gives the folder in its case on disk: Media, not media.
    EXPECT_EQ(win32::WideFromUtf8(narrow), folder + L"\\Media");
    // A file is not a folder and gives ERROR_DIRECTORY; a missing name gives ERROR_FILE_NOT_FOUND.
    EXPECT_FALSE(SetCurrentDirectoryA("Boid.png"));
    EXPECT_EQ(GetLastError(), ERROR_DIRECTORY);
    EXPECT_FALSE(SetCurrentDirectoryA("Nowhere"));
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
}

TEST(Drives, LogicalDrivesAndVolumes)
{
    wchar_t drives[512];
    const DWORD length = GetLogicalDriveStringsW(512, drives);
    // Two roots of three characters, each with its terminator, make 8; the final extra terminator
    // is not counted.
    ASSERT_EQ(length, 8u);
    EXPECT_EQ(std::wstring(drives, length + 1), std::wstring(L"C:\\\0Z:\\\0\0", 9));
    // A buffer of 8 has no room for the final terminator, so the call returns the 9 it needs.
    EXPECT_EQ(GetLogicalDriveStringsW(8, drives), 9u); // no room for the final terminator

    struct Case
    {
        const wchar_t* root;
        const wchar_t* label;
    };
    for (const Case& c : {Case{L"C:\\", L"Zet"}, Case{L"z:\\", L"Linux"}})
    {
        wchar_t label[MAX_PATH] = L"?";
        wchar_t system[MAX_PATH] = L"?";
        DWORD serial = 0, component = 0, flags = 0;
        // Each known root reports its label, a file system name and a component length above zero;
        // Z: is asked for in lower case.
        ASSERT_TRUE(
            GetVolumeInformationW(c.root, label, MAX_PATH, &serial, &component, &flags, system, MAX_PATH));
        EXPECT_STREQ(label, c.label);
        EXPECT_GT(std::wcslen(system), 0u);
        EXPECT_GT(component, 0u);
    }
    wchar_t label[MAX_PATH];
    // A drive without its backslash is refused with ERROR_INVALID_NAME, and a letter that is not
    // listed fails.
    EXPECT_FALSE(GetVolumeInformationW(L"C:", label, MAX_PATH, nullptr, nullptr, nullptr, nullptr, 0));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_NAME);
    EXPECT_FALSE(GetVolumeInformationW(L"D:\\", label, MAX_PATH, nullptr, nullptr, nullptr, nullptr, 0));
}

// Names on disk that are not UTF-8, or hold a backslash, are listed so that
// no two look alike and each opens the file it names.
TEST_F(Files, EveryListedNameIsDistinctAndOpensItsOwnFile)
{
    const fs::path odd = temp.Path() / "odd";
    fs::create_directories(odd);
    const std::vector<std::string> names = {
        "bad\xE4.txt",      // Latin-1 bytes, not UTF-8
        "bad\xF6.txt",      // another one: must not merge with the first
        "\xC0\xAF",         // overlong '/': a folder, must not read as a separator
        "real\\slash.txt",  // a backslash inside a name
        "cut\xC3",          // a sequence cut short
        "\xED\xA0\x80.txt", // an encoded surrogate
        "H\xC3\xB6he.txt",  // plain UTF-8
    };
    // Every name but the overlong one becomes a file whose content is its own name bytes, so
    // reading it back proves which file a listed name opened.
    for (const std::string& name : names)
        if (name == "\xC0\xAF")
            fs::create_directory(odd / name);
        else
            std::ofstream(odd / name) << name;
    std::ofstream(odd / "\xC0\xAF" / "inner.txt") << "inner";

    const std::vector<std::wstring> listed = Names(Search(folder + L"\\odd\\*"));
    // Listing the odd folder gives . and .. first, then one entry for each name.
    ASSERT_EQ(listed.size(), names.size() + 2); // with . and ..
    std::vector<std::wstring> shown;
    for (std::size_t i = 2; i < listed.size(); ++i)
    {
        // DisplayName is the text shown to a user, and no shown name may hold a slash.
        shown.push_back(win32::DisplayName(listed[i]));
        EXPECT_EQ(shown.back().find(L'/'), std::wstring::npos) << "shown as a separator";
        // The listed name opens exactly its own file.
        const std::wstring path = folder + L"\\odd\\" + listed[i];
        // HostNameFromWide turns the listed name back into the bytes on disk.
        const std::string host = win32::HostNameFromWide(listed[i]);
        // The overlong entry is a folder, so it is checked by opening the file inside it.
        if (host == "\xC0\xAF")
        {
            const std::wstring inner = path + L"\\inner.txt";
            HANDLE file = CreateFileW(inner.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
            EXPECT_NE(file, INVALID_HANDLE_VALUE) << "the overlong folder is entered";
            CloseHandle(file);
            continue;
        }
        HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
        ASSERT_NE(file, INVALID_HANDLE_VALUE) << host;
        char text[64] = {};
        DWORD read = 0;
        EXPECT_TRUE(ReadFile(file, text, sizeof(text) - 1, &read, nullptr));
        EXPECT_EQ(std::string(text, read), host);
        CloseHandle(file);
    }
    std::vector<std::wstring> unique = shown;
    std::sort(unique.begin(), unique.end());
    // After sorting, std::unique returns end only if no two shown names are equal.
    EXPECT_EQ(std::unique(unique.begin(), unique.end()), unique.end()) << "two names look alike";
    // Bytes that are not valid UTF-8 show as backslash-x escapes, a real backslash is doubled so
    // it cannot be read as an escape, and valid UTF-8 shows as it is.
    EXPECT_NE(std::find(shown.begin(), shown.end(), L"bad\\xE4.txt"), shown.end());
    EXPECT_NE(std::find(shown.begin(), shown.end(), L"\\xC0\\xAF"), shown.end());
    EXPECT_NE(std::find(shown.begin(), shown.end(), L"real\\\\slash.txt"), shown.end());
    EXPECT_NE(std::find(shown.begin(), shown.end(), L"H\u00F6he.txt"), shown.end());
}

TEST(HostNames, StrictDecodingAndRoundTrips)
{
    EXPECT_TRUE(win32::IsValidUtf8("H\xC3\xB6he \xE2\x82\xAC \xF0\x9F\x98\x80"));
    // Each of these sequences fails strict decoding, yet each survives the trip to wide and back
    // byte for byte.
    for (const char* bad : {"\xC0\xAF", "\xE0\x80\xAF", "\xED\xA0\x80", "\xF4\x90\x80\x80", "\x80", "a\xC3"})
    {
        EXPECT_FALSE(win32::IsValidUtf8(bad)) << bad;
        EXPECT_EQ(win32::HostNameFromWide(win32::WideFromHostName(bad)), bad);
    }
    EXPECT_EQ(win32::WideFromHostName("H\xC3\xB6he"), L"H\u00F6he");
    // The overlong form of a slash must not turn into a slash in the wide name.
    EXPECT_EQ(win32::WideFromHostName("\xC0\xAF").find(L'/'), std::wstring::npos);
}
