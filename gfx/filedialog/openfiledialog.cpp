// CZetOpenFileDialog: the file chooser over the GUI manager's dialog
// operations, the Windows drive and folder searches and one background
// sprite.
#include "gfx/include/zetopenfiledialog.h"

#include <algorithm>
#include <cwchar>
#include <cwctype>

#include "d3dx/d3dx9.h"
#include "dxut/dxutgui.h"
#include "gfx/include/zetguimanager.h"
#include "gfx/include/zetspritemanager.h"
#include "gfx/include/zettexturemanager.h"
#include "win32/codepage.h"
#include "win32/files.h"
#include "win32/find.h"
#include "win32/hostnames.h"

namespace
{

CZetOpenFileDialog* g_activeDialog = nullptr;
// Counts the filters every dialog of the process ever added: AddFilter
// answers it, so its value is no index into one dialog's filters.
int g_filtersAdded = 0;

// Copies at most capacity - 1 characters and always terminates.
void CopyText(WCHAR* destination, std::size_t capacity, const WCHAR* source)
{
    std::size_t length = 0;
    if (source != nullptr)
        for (; length + 1 < capacity && source[length] != L'\0'; ++length)
            destination[length] = source[length];
    destination[length] = L'\0';
}

// Appends what fits of source, so a display text never runs past its field.
void AppendText(WCHAR* destination, std::size_t capacity, const WCHAR* source)
{
    const std::size_t used = std::wcslen(destination);
    if (used + 1 < capacity)
        CopyText(destination + used, capacity - used, source);
}

bool IsSeparator(WCHAR c)
{
    return c == L'\\' || c == L'/';
}

// folder "\" name, with one separator also after a drive root ("C:\").
std::wstring JoinPath(const WCHAR* folder, const WCHAR* name)
{
    std::wstring path = folder;
    if (path.empty() || !IsSeparator(path.back()))
        path += L'\\';
    path += name;
    return path;
}

// Closes a folder search however the listing ends.
class CFindSearch
{
public:
    CFindSearch(const std::wstring& pattern, WIN32_FIND_DATAW* data) : m_handle(FindFirstFileW(pattern.c_str(), data))
    {
    }
    ~CFindSearch()
    {
        if (m_handle != INVALID_HANDLE_VALUE)
            FindClose(m_handle);
    }
    CFindSearch(const CFindSearch&) = delete;
    CFindSearch& operator=(const CFindSearch&) = delete;

    bool Found() const { return m_handle != INVALID_HANDLE_VALUE; }
    bool Next(WIN32_FIND_DATAW* data) { return FindNextFileW(m_handle, data) != FALSE; }

private:
    HANDLE m_handle;
};

// Files are what is neither exactly a folder nor exactly hidden, system or
// temporary; an entry with further bits (a hidden archive file, a read-only
// folder) counts as a file.
bool IsListedFile(DWORD attributes)
{
    return attributes != FILE_ATTRIBUTE_HIDDEN && attributes != FILE_ATTRIBUTE_SYSTEM &&
           attributes != FILE_ATTRIBUTE_TEMPORARY && attributes != FILE_ATTRIBUTE_DIRECTORY;
}

} // namespace

void SetActiveDialog(CZetOpenFileDialog* dialog)
{
    g_activeDialog = dialog;
}

CZetOpenFileDialog* GetActiveDialog()
{
    return g_activeDialog;
}

ZetDriveEntry* GetConfirmedResult()
{
    return g_activeDialog != nullptr && g_activeDialog->IsConfirmed() ? g_activeDialog->GetDriveTable() : nullptr;
}

CZetOpenFileDialog::CZetOpenFileDialog(IZetDialogHost* host, const WCHAR* title, const WCHAR* backgroundFile,
                                       int x, int y, ZetDriveEntry* drives)
    : m_x(x), m_y(y), m_drives(drives), m_host(host)
{
    CopyText(m_title, std::size(m_title), title);
    if (IZetTextureManager* textures = host != nullptr ? host->GetTextureManager() : nullptr;
        textures != nullptr && backgroundFile != nullptr)
    {
        const int size = WideCharToMultiByte(CP_ACP, 0, backgroundFile, -1, nullptr, 0, nullptr, nullptr);
        std::string name(static_cast<std::size_t>(std::max(size, 1)), '\0');
        WideCharToMultiByte(CP_ACP, 0, backgroundFile, -1, name.data(), size, nullptr, nullptr);
        m_backgroundTexture = textures->LoadTexture(name.c_str(), nullptr, 1.0f, nullptr, 1, nullptr, 0.0f, 0.0f, 1);
    }
    m_pGui = host != nullptr ? host->GetGUIManager() : nullptr;
    // Without a GUI manager there is nothing to show; the dialog stays an
    // empty shell that refuses to open.
    m_created = m_pGui != nullptr && Create() == 0;
    if (!m_created)
        AddFilter(L"*.*");
    m_confirmed = false;
}

