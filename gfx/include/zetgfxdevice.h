// The graphics device: window and Direct3D device through the framework, the
// frame, queued text, fonts, screenshots and the library's managers, loaded at
// run time from the library Zet_DX through CreateGFXDevice/ReleaseGFXDevice.
//
// Ownership: the library owns the device and everything it hands out. The
// device owns the GUI, terrain, particle, height-field and 2D-animation
// managers (made by CreateManagers, deleted by ReleaseResources); the texture
// manager, sprite manager, terrain editor and camera are the library's
// process-wide objects the device only refers to. Callers keep plain pointers
// and integer ids and never free engine objects.
//
// The slot order of the operations is binding: callers in other deliverables
// call them through the virtual table. Status results are 0 on success; the
// library's own codes are 2 (general failure), 8 (index out of range), 9 (text
// queue full), 12 (shader table full), 13 (file cannot be opened) and 15
// (shaders unsupported).
#pragma once

#include "d3d9/d3d9.h"
#include "win32/handles.h"
#include "win32/messages.h"
#include "win32/types.h"
#include "win32/window.h"

class IZetGENDevice;
class IZetGUIManager;
class IZetTextureManager;
class IZetSpriteManager;
class IZetTerrainManager;
class IZetTerrainEditor;
class IZetParticleSystem;
class IZetCamController;
class IZetHeightfield;
class IZetAnimationManager2D;

// Host callbacks, with the arguments this engine's framework passes (the same
// signatures as the framework's own callback types).
using ZetCallbackDeviceCreated = HRESULT (*)(int backBufferWidth, int backBufferHeight);
using ZetCallbackDeviceReset = HRESULT (*)(int backBufferWidth, int backBufferHeight);
using ZetCallbackDeviceLost = void (*)();
using ZetCallbackDeviceDestroyed = void (*)();
using ZetCallbackFrameMove = void (*)(double time, float elapsedTime);
using ZetCallbackFrameRender = void (*)(double time, float elapsedTime);
using ZetCallbackKeyboard = void (*)(UINT nChar, bool keyDown, bool altDown);
using ZetCallbackMouse = void (*)(bool leftButtonDown, bool rightButtonDown, bool middleButtonDown,
                                  bool sideButton1Down, bool sideButton2Down, int mouseWheelDelta, int xPos,
                                  int yPos);
using ZetCallbackMsgProc = LRESULT (*)(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam,
                                       bool* pbNoFurtherProcessing);

// Status codes of the library (0 is success).
constexpr int ZET_OK = 0;
constexpr int ZET_FAILED = 2;
constexpr int ZET_INDEX_OUT_OF_RANGE = 8;
constexpr int ZET_TEXT_QUEUE_FULL = 9;
constexpr int ZET_SHADER_TABLE_FULL = 12;
constexpr int ZET_FILE_NOT_OPENED = 13;
constexpr int ZET_SHADERS_UNSUPPORTED = 15;

// Screenshot file formats.
constexpr int ZET_SCREENSHOT_BMP = 0;
constexpr int ZET_SCREENSHOT_JPG = 1;
constexpr int ZET_SCREENSHOT_PNG = 2;

class IZetGFXDevice
{
public:
    // Slot 0. Writes "GFXDevice destroyed" to the engine text log.
    virtual ~IZetGFXDevice() {}

