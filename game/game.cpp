/*
 * Keeps the process's single game object and drives its life. SetSwitches and SetSweepChart
 * prepare the run, InitDevices loads the devices through the two loaders, and InitWindow registers
 * the static callbacks and makes the window and Direct3D device. CallKxDevice then builds the
 * panel, flock and balls, and ReleaseAll, run from the destructor, shuts the devices down and
 * hands them back through the loaders. A device pointer the game keeps is null when that device
 * could not be created.
 */
#include "game/game.h"

#include <cstdio>

#include "game/cursorset.h"
#include "game/devices/deviceloader.h"
#include "game/devices/kxdeviceloader.h"
#include "game/devices/zetaidevice.h"
#include "game/devices/zetdadevice.h"
#include "game/devices/zetwsndevice.h"
#include "game/measures/passclock.h"
#include "gfx/include/zetgfxdevice.h"
#include "gfx/include/zetguimanager.h"
#include "input/zetdidevice.h"
#include "physics/zetphdevice.h"
#include "units/kxdevice.h"
#include "win32/codepage.h"
#include "win32/cursor.h"

namespace
{
// The game object lives from its first use until the entry point destroys it.
// The holder itself is never destroyed: a process that ends early (the
// framework's --help exits from inside the window creation) must not run
// ReleaseAll after the device libraries' objects are gone.
std::unique_ptr<CGame>& GameSlot()
{
    static auto* game = new std::unique_ptr<CGame>;
    return *game;
}

// The text after the game's name in the window title.
constexpr const char* kTitleBanner = "Kollisionstest mit 500 B\xE4llen (Zet-Engine)";
constexpr int kTitleLength = 260;
} // namespace

CGame& CGame::Get()
{
    std::unique_ptr<CGame>& game = GameSlot();
    if (!game)
        game.reset(new CGame);
    return *game;
}

// Resetting runs ~CGame, so the balls go and ReleaseAll hands the devices back here rather than at
// process exit.
void CGame::Destroy()
{
    GameSlot().reset();
}

// The cursor set is a raw pointer that ReleaseAll ends through its Release. The tick length for
// the frame graph is read once, here.
CGame::CGame()
    : m_pCursorSet(new CCursorSet), m_pFlock(std::make_unique<CFlock>()),
      m_pBalls(std::make_unique<CBallField>()), m_dMicrosecondsPerTick(PassClockMicrosecondsPerTick())
{
}

void CGame::SetSwitches(const SGameSwitches& switches)
{
    m_Switches = switches;
    // The ball field is replaced wholesale for the requested field, so any balls made before are
    // dropped. Without a method, the new field keeps its own default.
    m_pBalls = std::make_unique<CBallField>(switches.field);
    if (switches.method != nullptr)
        m_pBalls->SetMethod(*switches.method);
    m_FrameGraph.SetVisible(switches.showGraph);
}

const SBroadPhaseMethod* MethodOfButton(int controlId)
{
    // Only rows with a panel label have buttons, so an id shared by an unlabelled row never
    // matches. The first matching row wins, and slider or checkbox ids give null.
    for (const SBroadPhaseMethod& method : BroadPhaseMethods())
        if (method.panelLabel != nullptr && method.panelControl == controlId)
            return &method;
    return nullptr;
}

void CGame::SelectMethod(const SBroadPhaseMethod& method)
{
    if (FAILED(m_pBalls->SetMethod(method)))
        return;
    IZetGUIManager* gui = m_pGFXDevice != nullptr ? m_pGFXDevice->GetGUIManager() : nullptr;
    if (gui == nullptr)
        return;
    // Each labelled row's button is set to whether it is the selected row, compared by address; a
    // method without a label clears them all.
    for (const SBroadPhaseMethod& row : BroadPhaseMethods())
        if (row.panelLabel != nullptr)
            gui->SetRadioButtonChecked(m_nDialog, row.panelControl, &row == &method, false);
}

void CGame::SetSweepChart(SSweepChart chart, std::string pngPath)
{
    // InitWindow reads this flag for its clear colour and OnFrameRender for the chart path, so the
    // call has to come before InitWindow or the grey background stays.
    m_bChartRun = true;
    m_SweepChart = std::move(chart);
    m_ChartPath = std::move(pngPath);
    m_bChartWritten = false;
}

