// The file-open dialog: a modeless chooser drawn inside the Direct3D window
// (drive combo box, folder list, file list filtered by wildcard patterns, a
// file-name edit box, "Öffnen" and "Abbrechen") over a background picture.
// The library's own tools use it (the terrain editor keeps two); it is not
// exported.
//
// While a dialog is shown it takes over the device's message and mouse
// callbacks, so all window input goes to it, and puts the application's back
// when it closes. At most one dialog is active at a time: the process-wide
// active-dialog pointer, set by the user of the dialogs before it shows one,
// decides which dialog the forwarded messages and the dialog events act on.
//
// Paths: each drive entry's current path names a folder; the file chosen
// last (or typed into the edit box) is kept apart from it, and
// GetResultPath joins the two. The dialog opens on the drive of the current
// folder: the run tree's drive, C:, for every program of the engine. A folder whose path would not fit its entry
// is not entered, so a path is never cut into one that names another folder.
//
// Ownership: the caller owns the dialog object and the drive table it hands
// in (room for ZET_MAX_DRIVES entries); the GUI dialog belongs to the GUI
// manager and the background texture to the texture manager, and both stay
// with them when the dialog object goes. The host (the graphics device's)
// must outlive the dialog, and so must the GUI manager the host had when the
// dialog was built: after the device makes new managers, build the dialogs
// again. Everything runs on the thread of the device's window and frame
// callbacks.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "gfx/include/zetdialoghost.h"
#include "misc/memorymanager.h"
#include "win32/find.h"
#include "win32/types.h"

constexpr int ZET_MAX_DRIVES = 26;
constexpr int ZET_DRIVE_TEXT_LENGTH = 50;
constexpr int ZET_DRIVE_ROOT_LENGTH = 4;
constexpr int ZET_DRIVE_PATH_LENGTH = 770;

// One logical drive, in the order the drive roots are listed. Widths count
// wide characters including the terminator.
struct ZetDriveEntry
{
    // Entry 0 only: index of the drive selected in the combo box.
    std::int32_t selected;
    // Four blanks, the root, " (", the file-system name, ") ", the volume label.
    WCHAR displayText[ZET_DRIVE_TEXT_LENGTH];
    // Drive letter, colon, backslash.
    WCHAR root[ZET_DRIVE_ROOT_LENGTH];
    // The folder the lists show; starts as the root.
    WCHAR currentPath[ZET_DRIVE_PATH_LENGTH];
};

// A wildcard pattern: at most 9 characters and a terminator.
struct ZetFileFilter
{
    WCHAR pattern[10];
};

class CZetOpenFileDialog
{
public:
    // Control ids.
    enum : int
    {
        IDC_TITLE_STATIC = 101,
        IDC_LOOKIN_STATIC = 102,
        IDC_DRIVE_COMBOBOX = 201,
        IDC_DIRECTORY_LISTBOX = 301,
        IDC_FILE_LISTBOX = 302,
        IDC_FILENAME_EDITBOX = 401,
        IDC_OPEN_BUTTON = 501,
        IDC_CANCEL_BUTTON = 502,
        IDC_UP_BUTTON = 503,
    };
    static constexpr int kWidth = 560;
    static constexpr int kHeight = 450;

    // Builds the GUI dialog with the host's GUI manager and loads the
    // background picture (a Windows path, relative to the current folder)
    // with its texture manager. Hidden, with the filter "*.*" only.
    CZetOpenFileDialog(IZetDialogHost* host, const WCHAR* title, const WCHAR* backgroundFile, int x, int y,
                       ZetDriveEntry* drives);
    // Stops being the active dialog; the GUI dialog and the texture stay.
    ~CZetOpenFileDialog();
    CZetOpenFileDialog(const CZetOpenFileDialog&) = delete;
    CZetOpenFileDialog& operator=(const CZetOpenFileDialog&) = delete;

