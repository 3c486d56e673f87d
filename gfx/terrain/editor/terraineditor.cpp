/*
 * Drives a terrain editing panel drawn at the bottom of the back buffer, working on the terrain
 * manager of the graphics device it is attached to. Attach and Detach tie the single editor to a
 * device and a host. CreatePanel builds the GUI dialog from the tables below, plus one file dialog
 * per purpose, and Activate swaps the host's frame-render callback for the editor's and back. The
 * GUI and the device call plain functions that forward to the singleton: control events go to
 * HandleEvent and frames to RenderFrame. File buttons open a picker; each frame, FinishPending
 * acts on it once it has closed, loading, saving or picking a texture, and the outcome is shown on
 * the message line and logged.
 */
#include "gfx/terrain/editor/terraineditor.h"

#include <algorithm>
#include <chrono>
#include <cwchar>

#include "gfx/include/zetguimanager.h"
#include "gfx/include/zetspritemanager.h"
#include "gfx/include/zetterrainmanager.h"
#include "gfx/include/zettexturemanager.h"
#include "gfx/terrain/terrain.h"
#include "gfx/terrain/terrainio.h"
#include "gfx/terrain/terrainscript.h"
#include "win32/codepage.h"
#include "win32/files.h"
#include "win32/keys.h"
#include "win32/messagebox.h"
#include "win32/messages.h"

using zet_terrain::LogLine;

