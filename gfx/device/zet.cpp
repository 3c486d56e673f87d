/*
 * Implements the graphics device as a process-wide singleton around the framework. It forwards
 * window, loop and callback calls, builds its managers once the Direct3D device exists, and tears
 * them down in ReleaseResources. A frame runs BeginRendering, the host's drawing, Render2D, then
 * EndRendering; Render2D draws and empties the text queue, flushes sprites and copies the camera's
 * view. Device reset and loss are passed in turn to fonts, sprites, particles, dialogs and
 * terrain. A file-scope pointer links the framework's screenshot hook to the device.
 */
#include "gfx/device/zet.h"

#include <cstdio>
#include <filesystem>

#include "dxut/dxut.h"
#include "dxut/dxutgui.h"
#include "gfx/anim2d/animation2d.h"
#include "gfx/core/colour.h"
#include "gfx/core/frustum.h"
#include "gfx/core/logfile.h"
#include "gfx/device/deviceselection.h"
#include "gfx/device/editorhost.h"
#include "gfx/device/dialoghost.h"
#include "gfx/device/terrainhost.h"
#include "gfx/gui/guimanager.h"
#include "gfx/particles/particlesystemmanager.h"
#include "gfx/services/camfree.h"
#include "gfx/services/spritemanager.h"
#include "gfx/services/texturemanager.h"
#include "gfx/terrain/editor/terraineditor.h"
#include "gfx/terrain/heightfield.h"
#include "gfx/terrain/terrain.h"
#include "win32/codepage.h"

// Each setter hands its callback to the framework unconverted, so every callback type must be the
// framework's own.
static_assert(std::is_same_v<ZetCallbackDeviceCreated, LPDXUTCALLBACKDEVICECREATED>);
static_assert(std::is_same_v<ZetCallbackDeviceReset, LPDXUTCALLBACKDEVICERESET>);
static_assert(std::is_same_v<ZetCallbackDeviceLost, LPDXUTCALLBACKDEVICELOST>);
static_assert(std::is_same_v<ZetCallbackDeviceDestroyed, LPDXUTCALLBACKDEVICEDESTROYED>);
static_assert(std::is_same_v<ZetCallbackFrameMove, LPDXUTCALLBACKFRAMEMOVE>);
static_assert(std::is_same_v<ZetCallbackFrameRender, LPDXUTCALLBACKFRAMERENDER>);
static_assert(std::is_same_v<ZetCallbackKeyboard, LPDXUTCALLBACKKEYBOARD>);
static_assert(std::is_same_v<ZetCallbackMouse, LPDXUTCALLBACKMOUSE>);
static_assert(std::is_same_v<ZetCallbackMsgProc, LPDXUTCALLBACKMSGPROC>);

namespace
{
// The device whose screenshot path serves the framework's
// -screenshotafterframe switch: the last one that created a device.
CZet* g_pScreenshotDevice = nullptr;

// Writes a PNG through the normal screenshot path and says where it went, so
// a headless run leaves a picture a person or a test can find.
void ScreenshotAfterFrame()
{
    // With no registered device there is nothing to shoot; a failed shot only reports on standard
    // error.
    if (g_pScreenshotDevice == nullptr)
        return;
    if (g_pScreenshotDevice->Screenshot(ZET_SCREENSHOT_PNG, nullptr, nullptr) != ZET_OK)
    {
        std::fprintf(stderr, "Screenshot failed\n");
        return;
    }
    std::error_code error;
    const std::string name = win32::Utf8FromWide(g_pScreenshotDevice->GetLastScreenshotFileName());
    // Prints the absolute, normalised path when one can be made, and otherwise the name as stored.
    // The flush makes the line appear at once even when standard output is piped and fully
    // buffered.
    const std::filesystem::path path = std::filesystem::absolute(name, error);
    std::printf("Screenshot written: %s\n", error ? name.c_str() : path.lexically_normal().c_str());
    std::fflush(stdout);
}
} // namespace

CZet& CZet::Instance()
{
    // Built on the first call only; later calls return the same object.
    static CZet device;
    return device;
}

CZet::CZet()
{
    GetLogFile().Write(L"GFXDevice created\n");
    // Both managers are library-wide objects that are taken, not made. The sprite manager is tied
    // to this pool once, here; CreateManagers does not repeat it.
    m_pTextureManager = GetTexturePoolInstance();
    m_pSpriteManager = GetSpriteManagerInstance();
    m_pSpriteManager->SetTexturePool(m_pTextureManager);
    m_dialogHost = std::make_unique<CZetDialogHost>(*this);
    m_pTerrainEditor = &GetTerrainEditorInstance();
    m_editorHost = std::make_unique<CZetEditorHost>(*this);
    // The editor stays attached with this device and its host for the device's whole life; the
    // destructor detaches it.
    m_pTerrainEditor->Attach(this, m_editorHost.get());
    // Identity until OnResetDevice builds the screen projection and Render2D copies the camera's
    // view.
    D3DXMatrixIdentity(&m_Projection);
    D3DXMatrixIdentity(&m_View);
    const float black[4] = {0.0f, 0.0f, 0.0f, 255.0f};
    SetClearColor(black);
}