CGame::~CGame()
{
    // The ball lists go first, then the devices.
    m_pBalls.reset();
    ReleaseAll();
}

void CGame::InitDevices(HINSTANCE instance, bool graphicsOnly)
{
    m_hInstance = instance;
    m_bGraphicsOnly = graphicsOnly;

    m_pDeviceLoader = std::make_unique<CDeviceLoader>(instance);
    CDeviceLoader& loader = *m_pDeviceLoader;
    // Graphics and input report a missing library; the other five stay silent. A device pointer is
    // copied only when its creation answered 0, otherwise it stays null.
    if (loader.CreateGFXDevice("Direct3D", true) == 0)
        m_pGFXDevice = loader.GetGFXDevice();
    // Stopping here leaves the unit-manager loader unmade, so ReleaseAll has nothing of it to hand
    // back.
    if (graphicsOnly)
        return;
    if (loader.CreateGENDevice(false) == 0)
        m_pGENDevice = loader.GetGENDevice();
    if (loader.CreateDIDevice(true) == 0)
        m_pDIDevice = loader.GetDIDevice();
    if (loader.CreateAudioDevice(false) == 0)
        m_pAudioDevice = loader.GetAudioDevice();
    if (loader.CreatePhysicsDevice(false) == 0)
        m_pPhysicsDevice = loader.GetPhysicsDevice();
    if (loader.CreateAIDevice(false) == 0)
        m_pAIDevice = loader.GetAIDevice();
    if (loader.CreateNetworkDevice(false) == 0)
        m_pNetworkDevice = loader.GetNetworkDevice();

    m_pKxDeviceLoader = std::make_unique<CKxDeviceLoader>(instance);
    if (m_pKxDeviceLoader->CreateKXDevice() == 0)
        m_pKXDevice = m_pKxDeviceLoader->GetKXDevice();
}