namespace
{

// How far one arrow-key press moves the terrain origin, in the units of the origin handed to
// Render.
constexpr int kGridStep = 8;
// The three buttons of the fill mode and the level-of-detail button keep
// this distance from the panel's right edge.
constexpr int kRightButtonsInset = 200;
// Yellow at half alpha, given as red, green, blue, alpha.
constexpr float kLabelColour[4] = {1.0f, 1.0f, 0.0f, 0.5f};
constexpr int kPreviewSize = 30;
constexpr int kPreviewX = 370;

struct SButton
{
    int id;
    const wchar_t* text;
    int x, y, width, height;
};

struct SSlider
{
    int id;
    int x, y, width, height;
    int min, max;
};

struct SStatic
{
    int id;
    const wchar_t* text;
    int x, y, width, height;
};

// The buttons left of the fill-mode column, in the order they are added.
constexpr SButton kButtons[] = {
    {CZetTerrainEditor::IDC_LOAD, L"Laden", 30, 30, 65, 30},
    {CZetTerrainEditor::IDC_CREATE, L"Erstellen", 30, 65, 65, 30},
    {CZetTerrainEditor::IDC_SAVE, L"Speichern", 30, 100, 65, 30},
    {CZetTerrainEditor::IDC_QUIT, L"Beenden", 30, 135, 65, 30},
    {CZetTerrainEditor::IDC_PICK_TEXTURE2, L"...", 360, 30, 30, 30},
    {CZetTerrainEditor::IDC_PICK_TEXTURE0, L"...", 360, 65, 30, 30},
    {CZetTerrainEditor::IDC_PICK_TEXTURE1, L"...", 360, 100, 30, 30},
    {CZetTerrainEditor::IDC_PICK_PREVIEW, L"...", 360, 135, 30, 30},
    {CZetTerrainEditor::IDC_BLEND, L"Blend Textures", 400, 135, 120, 30},
};

// x is taken from the panel's right edge.
constexpr SButton kRightButtons[] = {
    {CZetTerrainEditor::IDC_SOLID, L"Solid", 0, 30, 65, 30},
    {CZetTerrainEditor::IDC_WIREFRAME, L"Wireframe", 0, 65, 65, 30},
    {CZetTerrainEditor::IDC_POINT, L"Point", 0, 100, 65, 30},
    {CZetTerrainEditor::IDC_DETAIL, L"Low", 0, 135, 65, 30},
};

// Stretch and height scale run from 0 to 10, and water level and the repeats from 0 to 255, in
// steps of 1.
constexpr SSlider kSliders[] = {
    {CZetTerrainEditor::IDC_STRETCH, 120, 45, 80, 15, 0, 10},
    {CZetTerrainEditor::IDC_HEIGHT_SCALE, 120, 80, 80, 15, 0, 10},
    {CZetTerrainEditor::IDC_WATER_LEVEL, 120, 115, 80, 15, 0, 255},
    {CZetTerrainEditor::IDC_REPEAT1, 220, 45, 80, 15, 0, 255},
    {CZetTerrainEditor::IDC_REPEAT2, 220, 80, 80, 15, 0, 255},
    {CZetTerrainEditor::IDC_REPEAT3, 220, 115, 80, 15, 0, 255},
};

constexpr SStatic kStatics[] = {
    {CZetTerrainEditor::IDC_STRETCH_TEXT, L"Stretch XY: 0", 120, 25, 90, 25},
    {CZetTerrainEditor::IDC_HEIGHT_SCALE_TEXT, L"Scale Height: 0", 120, 60, 90, 25},
    {CZetTerrainEditor::IDC_WATER_LEVEL_TEXT, L"Water Level: 0", 120, 95, 90, 25},
    {CZetTerrainEditor::IDC_REPEAT1_TEXT, L"Repeat Tex1: 0", 220, 25, 90, 25},
    {CZetTerrainEditor::IDC_REPEAT2_TEXT, L"Repeat Tex2: 0", 220, 60, 90, 25},
    {CZetTerrainEditor::IDC_REPEAT3_TEXT, L"Repeat Tex3: 0", 220, 95, 90, 25},
    {CZetTerrainEditor::IDC_BLEND_SIZE_TEXT, L"Blend Size:", 400, 30, 90, 25},
    {CZetTerrainEditor::IDC_BASE2_TEXT, L"Base 2:", 400, 65, 90, 25},
    {CZetTerrainEditor::IDC_BASE3_TEXT, L"Base 3:", 400, 100, 90, 25},
};

// Read by BlendTextures, and filled by RefreshPanel with the terrain's blend parameters.
constexpr SStatic kEditBoxes[] = {
    {CZetTerrainEditor::IDC_BLEND_SIZE, L"0", 480, 30, 40, 30},
    {CZetTerrainEditor::IDC_BASE2, L"0", 480, 65, 40, 30},
    {CZetTerrainEditor::IDC_BASE3, L"0", 480, 100, 40, 30},
};

// Each repeat slider, its label and the texture stage it sets. The sliders
// sit in the rows of the preview pictures of base textures 2, 0 and 1,
// which stages 3, 1 and 2 draw; the panel shows each slider at the level of
// the stage it sets.
struct SRepeat
{
    int slider;
    int label;
    const wchar_t* format;
    unsigned stage;
};
constexpr SRepeat kRepeats[] = {
    {CZetTerrainEditor::IDC_REPEAT1, CZetTerrainEditor::IDC_REPEAT1_TEXT, L"Repeat Tex1: %i", 3},
    {CZetTerrainEditor::IDC_REPEAT2, CZetTerrainEditor::IDC_REPEAT2_TEXT, L"Repeat Tex2: %i", 1},
    {CZetTerrainEditor::IDC_REPEAT3, CZetTerrainEditor::IDC_REPEAT3_TEXT, L"Repeat Tex3: %i", 2},
};

// The file dialogs: the button that opens each, its title and its pattern,
// in the order of the editor's Pending values.
struct SPicker
{
    CZetTerrainEditor::Pending purpose;
    int button;
    const wchar_t* title;
    const wchar_t* pattern;
};
// OpenDialog indexes this table by the Pending value, so the rows must stay in that order; the
// static_assert checks only their count.
constexpr SPicker kPickerTable[] = {
    {CZetTerrainEditor::Pending::Load, CZetTerrainEditor::IDC_LOAD, L"Terrain laden", L"*.ss"},
    {CZetTerrainEditor::Pending::Save, CZetTerrainEditor::IDC_SAVE, L"Terrain speichern", L"*.ss"},
    // The rows' textures are numbered as their repeat sliders' labels.
    {CZetTerrainEditor::Pending::Texture2, CZetTerrainEditor::IDC_PICK_TEXTURE2, L"Textur 1 w\u00e4hlen", L"*.png"},
    {CZetTerrainEditor::Pending::Texture0, CZetTerrainEditor::IDC_PICK_TEXTURE0, L"Textur 2 w\u00e4hlen", L"*.png"},
    {CZetTerrainEditor::Pending::Texture1, CZetTerrainEditor::IDC_PICK_TEXTURE1, L"Textur 3 w\u00e4hlen", L"*.png"},
    {CZetTerrainEditor::Pending::Preview, CZetTerrainEditor::IDC_PICK_PREVIEW, L"Vorschau w\u00e4hlen", L"*.bmp"},
};
static_assert(std::size(kPickerTable) == CZetTerrainEditor::kPickers);

// Where the message line is drawn, under the status line.
constexpr int kMessageY = 18;

// A chosen file without its extension: the base name of a terrain's files.
std::wstring BaseName(const std::wstring& path)
{
    // C:\maps\island.ss gives C:\maps\island. In C:\my.maps\island the only dot lies before the
    // last separator, so the path is returned unchanged.
    const std::size_t separator = path.find_last_of(L"\\/:");
    const std::size_t dot = path.rfind(L'.');
    if (dot == std::wstring::npos || (separator != std::wstring::npos && dot < separator))
        return path;
    return path.substr(0, dot);
}

// Null text, or text that does not start with a number, gives 0; "12px" gives 12 because wcstol
// stops at the first character that is not a digit.
int DecimalOrZero(const wchar_t* text)
{
    if (text == nullptr)
        return 0;
    wchar_t* end = nullptr;
    const long value = std::wcstol(text, &end, 10);
    return end == text ? 0 : static_cast<int>(value);
}

} // namespace

// A function-local static, made on the first call and shared by the static callbacks, which cannot
// carry an instance.
CZetTerrainEditor& GetTerrainEditorInstance()
{
    static CZetTerrainEditor editor;
    return editor;
}

CZetTerrainEditor::~CZetTerrainEditor() = default;

// Panel state belongs to the old device's GUI and texture manager, so it is forgotten when the
// device changes. Attaching the same device again keeps it, and the host is replaced either way.
void CZetTerrainEditor::Attach(IZetGFXDevice* device, zet_terrain::ITerrainEditorHost* host)
{
    if (m_device != device)
        ReleasePanel();
    m_device = device;
    m_host = host;
}