CZet::~CZet()
{
    // Clears the hook's pointer so that a later hook call finds no device rather than a destroyed
    // one.
    if (g_pScreenshotDevice == this)
        g_pScreenshotDevice = nullptr;
    m_pTerrainEditor->Detach(this);
    GetLogFile().Write(L"GFXDevice destroyed\n");
}

IDirect3DDevice9* CZet::GetDevice()
{
    return DXUTGetD3DDevice();
}

HRESULT CZet::CreateMainWindow(const WCHAR* title, HINSTANCE hInstance, HICON hIcon, HMENU hMenu, int x,
                               int y)
{
    return DXUTCreateWindow(title, hInstance, hIcon, hMenu, x, y);
}

void CZet::Shutdown()
{
    ReleaseResources();
    DXUTShutdown();
}

HRESULT CZet::SetWindow(HWND hWndFocus, HWND hWndDeviceFullScreen, HWND hWndDeviceWindowed,
                        bool handleMessages)
{
    return DXUTSetWindow(hWndFocus, hWndDeviceFullScreen, hWndDeviceWindowed, handleMessages);
}

LRESULT CZet::StaticWndProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam)
{
    return DXUTStaticWndProc(hWnd, uMsg, wParam, lParam);
}

HRESULT CZet::MainLoop(HACCEL hAccel)
{
    return DXUTMainLoop(hAccel);
}

int CZet::GetExitCode()
{
    return DXUTGetExitCode();
}

HWND CZet::GetHWND()
{
    return DXUTGetHWND();
}

const RECT* CZet::GetWindowClientRect()
{
    return &DXUTGetWindowClientRect();
}

void CZet::Pause(bool pauseTime, bool pauseRendering)
{
    DXUTPause(pauseTime, pauseRendering);
}

bool CZet::IsRenderingPaused()
{
    return DXUTIsRenderingPaused();
}

bool CZet::IsTimePaused()
{
    return DXUTIsTimePaused();
}

// The last parameter is ignored. This device becomes the screenshot hook's target before creation
// is tried, and stays so even if creation fails.
int CZet::CreateDevice(bool windowed, int width, int height, int)
{
    if (FAILED(DXUTInit(true, true, true)))
        return ZET_FAILED;
    g_pScreenshotDevice = this;
    DXUTSetScreenshotHook(&ScreenshotAfterFrame);
    if (FAILED(DXUTCreateDevice(D3DADAPTER_DEFAULT, windowed, width, height, &ZetIsDeviceAcceptable,
                                &ZetModifyDeviceSettings)))
        return ZET_FAILED;
    // Both cursor settings take the windowed flag, so a device created full screen passes false
    // for both.
    DXUTSetCursorSettings(windowed, windowed);
    return ZET_OK;
}

