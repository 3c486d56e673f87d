// CZetOpenFileDialog over a fixture folder tree on drive C: (the data root of
// this test program), driven by the mouse and key messages a window sends,
// through the callback the dialog installs in its host, with a real GUI
// manager and no device.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "dxut/dxutgui.h"
#include "gfx/gui/guimanager.h"
#include "gfx/include/zetopenfiledialog.h"
#include "win32/files.h"
#include "win32/windows.h"

namespace
{
namespace fs = std::filesystem;

// 253 characters, under the 255-byte limit for one name on disk, yet long enough that the result
// path and the list rows must keep it whole.
const std::wstring kLongName = std::wstring(250, L'l') + L".ss";

// The data root: made once, before the first Windows path is resolved.
class FixtureTree : public ::testing::Environment
{
public:
    // Builds the tree once for every test: Daten with an unreadable folder, a dot-hidden folder
    // and mixed-case names, Tief as a chain of four long folder names, and bin as the current
    // folder.
    void SetUp() override
    {
        std::string pattern = (fs::temp_directory_path() / "zet-filedialog-XXXXXX").string();
        // mkdtemp replaces the XXXXXX in the writable buffer in place and creates the folder, so
        // s_root names a new folder that belongs to this run.
        s_root = mkdtemp(pattern.data());
        setenv("ZET_DATA_ROOT", s_root.c_str(), 1);
        const fs::path data = s_root / "Daten";
        for (const fs::path& folder : {data / "Unterordner", data / "gesperrt", data / ".versteckt", s_root / "bin"})
            fs::create_directories(folder);
        // The non-ASCII name is written as UTF-8 bytes. The tests expect it to be listed as the
        // wide name they compare against.
        for (const fs::path& file : {data / "a.ss", data / "b.txt", data / "karte.MTF", data / "H\xC3\xB6he.ss",
                                     data / "Unterordner" / "tief.ss", data / "gesperrt" / "x.ss",
                                     data / fs::path(kLongName)})
            std::ofstream(file) << "terrain";
        // Mode 0 stops any user except the super-user from listing gesperrt. TearDown gives it
        // 0755 again before deleting, or remove_all could not enter it.
        chmod((data / "gesperrt").c_str(), 0);
        // Each folder name is 200 characters, under the per-name limit. Together they make a path
        // longer than a drive entry can hold, which the long-text test relies on.
        fs::path deep = s_root / "Tief";
        for (wchar_t letter : {L'a', L'b', L'c', L'd'})
            deep /= std::wstring(200, letter);
        fs::create_directories(deep);
        // As every program of the engine runs: its own folder current.
        fs::current_path(s_root / "bin");
    }
    void TearDown() override
    {
        // The current folder lies inside s_root, so the tree is left before it is removed.
        fs::current_path(fs::temp_directory_path());
        chmod((s_root / "Daten" / "gesperrt").c_str(), 0755);
        // With an error_code, remove_all reports failure there instead of throwing during
        // teardown.
        std::error_code ignored;
        fs::remove_all(s_root, ignored);
    }
    // Shared with tests that add or remove entries under the root at run time.
    static inline fs::path s_root;
};
// gtest owns the environment and runs its SetUp before the first test and its TearDown after the
// last. The pointer exists only so the call runs during static initialisation.
const auto* const g_tree = ::testing::AddGlobalTestEnvironment(new FixtureTree);

// What the application had installed before a dialog took over.
int g_appMessages = 0;
// Counts every message that reaches the application, so a test can tell whether the dialog let one
// through.
LRESULT AppMsgProc(HWND, UINT, WPARAM, LPARAM, bool*)
{
    ++g_appMessages;
    return 0;
}
void AppMouse(bool, bool, bool, bool, bool, int, int, int) {}

// A dialog host that only stores the callbacks the dialog swaps in and out. It has no texture or
// sprite manager, so the dialog runs without a device.
class RecordingHost : public IZetDialogHost
{
public:
    explicit RecordingHost(IZetGUIManager* gui) : m_gui(gui) {}
    IZetGUIManager* GetGUIManager() override { return m_gui; }
    IZetTextureManager* GetTextureManager() override { return nullptr; }
    IZetSpriteManager* GetSpriteManager() override { return nullptr; }
    // Send calls whatever this holds, as the window calls the callback installed in the device.
    ZetCallbackMsgProc GetMsgProcCallback() override { return msgProc; }
    ZetCallbackMouse GetMouseCallback() override { return mouse; }
    bool GetMouseMoveIncluded() override { return mouseMoves; }
    void SetCallbackMsgProc(ZetCallbackMsgProc callback) override
    {
        msgProc = callback;
        ++changes;
    }
    void SetCallbackMouse(ZetCallbackMouse callback, bool includeMouseMove) override
    {
        mouse = callback;
        mouseMoves = includeMouseMove;
        ++changes;
    }