CZetOpenFileDialog::~CZetOpenFileDialog()
{
    if (g_activeDialog == this)
        g_activeDialog = nullptr;
}

int CZetOpenFileDialog::Create()
{
    IZetGUIManager& gui = *m_pGui;
    gui.CreateDialog(&m_ID_Dialog);
    const int d = m_ID_Dialog;
    gui.SetSize(d, m_width, m_height);
    gui.SetLocation(d, m_x, m_y);
    gui.SetCallback(d, &OnDialogEvent);
    gui.AddStatic(d, IDC_TITLE_STATIC, m_title, 0, 20, 560, 30, false);
    // A title wider than the dialog is cut at its edges, not drawn past them.
    gui.SetControlTextFormat(d, IDC_TITLE_STATIC, 0, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    gui.AddStatic(d, IDC_LOOKIN_STATIC, L"Suchen in:", 54, 58, 110, 30, false);
    gui.AddComboBox(d, IDC_DRIVE_COMBOBOX, 176, 58, 207, 30, 0, false);
    gui.AddButton(d, IDC_UP_BUTTON, L"<-", 397, 58, 30, 30, 0, false);
    gui.AddListBox(d, IDC_DIRECTORY_LISTBOX, 54, 97, 169, 250, 0);
    gui.AddListBox(d, IDC_FILE_LISTBOX, 226, 97, 278, 250, 0);
    gui.AddEditBox(d, IDC_FILENAME_EDITBOX, L"", 54, 358, 278, 35, false);
    gui.AddButton(d, IDC_OPEN_BUTTON, L"\u00D6ffnen", 351, 349, 130, 25, 0, false);
    gui.AddButton(d, IDC_CANCEL_BUTTON, L"Abbrechen", 351, 375, 130, 25, 0, true);
    AddFilter(L"*.*");
    return 0;
}

void CZetOpenFileDialog::Show(bool show)
{
    // Showing twice would save the dialog's own forwarder as the
    // application's callback; hiding a dialog never shown has nothing to
    // put back.
    if (show == m_visible || (show && (!m_created || m_host == nullptr)))
        return;
    m_visible = show;
    const int d = m_ID_Dialog;
    if (show)
    {
        m_savedMsgProc = m_host->GetMsgProcCallback();
        m_savedMouse = m_host->GetMouseCallback();
        m_savedMouseMoves = m_host->GetMouseMoveIncluded();
        m_host->SetCallbackMsgProc(&ForwardMessage);
        m_host->SetCallbackMouse(&IgnoreMouse, false);
        // Every drive starts again at its root, so a name chosen before
        // belongs to no folder shown now.
        m_fileName[0] = L'\0';
        m_pGui->SetEditBoxText(d, IDC_FILENAME_EDITBOX, L"", false);
        m_buttonDown = false;
        m_enteredWhilePressed = false;
        m_chosenShown.clear();
        FillDrives();
        ClearList(IDC_DIRECTORY_LISTBOX);
        FillLists();
        m_confirmed = false;
    }
    else
    {
        m_host->SetCallbackMsgProc(m_savedMsgProc);
        m_host->SetCallbackMouse(m_savedMouse, m_savedMouseMoves);
        m_savedMsgProc = nullptr;
        m_savedMouse = nullptr;
        // The next showing lists the drives afresh.
        m_pGui->RemoveAllComboBoxItems(d, IDC_DRIVE_COMBOBOX);
    }
}

int CZetOpenFileDialog::Render(float elapsedTime)
{
    if (!m_visible || !m_created)
        return 0;
    if (IZetSpriteManager* sprites = m_host->GetSpriteManager())
        sprites->AddSprite(m_backgroundTexture, ZetVector(static_cast<float>(m_x), static_cast<float>(m_y), 0.0f),
                           m_width, m_height, nullptr, 0);
    m_pGui->RenderDialog(m_ID_Dialog, elapsedTime);
    return 0;
}

int CZetOpenFileDialog::AddFilter(const WCHAR* pattern)
{
    ZetFileFilter filter{};
    CopyText(filter.pattern, std::size(filter.pattern), pattern);
    m_filters.Add(filter);
    return g_filtersAdded++;
}

HRESULT CZetOpenFileDialog::RemoveFilter(int index)
{
    if (index < 0 || index >= m_filters.GetSize())
        return E_INVALIDARG;
    m_filters.Remove(index);
    return 0;
}

const WCHAR* CZetOpenFileDialog::GetFilter(int index) const
{
    return index >= 0 && index < m_filters.GetSize() ? m_filters[index].pattern : nullptr;
}

std::wstring CZetOpenFileDialog::GetResultPath() const
{
    const ZetDriveEntry* entry = SelectedEntry();
    if (entry == nullptr)
        return {};
    return m_fileName[0] != L'\0' ? JoinPath(entry->currentPath, m_fileName) : std::wstring(entry->currentPath);
}

bool CZetOpenFileDialog::GetResultPathA(std::string& out) const
{
    const std::wstring path = GetResultPath();
    BOOL lossy = FALSE;
    const int size = WideCharToMultiByte(CP_ACP, 0, path.c_str(), -1, nullptr, 0, nullptr, &lossy);
    if (size <= 0 || lossy)
        return false;
    std::string narrow(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(CP_ACP, 0, path.c_str(), -1, narrow.data(), size, nullptr, nullptr);
    narrow.resize(static_cast<std::size_t>(size - 1));
    out = std::move(narrow);
    return true;
}

int CZetOpenFileDialog::FillDrives()
{
    if (m_drives == nullptr)
        return 2;
    WCHAR roots[512] = {};
    const DWORD length = GetLogicalDriveStringsW(512, roots);
    m_driveCount = 0;
    // Walked root by root (each ends at its terminator) up to the room the
    // caller gives; a listing too long for the buffer lists nothing.
    for (DWORD at = 0; length < 512 && at < length && roots[at] != L'\0' && m_driveCount < ZET_MAX_DRIVES;
         at += static_cast<DWORD>(std::wcslen(roots + at)) + 1)
    {
        const WCHAR* root = roots + at;
        WCHAR label[260] = {};
        WCHAR fileSystem[260] = {};
        DWORD serial = 0, componentLength = 0, flags = 0;
        GetVolumeInformationW(root, label, 260, &serial, &componentLength, &flags, fileSystem, 260);

        ZetDriveEntry& entry = m_drives[m_driveCount];
        if (m_driveCount > 0)
            entry.selected = 0;
        CopyText(entry.displayText, ZET_DRIVE_TEXT_LENGTH, L"    ");
        AppendText(entry.displayText, ZET_DRIVE_TEXT_LENGTH, root);
        CopyText(entry.root, ZET_DRIVE_ROOT_LENGTH, root);
        CopyText(entry.currentPath, ZET_DRIVE_PATH_LENGTH, entry.root);
        AppendText(entry.displayText, ZET_DRIVE_TEXT_LENGTH, L" (");
        AppendText(entry.displayText, ZET_DRIVE_TEXT_LENGTH, fileSystem);
        AppendText(entry.displayText, ZET_DRIVE_TEXT_LENGTH, L") ");
        AppendText(entry.displayText, ZET_DRIVE_TEXT_LENGTH, label);
        m_pGui->AddComboBoxItem(m_ID_Dialog, IDC_DRIVE_COMBOBOX, entry.displayText, entry.displayText);
        m_pGui->SetControlTextFormat(m_ID_Dialog, IDC_DRIVE_COMBOBOX, 1, DT_VCENTER);
        ++m_driveCount;
    }
    // The drive of the current folder, where every program of the engine
    // keeps its run tree; the first drive when that one is not listed.
    // (Only the letter is wanted, but a buffer too small gets nothing.)
    std::wstring current(GetCurrentDirectoryW(0, nullptr) + 1, L'\0');
    GetCurrentDirectoryW(static_cast<DWORD>(current.size()), current.data());
    int start = 0;
    for (int i = 0; i < m_driveCount; ++i)
        if (current[0] != L'\0' && std::towupper(static_cast<wint_t>(m_drives[i].root[0])) ==
                                       std::towupper(static_cast<wint_t>(current[0])))
            start = i;
    m_pGui->SetComboBoxSelectedByIndex(m_ID_Dialog, IDC_DRIVE_COMBOBOX, start);
    return 0;
}

int CZetOpenFileDialog::StoreSelectedDrive()
{
    const DXUTComboBoxItem* item = m_pGui->GetComboBoxSelectedItem(m_ID_Dialog, IDC_DRIVE_COMBOBOX);
    if (item == nullptr || item->pData == nullptr || m_drives == nullptr)
        return 2;
    const int index = m_pGui->FindComboBoxItem(m_ID_Dialog, IDC_DRIVE_COMBOBOX,
                                               static_cast<const WCHAR*>(item->pData), 0);
    if (index < 0 || index >= m_driveCount)
        return 2;
    m_drives[0].selected = index;
    return 0;
}

ZetDriveEntry* CZetOpenFileDialog::SelectedEntry() const
{
    if (m_drives == nullptr || m_driveCount == 0)
        return nullptr;
    return &m_drives[std::clamp(m_drives[0].selected, 0, m_driveCount - 1)];
}

std::vector<std::wstring>& CZetOpenFileDialog::NamesOf(int control)
{
    return control == IDC_DIRECTORY_LISTBOX ? m_folderNames : m_listedFileNames;
}

void CZetOpenFileDialog::ClearList(int control)
{
    m_pGui->RemoveAllListBoxItems(m_ID_Dialog, control);
    NamesOf(control).clear();
}

int CZetOpenFileDialog::FillLists()
{
    ClearList(IDC_FILE_LISTBOX);
    if (StoreSelectedDrive() != 0 || m_filters.GetSize() == 0)
        return 2;
    const ZetDriveEntry& entry = *SelectedEntry();

    // Filter 0 picks the folders; the files come from the filters after it.
    {
        CFindSearch search(JoinPath(entry.currentPath, m_filters[0].pattern), &m_wData);
        if (!search.Found())
            return 2;
        do
        {
            if (m_wData.dwFileAttributes == FILE_ATTRIBUTE_DIRECTORY)
                if (const int hr = AddListItem(IDC_DIRECTORY_LISTBOX,
                                               L"m_pGui->AddListBoxItem(m_ID_Dialog,IDC_DIRECTORY_LISTBOX,"
                                               L"m_wData.cFileName,&m_wData.cFileName)");
                    hr != 0)
                    return hr;
        } while (search.Next(&m_wData));
    }
    for (int i = 1; i < m_filters.GetSize(); ++i)
    {
        CFindSearch search(JoinPath(entry.currentPath, m_filters[i].pattern), &m_wData);
        if (!search.Found())
            return 2;
        do
        {
            if (IsListedFile(m_wData.dwFileAttributes))
                if (const int hr = AddListItem(IDC_FILE_LISTBOX, L"m_pGui->AddListBoxItem(m_ID_Dialog,IDC_FILE_LISTBOX,"
                                                                 L"m_wData.cFileName,&m_wData.cFileName)");
                    hr != 0)
                    return hr;
        } while (search.Next(&m_wData));
    }
    return 0;
}

int CZetOpenFileDialog::AddListItem(int control, const WCHAR* failureText)
{
    const std::wstring shown = win32::DisplayName(m_wData.cFileName);
    const HRESULT hr = m_pGui->AddListBoxItem(m_ID_Dialog, control, shown.c_str(), &m_wData.cFileName);
    if (FAILED(hr))
        return DXTraceW(__FILE__, __LINE__, hr, failureText, TRUE);
    NamesOf(control).emplace_back(m_wData.cFileName);
    return 0;
}

void CZetOpenFileDialog::Relist()
{
    ClearList(IDC_DIRECTORY_LISTBOX);
    FillLists();
}

void CZetOpenFileDialog::OnDriveChanged()
{
    ClearList(IDC_DIRECTORY_LISTBOX);
    if (StoreSelectedDrive() != 0)
        return;
    ZetDriveEntry& entry = *SelectedEntry();
    CopyText(entry.currentPath, ZET_DRIVE_PATH_LENGTH, entry.root);
    FillLists();
}

void CZetOpenFileDialog::OnDirectorySelected()
{
    if (m_buttonDown && m_enteredWhilePressed)
        return;
    const int index = m_pGui->GetListBoxSelectedIndex(m_ID_Dialog, IDC_DIRECTORY_LISTBOX, -1);
    ZetDriveEntry* entry = SelectedEntry();
    if (index < 0 || static_cast<std::size_t>(index) >= m_folderNames.size() || entry == nullptr)
        return;
    // "." and ".." keep the path a plain folder path instead of growing it
    // with every step.
    const std::wstring name = m_folderNames[static_cast<std::size_t>(index)];
    if (name == L"..")
    {
        OnUp();
        m_enteredWhilePressed = m_buttonDown;
        return;
    }
    if (name != L".")
    {
        const std::wstring path = JoinPath(entry->currentPath, name.c_str());
        // A folder whose path does not fit the entry is not entered: a cut
        // path would name another folder.
        if (path.size() >= ZET_DRIVE_PATH_LENGTH)
            return;
        CopyText(entry->currentPath, ZET_DRIVE_PATH_LENGTH, path.c_str());
    }
    m_enteredWhilePressed = m_buttonDown;
    Relist();
}

void CZetOpenFileDialog::OnFileSelected()
{
    const int index = m_pGui->GetListBoxSelectedIndex(m_ID_Dialog, IDC_FILE_LISTBOX, -1);
    const DXUTListBoxItem* item = m_pGui->GetListBoxItem(m_ID_Dialog, IDC_FILE_LISTBOX, index);
    if (item == nullptr || static_cast<std::size_t>(index) >= m_listedFileNames.size())
        return;
    CopyText(m_fileName, std::size(m_fileName), m_listedFileNames[static_cast<std::size_t>(index)].c_str());
    m_chosenShown = item->strText;
    m_pGui->SetEditBoxText(m_ID_Dialog, IDC_FILENAME_EDITBOX, item->strText, false);
}

void CZetOpenFileDialog::OnUp()
{
    ZetDriveEntry* entry = SelectedEntry();
    if (entry == nullptr)
        return;
    const std::size_t rootLength = std::wcslen(entry->root);
    std::size_t length = std::wcslen(entry->currentPath);
    if (length <= rootLength)
        return;
    while (length > rootLength && !IsSeparator(entry->currentPath[length - 1]))
        --length;
    // Drop the separator too, unless it is the root's own.
    if (length > rootLength)
        --length;
    entry->currentPath[length] = L'\0';
    Relist();
}

void CZetOpenFileDialog::OnOpen()
{
    // The name in the edit box wins: the user may have typed one (a new
    // name to save under) after choosing a file.
    // An edit box still showing the file chosen last means that file, whose
    // name on disk may differ from the text shown for it.
    const WCHAR* typed = m_pGui->GetEditBoxText(m_ID_Dialog, IDC_FILENAME_EDITBOX);
    if (typed != nullptr && !(m_fileName[0] != L'\0' && !m_chosenShown.empty() && m_chosenShown == typed))
    {
        // A name too long to keep whole is not confirmed: cut, it would name
        // another file.
        if (std::wcslen(typed) >= std::size(m_fileName))
            return;
        CopyText(m_fileName, std::size(m_fileName), typed);
    }
    m_confirmed = true;
    Show(false);
}

void CZetOpenFileDialog::OnDialogEvent(UINT event, int controlId)
{
    CZetOpenFileDialog* dialog = g_activeDialog;
    if (dialog == nullptr || !dialog->m_created)
        return;
    switch (controlId)
    {
    case IDC_DRIVE_COMBOBOX:
        dialog->OnDriveChanged();
        break;
    case IDC_DIRECTORY_LISTBOX:
        if (event == ZET_GUI_LISTBOX_SELECTION)
            dialog->OnDirectorySelected();
        break;
    case IDC_FILE_LISTBOX:
        if (event == ZET_GUI_LISTBOX_SELECTION)
            dialog->OnFileSelected();
        break;
    case IDC_UP_BUTTON:
        dialog->OnUp();
        break;
    case IDC_OPEN_BUTTON:
        dialog->OnOpen();
        break;
    case IDC_CANCEL_BUTTON:
        dialog->Show(false);
        break;
    default:
        break;
    }
}

LRESULT CZetOpenFileDialog::ForwardMessage(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam, bool*)
{
    CZetOpenFileDialog* dialog = g_activeDialog;
    if (dialog == nullptr || !dialog->m_created)
        return 0;
    if (uMsg == WM_LBUTTONDOWN || uMsg == WM_LBUTTONDBLCLK)
    {
        dialog->m_buttonDown = true;
        dialog->m_enteredWhilePressed = false;
    }
    const LRESULT result = dialog->m_pGui->MsgProc(dialog->m_ID_Dialog, hWnd, uMsg, wParam, lParam) ? 1 : 0;
    if (uMsg == WM_LBUTTONUP)
    {
        dialog->m_buttonDown = false;
        dialog->m_enteredWhilePressed = false;
    }
    return result;
}
