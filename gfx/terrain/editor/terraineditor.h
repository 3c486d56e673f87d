// CZetTerrainEditor: the graphics device's terrain editor (see
// gfx/include/zetterraineditor.h). A panel of the GUI manager along the
// bottom of the window loads a terrain script, builds the demonstration
// terrain, saves the terrain under a new name, switches fill mode and level
// of detail, tunes stretch, height scale, water level and texture repeats,
// and bakes the page textures; all terrain work goes through the terrain
// manager's interface. While active, the editor draws the frame: terrain,
// water, a status line, the panel picture and the panel.
//
// Loading, saving and picking textures go through the editor's file
// dialogs, one per button and each with its own title, which stay open
// across frames: the button opens one, and the work is done on the first
// frame after it closed with a chosen file. What the buttons did (a load
// that failed and why, a save, a build's progress) is shown on a line under
// the status line.
//
// Ownership: one editor per process (GetTerrainEditorInstance), destroyed at
// process exit. The graphics device attaches itself and its host while it
// lives; the editor borrows both. The panel's dialog and textures belong to
// the device's GUI and texture managers; the editor owns its file dialogs
// and their drive tables.
// Everything runs on the thread of the device's frame and message callbacks.
#pragma once

#include <array>
#include <memory>
#include <string>

#include "gfx/include/zetopenfiledialog.h"
#include "gfx/include/zetterraineditor.h"
#include "gfx/terrain/editor/terraineditorhost.h"

class IZetGFXDevice;
class IZetGUIManager;
class IZetSpriteManager;
class IZetTerrainManager;
class IZetTextLog;

class CZetTerrainEditor final : public IZetTerrainEditor
{
public:
    // Control ids of the panel.
    enum : int
    {
        IDC_LOAD = 100,
        IDC_CREATE = 101,
        IDC_QUIT = 102,
        IDC_SAVE = 103,
        IDC_WIREFRAME = 104,
        IDC_POINT = 105,
        IDC_SOLID = 106,
        IDC_DETAIL = 107,
        IDC_BLEND = 108,
        IDC_PICK_TEXTURE2 = 109,
        IDC_PICK_TEXTURE0 = 110,
        IDC_PICK_TEXTURE1 = 111,
        IDC_PICK_PREVIEW = 112,
        IDC_STRETCH = 204,
        IDC_HEIGHT_SCALE = 205,
        IDC_WATER_LEVEL = 206,
        IDC_REPEAT1 = 207,
        IDC_REPEAT2 = 208,
        IDC_REPEAT3 = 209,
        IDC_STRETCH_TEXT = 310,
        IDC_HEIGHT_SCALE_TEXT = 311,
        IDC_WATER_LEVEL_TEXT = 312,
        IDC_REPEAT1_TEXT = 313,
        IDC_REPEAT2_TEXT = 314,
        IDC_REPEAT3_TEXT = 315,
        IDC_BLEND_SIZE_TEXT = 316,
        IDC_BASE2_TEXT = 317,
        IDC_BASE3_TEXT = 318,
        IDC_BLEND_SIZE = 400,
        IDC_BASE2 = 401,
        IDC_BASE3 = 402,
    };
    static constexpr int kPanelHeight = 200;
    static constexpr int kPanelX = 50;
    static constexpr const char* kPanelTexture = "Media/Terrain0006/tex/EditorHUD0000-0000.png";
    static constexpr const char* kDemoScript = "Media/Terrain.ss";
    static constexpr const char* kDemoTerrain = "Media/Terrain0006/t0006";

    CZetTerrainEditor() = default;
    ~CZetTerrainEditor() override;
    CZetTerrainEditor(const CZetTerrainEditor&) = delete;
    CZetTerrainEditor& operator=(const CZetTerrainEditor&) = delete;

    LRESULT MsgProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override;
    int CreatePanel() override;
    int Activate(bool on) override;

    // The graphics device lends itself and its host while it lives; a device
    // detaching that is not the attached one changes nothing.
    void Attach(IZetGFXDevice* device, zet_terrain::ITerrainEditorHost* host);
    void Detach(IZetGFXDevice* device);
    // The device's managers are gone: the panel's dialog and textures with
    // them. CreatePanel builds it again on the next managers.
    void ReleasePanel();