    // These start as the application's callbacks with mouse moves included, the state a dialog
    // must save on Show(true) and restore on Show(false).
    ZetCallbackMsgProc msgProc = &AppMsgProc;
    ZetCallbackMouse mouse = &AppMouse;
    bool mouseMoves = true;
    // Raised by both setters, so a test can prove that a refused Show touched nothing.
    int changes = 0;

private:
    IZetGUIManager* m_gui;
};

class NullLog : public IZetTextLog
{
public:
    void WriteText(const wchar_t*) override {}
};

using D = CZetOpenFileDialog;

class OpenFileDialog : public ::testing::Test
{
protected:
    // The counter is global, so each test starts it at zero.
    void SetUp() override { g_appMessages = 0; }
    // The dialog member is destroyed only after TearDown, so clearing the active dialog here keeps
    // a dead dialog from being reached.
    void TearDown() override { SetActiveDialog(nullptr); }

    // A dialog at the top-left corner, made active and shown.
    void Open(std::initializer_list<const wchar_t*> filters = {})
    {
        // Filters are added before Show so the first listing already uses them.
        for (const wchar_t* filter : filters)
            dialog.AddFilter(filter);
        SetActiveDialog(&dialog);
        dialog.Show(true);
    }

    // A message as the window sends it: to whatever the host has installed.
    void Send(UINT message, WPARAM wParam, int x, int y)
    {
        bool noFurther = false;
        // MAKELPARAM puts x in the low word and y in the high word, as a window message carries
        // the mouse position. Whether the dialog stops further handling is not checked here.
        host.msgProc(nullptr, message, wParam, MAKELPARAM(x, y), &noFurther);
    }
    void Click(int x, int y)
    {
        Send(WM_LBUTTONDOWN, MK_LBUTTON, x, y);
        Send(WM_LBUTTONUP, 0, x, y);
    }
    void Key(WPARAM key) { Send(WM_KEYDOWN, key, 0, 0); }

    std::vector<std::wstring> Items(int control)
    {
        std::vector<std::wstring> items;
        const int d = GetActiveDialog()->GetDialogId();
        // Reads the active dialog, not the fixture's member, so it follows SetActiveDialog. The
        // loop ends at the first index for which GetListBoxItem returns null.
        for (int i = 0; const DXUTListBoxItem* item = gui.GetListBoxItem(d, control, i); ++i)
            items.emplace_back(item->strText);
        return items;
    }
    static std::vector<std::wstring> Sorted(std::vector<std::wstring> items)
    {
        std::sort(items.begin(), items.end());
        return items;
    }
    // The centre of a list item's row (rows of 16 pixels inside a 6-pixel border).
    void ClickItem(int control, const std::wstring& name)
    {
        const std::vector<std::wstring> items = Items(control);
        const auto at = std::find(items.begin(), items.end(), name);
        ASSERT_NE(at, items.end()) << "no item " << std::string(name.begin(), name.end());
        const int x = control == D::IDC_DIRECTORY_LISTBOX ? 100 : 300;
        // The list begins at y 97, so row 0 is centred at 97 + 6 + 8 = 111 and row 3 at 159. x 100
        // falls in the folder list and x 300 in the file list.
        Click(x, 97 + 6 + 8 + 16 * static_cast<int>(at - items.begin()));
    }
    // Opens the drive list, steps to the drive and takes it with Enter.
    void ChooseDrive(int index)
    {
        // Opens the drive box. Each arrow moves the selection one entry from the current one, for
        // example one VK_UP to go from drive 1 to drive 0.
        Click(250, 73);
        // The first entry of the table holds the selected index for the whole table.
        const int selected = GetActiveDialog()->GetDriveTable()[0].selected;
        for (int i = selected; i > index; --i)
            Key(VK_UP);
        for (int i = selected; i < index; ++i)
            Key(VK_DOWN);
        Key(VK_RETURN);
    }
    std::wstring CurrentPath() const
    {
        // drives[0].selected picks the drive whose current path the dialog is showing.
        const ZetDriveEntry& first = drives[0];
        return drives[first.selected].currentPath;
    }
    // Button positions are those of a dialog placed at (0, 0).
    void ClickOpen() { Click(416, 361); }
    void ClickCancel() { Click(416, 387); }
    void ClickUp() { Click(412, 73); }