void CZetTerrainEditor::Detach(IZetGFXDevice* device)
{
    // A detach for another device, or for none, leaves the editor as it is.
    if (device == nullptr || device != m_device)
        return;
    ReleasePanel();
    m_device = nullptr;
    m_host = nullptr;
    m_active = false;
    m_savedFrameRender = nullptr;
}

// Forgets ids rather than releasing them: CreatePanel releases the GUI dialog itself before
// calling this, and the textures stay in their pool. An open picker is hidden before the pickers
// are destroyed.
void CZetTerrainEditor::ReleasePanel()
{
    if (m_openDialog != nullptr)
        m_openDialog->Show(false);
    for (auto& picker : m_pickers)
        picker.reset();
    m_openDialog = nullptr;
    m_pending = Pending::None;
    m_dialog = -1;
    m_panelTexture = -1;
    m_previews = {-1, -1, -1, -1};
}

// Null until a device is attached, so every caller checks the result.
IZetTerrainManager* CZetTerrainEditor::Terrain() const
{
    return m_device != nullptr ? m_device->GetTerrainManager() : nullptr;
}

IZetTextLog* CZetTerrainEditor::Log() const
{
    return m_host != nullptr ? m_host->GetLog() : nullptr;
}

IZetGUIManager* CZetTerrainEditor::Gui() const
{
    return m_device != nullptr ? m_device->GetGUIManager() : nullptr;
}

// Arrow keys move the origin before the GUI sees the message, whether or not a panel exists. Left
// and down add to the origin; right and up subtract from it.
LRESULT CZetTerrainEditor::MsgProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_KEYDOWN)
    {
        switch (wParam)
        {
        case VK_LEFT:
            m_gridX += kGridStep;
            break;
        case VK_UP:
            m_gridY -= kGridStep;
            break;
        case VK_RIGHT:
            m_gridX -= kGridStep;
            break;
        case VK_DOWN:
            m_gridY += kGridStep;
            break;
        default:
            break;
        }
    }
    IZetGUIManager* gui = Gui();
    // Without a panel the message is left to the host by returning FALSE.
    if (gui == nullptr || m_dialog < 0)
        return FALSE;
    return gui->MsgProc(m_dialog, window, message, wParam, lParam) ? TRUE : FALSE;
}

// Needs a GUI manager and a host, and always returns 0.
int CZetTerrainEditor::CreatePanel()
{
    IZetGUIManager* gui = Gui();
    if (gui == nullptr || m_host == nullptr)
        return 0;
    // A panel made again starts afresh: a dialog of this GUI manager goes
    // (one of an earlier manager went with it).
    if (m_dialog >= 0)
        gui->ReleaseDialog(m_dialog);
    ReleasePanel();
    // The panel spans the back buffer's width and sits kPanelHeight above its bottom edge.
    m_host->GetBackBufferSize(m_width, m_height);
    if (IZetTextureManager* textures = m_device->GetTextureManager(); textures != nullptr)
        m_panelTexture = textures->LoadTexture(kPanelTexture, nullptr, 1.0f, nullptr, 1, nullptr, 0, 0, 1);

    gui->CreateDialog(&m_dialog);
    gui->SetSize(m_dialog, m_width, kPanelHeight);
    gui->SetLocation(m_dialog, kPanelX, m_height - kPanelHeight);
    // The GUI takes a plain function, which reaches this editor through the singleton.
    gui->SetCallback(m_dialog, &CZetTerrainEditor::OnGUIEvent);
    for (const SButton& b : kButtons)
        gui->AddButton(m_dialog, b.id, b.text, b.x, b.y, b.width, b.height, 0, false);
    // x is counted from the right edge: on a back buffer 1024 wide these buttons sit at x 824.
    for (const SButton& b : kRightButtons)
        gui->AddButton(m_dialog, b.id, b.text, m_width - kRightButtonsInset, b.y, b.width, b.height, 0,
                       false);
    for (const SSlider& s : kSliders)
        gui->AddSlider(m_dialog, s.id, s.x, s.y, s.width, s.height, s.min, s.max, 1, false);
    for (const SStatic& s : kStatics)
    {
        gui->AddStatic(m_dialog, s.id, s.text, s.x, s.y, s.width, s.height, false);
        gui->SetControlTextColor(m_dialog, s.id, kLabelColour[0], kLabelColour[1], kLabelColour[2],
                                 kLabelColour[3]);
    }
    for (const SStatic& e : kEditBoxes)
        gui->AddEditBox(m_dialog, e.id, e.text, e.x, e.y, e.width, e.height, false);

    // Without a dialog host no picker is made, and the file buttons then do nothing.
    if (IZetDialogHost* dialogs = m_host->GetDialogHost(); dialogs != nullptr)
    {
        // Centred above the panel, so that the panel's controls stay clear of it.
        const int x = std::max(0, (m_width - CZetOpenFileDialog::kWidth) / 2);
        const int y = std::max(0, (m_height - kPanelHeight - CZetOpenFileDialog::kHeight) / 2);
        const std::wstring background = zet_terrain::WideFromNarrow(kPanelTexture);
        for (const SPicker& p : kPickerTable)
        {
            // Each picker is stored at its purpose's index, the index that OpenDialog and
            // GetDialogOf use.
            const auto k = static_cast<std::size_t>(p.purpose);
            m_pickers[k] =
                std::make_unique<CZetOpenFileDialog>(dialogs, p.title, background.c_str(), x, y, m_drives[k].data());
        }
    }
    return 0;
}

