// The framework: window, Direct3D device creation and reset, main loop, timer,
// default hot keys, pause counting and trace, over the win32 and d3d9
// stand-ins.
//
// The framework is linked into the graphics library as a static library, so
// its state exists once per process. It runs on the thread that calls
// DXUTMainLoop; callbacks are called synchronously from that thread.
//
// Ownership: the framework owns the window it creates (DXUTCreateWindow), the
// Direct3D object and the device; DXUTGetD3DObject and DXUTGetD3DDevice hand
// out plain pointers without a reference. DXUTShutdown releases them. Windows
// given through DXUTSetWindow stay the host's.
//
// Callbacks have this engine's signatures: device-created and device-reset
// receive the back buffer's width and height, the frame callbacks the time
// and the elapsed time only.
#pragma once

#include "d3d9/d3d9.h"
#include "dxut/switches.h"
#include "win32/handles.h"
#include "win32/messages.h"
#include "win32/types.h"
#include "win32/window.h"

// Host callbacks.
using LPDXUTCALLBACKDEVICECREATED = HRESULT (*)(int backBufferWidth, int backBufferHeight);
using LPDXUTCALLBACKDEVICERESET = HRESULT (*)(int backBufferWidth, int backBufferHeight);
using LPDXUTCALLBACKDEVICELOST = void (*)();
using LPDXUTCALLBACKDEVICEDESTROYED = void (*)();
using LPDXUTCALLBACKFRAMEMOVE = void (*)(double time, float elapsedTime);
using LPDXUTCALLBACKFRAMERENDER = void (*)(double time, float elapsedTime);
using LPDXUTCALLBACKKEYBOARD = void (*)(UINT nChar, bool keyDown, bool altDown);
using LPDXUTCALLBACKMOUSE = void (*)(bool leftButtonDown, bool rightButtonDown, bool middleButtonDown,
                                     bool sideButton1Down, bool sideButton2Down, int mouseWheelDelta,
                                     int xPos, int yPos);
using LPDXUTCALLBACKMSGPROC = LRESULT (*)(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam,
                                          bool* pbNoFurtherProcessing);

// What a device is created or reset with.
struct DXUTDeviceSettings
{
    UINT AdapterOrdinal;
    D3DDEVTYPE DeviceType;
    D3DFORMAT AdapterFormat;
    DWORD BehaviorFlags;
    D3DPRESENT_PARAMETERS pp;
};

// Device selection callbacks given to DXUTCreateDevice. A device is used only
// when the first says yes; the second may change the settings and answers
// false to give up creating the device.
using LPDXUTCALLBACKISDEVICEACCEPTABLE = bool (*)(D3DCAPS9* pCaps, D3DFORMAT adapterFormat,
                                                  D3DFORMAT backBufferFormat, bool windowed);
using LPDXUTCALLBACKMODIFYDEVICESETTINGS = bool (*)(DXUTDeviceSettings* pDeviceSettings,
                                                    const D3DCAPS9* pCaps);

// Called once after frame N when -screenshotafterframe:N is given; the
// graphics device registers its own screenshot path here.
using LPDXUTCALLBACKSCREENSHOT = void (*)();

// Errors the framework reports (values of the usual framework).
constexpr HRESULT DXUTERR_NODIRECT3D = static_cast<HRESULT>(0x80040901u);
constexpr HRESULT DXUTERR_NOCOMPATIBLEDEVICES = static_cast<HRESULT>(0x80040902u);
constexpr HRESULT DXUTERR_MEDIANOTFOUND = static_cast<HRESULT>(0x80040903u);
constexpr HRESULT DXUTERR_NONZEROREFCOUNT = static_cast<HRESULT>(0x80040904u);
constexpr HRESULT DXUTERR_CREATINGDEVICE = static_cast<HRESULT>(0x80040905u);
constexpr HRESULT DXUTERR_RESETTINGDEVICE = static_cast<HRESULT>(0x80040906u);
constexpr HRESULT DXUTERR_CREATINGDEVICEOBJECTS = static_cast<HRESULT>(0x80040907u);
constexpr HRESULT DXUTERR_RESETTINGDEVICEOBJECTS = static_cast<HRESULT>(0x80040908u);

// Start-up. DXUTInit reads the framework's switches from the process command
// line (see dxut/switches.h). --help prints them and answers S_FALSE; from
// then on DXUTCreateWindow and DXUTCreateDevice answer S_FALSE and make
// nothing, and DXUTMainLoop returns at once with exit code 0, so the program
// returns from main as after any run. The framework never ends the process
// itself: the program's own objects must be destroyed before the libraries'.
HRESULT DXUTInit(bool parseCommandLine = true, bool handleDefaultHotkeys = true,
                 bool showMsgBoxOnError = true);
// The same with the arguments given (after the program name); for programs
// and tests that hold their own argument list.
HRESULT DXUTInitWithArgs(const std::vector<std::string>& args, bool handleDefaultHotkeys = true,
                         bool showMsgBoxOnError = true);
HRESULT DXUTCreateWindow(const WCHAR* windowTitle = L"Direct3D Window", HINSTANCE hInstance = nullptr,
                         HICON hIcon = nullptr, HMENU hMenu = nullptr, int x = CW_USEDEFAULT,
                         int y = CW_USEDEFAULT);