    NullLog log;
    CZetGUI gui{nullptr, &log};
    RecordingHost host{&gui};
    ZetDriveEntry drives[ZET_MAX_DRIVES] = {};
    // gui, host and drives are declared before the dialog, so they are built before it and outlive
    // it. The dialog writes the drive list into drives, and tests read that array directly.
    D dialog{&host, L"Terrain laden", L"Media/none.png", 0, 0, drives};
};

TEST_F(OpenFileDialog, ShowingListsTheRunTreesDriveTakesTheCallbacksAndClosingGivesThemBack)
{
    EXPECT_EQ(dialog.GetFilterCount(), 1);
    EXPECT_STREQ(dialog.GetFilter(0), L"*.*");
    EXPECT_EQ(dialog.GetBackgroundTexture(), -1);
    Open();
    ASSERT_TRUE(dialog.IsVisible());
    // Two drives: C:, the data root that holds the run tree, and Z:.
    EXPECT_EQ(gui.GetComboBoxItemCount(dialog.GetDialogId(), D::IDC_DRIVE_COMBOBOX), 2u);
    EXPECT_EQ(std::wstring(drives[0].displayText).substr(0, 7), L"    C:\\");
    EXPECT_TRUE(std::wstring(drives[0].displayText).ends_with(L") Zet"));
    EXPECT_TRUE(std::wstring(drives[1].displayText).ends_with(L") Linux"));
    EXPECT_STREQ(drives[1].root, L"Z:\\");
    EXPECT_EQ(drives[0].selected, 0) << "the drive of the current folder, the run tree's";
    EXPECT_EQ(CurrentPath(), L"C:\\");
    const std::vector<std::wstring> folders = Items(D::IDC_DIRECTORY_LISTBOX);
    EXPECT_NE(std::find(folders.begin(), folders.end(), L"Daten"), folders.end());
    EXPECT_EQ(std::find(folders.begin(), folders.end(), L".."), folders.end()) << "a drive root has no ..";
    EXPECT_TRUE(Items(D::IDC_FILE_LISTBOX).empty()) << "the filter *.* alone lists folders only";

    // The application hears nothing while the dialog is shown.
    EXPECT_NE(host.msgProc, &AppMsgProc);
    EXPECT_NE(host.mouse, &AppMouse);
    EXPECT_FALSE(host.mouseMoves);
    // The message reaches the dialog's forwarder, not the application.
    Send(WM_MOUSEMOVE, 0, 5, 5);
    EXPECT_EQ(g_appMessages, 0);

    ClickCancel();
    EXPECT_FALSE(dialog.IsVisible());
    EXPECT_FALSE(dialog.IsConfirmed());
    EXPECT_EQ(GetConfirmedResult(), nullptr);
    EXPECT_EQ(dialog.GetResultPath(), L"C:\\") << "the path built so far";
    EXPECT_EQ(host.msgProc, &AppMsgProc);
    EXPECT_EQ(host.mouse, &AppMouse);
    EXPECT_TRUE(host.mouseMoves) << "mouse moves go back to the application as before";
    // Hiding empties the drive box, so the second Show below does not list the drives twice.
    EXPECT_EQ(gui.GetComboBoxItemCount(dialog.GetDialogId(), D::IDC_DRIVE_COMBOBOX), 0u);
    Send(WM_MOUSEMOVE, 0, 5, 5);
    EXPECT_EQ(g_appMessages, 1);

    // A second showing lists every drive and folder once.
    const std::size_t folderCount = folders.size();
    dialog.Show(true);
    EXPECT_EQ(gui.GetComboBoxItemCount(dialog.GetDialogId(), D::IDC_DRIVE_COMBOBOX), 2u);
    EXPECT_EQ(Items(D::IDC_DIRECTORY_LISTBOX).size(), folderCount);
}

TEST_F(OpenFileDialog, RefusedShowCallsLeaveTheSavedCallbacksAlone)
{
    dialog.Show(false);
    // Show(false) before any Show(true) must not write the host's callbacks, which still belong to
    // the application.
    EXPECT_EQ(host.changes, 0) << "a dialog never shown has nothing to put back";
    Open();
    const int changes = host.changes;
    dialog.Show(true);
    EXPECT_EQ(host.changes, changes) << "showing twice would save the dialog's own forwarder";
    dialog.Show(false);
    EXPECT_EQ(host.msgProc, &AppMsgProc);
    dialog.Show(false);
    EXPECT_EQ(host.msgProc, &AppMsgProc);
    EXPECT_EQ(host.mouse, &AppMouse);
}

TEST_F(OpenFileDialog, FoldersAreEnteredAndLeftAndTheResultIsTheFolderAndTheLastFileChosen)
{
    Open({L"*.ss"});
    ChooseDrive(0);
    EXPECT_EQ(drives[0].selected, 0);
    EXPECT_EQ(CurrentPath(), L"C:\\");
    // The order is asserted exactly, and it is not byte order, which would put bin last.
    EXPECT_EQ(Items(D::IDC_DIRECTORY_LISTBOX), (std::vector<std::wstring>{L"bin", L"Daten", L"Tief"}));

    ClickItem(D::IDC_DIRECTORY_LISTBOX, L"Daten");
    EXPECT_EQ(CurrentPath(), L"C:\\Daten");
    EXPECT_EQ(Items(D::IDC_DIRECTORY_LISTBOX), (std::vector<std::wstring>{L".", L"..", L"gesperrt", L"Unterordner"}))
        << "the hidden folder is no plain folder";
    // Both sides are sorted because the order of files is not part of the check.
    EXPECT_EQ(Sorted(Items(D::IDC_FILE_LISTBOX)), Sorted({L"a.ss", L"H\u00F6he.ss", kLongName}));

    ClickItem(D::IDC_DIRECTORY_LISTBOX, L"Unterordner");
    EXPECT_EQ(CurrentPath(), L"C:\\Daten\\Unterordner");
    EXPECT_EQ(Items(D::IDC_FILE_LISTBOX), (std::vector<std::wstring>{L"tief.ss"}));
    ClickUp();
    EXPECT_EQ(CurrentPath(), L"C:\\Daten");
    // "." keeps the path, ".." drops its last folder, and at a drive root the Up button changes
    // nothing.
    ClickItem(D::IDC_DIRECTORY_LISTBOX, L".");
    EXPECT_EQ(CurrentPath(), L"C:\\Daten");
    ClickItem(D::IDC_DIRECTORY_LISTBOX, L"..");
    EXPECT_EQ(CurrentPath(), L"C:\\");
    ClickUp();
    EXPECT_EQ(CurrentPath(), L"C:\\") << "the root is as far up as it goes";
    ClickItem(D::IDC_DIRECTORY_LISTBOX, L"Daten");

    // Two selections: the folder and the second name, never both appended.
    ClickItem(D::IDC_FILE_LISTBOX, L"a.ss");
    ClickItem(D::IDC_FILE_LISTBOX, L"H\u00F6he.ss");
    EXPECT_STREQ(gui.GetEditBoxText(dialog.GetDialogId(), D::IDC_FILENAME_EDITBOX), L"H\u00F6he.ss");
    EXPECT_EQ(dialog.GetResultPath(), L"C:\\Daten\\H\u00F6he.ss");
    ClickOpen();
    EXPECT_FALSE(dialog.IsVisible());
    // After Open, GetConfirmedResult returns the drive table of the confirmed dialog.
    EXPECT_EQ(GetConfirmedResult(), drives);
    EXPECT_EQ(dialog.GetResultPath(), L"C:\\Daten\\H\u00F6he.ss");

    // The 8-bit form opens the UTF-8 file through the Windows file calls.
    std::string narrow;
    // The 8-bit path uses Windows-1252, yet CreateFileA still finds the file stored under its
    // UTF-8 name.
    ASSERT_TRUE(dialog.GetResultPathA(narrow));
    EXPECT_EQ(narrow, "C:\\Daten\\H\xF6he.ss");
    HANDLE file = CreateFileA(narrow.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    CloseHandle(file);

    // Showing again starts over: not confirmed, every drive at its root.
    dialog.Show(true);
    EXPECT_FALSE(dialog.IsConfirmed());
    EXPECT_EQ(GetConfirmedResult(), nullptr);
    EXPECT_STREQ(drives[0].currentPath, L"C:\\");
    EXPECT_EQ(dialog.GetResultPath(), L"C:\\");
}

TEST_F(OpenFileDialog, ATypedNameIsTheResult)
{
    Open({L"*.MTF"});
    ChooseDrive(0);
    ClickItem(D::IDC_DIRECTORY_LISTBOX, L"Daten");
    ClickItem(D::IDC_FILE_LISTBOX, L"karte.MTF");
    // The user clears the box and types a new name to save under.
    gui.SetEditBoxText(dialog.GetDialogId(), D::IDC_FILENAME_EDITBOX, L"", false);
    Click(100, 375);
    for (wchar_t c : std::wstring(L"n\u00E4chste.MTF"))
        Send(WM_CHAR, c, 0, 0);
    ClickOpen();
    EXPECT_FALSE(dialog.IsVisible());
    EXPECT_TRUE(dialog.IsConfirmed());
    EXPECT_EQ(dialog.GetResultPath(), L"C:\\Daten\\n\u00E4chste.MTF");
    std::string narrow;
    ASSERT_TRUE(dialog.GetResultPathA(narrow));
    // The literal is split because "\xE4c" would read the hex digit c as part of the escape.
    EXPECT_EQ(narrow, "C:\\Daten\\n\xE4" "chste.MTF");

    // A name Windows-1252 cannot write has no 8-bit form.
    dialog.Show(true);
    ChooseDrive(0);
    Click(100, 375);
    for (wchar_t c : std::wstring(L"\u03A9.MTF"))
        Send(WM_CHAR, c, 0, 0);
    ClickOpen();
    EXPECT_EQ(dialog.GetResultPath(), L"C:\\\u03A9.MTF");
    // Preset so the test can show that a failed conversion leaves the output untouched.
    narrow = "unchanged";
    EXPECT_FALSE(dialog.GetResultPathA(narrow));
    EXPECT_EQ(narrow, "unchanged");
}

TEST_F(OpenFileDialog, TheFileListFollowsEveryFilterAfterTheFirst)
{
    struct Case
    {
        std::vector<const wchar_t*> filters;
        std::vector<std::wstring> files;
    };
    // Files come only from filters after the default *.* at index 0. A repeated filter lists each
    // match twice, and the search stops at the first filter with no match.
    const Case cases[] = {
        {{L"*.ss", L"*.ss"}, {L"a.ss", L"a.ss", L"H\u00F6he.ss", L"H\u00F6he.ss", kLongName, kLongName}},
        // A pattern without a match ends the listing: later patterns are not searched.
        {{L"*.zz", L"*.MTF"}, {}},
        {{L"*.MTF", L"*.zz", L"*.ss"}, {L"karte.MTF"}},
        // Exactly a folder is no file; a hidden folder is.
        {{L"*.*"}, {L".versteckt", L"a.ss", L"b.txt", L"H\u00F6he.ss", L"karte.MTF", kLongName}},
        {{L"*.mtf"}, {L"karte.MTF"}},
    };
    for (const Case& c : cases)
    {
        // Each case gets a new dialog and drive table, so no filters carry over from earlier
        // cases.
        ZetDriveEntry table[ZET_MAX_DRIVES] = {};
        D other(&host, L"Filter", nullptr, 0, 0, table);
        for (const wchar_t* filter : c.filters)
            other.AddFilter(filter);
        SetActiveDialog(&other);
        other.Show(true);
        // ChooseDrive and ClickItem work on the active dialog, which is now other.
        ChooseDrive(0);
        ClickItem(D::IDC_DIRECTORY_LISTBOX, L"Daten");
        EXPECT_EQ(Sorted(Items(D::IDC_FILE_LISTBOX)), Sorted(c.files)) << "filter after *.*: " << c.filters.size();
        // Hidden before it goes out of scope, giving the host back the callbacks saved from the
        // fixture's state.
        other.Show(false);
    }
}

TEST_F(OpenFileDialog, AFolderThatCannotBeReadShowsEmptyAndCanBeLeft)
{
    Open({L"*.ss"});
    ChooseDrive(0);
    ClickItem(D::IDC_DIRECTORY_LISTBOX, L"Daten");
    // The super-user reads every folder: for it the folder goes away between
    // the listing and the click, which fails the search the same way.
    if (geteuid() == 0)
    {
        const fs::path locked = FixtureTree::s_root / "Daten" / "gesperrt";
        chmod(locked.c_str(), 0755);
        fs::remove_all(locked);
    }
    ClickItem(D::IDC_DIRECTORY_LISTBOX, L"gesperrt");
    EXPECT_EQ(CurrentPath(), L"C:\\Daten\\gesperrt");
    EXPECT_TRUE(Items(D::IDC_DIRECTORY_LISTBOX).empty());
    EXPECT_TRUE(Items(D::IDC_FILE_LISTBOX).empty());
    ClickUp();
    EXPECT_EQ(CurrentPath(), L"C:\\Daten");
    // a.ss, the UTF-8 name and kLongName: the three files in Daten that match *.ss.
    EXPECT_EQ(Items(D::IDC_FILE_LISTBOX).size(), 3u);
    // The folder is restored with mode 0, as later tests and TearDown expect to find it.
    if (geteuid() == 0)
    {
        const fs::path locked = FixtureTree::s_root / "Daten" / "gesperrt";
        fs::create_directory(locked);
        chmod(locked.c_str(), 0);
    }
}

TEST_F(OpenFileDialog, LongTextsAreKeptWholeOrRefusedNeverCutIntoAnotherName)
{
    Open({L"*.ss"});
    ChooseDrive(0);
    ClickItem(D::IDC_DIRECTORY_LISTBOX, L"Daten");
    ClickItem(D::IDC_FILE_LISTBOX, kLongName);
    // The whole 253-character name is kept after C:\Daten\.
    EXPECT_EQ(dialog.GetResultPath(), L"C:\\Daten\\" + kLongName);

    // Three folders of 200 characters fit a drive's path; the fourth would
    // not, and is not entered.
    ClickItem(D::IDC_DIRECTORY_LISTBOX, L"..");
    ClickItem(D::IDC_DIRECTORY_LISTBOX, L"Tief");
    std::wstring expected = L"C:\\Tief";
    for (wchar_t letter : {L'a', L'b', L'c'})
    {
        ClickItem(D::IDC_DIRECTORY_LISTBOX, std::wstring(200, letter));
        expected += L"\\" + std::wstring(200, letter);
    }
    EXPECT_EQ(CurrentPath(), expected);
    // C:\Tief plus three names of 201 characters, each with its backslash, is as long as a drive
    // path gets; the fourth name is refused and the path stays as it was.
    ClickItem(D::IDC_DIRECTORY_LISTBOX, std::wstring(200, L'd'));
    EXPECT_EQ(CurrentPath(), expected);
    EXPECT_EQ(Items(D::IDC_DIRECTORY_LISTBOX).size(), 3u) << "the lists still show the folder";

    // Each display text is shorter than its buffer, leaving room for the terminator.
    for (const ZetDriveEntry& entry : {drives[0], drives[1]})
        EXPECT_LT(std::wcslen(entry.displayText), std::size_t{ZET_DRIVE_TEXT_LENGTH});
    ZetDriveEntry table[ZET_MAX_DRIVES] = {};
    D titled(&host, std::wstring(400, L'T').c_str(), nullptr, 0, 0, table);
    // The dialog keeps 259 characters; the static control shows what it keeps of them.
    EXPECT_EQ(std::wstring(gui.GetStaticText(titled.GetDialogId(), D::IDC_TITLE_STATIC)), std::wstring(255, L'T'));
}

TEST_F(OpenFileDialog, APressThatEnteredAFolderEntersNoSecondOneWhileTheMouseDrags)
{
    Open();
    ChooseDrive(0);
    ClickItem(D::IDC_DIRECTORY_LISTBOX, L"Daten");
    // Down on "Unterordner" (row 3) enters it.
    ASSERT_EQ(Items(D::IDC_DIRECTORY_LISTBOX)[3], L"Unterordner");
    // The press alone enters the folder. The moves and the release below pass over the new list's
    // "." and ".." rows and must not enter either.
    Send(WM_LBUTTONDOWN, MK_LBUTTON, 100, 97 + 6 + 8 + 16 * 3);
    EXPECT_EQ(CurrentPath(), L"C:\\Daten\\Unterordner");
    // The new list has ".", ".." under the moving, still pressed mouse.
    Send(WM_MOUSEMOVE, MK_LBUTTON, 100, 97 + 6 + 8 + 16 * 1);
    Send(WM_MOUSEMOVE, MK_LBUTTON, 100, 97 + 6 + 8 + 16 * 0);
    Send(WM_LBUTTONUP, 0, 100, 97 + 6 + 8);
    EXPECT_EQ(CurrentPath(), L"C:\\Daten\\Unterordner");
    ClickItem(D::IDC_DIRECTORY_LISTBOX, L"..");
    EXPECT_EQ(CurrentPath(), L"C:\\Daten");
}

TEST_F(OpenFileDialog, FiltersAreCutToNineCharactersAndCountedAcrossDialogs)
{
    const int first = dialog.AddFilter(L"*.abcdefghij");
    // The filter keeps its first nine characters.
    EXPECT_STREQ(dialog.GetFilter(1), L"*.abcdefg");
    ZetDriveEntry table[ZET_MAX_DRIVES] = {};
    D other(&host, L"x", nullptr, 0, 0, table);
    // Filter ids are counted across dialogs: this dialog's filter got first, other's constructor
    // took first + 1 for its *.*, so *.ss gets first + 2 and the next filter here gets first + 3.
    EXPECT_EQ(other.AddFilter(L"*.ss"), first + 2) << "the other dialog's *.* counted too";
    EXPECT_EQ(dialog.AddFilter(L"*.MTF"), first + 3);
    // With three filters only indices 0 to 2 exist. Removing index 1 moves *.MTF down to index 1.
    EXPECT_EQ(dialog.RemoveFilter(3), E_INVALIDARG);
    EXPECT_EQ(dialog.RemoveFilter(-1), E_INVALIDARG);
    EXPECT_EQ(dialog.GetFilterCount(), 3);
    EXPECT_EQ(dialog.RemoveFilter(1), 0);
    EXPECT_EQ(dialog.GetFilterCount(), 2);
    EXPECT_STREQ(dialog.GetFilter(1), L"*.MTF");
    EXPECT_EQ(dialog.GetFilter(2), nullptr);
}

TEST_F(OpenFileDialog, EventsAndMessagesGoToTheActiveDialogOnly)
{
    Open({L"*.ss"});
    ChooseDrive(0);
    // With another dialog active, a click on this one's "Daten" row reaches
    // the other's GUI dialog, which has no such row.
    const std::vector<std::wstring> folders = Items(D::IDC_DIRECTORY_LISTBOX);
    const int row = static_cast<int>(std::find(folders.begin(), folders.end(), L"Daten") - folders.begin());
    ZetDriveEntry table[ZET_MAX_DRIVES] = {};
    {
        // Its destructor at the end of this block also ends its time as the active dialog.
        D other(&host, L"x", nullptr, 0, 0, table);
        SetActiveDialog(&other);
        Click(100, 97 + 6 + 8 + 16 * row);
        EXPECT_EQ(CurrentPath(), L"C:\\") << "the messages went to the other dialog's GUI dialog";
        EXPECT_EQ(GetActiveDialog(), &other);
    }
    EXPECT_EQ(GetActiveDialog(), nullptr) << "a dialog that goes stops being the active one";
    bool noFurther = false;
    // The host still holds the shown dialog's forwarder. With no dialog active, it returns 0 and
    // leaves noFurther false, so the message goes on.
    EXPECT_EQ(host.msgProc(nullptr, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(100, 111), &noFurther), 0);
    EXPECT_FALSE(noFurther);
    SetActiveDialog(&dialog);
    ClickItem(D::IDC_DIRECTORY_LISTBOX, L"Daten");
    EXPECT_EQ(CurrentPath(), L"C:\\Daten");
}

// A host without a GUI manager: Show does nothing, no callback is swapped, Render returns 0 and
// the result stays empty.
TEST(OpenFileDialogWithoutGui, RefusesToOpenAndKeepsTheCallbacks)
{
    RecordingHost host{nullptr};
    ZetDriveEntry table[ZET_MAX_DRIVES] = {};
    D dialog(&host, L"x", L"none.png", 0, 0, table);
    SetActiveDialog(&dialog);
    dialog.Show(true);
    EXPECT_FALSE(dialog.IsVisible());
    EXPECT_EQ(host.changes, 0);
    EXPECT_EQ(dialog.Render(0.1f), 0);
    EXPECT_EQ(dialog.GetResultPath(), L"");
    SetActiveDialog(nullptr);
}

} // namespace

// Names on disk that are not UTF-8, or hold a backslash: each is shown so
// that no two look alike, and each opens its own file or folder.
TEST_F(OpenFileDialog, EveryListedNameCanBeToldApartAndOpened)
{
    const fs::path odd = FixtureTree::s_root / "Seltsam";
    // A folder and files whose names are not valid UTF-8, plus one whose name holds a backslash.
    fs::create_directories(odd / "\xC0\xAF");
    std::ofstream(odd / "\xC0\xAF" / "innen.ss") << "innen";
    for (const char* name : {"bad\xE4.ss", "bad\xF6.ss", "echt\\strich.ss"})
        std::ofstream(odd / name) << name;
    // Show(true) starts at the C: root, so no drive needs choosing.
    Open({L"*.ss"});
    ClickItem(D::IDC_DIRECTORY_LISTBOX, L"Seltsam");
    // Bytes that cannot be decoded are shown as backslash, x and two hex digits, and a real
    // backslash is doubled, so an escape can never be mistaken for part of a name.
    EXPECT_EQ(Items(D::IDC_DIRECTORY_LISTBOX), (std::vector<std::wstring>{L".", L"..", L"\\xC0\\xAF"}))
        << "the overlong C0 AF is shown escaped, never as /";
    EXPECT_EQ(Sorted(Items(D::IDC_FILE_LISTBOX)),
              Sorted({L"bad\\xE4.ss", L"bad\\xF6.ss", L"echt\\\\strich.ss"}));
    const std::pair<std::string, std::wstring> files[] = {
        {"bad\xE4.ss", L"bad\\xE4.ss"}, {"bad\xF6.ss", L"bad\\xF6.ss"}, {"echt\\strich.ss", L"echt\\\\strich.ss"}};
    for (const auto& [name, shown] : files)
    {
        // The edit box takes the name as shown. The result path must still lead back to the bytes
        // on disk.
        ClickItem(D::IDC_FILE_LISTBOX, shown);
        EXPECT_STREQ(gui.GetEditBoxText(dialog.GetDialogId(), D::IDC_FILENAME_EDITBOX), shown.c_str());
        ClickOpen();
        ASSERT_TRUE(dialog.IsConfirmed());
        HANDLE file = CreateFileW(dialog.GetResultPath().c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0,
                                  nullptr);
        ASSERT_NE(file, INVALID_HANDLE_VALUE) << name;
        char text[64] = {};
        DWORD read = 0;
        ReadFile(file, text, sizeof(text) - 1, &read, nullptr);
        CloseHandle(file);
        // Each file holds its own on-disk name, so its content proves which file was opened.
        EXPECT_EQ(std::string(text, read), name) << "the file chosen, no other";
        // Confirming hides the dialog, so it is shown again and returns to Seltsam from the root.
        dialog.Show(true);
        ClickItem(D::IDC_DIRECTORY_LISTBOX, L"Seltsam");
    }
    ClickItem(D::IDC_DIRECTORY_LISTBOX, L"\\xC0\\xAF");
    EXPECT_EQ(Items(D::IDC_FILE_LISTBOX), (std::vector<std::wstring>{L"innen.ss"}))
        << "entering the escaped folder leads into it, not elsewhere";
    dialog.Show(false);
    // Removed so that other tests listing C:\Daten's parent still see only bin, Daten and Tief.
    fs::remove_all(odd);
}