int CZet::CreateManagers(IZetGENDevice* pGenDevice)
{
    // Must follow CreateDevice, because every manager below takes its Direct3D device from
    // GetDevice.
    m_pCamera = GetFreeCamera();
    m_pGenDevice = pGenDevice;
    // The GUI is rebuilt on each call; assigning destroys any previous one.
    m_pGUIManager = std::make_unique<CZetGUI>(DXUTGetGlobalDialogResourceManager(), &GetLogFile());

    // The managers draw on the device created just now; the device hands it
    // to them here, on every creation, and takes it back in ReleaseResources.
    m_pTextureManager->SetDevice(GetDevice());
    m_pCamera->SetDevice(GetDevice());
    m_pSpriteManager->Init(GetDevice(), &m_Projection, &m_View);
    m_pSpriteManager->SetCamera(m_pCamera);
    DXUTGetGlobalDialogResourceManager()->OnCreateDevice(GetDevice());

    // A device made again keeps the emitters and animations; they only
    // learn the new device.
    if (m_pParticleSystem == nullptr)
        m_pParticleSystem = std::make_unique<CParticleSystemManager>();
    m_pParticleSystem->SetDevice(GetDevice());
    m_pParticleSystem->SetLog(&GetLogFile());
    if (m_pAnimation2D == nullptr)
        m_pAnimation2D = std::make_unique<CAnimation2D>();
    m_pAnimation2D->SetSpriteManager(m_pSpriteManager);
    // Unlike the particle system and the animations, the height field and terrain are made anew on
    // each call, which drops any previous ones.
    m_heightfield = std::make_unique<CHeightfield>(pGenDevice, m_pTextureManager);
    m_pHeightfield = m_heightfield.get();
    m_terrain = std::make_unique<CZetTerrain>(&GetLogFile(), pGenDevice);
    m_pTerrainManager = m_terrain.get();

    m_Text.Allocate();

    // The shader table is prepared for the current device first. The base pair is created only
    // where the table reports support, and a failure is logged without failing the call.
    PrepareShaderStuff();
    if (m_Shaders.IsSupported())
    {
        if (CreateVShader("Shader/Base3T.vsh", 0, true, false, m_Shaders.GetBaseVShaderIndex()) != ZET_OK)
            GetLogFile().Write(L"CreateVShader() 3T failed\n");
        if (CreatePShader("Shader/Base3T.psh", 0, true, false, m_Shaders.GetBasePShaderIndex()) != ZET_OK)
            GetLogFile().Write(L"CreatePShader() 3T failed\n");
    }
    // The terrain host comes last, after the terrain, pools and shaders it lends, and is attached
    // to the terrain before returning.
    m_terrainHost = std::make_unique<CZetTerrainHost>(*this, m_pTextureManager, m_pSpriteManager);
    m_terrain->AttachDisplay(m_terrainHost.get());
    return ZET_OK;
}

int CZet::Render2D()
{
    // Text is drawn with no texture on stage 0 and a position, colour and one-texture vertex
    // format. Without a device nothing is drawn, but the queue is still emptied and the result is
    // 0.
    IDirect3DDevice9* device = GetDevice();
    if (device != nullptr)
    {
        device->SetTexture(0, nullptr);
        device->SetFVF(D3DFVF_XYZ | D3DFVF_DIFFUSE | D3DFVF_TEX1);
    }
    int result = 0;
    if (device != nullptr)
        result = m_Text.Draw(m_Fonts);
    m_Text.Clear();

    // The camera's view is copied only after the sprites flush. GetViewMatrix and GetFrustum
    // therefore see this frame's camera from here until the next Render2D.
    m_pSpriteManager->Flush();
    if (m_pCamera != nullptr)
        m_View = *m_pCamera->GetViewMatrix();
    return result;
}

int CZet::OnResetDevice(int width, int height)
{
    // Screen projection in pixels: x runs 0 to width and y runs from height at the bottom to 0 at
    // the top, so y grows downward. For 800 by 600, pixel (0,0) is the top-left corner. Depth
    // spans the near and far planes, 0 to 5000 by default.
    D3DXMatrixOrthoOffCenterLH(&m_Projection, 0.0f, static_cast<float>(width), static_cast<float>(height),
                               0.0f, static_cast<float>(m_nNearPlane), static_cast<float>(m_nFarPlane));
    if (IDirect3DDevice9* device = GetDevice(); device != nullptr)
    {
        device->SetTransform(D3DTS_PROJECTION, &m_Projection);
        // A reset sets every transform back to identity. The camera's view
        // is set only when a program moves it, and the terrain and the world
        // sprites draw with the device's: without it again a resize, the
        // settings dialog or a full-screen switch would show the scene from
        // the origin for good.
        if (m_pCamera != nullptr)
            device->SetTransform(D3DTS_VIEW, m_pCamera->GetViewMatrix());
        // A reset also returns render states to their defaults, so lighting off and
        // counter-clockwise culling are set again.
        device->SetRenderState(D3DRS_LIGHTING, FALSE);
        device->SetRenderState(D3DRS_CULLMODE, D3DCULL_CCW);
    }
    m_Fonts.OnResetDevice();
    m_Text.ClearWideQueue();
    m_pSpriteManager->OnResetDevice();
    // Emitters' vertex buffers and the particle state blocks live in the
    // default pool: dropped when the device was lost, made again here.
    if (m_pParticleSystem != nullptr)
        m_pParticleSystem->OnResetDevice();
    DXUTGetGlobalDialogResourceManager()->OnResetDevice();
    // The terrain exists only between CreateManagers and ReleaseResources; the editor is always
    // told the new size.
    if (m_terrain)
        m_terrain->OnDeviceReset();
    m_pTerrainEditor->OnResize(width, height);
    return ZET_OK;
}