    virtual IDirect3DDevice9* GetDevice() = 0;
    virtual HRESULT CreateMainWindow(const WCHAR* title, HINSTANCE hInstance, HICON hIcon, HMENU hMenu, int x,
                                     int y) = 0;
    // ReleaseResources, then closes the window and destroys the 3D environment.
    virtual void Shutdown() = 0;
    virtual HRESULT SetWindow(HWND hWndFocus, HWND hWndDeviceFullScreen, HWND hWndDeviceWindowed,
                              bool handleMessages) = 0;
    virtual LRESULT StaticWndProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam) = 0;
    // Runs the message and render loop until the window is destroyed.
    virtual HRESULT MainLoop(HACCEL hAccel) = 0;
    virtual int GetExitCode() = 0;
    virtual HWND GetHWND() = 0;
    virtual const RECT* GetWindowClientRect() = 0;
    // Counted: every true needs a false before time or rendering runs again.
    virtual void Pause(bool pauseTime, bool pauseRendering) = 0;
    virtual bool IsRenderingPaused() = 0;
    virtual bool IsTimePaused() = 0;

    // Framework start-up and device creation; the host's device-created and
    // device-reset callbacks run inside. 0, or 2 when the framework fails.
    virtual int CreateDevice(bool windowed, int width, int height, int unused) = 0;
    // Called by the host's device-created callback; always 0.
    virtual int CreateManagers(IZetGENDevice* pGenDevice) = 0;
    // Draws the text queued during the previous frame and flushes the sprite
    // batch; answers the result of the last text draw.
    virtual int Render2D() = 0;
    // Screen projection: pixel (0, 0) top-left, (width, height) bottom-right.
    virtual int OnResetDevice(int width, int height) = 0;
    virtual int OnLostDevice() = 0;
    // Frees fonts, text entries, shaders and owned managers; a second call is harmless.
    virtual int ReleaseResources() = 0;
    virtual int ReservedOperation() = 0;
    // Clears with the clear colour (depth 1, stencil 0), then begins the scene.
    virtual HRESULT BeginRendering(bool clearTarget, bool clearDepth, bool clearStencil) = 0;
    virtual HRESULT EndRendering() = 0;

    // Fonts and queued text. Text queued in one frame is drawn by the next
    // frame's Render2D. Queueing answers 9 when 2000 lines of the kind are
    // already queued this frame; a line is cut to 511 characters.
    virtual HRESULT CreateFont(int height, int width, int weight, bool italic, const WCHAR* faceName,
                               int* pFontIndex) = 0;
    virtual int QueueTextWide(int font, int x, int y, int depth, float red, float green, float blue,
                              float alpha, const WCHAR* format, ...) = 0;
    virtual int QueueText(int font, int x, int y, int depth, float red, float green, float blue, float alpha,
                          const char* format, ...) __attribute__((format(printf, 10, 11))) = 0;
    // Number of 8-bit lines queued this frame.
    virtual int GetQueuedTextCount() = 0;

    virtual void SetCallbackDeviceCreated(ZetCallbackDeviceCreated callback) = 0;
    virtual void SetCallbackFrameRender(ZetCallbackFrameRender callback) = 0;
    virtual void SetCallbackFrameMove(ZetCallbackFrameMove callback) = 0;
    virtual void SetCallbackMsgProc(ZetCallbackMsgProc callback) = 0;
    virtual void SetCallbackKeyboard(ZetCallbackKeyboard callback) = 0;
    virtual void SetCallbackMouse(ZetCallbackMouse callback, bool includeMouseMove) = 0;
    virtual void SetCallbackDeviceReset(ZetCallbackDeviceReset callback) = 0;
    virtual void SetCallbackDeviceLost(ZetCallbackDeviceLost callback) = 0;
    virtual void SetCallbackDeviceDestroyed(ZetCallbackDeviceDestroyed callback) = 0;

    virtual float GetFPS() = 0;
    virtual void SetShowSettingsDialog(bool show) = 0;
    virtual bool GetShowSettingsDialog() = 0;
    // Lets message boxes show over the device.
    virtual HRESULT SetDialogBoxMode(bool enable) = 0;
    // 0 wireframe, 1 solid, 2 points; other values do nothing.
    virtual void SetFillMode(int mode) = 0;
    // Writes the back buffer to "<base>NNNN.<ext>" (base "Screenshots/Screenshot"
    // when null); format ZET_SCREENSHOT_*. 0, or 2 on failure.
    virtual int Screenshot(int format, const RECT* pSourceRect, const char* baseName) = 0;
    // rgba: four floats; answers and stores the packed ARGB clear colour.
    virtual D3DCOLOR SetClearColor(const float* rgba) = 0;

    // Managers; null for those the library does not have yet.
    virtual IZetGUIManager* GetGUIManager() = 0;
    virtual IZetTextureManager* GetTextureManager() = 0;
    virtual IZetSpriteManager* GetSpriteManager() = 0;
    virtual IZetTerrainManager* GetTerrainManager() = 0;
    virtual IZetTerrainEditor* GetTerrainEditor() = 0;
    virtual IZetParticleSystem* GetParticleSystemManager() = 0;
    virtual IZetCamController* GetCamera() = 0;
    virtual IZetHeightfield* GetHeightfield() = 0;
    virtual IZetAnimationManager2D* GetAnimation2DManager() = 0;
};

// The library's exports (C linkage). CreateGFXDevice fills an empty slot with
// the device and opens the event log; ReleaseGFXDevice empties the slot and
// closes the log. Both answer 2 for a filled (create) or empty (release) slot.
extern "C"
{
    using PFN_CreateGFXDevice = HRESULT (*)(HINSTANCE hDLL, IZetGFXDevice** ppDevice);
    using PFN_ReleaseGFXDevice = HRESULT (*)(IZetGFXDevice** ppDevice);
}