// Does nothing without a device and a host, or when the editor is already in the requested state;
// always returns 0.
int CZetTerrainEditor::Activate(bool on)
{
    if (m_device == nullptr || m_host == nullptr)
        return 0;
    // A second activation would keep the editor's own callback as the
    // host's, and the host's would be lost for good.
    if (on == m_active)
        return 0;
    if (on)
    {
        // Saved before the editor's callback replaces it, so that deactivation can put it back.
        m_savedFrameRender = m_host->GetFrameRenderCallback();
        m_device->SetCallbackFrameRender(&CZetTerrainEditor::OnFrameRender);
        // A terrain the host loaded before is the one being edited: the
        // panel shows its values, not the zeros it was made with.
        if (IZetTerrainManager* terrain = Terrain(); !m_scriptLoaded && m_dialog >= 0 && terrain != nullptr)
        {
            const wchar_t* name = terrain->GetTerrainName();
            if (name != nullptr && name[0] != L'\0')
            {
                m_scriptLoaded = true;
                RefreshPanel();
            }
        }
    }
    else
        m_device->SetCallbackFrameRender(m_savedFrameRender);
    m_active = on;
    return 0;
}

// The GUI and the device call these without an instance, so they forward to the one editor.
void CZetTerrainEditor::OnGUIEvent(UINT event, int controlId)
{
    GetTerrainEditorInstance().HandleEvent(event, controlId);
}

void CZetTerrainEditor::OnFrameRender(double time, float elapsedTime)
{
    GetTerrainEditorInstance().RenderFrame(time, elapsedTime);
}

// format must take exactly one int. Nothing is shown when there is no GUI.
void CZetTerrainEditor::SetStaticNumber(int control, const wchar_t* format, int value)
{
    wchar_t text[1024];
    std::swprintf(text, 1024, format, value);
    if (IZetGUIManager* gui = Gui(); gui != nullptr)
        gui->SetStaticText(m_dialog, control, text);
}

// The event type is not looked at, so any event of a control acts, and each slider movement
// reaches the terrain at once.
void CZetTerrainEditor::HandleEvent(UINT, int controlId)
{
    IZetTerrainManager* terrain = Terrain();
    IZetGUIManager* gui = Gui();
    if (terrain == nullptr || gui == nullptr)
        return;
    // Reads the slider that raised the event; it is called only in the slider cases.
    const auto sliderValue = [&] { return gui->GetSliderValue(m_dialog, controlId); };
    switch (controlId)
    {
    case IDC_LOAD:
        // Read-write buffers, so that colours and repeats can be edited.
        terrain->SetBufferFlag(0);
        OpenDialog(Pending::Load);
        break;
    case IDC_CREATE:
        CreateDemoTerrain();
        break;
    case IDC_QUIT:
        Activate(false);
        break;
    case IDC_SAVE:
        OpenDialog(Pending::Save);
        break;
    case IDC_WIREFRAME:
        // Fill modes are 0 wireframe, 1 solid and 2 point, as the device takes them.
        m_device->SetFillMode(0);
        break;
    case IDC_SOLID:
        m_device->SetFillMode(1);
        break;
    case IDC_POINT:
        m_device->SetFillMode(2);
        break;
    case IDC_DETAIL:
        // The button names the current state: with the flag set, SetLowDetail gets 0 and the
        // button reads Low.
        m_lowDetailFlag = !m_lowDetailFlag;
        terrain->SetLowDetail(m_lowDetailFlag ? 0 : 1);
        gui->SetButtonText(m_dialog, IDC_DETAIL, m_lowDetailFlag ? L"Low" : L"High");
        break;
    case IDC_BLEND:
        BlendTextures();
        break;
    case IDC_PICK_TEXTURE2:
        OpenDialog(Pending::Texture2);
        break;
    case IDC_PICK_TEXTURE0:
        OpenDialog(Pending::Texture0);
        break;
    case IDC_PICK_TEXTURE1:
        OpenDialog(Pending::Texture1);
        break;
    case IDC_PICK_PREVIEW:
        OpenDialog(Pending::Preview);
        break;
    case IDC_STRETCH:
    {
        const int v = sliderValue();
        terrain->SetStretch(static_cast<float>(v));
        SetStaticNumber(IDC_STRETCH_TEXT, L"Stretch XY: %i", v);
        break;
    }
    case IDC_HEIGHT_SCALE:
    {
        const int v = sliderValue();
        terrain->SetHeightScale(static_cast<float>(v));
        SetStaticNumber(IDC_HEIGHT_SCALE_TEXT, L"Scale Height: %i", v);
        break;
    }
    case IDC_WATER_LEVEL:
    {
        const int v = sliderValue();
        terrain->SetWaterLevel(static_cast<float>(v));
        SetStaticNumber(IDC_WATER_LEVEL_TEXT, L"Water Level: %i", v);
        break;
    }
    case IDC_REPEAT1:
    case IDC_REPEAT2:
    case IDC_REPEAT3:
        // Finds the row of the moved slider; the one value sets the stage's u and v repeat alike.
        for (const SRepeat& r : kRepeats)
            if (r.slider == controlId)
            {
                const int v = sliderValue();
                terrain->SetTexStageLevel(r.stage, static_cast<float>(v), static_cast<float>(v));
                SetStaticNumber(r.label, r.format, v);
            }
        break;
    default:
        break;
    }
}