int CZet::OnLostDevice()
{
    // Drops only what the reset rebuilds; the terrain and the editor play no part in losing the
    // device.
    m_Fonts.OnLostDevice();
    m_pSpriteManager->OnLostDevice();
    if (m_pParticleSystem != nullptr)
        m_pParticleSystem->OnLostDevice();
    // The dialogs' fonts and sprite, the settings dialog's among them.
    DXUTGetGlobalDialogResourceManager()->OnLostDevice();
    return ZET_OK;
}

int CZet::ReleaseResources()
{
    // Teardown order: text and fonts; the editor's panel before the GUI and the dialog resource
    // manager; the terrain before its host; sprites before the texture pool they draw from. Then
    // the pool and the camera lose their device.
    m_Text.Free();
    m_Fonts.Release();
    m_Text.Clear();
    // The panel's dialog and textures go with the managers below.
    m_pTerrainEditor->ReleasePanel();
    m_pGUIManager.reset();
    DXUTGetGlobalDialogResourceManager()->OnDestroyDevice();
    // Each interface pointer is cleared next to its object, so the getters return null after
    // teardown.
    m_pTerrainManager = nullptr;
    m_terrain.reset();
    m_terrainHost.reset();
    m_pSpriteManager->Shutdown();
    m_pTextureManager->ReleaseAllTextures();
    m_pTextureManager->SetDevice(nullptr);
    if (m_pCamera != nullptr)
        m_pCamera->SetDevice(nullptr);
    m_Shaders.Release();
    // Particles, animations and the height field are destroyed, so the next CreateManagers makes
    // them anew.
    m_pParticleSystem.reset();
    m_pAnimation2D.reset();
    m_pHeightfield = nullptr;
    m_heightfield.reset();
    return ZET_OK;
}

int CZet::ReservedOperation()
{
    return ZET_OK;
}

HRESULT CZet::BeginRendering(bool clearTarget, bool clearDepth, bool clearStencil)
{
    IDirect3DDevice9* device = GetDevice();
    if (device == nullptr)
        return D3DERR_INVALIDCALL;
    // Only the requested buffers are cleared, to the stored clear colour, depth 1 and stencil 0.
    // With none requested, Clear is skipped but the scene still begins.
    DWORD flags = 0;
    if (clearTarget)
        flags |= D3DCLEAR_TARGET;
    if (clearDepth)
        flags |= D3DCLEAR_ZBUFFER;
    if (clearStencil)
        flags |= D3DCLEAR_STENCIL;
    if (flags != 0)
        device->Clear(0, nullptr, flags, m_ClearColour, 1.0f, 0);
    return device->BeginScene();
}

HRESULT CZet::EndRendering()
{
    IDirect3DDevice9* device = GetDevice();
    return device != nullptr ? device->EndScene() : D3DERR_INVALIDCALL;
}

HRESULT CZet::CreateFont(int height, int width, int weight, bool italic, const WCHAR* faceName,
                         int* pFontIndex)
{
    return m_Fonts.Create(GetDevice(), height, width, weight, italic, faceName, pFontIndex);
}

int CZet::QueueTextWide(int font, int x, int y, int depth, float red, float green, float blue, float alpha,
                        const WCHAR* format, ...)
{
    std::va_list args;
    va_start(args, format);
    // The four floats are packed into one colour. The formatted arguments reach the queue as a
    // va_list, which is ended here after the queue returns.
    const int result =
        m_Text.QueueWide(font, x, y, depth, ZetPackColour(red, green, blue, alpha), format, args);
    va_end(args);
    return result;
}

int CZet::QueueText(int font, int x, int y, int depth, float red, float green, float blue, float alpha,
                    const char* format, ...)
{
    std::va_list args;
    va_start(args, format);
    const int result = m_Text.Queue(font, x, y, depth, ZetPackColour(red, green, blue, alpha), format, args);
    va_end(args);
    return result;
}

int CZet::GetQueuedTextCount()
{
    return m_Text.GetCount();
}

void CZet::SetCallbackDeviceCreated(ZetCallbackDeviceCreated callback)
{
    DXUTSetCallbackDeviceCreated(callback);
}

void CZet::SetCallbackFrameRender(ZetCallbackFrameRender callback)
{
    // Also kept so the editor host can return it, as the message and mouse setters below keep
    // theirs for the dialog host.
    m_pFrameRenderCallback = callback;
    DXUTSetCallbackFrameRender(callback);
}

void CZet::SetCallbackFrameMove(ZetCallbackFrameMove callback)
{
    DXUTSetCallbackFrameMove(callback);
}

void CZet::SetCallbackMsgProc(ZetCallbackMsgProc callback)
{
    m_pMsgProcCallback = callback;
    DXUTSetCallbackMsgProc(callback);
}

