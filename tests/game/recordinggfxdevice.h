// A graphics device that does nothing but remember the calls a test cares
// about (pauses and the dialog-box mode) and answer a chosen window, for
// game code that is tested without a real device.
#pragma once

#include <string>
#include <vector>

#include "gfx/include/zetgfxdevice.h"

// Implements every interface method with a fixed empty answer (zero, false, null or nothing), with
// three exceptions. GetHWND answers the window field, and Pause and SetDialogBoxMode append their
// call, arguments spelled out, to calls. Tests compare calls with expected string lists, so the
// text built here must match those strings character for character.
class CRecordingGFXDevice : public IZetGFXDevice
{
public:
    // Set by a test to the window the code under test should act on; it stays null otherwise.
    HWND window = nullptr;
    // Holds the recorded calls in the order made; tests clear it between phases.
    std::vector<std::string> calls;

    // The device and every manager getter below return null.
    IDirect3DDevice9* GetDevice() override { return nullptr; }
    HRESULT CreateMainWindow(const WCHAR*, HINSTANCE, HICON, HMENU, int, int) override { return 0; }
    void Shutdown() override {}
    HRESULT SetWindow(HWND, HWND, HWND, bool) override { return 0; }
    LRESULT StaticWndProc(HWND, UINT, WPARAM, LPARAM) override { return 0; }
    HRESULT MainLoop(HACCEL) override { return 0; }
    int GetExitCode() override { return 0; }
    HWND GetHWND() override { return window; }
    const RECT* GetWindowClientRect() override { return nullptr; }
    // Records Pause(true, false) as the text "Pause(true, false)". The paused state itself is not
    // kept.
    void Pause(bool pauseTime, bool pauseRendering) override
    {
        calls.push_back(std::string("Pause(") + (pauseTime ? "true" : "false") + ", " +
                        (pauseRendering ? "true" : "false") + ")");
    }
    // These report false even after Pause(true, true).
    bool IsRenderingPaused() override { return false; }
    bool IsTimePaused() override { return false; }
    int CreateDevice(bool, int, int, int) override { return 0; }
    int CreateManagers(IZetGENDevice*) override { return 0; }
    int Render2D() override { return 0; }
    int OnResetDevice(int, int) override { return 0; }
    int OnLostDevice() override { return 0; }
    int ReleaseResources() override { return 0; }
    int ReservedOperation() override { return 0; }
    HRESULT BeginRendering(bool, bool, bool) override { return 0; }
    HRESULT EndRendering() override { return 0; }
    HRESULT CreateFont(int, int, int, bool, const WCHAR*, int*) override { return 0; }
    int QueueTextWide(int, int, int, int, float, float, float, float, const WCHAR*, ...) override
    {
        return 0;
    }
    int QueueText(int, int, int, int, float, float, float, float, const char*, ...) override { return 0; }
    int GetQueuedTextCount() override { return 0; }
    void SetCallbackDeviceCreated(ZetCallbackDeviceCreated) override {}
    void SetCallbackFrameRender(ZetCallbackFrameRender) override {}
    void SetCallbackFrameMove(ZetCallbackFrameMove) override {}
    void SetCallbackMsgProc(ZetCallbackMsgProc) override {}
    void SetCallbackKeyboard(ZetCallbackKeyboard) override {}
    void SetCallbackMouse(ZetCallbackMouse, bool) override {}
    void SetCallbackDeviceReset(ZetCallbackDeviceReset) override {}
    void SetCallbackDeviceLost(ZetCallbackDeviceLost) override {}
    void SetCallbackDeviceDestroyed(ZetCallbackDeviceDestroyed) override {}
    float GetFPS() override { return 0.0f; }
    void SetShowSettingsDialog(bool) override {}
    bool GetShowSettingsDialog() override { return false; }
    // Always reports S_OK, so the caller goes on after switching the mode.
    HRESULT SetDialogBoxMode(bool enable) override
    {
        calls.push_back(std::string("SetDialogBoxMode(") + (enable ? "true" : "false") + ")");
        return S_OK;
    }
    void SetFillMode(int) override {}
    int Screenshot(int, const RECT*, const char*) override { return 0; }
    D3DCOLOR SetClearColor(const float*) override { return 0; }
    IZetGUIManager* GetGUIManager() override { return nullptr; }
    IZetTextureManager* GetTextureManager() override { return nullptr; }
    IZetSpriteManager* GetSpriteManager() override { return nullptr; }
    IZetTerrainManager* GetTerrainManager() override { return nullptr; }
    IZetTerrainEditor* GetTerrainEditor() override { return nullptr; }
    IZetParticleSystem* GetParticleSystemManager() override { return nullptr; }
    IZetCamController* GetCamera() override { return nullptr; }
    IZetHeightfield* GetHeightfield() override { return nullptr; }
    IZetAnimationManager2D* GetAnimation2DManager() override { return nullptr; }
};