// Null for controls that open no dialog and for pickers not yet made.
CZetOpenFileDialog* CZetTerrainEditor::GetDialogOf(int controlId) const
{
    for (const SPicker& p : kPickerTable)
        if (p.button == controlId)
            return m_pickers[static_cast<std::size_t>(p.purpose)].get();
    return nullptr;
}

void CZetTerrainEditor::OpenDialog(Pending purpose)
{
    // purpose must be one of the six purposes in the table, whose rows are indexed by it.
    const SPicker& picker = kPickerTable[static_cast<std::size_t>(purpose)];
    CZetOpenFileDialog* dialog = m_pickers[static_cast<std::size_t>(purpose)].get();
    // Without a dialog (no panel yet) the button does nothing; a dialog
    // already open keeps its purpose.
    if (dialog == nullptr || m_openDialog != nullptr)
        return;
    // The dialog's first filter lists the folders; the one after it the files.
    while (dialog->GetFilterCount() > 1)
        dialog->RemoveFilter(1);
    dialog->AddFilter(picker.pattern);
    SetActiveDialog(dialog);
    dialog->Show(true);
    // A dialog that did not open is not recorded, so the button can be pressed again.
    if (!dialog->IsVisible())
        return;
    m_openDialog = dialog;
    m_pending = purpose;
}

// Called each frame. Acts only once the open dialog has been hidden, and clears the pending state
// before acting, so an action that fails is not repeated on the next frame.
void CZetTerrainEditor::FinishPending()
{
    if (m_openDialog == nullptr || m_openDialog->IsVisible())
        return;
    CZetOpenFileDialog* dialog = m_openDialog;
    const Pending purpose = m_pending;
    m_openDialog = nullptr;
    m_pending = Pending::None;
    // Cancelled, or confirmed without a file: nothing to open.
    const WCHAR* file = dialog->GetFileName();
    if (!dialog->IsConfirmed() || file == nullptr || file[0] == L'\0')
        return;
    // Saving takes the wide path and needs no 8-bit form.
    if (purpose == Pending::Save)
    {
        SaveTerrain(dialog->GetResultPath());
        return;
    }
    // The terrain manager takes 8-bit names; a name without that form would
    // open another file.
    std::string path;
    if (!dialog->GetResultPathA(path))
    {
        const std::string shown = zet_terrain::NarrowFromWide(dialog->GetResultPath());
        LogLine(Log(), "EDITOR: the file's path has no 8-bit form: %s\n", shown.c_str());
        ShowMessage(shown + ": der Name hat keine 8-Bit-Form, die Datei kann nicht ge\xF6" "ffnet werden", true);
        return;
    }
    // Save was handled above, so its case here does nothing.
    switch (purpose)
    {
    case Pending::Load:
        LoadScript(path);
        break;
    case Pending::Save:
        break;
    case Pending::Texture0:
    case Pending::Texture1:
    case Pending::Texture2:
    case Pending::Preview:
        PickTexture(purpose, path);
        break;
    case Pending::None:
        break;
    }
}

// Checks the script, then the terrain file and every page file it names, before asking the terrain
// manager to load. Only the first missing file is reported.
void CZetTerrainEditor::LoadScript(const std::string& path)
{
    IZetTerrainManager* terrain = Terrain();
    if (terrain == nullptr)
        return;
    // A load that fails half-way leaves no terrain at all; what can be
    // checked first is, so that a missing script or file keeps the terrain
    // being edited. The panel keeps what it showed, and the screen says why.
    const std::string failed = "Laden fehlgeschlagen: " + path + ": ";
    zet_terrain::TerrainScript script;
    if (!zet_terrain::ReadTerrainScript(zet_terrain::WideFromNarrow(path), script, nullptr))
    {
        ShowMessage(failed + "das Skript fehlt oder ist kein Gel\xE4" "ndeskript", true);
        return;
    }
    const std::wstring base = zet_terrain::WideFromNarrow(script.terrainName);
    std::wstring missing;
    if (GetFileAttributesW((base + L".MTD").c_str()) == INVALID_FILE_ATTRIBUTES)
        missing = base + L".MTD";
    // Pages are checked in table order, and the loops stop at the first missing one.
    for (int i = 0; i < CZetTerrain::kPagesPerSide && missing.empty(); ++i)
        for (int j = 0; j < CZetTerrain::kPagesPerSide && missing.empty(); ++j)
            if (const std::wstring page = zet_terrain::PageFileName(base, i, j, L".MTD");
                GetFileAttributesW(page.c_str()) == INVALID_FILE_ATTRIBUTES)
                missing = page;
    if (!missing.empty())
    {
        ShowMessage(failed + "die Gel\xE4" "ndedatei " + zet_terrain::NarrowFromWide(missing) + " fehlt", true);
        return;
    }
    if (!terrain->LoadScript(path.c_str(), true))
    {
        ShowMessage(failed + "die Gel\xE4" "ndedaten " + script.terrainName + " sind besch\xE4" "digt (Einzelheiten im Log)",
                    true);
        return;
    }
    // Set only after a full load; it turns on the preview pictures in RenderFrame.
    m_scriptLoaded = true;
    RefreshPanel();
    ShowMessage("Geladen: " + path, false);
}