void CZet::SetCallbackKeyboard(ZetCallbackKeyboard callback)
{
    DXUTSetCallbackKeyboard(callback);
}

void CZet::SetCallbackMouse(ZetCallbackMouse callback, bool includeMouseMove)
{
    m_pMouseCallback = callback;
    m_mouseMoveIncluded = includeMouseMove;
    DXUTSetCallbackMouse(callback, includeMouseMove);
}

void CZet::SetCallbackDeviceReset(ZetCallbackDeviceReset callback)
{
    DXUTSetCallbackDeviceReset(callback);
}

void CZet::SetCallbackDeviceLost(ZetCallbackDeviceLost callback)
{
    DXUTSetCallbackDeviceLost(callback);
}

void CZet::SetCallbackDeviceDestroyed(ZetCallbackDeviceDestroyed callback)
{
    DXUTSetCallbackDeviceDestroyed(callback);
}

float CZet::GetFPS()
{
    return DXUTGetFPS();
}

void CZet::SetShowSettingsDialog(bool show)
{
    DXUTSetShowSettingsDialog(show);
}

bool CZet::GetShowSettingsDialog()
{
    return DXUTGetShowSettingsDialog();
}

HRESULT CZet::SetDialogBoxMode(bool enable)
{
    IDirect3DDevice9* device = GetDevice();
    return device != nullptr ? device->SetDialogBoxMode(enable ? TRUE : FALSE) : D3DERR_INVALIDCALL;
}

void CZet::SetFillMode(int mode)
{
    static const DWORD kFillModes[] = {D3DFILL_WIREFRAME, D3DFILL_SOLID, D3DFILL_POINT};
    // Modes 0, 1 and 2 select wireframe, solid and point. Any other value, or no device, leaves
    // the state unchanged.
    if (mode < 0 || mode > 2)
        return;
    if (IDirect3DDevice9* device = GetDevice(); device != nullptr)
        device->SetRenderState(D3DRS_FILLMODE, kFillModes[mode]);
}

int CZet::Screenshot(int format, const RECT* pSourceRect, const char* baseName)
{
    // After a successful shot its file name is available from GetLastScreenshotFileName, which the
    // screenshot hook prints.
    return m_Screenshots.Take(GetDevice(), format, pSourceRect, baseName);
}

D3DCOLOR CZet::SetClearColor(const float* rgba)
{
    // A null array only reads the colour; otherwise the four components are packed, stored and
    // returned.
    if (rgba == nullptr)
        return m_ClearColour;
    m_ClearColour = ZetPackColour(rgba[0], rgba[1], rgba[2], rgba[3]);
    return m_ClearColour;
}

IZetGUIManager* CZet::GetGUIManager()
{
    return m_pGUIManager.get();
}

IZetTextureManager* CZet::GetTextureManager()
{
    return m_pTextureManager;
}

IZetSpriteManager* CZet::GetSpriteManager()
{
    return m_pSpriteManager;
}

IZetTerrainManager* CZet::GetTerrainManager()
{
    return m_pTerrainManager;
}

IZetTerrainEditor* CZet::GetTerrainEditor()
{
    return m_pTerrainEditor;
}

IZetParticleSystem* CZet::GetParticleSystemManager()
{
    return m_pParticleSystem.get();
}

IZetCamController* CZet::GetCamera()
{
    return m_pCamera;
}

IZetHeightfield* CZet::GetHeightfield()
{
    return m_pHeightfield;
}

IZetAnimationManager2D* CZet::GetAnimation2DManager()
{
    return m_pAnimation2D.get();
}

int CZet::CreateVShader(const void* source, UINT length, bool fromFile, bool precompiled, int* pIndex)
{
    return m_Shaders.CreateVShader(GetDevice(), source, length, fromFile, precompiled, pIndex);
}

int CZet::CreatePShader(const void* source, UINT length, bool fromFile, bool precompiled, int* pIndex)
{
    return m_Shaders.CreatePShader(GetDevice(), source, length, fromFile, precompiled, pIndex);
}

int CZet::ActivateVShader(int index)
{
    return m_Shaders.ActivateVShader(GetDevice(), index);
}

int CZet::ActivatePShader(int index)
{
    return m_Shaders.ActivatePShader(GetDevice(), index);
}

void CZet::PrepareShaderStuff()
{
    m_Shaders.Prepare(GetDevice());
}

int CZet::GetFrustum(ZetPlane* planes)
{
    // Uses the device's own copies: the screen projection and the camera view as of the last
    // Render2D, not the transforms set on the Direct3D device. The terrain host extracts its own
    // frustum for that reason.
    ZetExtractFrustum(m_View, m_Projection, planes);
    return ZET_OK;
}
