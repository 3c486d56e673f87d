// CZet: the graphics device behind IZetGFXDevice.
//
// It wraps the framework (window, Direct3D device, main loop), forwards the
// host's callbacks to it, brackets each frame, draws the 2D overlay (queued
// text, then the sprite manager's batch), keeps the projection and view
// matrices the 2D services share, and hands out the library's managers.
//
// Ownership: one CZet per loaded library (Instance()), destroyed at unload.
// It owns its fonts, text entries and shaders until ReleaseResources, and the
// GUI, terrain, particle, height-field and 2D-animation managers; the
// texture manager, sprite manager, terrain editor and camera are the
// library's process-wide objects and only referred to. Everything runs on the
// thread that runs MainLoop; the device takes no lock.
#pragma once

#include <memory>

#include "d3dx/d3dx9.h"
#include "gfx/core/fontlist.h"
#include "gfx/core/screenshot.h"
#include "gfx/core/shadertable.h"
#include "gfx/core/textqueue.h"
#include "gfx/include/zetgfxdevice.h"

class ZetPlane;
class CZetSpriteManager;
class CZetTexturePool;
class CZet_CamFree;
class CParticleSystemManager;
class CAnimation2D;
class CZetTerrain;
class CZetTerrainHost;
class CHeightfield;
class CZetTerrainEditor;
class CZetEditorHost;
class IZetDialogHost;

class CZet : public IZetGFXDevice
{
public:
    // The library's device, constructed on first use.
    static CZet& Instance();

    CZet();
    ~CZet() override;
    CZet(const CZet&) = delete;
    CZet& operator=(const CZet&) = delete;

    IDirect3DDevice9* GetDevice() override;
    HRESULT CreateMainWindow(const WCHAR* title, HINSTANCE hInstance, HICON hIcon, HMENU hMenu, int x,
                             int y) override;
    void Shutdown() override;
    HRESULT SetWindow(HWND hWndFocus, HWND hWndDeviceFullScreen, HWND hWndDeviceWindowed,
                      bool handleMessages) override;
    LRESULT StaticWndProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam) override;
    HRESULT MainLoop(HACCEL hAccel) override;
    int GetExitCode() override;
    HWND GetHWND() override;
    const RECT* GetWindowClientRect() override;
    void Pause(bool pauseTime, bool pauseRendering) override;
    bool IsRenderingPaused() override;
    bool IsTimePaused() override;

    int CreateDevice(bool windowed, int width, int height, int unused) override;
    int CreateManagers(IZetGENDevice* pGenDevice) override;
    int Render2D() override;
    int OnResetDevice(int width, int height) override;
    int OnLostDevice() override;
    int ReleaseResources() override;
    int ReservedOperation() override;
    HRESULT BeginRendering(bool clearTarget, bool clearDepth, bool clearStencil) override;
    HRESULT EndRendering() override;

    HRESULT CreateFont(int height, int width, int weight, bool italic, const WCHAR* faceName,
                       int* pFontIndex) override;
    int QueueTextWide(int font, int x, int y, int depth, float red, float green, float blue, float alpha,
                      const WCHAR* format, ...) override;
    int QueueText(int font, int x, int y, int depth, float red, float green, float blue, float alpha,
                  const char* format, ...) override __attribute__((format(printf, 10, 11)));
    int GetQueuedTextCount() override;

    void SetCallbackDeviceCreated(ZetCallbackDeviceCreated callback) override;
    void SetCallbackFrameRender(ZetCallbackFrameRender callback) override;
    void SetCallbackFrameMove(ZetCallbackFrameMove callback) override;
    void SetCallbackMsgProc(ZetCallbackMsgProc callback) override;
    void SetCallbackKeyboard(ZetCallbackKeyboard callback) override;
    void SetCallbackMouse(ZetCallbackMouse callback, bool includeMouseMove) override;
    void SetCallbackDeviceReset(ZetCallbackDeviceReset callback) override;
    void SetCallbackDeviceLost(ZetCallbackDeviceLost callback) override;
    void SetCallbackDeviceDestroyed(ZetCallbackDeviceDestroyed callback) override;

    float GetFPS() override;
    void SetShowSettingsDialog(bool show) override;
    bool GetShowSettingsDialog() override;
    HRESULT SetDialogBoxMode(bool enable) override;
    void SetFillMode(int mode) override;
    int Screenshot(int format, const RECT* pSourceRect, const char* baseName) override;
    D3DCOLOR SetClearColor(const float* rgba) override;

    IZetGUIManager* GetGUIManager() override;
    IZetTextureManager* GetTextureManager() override;
    IZetSpriteManager* GetSpriteManager() override;
    IZetTerrainManager* GetTerrainManager() override;
    IZetTerrainEditor* GetTerrainEditor() override;
    IZetParticleSystem* GetParticleSystemManager() override;
    IZetCamController* GetCamera() override;
    IZetHeightfield* GetHeightfield() override;
    IZetAnimationManager2D* GetAnimation2DManager() override;

    // For the library's own services (the file-open dialog swaps the host's
    // callbacks for a while; the terrain draws with the shader table and
    // culls against the frustum).
    ZetCallbackMsgProc GetMsgProcCallback() const { return m_pMsgProcCallback; }
    ZetCallbackMouse GetMouseCallback() const { return m_pMouseCallback; }
    // The host's frame-render callback (the terrain editor stands in for it
    // while active) and the generators device CreateManagers was given (the
    // editor bakes page textures with it).
    ZetCallbackFrameRender GetFrameRenderCallback() const { return m_pFrameRenderCallback; }
    IZetGENDevice* GetGenerators() const { return m_pGenDevice; }
    bool GetMouseMoveIncluded() const { return m_mouseMoveIncluded; }
    // The device as the host of the library's file dialogs.
    IZetDialogHost* GetDialogHost() { return m_dialogHost.get(); }
    // source and fromFile/precompiled as CShaderTable says; 0, 2, 12 or 13.
    int CreateVShader(const void* source, UINT length, bool fromFile, bool precompiled, int* pIndex);
    int CreatePShader(const void* source, UINT length, bool fromFile, bool precompiled, int* pIndex);
    // 0, 2, 8 or 15.
    int ActivateVShader(int index);
    int ActivatePShader(int index);
    void PrepareShaderStuff();
    // Six planes (left, right, top, bottom, near, far) of view x projection,
    // normals pointing out. Returns 0.
    int GetFrustum(ZetPlane* planes);

    const D3DXMATRIX& GetProjectionMatrix() const { return m_Projection; }
    const D3DXMATRIX& GetViewMatrix() const { return m_View; }
    D3DCOLOR GetClearColor() const { return m_ClearColour; }
    const CTextQueue& GetTextQueue() const { return m_Text; }
    const CShaderTable& GetShaderTable() const { return m_Shaders; }
    int GetFontCount() const { return m_Fonts.GetCount(); }
    // The file of the last successful Screenshot.
    const std::wstring& GetLastScreenshotFileName() const { return m_Screenshots.GetLastFileName(); }