    // The panel's event function and the frame-render callback act on the
    // process's one editor.
    static void OnGUIEvent(UINT event, int controlId);
    static void OnFrameRender(double time, float elapsedTime);
    // After a device reset: the panel follows the back buffer's size.
    void OnResize(int width, int height);

    // State the panel shows, for tests and tools.
    int GetDialog() const { return m_dialog; }
    bool IsActive() const { return m_active; }
    bool IsScriptLoaded() const { return m_scriptLoaded; }
    int GetGridX() const { return m_gridX; }
    int GetGridY() const { return m_gridY; }
    bool GetLowDetailFlag() const { return m_lowDetailFlag; }
    // Triangles the terrain drew in the last frame the editor drew.
    int GetLastTriangleCount() const { return m_lastTriangles; }
    int GetPanelTexture() const { return m_panelTexture; }
    const std::array<int, 4>& GetPreviewTextures() const { return m_previews; }
    // The dialog of "Laden", of "Speichern" and of a "..." button (by its
    // control id); null while there is no panel.
    CZetOpenFileDialog* GetLoadDialog() const { return m_pickers[static_cast<std::size_t>(Pending::Load)].get(); }
    CZetOpenFileDialog* GetSaveDialog() const { return m_pickers[static_cast<std::size_t>(Pending::Save)].get(); }
    CZetOpenFileDialog* GetDialogOf(int controlId) const;
    // The line under the status line (Windows-1252), and whether it tells of
    // a failure.
    const std::string& GetStatusMessage() const { return m_message; }
    bool IsMessageError() const { return m_messageIsError; }
    // Frames drawn while "Erstellen" built, to show its progress.
    int GetProgressFrames() const { return m_progressFrames; }

    void HandleEvent(UINT event, int controlId);
    void RenderFrame(double time, float elapsedTime);

    // What a file dialog is for; the first six index the dialogs.
    enum class Pending
    {
        Load,
        Save,
        Texture2,
        Texture0,
        Texture1,
        Preview,
        None,
    };
    static constexpr int kPickers = static_cast<int>(Pending::None);

private:
    IZetTerrainManager* Terrain() const;
    IZetGUIManager* Gui() const;
    IZetTextLog* Log() const;
    void SetStaticNumber(int control, const wchar_t* format, int value);
    void OpenDialog(Pending purpose);
    // Once a frame: a dialog that has closed hands over its file.
    void FinishPending();
    void LoadScript(const std::string& path);
    void ShowMessage(std::string text, bool error);
    void CreateDemoTerrain();
    // One frame of the panel and the message line while a build runs.
    void DrawProgress(const wchar_t* line);
    void SaveTerrain(const std::wstring& path);
    void PickTexture(Pending purpose, const std::string& path);
    void RefreshPanel();
    void LoadPreviews();
    void BlendTextures();
    void PlaceRightButtons();
    void QueuePanelPicture(IZetSpriteManager& sprites) const;

    IZetGFXDevice* m_device = nullptr;
    zet_terrain::ITerrainEditorHost* m_host = nullptr;
    int m_dialog = -1;
    int m_panelTexture = -1;
    // Texture names 2, 0 and 1 of the terrain, and its preview picture.
    std::array<int, 4> m_previews{-1, -1, -1, -1};
    int m_gridX = 0;
    int m_gridY = 0;
    bool m_scriptLoaded = false;
    // The drive tables the dialogs fill: one entry per drive letter.
    std::array<std::array<ZetDriveEntry, ZET_MAX_DRIVES>, kPickers> m_drives{};
    std::array<std::unique_ptr<CZetOpenFileDialog>, kPickers> m_pickers;
    CZetOpenFileDialog* m_openDialog = nullptr;
    Pending m_pending = Pending::None;
    ZetCallbackFrameRender m_savedFrameRender = nullptr;
    bool m_active = false;
    // The level-of-detail button's state: set after an odd number of presses.
    bool m_lowDetailFlag = false;
    int m_lastTriangles = 0;
    std::string m_message;
    bool m_messageIsError = false;
    int m_progressFrames = 0;
    int m_width = 0;
    int m_height = 0;
};

// The process's one terrain editor, created on first use.
CZetTerrainEditor& GetTerrainEditorInstance();