// Every message is logged as well as kept for the message line; error picks its colour in
// RenderFrame.
void CZetTerrainEditor::ShowMessage(std::string text, bool error)
{
    LogLine(Log(), "EDITOR: %s\n", text.c_str());
    m_message = std::move(text);
    m_messageIsError = error;
}

// Builds the demo terrain synchronously, so no RenderFrame runs in the meantime; DrawProgress
// draws frames itself from the build's log lines.
void CZetTerrainEditor::CreateDemoTerrain()
{
    IZetTerrainManager* terrain = Terrain();
    if (terrain == nullptr)
        return;
    // The build takes seconds: each step it logs is shown as it comes.
    auto* own = dynamic_cast<CZetTerrain*>(terrain);
    m_progressFrames = 0;
    ShowMessage(std::string("Erstellen: ") + kDemoTerrain + " wird aus " + kDemoScript + " gebaut", false);
    // A first frame shows the starting message before the build blocks the loop.
    DrawProgress(nullptr);
    if (own != nullptr)
        own->SetBuildProgress([this](const wchar_t* line) { DrawProgress(line); });
    const auto start = std::chrono::steady_clock::now();
    // The flag takes the script load's result, whatever the build does next.
    m_scriptLoaded = terrain->LoadScript(kDemoScript, false);
    terrain->CreateTerrain(ZetVector(10.0f, 10.0f, -10.0f), 255, 255, 255, true, kDemoTerrain);
    // Cleared because the callback holds this editor and would otherwise draw during later builds.
    if (own != nullptr)
        own->SetBuildProgress(nullptr);
    const long long seconds =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - start).count();
    // The panel shows the terrain just built, as after a load.
    RefreshPanel();
    if (own != nullptr && !own->IsLoaded())
        ShowMessage(std::string("Erstellen fehlgeschlagen: ") + kDemoTerrain +
                        ".bmp fehlt oder ist keine 8-Bit-H\xF6" "henkarte von 4096 x 4096 (Einzelheiten im Log)",
                    true);
    else
        ShowMessage(std::string("Erstellt: ") + kDemoTerrain + " in " + std::to_string(seconds) + " s", false);
}

// Draws and presents a whole frame outside the frame loop: the message line, the panel picture and
// the panel. A null line redraws the current message. A line that is blank once trailing newlines
// and spaces are cut is skipped without drawing.
void CZetTerrainEditor::DrawProgress(const wchar_t* line)
{
    if (m_device == nullptr)
        return;
    if (line != nullptr)
    {
        std::wstring text = line;
        while (!text.empty() && (text.back() == L'\n' || text.back() == L' '))
            text.pop_back();
        if (text.empty())
            return;
        m_message = "Erstellen: " + zet_terrain::NarrowFromWide(text);
    }
    IDirect3DDevice9* device = m_device->GetDevice();
    if (device == nullptr || FAILED(m_device->BeginRendering(true, true, false)))
        return;
    m_device->QueueText(0, 0, kMessageY, 0, 1.0f, 1.0f, 0.6f, 1.0f, "%s", m_message.c_str());
    if (IZetSpriteManager* sprites = m_device->GetSpriteManager(); sprites != nullptr)
        QueuePanelPicture(*sprites);
    m_device->Render2D();
    if (IZetGUIManager* gui = Gui(); gui != nullptr && m_dialog >= 0)
        gui->RenderDialog(m_dialog, 0.0f);
    m_device->EndRendering();
    // Presented here because the host's loop is blocked by the build.
    device->Present(nullptr, nullptr, nullptr, nullptr);
    ++m_progressFrames;
}

// Copies the terrain's values into the sliders, labels and edit boxes. Floats are cut to whole
// numbers, so a stretch of 2.7 shows as 2.
void CZetTerrainEditor::RefreshPanel()
{
    IZetTerrainManager* terrain = Terrain();
    IZetGUIManager* gui = Gui();
    if (terrain == nullptr || gui == nullptr)
        return;
    const int stretch = static_cast<int>(terrain->GetStretch());
    gui->SetSliderValue(m_dialog, IDC_STRETCH, stretch);
    SetStaticNumber(IDC_STRETCH_TEXT, L"Stretch XY: %i", stretch);
    const int scale = static_cast<int>(terrain->GetHeightScale());
    gui->SetSliderValue(m_dialog, IDC_HEIGHT_SCALE, scale);
    SetStaticNumber(IDC_HEIGHT_SCALE_TEXT, L"Scale Height: %i", scale);
    const int water = static_cast<int>(terrain->GetWaterLevel());
    gui->SetSliderValue(m_dialog, IDC_WATER_LEVEL, water);
    SetStaticNumber(IDC_WATER_LEVEL_TEXT, L"Water Level: %i", water);
    for (const SRepeat& r : kRepeats)
    {
        // A repeat slider shows only the stage's u level.
        const int level = terrain->GetTexStageLevel(r.stage).u;
        gui->SetSliderValue(m_dialog, r.slider, level);
        SetStaticNumber(r.label, r.format, level);
    }
    LoadPreviews();
    const int blend[3] = {terrain->GetBlendParam0(), terrain->GetBlendParam1(), terrain->GetBlendParam2()};
    const int boxes[3] = {IDC_BLEND_SIZE, IDC_BASE2, IDC_BASE3};
    for (int k = 0; k < 3; ++k)
    {
        const std::wstring text = std::to_wstring(blend[k]);
        gui->SetEditBoxText(m_dialog, boxes[k], text.c_str(), false);
    }
}