    // Showing takes over the device's callbacks and lists the drives afresh
    // (each drive back at its root); hiding puts the callbacks back. Showing
    // a shown dialog or hiding a hidden one is refused and changes nothing.
    void Show(bool show);
    // Queues the background and draws the dialog while it is shown; 0.
    int Render(float elapsedTime);
    // Appends a pattern (cut to 9 characters); answers the number of filters
    // added by every dialog of the process before this one.
    int AddFilter(const WCHAR* pattern);
    // 0, or E_INVALIDARG for an index outside the filters.
    HRESULT RemoveFilter(int index);
    // The selected drive's current folder followed by the file last chosen
    // or typed ("C:\bin\Media\t0001.ss"); the folder alone while there is no
    // file name.
    std::wstring GetResultPath() const;
    // The same in Windows-1252 for the engine's 8-bit file calls; false (and
    // out untouched) when a character has no Windows-1252 form.
    bool GetResultPathA(std::string& out) const;

    bool IsVisible() const { return m_visible; }
    bool IsConfirmed() const { return m_confirmed; }
    int GetDialogId() const { return m_ID_Dialog; }
    int GetBackgroundTexture() const { return m_backgroundTexture; }
    int GetFilterCount() const { return m_filters.GetSize(); }
    // The pattern at index, or null outside the filters.
    const WCHAR* GetFilter(int index) const;
    const WCHAR* GetFileName() const { return m_fileName; }
    ZetDriveEntry* GetDriveTable() const { return m_drives; }

private:
    int Create();
    int FillDrives();
    int FillLists();
    ZetDriveEntry* SelectedEntry() const;
    int StoreSelectedDrive();
    void OnDriveChanged();
    void OnDirectorySelected();
    void OnFileSelected();
    void OnUp();
    void OnOpen();
    // Shows the current folder afresh, emptying both lists first.
    void Relist();
    int AddListItem(int control, const WCHAR* failureText);
    void ClearList(int control);
    std::vector<std::wstring>& NamesOf(int control);

    static void OnDialogEvent(UINT event, int controlId);
    static LRESULT ForwardMessage(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam,
                                  bool* pbNoFurtherProcessing);
    static void IgnoreMouse(bool, bool, bool, bool, bool, int, int, int) {}

    int m_width = kWidth;
    int m_height = kHeight;
    int m_x = 0;
    int m_y = 0;
    bool m_confirmed = false;
    ZetDriveEntry* m_drives = nullptr;
    // Entries FillDrives wrote; 0 until the dialog was first shown.
    int m_driveCount = 0;
    IZetDialogHost* m_host = nullptr;
    IZetGUIManager* m_pGui = nullptr;
    WCHAR m_title[260] = {};
    bool m_visible = false;
    bool m_created = false;
    int m_ID_Dialog = -1;
    int m_backgroundTexture = -1;
    WIN32_FIND_DATAW m_wData{};
    CGrowableArray<ZetFileFilter> m_filters;
    ZetCallbackMsgProc m_savedMsgProc = nullptr;
    ZetCallbackMouse m_savedMouse = nullptr;
    bool m_savedMouseMoves = false;
    // The file chosen in the list or typed into the edit box, kept apart
    // from the folder.
    WCHAR m_fileName[260] = {};
    // The lists show each name so that names whose bytes are no UTF-8 or
    // hold a backslash can be told apart (win32::DisplayName); the names
    // themselves, in list order, are kept here and are what is entered and
    // opened. The text the edit box got for the file chosen last, so that
    // an untouched edit box still means that file.
    std::vector<std::wstring> m_folderNames;
    std::vector<std::wstring> m_listedFileNames;
    std::wstring m_chosenShown;
    // A press of the primary button that entered a folder: the list box
    // follows the still-pressed mouse into the new list, which must not
    // enter a second folder.
    bool m_buttonDown = false;
    bool m_enteredWhilePressed = false;
};

// The process-wide active dialog (null at first). Set it before Show (true).
void SetActiveDialog(CZetOpenFileDialog* dialog);
CZetOpenFileDialog* GetActiveDialog();
// The active dialog's drive table when it was closed with "Öffnen", else null.
ZetDriveEntry* GetConfirmedResult();