private:
    CFontList m_Fonts;
    CTextQueue m_Text;
    CScreenshotWriter m_Screenshots;

    // Managers. The owned ones are made by CreateManagers; the GUI, terrain
    // and height field join the library in later stages, until then their
    // pointers stay null and the getters hand out null.
    // The texture and sprite managers are taken at construction, the camera
    // by CreateManagers.
    std::unique_ptr<IZetGUIManager> m_pGUIManager;
    CZetTexturePool* m_pTextureManager = nullptr;
    CZetSpriteManager* m_pSpriteManager = nullptr;
    IZetTerrainManager* m_pTerrainManager = nullptr;
    CZetTerrainEditor* m_pTerrainEditor = nullptr; // the library's one, attached to this device
    std::unique_ptr<CZetEditorHost> m_editorHost;
    IZetGENDevice* m_pGenDevice = nullptr;
    std::unique_ptr<CParticleSystemManager> m_pParticleSystem; // made by CreateManagers
    CZet_CamFree* m_pCamera = nullptr;
    IZetHeightfield* m_pHeightfield = nullptr;
    std::unique_ptr<CAnimation2D> m_pAnimation2D; // made by CreateManagers
    // Owned from CreateManagers to ReleaseResources; the interface pointers
    // above name them.
    std::unique_ptr<CZetTerrain> m_terrain;
    std::unique_ptr<CZetTerrainHost> m_terrainHost;
    std::unique_ptr<CHeightfield> m_heightfield;

    D3DXMATRIX m_Projection;
    D3DXMATRIX m_View;
    int m_nNearPlane = 0;
    int m_nFarPlane = 5000;

    CShaderTable m_Shaders;

    ZetCallbackMsgProc m_pMsgProcCallback = nullptr;
    ZetCallbackMouse m_pMouseCallback = nullptr;
    ZetCallbackFrameRender m_pFrameRenderCallback = nullptr;
    bool m_mouseMoveIncluded = false;
    std::unique_ptr<IZetDialogHost> m_dialogHost;
    D3DCOLOR m_ClearColour = 0;
};