// Loads the four preview pictures in the order of RenderFrame's rows: base textures 2, 0 and 1,
// then the terrain's name + vs.bmp. An empty name gives -1, and a name already in the pool returns
// its id without loading again.
void CZetTerrainEditor::LoadPreviews()
{
    IZetTerrainManager* terrain = Terrain();
    IZetTextureManager* textures = m_device != nullptr ? m_device->GetTextureManager() : nullptr;
    if (terrain == nullptr || textures == nullptr)
        return;
    const std::wstring names[4] = {terrain->GetTextureName2(), terrain->GetTextureName0(),
                                   terrain->GetTextureName1(),
                                   std::wstring(terrain->GetTerrainName()) + L"vs.bmp"};
    for (int k = 0; k < 4; ++k)
    {
        const std::string narrow = zet_terrain::NarrowFromWide(names[k]);
        m_previews[k] = narrow.empty() ? -1
                                       : textures->LoadTexture(narrow.c_str(), nullptr, 1.0f, nullptr, 1,
                                                               nullptr, 0, 0, 0);
    }
}

// Checks first that B.bmp exists and that the host has a generators library, telling the user
// which is missing. Edit boxes that hold no number give 0.
void CZetTerrainEditor::BlendTextures()
{
    IZetTerrainManager* terrain = Terrain();
    IZetGUIManager* gui = Gui();
    if (terrain == nullptr || gui == nullptr)
        return;
    // Baking reads the terrain's height map with the generators library:
    // without either nothing would change, and the user is told why.
    const std::wstring heightMap = std::wstring(terrain->GetTerrainName()) + L".bmp";
    if (GetFileAttributesW(heightMap.c_str()) == INVALID_FILE_ATTRIBUTES)
    {
        ShowMessage("Blend Textures: die H\xF6" "henkarte " + zet_terrain::NarrowFromWide(heightMap) + " fehlt", true);
        return;
    }
    if (m_host == nullptr || m_host->GetGenerators() == nullptr)
    {
        ShowMessage("Blend Textures: die Generatorbibliothek Zet_GEN ist nicht geladen", true);
        return;
    }
    const int size = DecimalOrZero(gui->GetEditBoxText(m_dialog, IDC_BLEND_SIZE));
    const int base2 = DecimalOrZero(gui->GetEditBoxText(m_dialog, IDC_BASE2));
    const int base3 = DecimalOrZero(gui->GetEditBoxText(m_dialog, IDC_BASE3));
    terrain->CreateTextures(size, base2, base3, m_host != nullptr ? m_host->GetGenerators() : nullptr);
    // The pages show the textures just baked, not the ones of the last load.
    terrain->SetTextures("", "", "", true);
    ShowMessage("Blend Textures: die Seitentexturen von " + zet_terrain::NarrowFromWide(terrain->GetTerrainName()) +
                    " sind neu gebacken",
                false);
}

// The save dialog lists .ss files, so a chosen island.ss is saved under the base name island.
void CZetTerrainEditor::SaveTerrain(const std::wstring& path)
{
    IZetTerrainManager* terrain = Terrain();
    if (terrain == nullptr)
        return;
    const std::wstring base = BaseName(path);
    auto* own = dynamic_cast<CZetTerrain*>(terrain);
    const std::string shown = zet_terrain::NarrowFromWide(base);
    if (own == nullptr)
    {
        // Another manager: only the terrain file can be asked of it.
        if (!terrain->SaveData(base.c_str()))
            ShowMessage("Speichern fehlgeschlagen: " + shown + ".MTD kann nicht geschrieben werden", true);
        return;
    }
    std::string error;
    if (!own->SaveAs(base, error))
    {
        LogLine(Log(), "EDITOR: saving the terrain as %s failed: %s\n", shown.c_str(), error.c_str());
        ShowMessage("Speichern fehlgeschlagen: " + shown + ": " + error, true);
        // The user pressed "Speichern" and must learn that nothing was saved
        // (an earlier terrain of the name is left as it was).
        const std::wstring text = L"The terrain could not be saved as " + base + L":\n" +
                                  win32::WideFromUtf8(error) + L"\nEarlier files of that name are unchanged.";
        MessageBoxW(nullptr, text.c_str(), L"Terrain editor", MB_OK | MB_ICONERROR);
    }
    else
        ShowMessage("Gespeichert: " + shown + ".ss", false);
}