bool CGame::InitWindow()
{
    IZetGFXDevice* device = m_pGFXDevice;
    if (device == nullptr)
        return false;

    device->SetCallbackDeviceCreated(&CGame::OnDeviceCreated);
    device->SetCallbackDeviceReset(&CGame::OnDeviceReset);
    device->SetCallbackDeviceLost(&CGame::OnDeviceLost);
    device->SetCallbackDeviceDestroyed(&CGame::OnDeviceDestroyed);
    device->SetCallbackFrameMove(&CGame::OnFrameMove);
    device->SetCallbackFrameRender(&CGame::OnFrameRender);
    device->SetCallbackMsgProc(&CGame::OnMsgProc);
    device->SetCallbackMouse(&CGame::OnMouse, false);

    char title[kTitleLength] = {};
    std::snprintf(title, sizeof(title), "Vandra - %s", kTitleBanner);
    WCHAR wideTitle[kTitleLength] = {};
    // Converts through the ANSI code page. The -1 includes the terminator, and the wide buffer has
    // the same 260-character limit as snprintf's.
    MultiByteToWideChar(CP_ACP, 0, title, -1, wideTitle, kTitleLength);

    // A nonzero answer from either window or device creation ends start-up with false.
    if (device->CreateMainWindow(wideTitle, m_hInstance, nullptr, nullptr, CW_USEDEFAULT, CW_USEDEFAULT) != 0)
        return false;
    if (device->CreateDevice(true, m_nRequestedWidth, m_nRequestedHeight, 0) != 0)
        return false;
    const float clearColour[4] = {0.85f, 0.85f, 0.85f, 1.0f};
    // A chart goes on white paper.
    const float paper[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    device->SetClearColor(m_bChartRun ? paper : clearColour);
    return true;
}

// Runs from OnDeviceCreated, so each device creation makes another dialog into m_nDialog and
// appends 15 more flock members. Since m_nMemberCount stays 15, only the first 15 members are ever
// tuned or retargeted.
bool CGame::CallKxDevice()
{
    // The panel: a graphics device without a GUI manager, or a skin that
    // cannot be loaded, leaves the game running without it.
    IZetGUIManager* gui = m_pGFXDevice != nullptr ? m_pGFXDevice->GetGUIManager() : nullptr;
    if (gui != nullptr)
    {
        gui->CreateDialog(&m_nDialog);
        // The dialog is created even when its skin fails, but it then gets no size, callback or
        // controls.
        if (gui->SetTexture(m_nDialog, 0, L"/media/UI/Zet-CONTROL.dds"))
        {
            gui->SetSize(m_nDialog, m_nBackBufferWidth, m_nBackBufferHeight);
            gui->SetLocation(m_nDialog, 0, 0);
            gui->SetCallback(m_nDialog, &CGame::OnGUIEvent);
            // The methods with a panel label, one under the other.
            int y = 10;
            for (const SBroadPhaseMethod& method : BroadPhaseMethods())
            {
                if (method.panelLabel == nullptr)
                    continue;
                // Buttons stack at y 10, 30, 50 and so on. The one checked is the row the balls
                // run now, matched by address in the method table.
                gui->AddRadioButton(m_nDialog, method.panelControl, kAlgorithmGroup, method.panelLabel, 10, y,
                                    200, 20, &method == &m_pBalls->GetMethod(), 0, false);
                y += 20;
            }
            gui->AddSlider(m_nDialog, IDC_BALL_COUNT, 400, 10, 200, 20, SGameSwitches::kMinBallCount,
                           SGameSwitches::kMaxBallCount, m_Switches.BallSliderStart(), false);
            gui->AddCheckBox(m_nDialog, IDC_BALLS_VISIBLE, L"B\u00E4lle sichtbar", 700, 10, 300, 20, true, 0,
                             false);
        }
    }
    ShowCursor(TRUE);

    // The flock draws its 30 values before the balls draw theirs: the ball
    // layout depends on that order.
    m_pFlock->CreateMembers();
    m_pBalls->CreateBalls(m_Switches.ballCount);

    // An Init failure is only logged; the panel, flock and balls made above remain.
    if (m_pKXDevice != nullptr && m_pKXDevice->Init() != 0)
    {
        m_EventLog.Log(LOG_DARKRED, "CallKxDevice()->Init() failed");
        return false;
    }
    return true;
}

void CGame::ReleaseAll()
{
    // Each of these devices is shut down and its pointer nulled, so a second ReleaseAll, or the
    // destructor after an explicit call, skips it.
    if (m_pNetworkDevice != nullptr)
    {
        m_pNetworkDevice->Shutdown();
        m_pNetworkDevice = nullptr;
    }
    if (m_pGFXDevice != nullptr)
        m_pGFXDevice->ReleaseResources();
    if (m_pDIDevice != nullptr)
    {
        m_pDIDevice->Shutdown();
        m_pDIDevice = nullptr;
    }
    if (m_pAudioDevice != nullptr)
    {
        m_pAudioDevice->Shutdown();
        m_pAudioDevice = nullptr;
    }
    if (m_pPhysicsDevice != nullptr)
    {
        m_pPhysicsDevice->Shutdown();
        m_pPhysicsDevice = nullptr;
    }
    if (m_pAIDevice != nullptr)
    {
        m_pAIDevice->Shutdown();
        m_pAIDevice = nullptr;
    }
    if (m_pNetworkDevice != nullptr)
    {
        m_pNetworkDevice->Shutdown();
        m_pNetworkDevice = nullptr;
    }
    if (m_pKXDevice != nullptr)
    {
        m_pKXDevice->ReleaseDeviceObjects();
        m_pKXDevice->Shutdown();
        m_pKXDevice = nullptr;
    }
    if (m_pKxDeviceLoader)
    {
        m_pKxDeviceLoader->ReleaseKXDevice();
        m_pKxDeviceLoader.reset();
    }
    if (m_pDeviceLoader)
    {
        // A graphics-only start hands back graphics alone, so no reports appear for libraries it
        // never loaded.
        if (m_bGraphicsOnly)
            m_pDeviceLoader->ReleaseGraphicsDevice();
        else
            m_pDeviceLoader->ReleaseDevices();
        m_pDeviceLoader.reset();
    }
    m_pGFXDevice = nullptr;
    m_pGENDevice = nullptr;
    if (m_pCursorSet != nullptr)
    {
        // The cursor set ends through its own Release, not through delete.
        m_pCursorSet->Release();
        m_pCursorSet = nullptr;
    }
}