// Uses windows the host made. With handleMessages the framework's window
// procedure is installed on the focus window; otherwise the host forwards
// messages to DXUTStaticWndProc itself.
HRESULT DXUTSetWindow(HWND hWndFocus, HWND hWndDeviceFullScreen, HWND hWndDeviceWindowed,
                      bool handleMessages = true);
LRESULT DXUTStaticWndProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam);
// A width or height of 0 takes the window's client size (windowed) or the
// desktop's (full screen); -width, -height and -windowed override the
// arguments. The device-created and device-reset callbacks run inside.
HRESULT DXUTCreateDevice(UINT adapterOrdinal = D3DADAPTER_DEFAULT, bool windowed = true,
                         int suggestedWidth = 0, int suggestedHeight = 0,
                         LPDXUTCALLBACKISDEVICEACCEPTABLE isDeviceAcceptable = nullptr,
                         LPDXUTCALLBACKMODIFYDEVICESETTINGS modifyDeviceSettings = nullptr);
HRESULT DXUTMainLoop(HACCEL hAccel = nullptr);
// Destroys the 3D environment (lost and destroyed callbacks), releases the
// Direct3D object and closes the framework's window. Safe to call again and
// from inside callbacks, including the message callback's WM_DESTROY.
void DXUTShutdown(int exitCode = 0);
int DXUTGetExitCode();

// Callback registration.
void DXUTSetCallbackDeviceCreated(LPDXUTCALLBACKDEVICECREATED callback);
void DXUTSetCallbackDeviceReset(LPDXUTCALLBACKDEVICERESET callback);
void DXUTSetCallbackDeviceLost(LPDXUTCALLBACKDEVICELOST callback);
void DXUTSetCallbackDeviceDestroyed(LPDXUTCALLBACKDEVICEDESTROYED callback);
void DXUTSetCallbackFrameMove(LPDXUTCALLBACKFRAMEMOVE callback);
void DXUTSetCallbackFrameRender(LPDXUTCALLBACKFRAMERENDER callback);
void DXUTSetCallbackKeyboard(LPDXUTCALLBACKKEYBOARD callback);
void DXUTSetCallbackMouse(LPDXUTCALLBACKMOUSE callback, bool includeMouseMove = false);
void DXUTSetCallbackMsgProc(LPDXUTCALLBACKMSGPROC callback);
void DXUTSetScreenshotHook(LPDXUTCALLBACKSCREENSHOT hook);

// State.
IDirect3D9* DXUTGetD3DObject();
IDirect3DDevice9* DXUTGetD3DDevice();
HWND DXUTGetHWND();
HWND DXUTGetHWNDFocus();
const RECT& DXUTGetWindowClientRect();
const D3DSURFACE_DESC* DXUTGetBackBufferSurfaceDesc();
const D3DCAPS9* DXUTGetDeviceCaps();
DXUTDeviceSettings DXUTGetDeviceSettings();
bool DXUTIsWindowed();
bool DXUTIsActive();
bool DXUTIsHeadless();
const DXUTSwitches& DXUTGetSwitches();

// Counted pause: true adds one, false removes one (never below zero); time or
// rendering stands still while its count is above zero.
void DXUTPause(bool pauseTime, bool pauseRendering);
bool DXUTIsRenderingPaused();
bool DXUTIsTimePaused();

// Applied while the device is full screen: show the cursor, keep it inside the window.
void DXUTSetCursorSettings(bool showCursorWhenFullScreen, bool clipCursorWhenFullScreen);

// Timing, from the framework's timer (standing still while time is paused).
double DXUTGetTime();
float DXUTGetElapsedTime();
float DXUTGetFPS();
// Frames presented (or passed while rendering is paused) since the device was created.
int DXUTGetFrameCount();

// The device settings dialog "Zet-Engine Options" (window size, windowed or
// full screen, vertical sync; OK resets the device with them). While it is
// shown, frames clear to 0x00003F3F and draw only the dialog, no frame
// callback runs, and the dialog alone receives the window messages.
void DXUTSetShowSettingsDialog(bool show);
bool DXUTGetShowSettingsDialog();

// Switches between windowed and full-screen mode; lost and reset callbacks run.
HRESULT DXUTToggleFullScreen();

// Trace: writes "file(line): message hr=..." to the debug output and, when
// asked and the framework's show-message-box-on-error setting is on (and
// -noerrormsgboxes is not given), shows it in a message box. Returns hr.
HRESULT DXUTTrace(const char* file, DWORD line, HRESULT hr, const WCHAR* message, bool popMsgBox);
HRESULT DXUTTrace(const char* file, DWORD line, HRESULT hr, const char* message, bool popMsgBox);
void DXUTOutputDebugString(const char* format, ...) __attribute__((format(printf, 1, 2)));

#define DXUT_ERR(str, hr) DXUTTrace(__FILE__, static_cast<DWORD>(__LINE__), hr, str, false)
#define DXUT_ERR_MSGBOX(str, hr) DXUTTrace(__FILE__, static_cast<DWORD>(__LINE__), hr, str, true)
#define DXUTTRACE DXUTOutputDebugString