// Texture0 and Texture1 go to the second and third names of SetTextures, and the empty names leave
// the other textures as they are. Texture2 can be set only on a CZetTerrain and is ignored
// otherwise.
void CZetTerrainEditor::PickTexture(Pending purpose, const std::string& narrow)
{
    IZetTerrainManager* terrain = Terrain();
    if (terrain == nullptr)
        return;
    switch (purpose)
    {
    case Pending::Texture0:
        terrain->SetTextures("", narrow.c_str(), "", false);
        break;
    case Pending::Texture1:
        terrain->SetTextures("", "", narrow.c_str(), false);
        break;
    case Pending::Texture2:
        if (auto* own = dynamic_cast<CZetTerrain*>(terrain); own != nullptr)
            own->SetTexture2(narrow.c_str());
        break;
    default:
        break;
    }
    // A preview pick changes only the fourth picture, because LoadPreviews would load the
    // terrain's vs.bmp over it again.
    if (purpose == Pending::Preview)
    {
        if (IZetTextureManager* textures = m_device->GetTextureManager(); textures != nullptr)
            m_previews[3] =
                textures->LoadTexture(narrow.c_str(), nullptr, 1.0f, nullptr, 1, nullptr, 0, 0, 0);
        return;
    }
    LoadPreviews();
}

// Closes a finished dialog before drawing, so its outcome shows in the same frame. Text and
// sprites are flushed by Render2D before the panel and the open picker are drawn, so those two lie
// over them.
void CZetTerrainEditor::RenderFrame(double, float elapsedTime)
{
    if (m_device == nullptr)
        return;
    FinishPending();
    if (FAILED(m_device->BeginRendering(true, true, false)))
        return;
    IZetSpriteManager* sprites = m_device->GetSpriteManager();
    // The count of the frame before: this frame's terrain is drawn below.
    m_device->QueueText(0, 0, 0, 0, 1.0f, 1.0f, 1.0f, 1.0f,
                        "FPS: %.2f     SpriteCount:%i      TriangleCount:%d",
                        static_cast<double>(m_device->GetFPS()),
                        sprites != nullptr ? sprites->GetSpriteCount() : 0, m_lastTriangles);
    if (!m_message.empty())
    {
        // Errors are drawn light red (1, 0.45, 0.35), and other messages pale yellow (1, 1, 0.6).
        const float green = m_messageIsError ? 0.45f : 1.0f;
        m_device->QueueText(0, 0, kMessageY, 0, 1.0f, green, m_messageIsError ? 0.35f : 0.6f, 1.0f, "%s",
                            m_message.c_str());
    }
    if (IZetTerrainManager* terrain = Terrain(); terrain != nullptr)
    {
        // The arrow-key offset is the terrain's origin, so the keys scroll the view.
        ZetVector origin(static_cast<float>(m_gridX), static_cast<float>(m_gridY), 0.0f);
        m_lastTriangles = terrain->Render(&origin, 0, 0, false, 0);
        terrain->RenderWater(0, elapsedTime);
    }
    if (sprites != nullptr)
    {
        QueuePanelPicture(*sprites);
        if (m_scriptLoaded)
        {
            // Distances from the bottom edge: with a back buffer 768 high, the first preview is
            // drawn at y 598 and the last at y 703.
            const int rows[4] = {170, 135, 100, 65};
            for (int k = 0; k < 4; ++k)
                sprites->AddSprite(
                    m_previews[k],
                    ZetVector(static_cast<float>(kPreviewX), static_cast<float>(m_height - rows[k]), 0.0f),
                    kPreviewSize, kPreviewSize, nullptr, 0);
        }
    }
    // The status line and the pictures are drawn now, under the panel.
    m_device->Render2D();
    if (IZetGUIManager* gui = Gui(); gui != nullptr && m_dialog >= 0)
        gui->RenderDialog(m_dialog, elapsedTime);
    // Only a picker of this editor is rendered, whatever dialog the host has made active.
    if (CZetOpenFileDialog* active = GetActiveDialog(); active != nullptr)
        for (const auto& picker : m_pickers)
            if (picker.get() == active)
                active->Render(elapsedTime);
    m_device->EndRendering();
}

void CZetTerrainEditor::QueuePanelPicture(IZetSpriteManager& sprites) const
{
    // The picture is shared with the file dialogs, whose dark labels want it
    // light; under the panel's yellow labels it is dimmed. It lies one step
    // deeper than the previews, which the batch would otherwise draw first,
    // under it.
    const D3DXCOLOR dim(0.38f, 0.42f, 0.5f, 1.0f);
    sprites.AddSprite(m_panelTexture, ZetVector(0.0f, static_cast<float>(m_height - kPanelHeight), 1.0f), m_width,
                      kPanelHeight, &dim, 0);
}

// Uses the dialog's own width, so it must run after SetSize, as it does in OnResize.
void CZetTerrainEditor::PlaceRightButtons()
{
    IZetGUIManager* gui = Gui();
    if (gui == nullptr || m_dialog < 0)
        return;
    for (const SButton& b : kRightButtons)
        gui->SetControlLocation(m_dialog, b.id, gui->GetWidth(m_dialog) - kRightButtonsInset, b.y);
}

// The size is kept even without a panel, because RenderFrame places the panel picture and the
// previews by it.
void CZetTerrainEditor::OnResize(int width, int height)
{
    m_width = width;
    m_height = height;
    IZetGUIManager* gui = Gui();
    if (gui == nullptr || m_dialog < 0)
        return;
    gui->SetLocation(m_dialog, kPanelX, height - kPanelHeight);
    gui->SetSize(m_dialog, width, kPanelHeight);
    PlaceRightButtons();
}
