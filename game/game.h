// CGame: the game program's one object. It holds the devices the loaders
// created, registers its callbacks with the graphics device and does the
// game's work inside them: balls and collision statistics, flock records,
// cursor set, the GUI dialog and the quit prompt.
//
// Ownership: the process has one game object, made on first use by Get()
// and destroyed by Destroy() when the entry point is done. The devices
// belong to their libraries (the game keeps plain pointers and hands them
// back through the loaders in ReleaseAll); the loaders, the flock, the ball
// field and the game's reference to its cursor set belong to the game.
#pragma once

#include <memory>
#include <string>

#include "game/balls/ballfield.h"
#include "game/flock.h"
#include "game/gameswitches.h"
#include "game/measures/framegraph.h"
#include "game/measures/sweepchart.h"
#include "misc/eventlogger.h"
#include "win32/handles.h"
#include "win32/types.h"
#include "win32/window.h"

class CCursorSet;
class CDeviceLoader;
class CKxDeviceLoader;
class IKXDevice;
class IZetAIDevice;
class IZetDADevice;
class IZetDIDevice;
class IZetGENDevice;
class IZetGFXDevice;
class IZetPHDevice;
class IZetWSNDevice;

// GUI control ids of the game's dialog. The methods' radio buttons take the
// ids their rows in the method table give (10010 and 10020).
enum EGameControl
{
    IDC_BALL_COUNT = 10030,
    IDC_BALLS_VISIBLE = 10040,
};
constexpr UINT kAlgorithmGroup = 10000;

// The method of a radio button (null for any other control).
const SBroadPhaseMethod* MethodOfButton(int controlId);

class CGame
{
public:
    static CGame& Get();
    // Runs ReleaseAll. Called by the entry point after the main loop has
    // returned, while the device libraries' own objects are still alive.
    static void Destroy();

    CGame(const CGame&) = delete;
    CGame& operator=(const CGame&) = delete;
    ~CGame();

    // Start-up steps of the entry point. Both stop quietly where a device is
    // missing; InitWindow answers false when the game cannot run.
    // graphicsOnly loads the graphics device alone (for --help, which the
    // framework answers instead of making the window: InitWindow then makes
    // nothing and answers false).
    void InitDevices(HINSTANCE instance, bool graphicsOnly = false);
    bool InitWindow();
    // Takes the switches before the devices are made: the ball field is
    // made again for the field they ask for.
    void SetSwitches(const SGameSwitches& switches);
    // Makes the run one that draws this chart instead of the game and saves
    // it as pngPath (a Linux path); false when the chart was not written.
    void SetSweepChart(SSweepChart chart, std::string pngPath);
    bool WasSweepChartWritten() const { return m_bChartWritten; }

    // Device callbacks, registered in this order.
    static HRESULT OnDeviceCreated(int width, int height);
    static HRESULT OnDeviceReset(int width, int height);
    static void OnDeviceLost();
    static void OnDeviceDestroyed();
    static void OnFrameMove(double time, float elapsedTime);
    static void OnFrameRender(double time, float elapsedTime);
    static LRESULT OnMsgProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                             bool* noFurtherProcessing);
    static void OnMouse(bool left, bool right, bool middle, bool side1, bool side2, int wheelDelta, int x,
                        int y);
    static void OnGUIEvent(UINT event, int controlId);

    // Makes method the one the balls run, and checks its radio button when
    // the panel has one (clearing the others when it has none).
    void SelectMethod(const SBroadPhaseMethod& method);

    // Game set-up at every device creation: GUI dialog, flock, balls and the
    // unit-manager device's Init. False when Init failed.
    bool CallKxDevice();
    // Hands every device back in the shutdown order.
    void ReleaseAll();

    IZetGFXDevice* GetGFXDevice() const { return m_pGFXDevice; }
    IKXDevice* GetKXDevice() const { return m_pKXDevice; }
    CBallField& GetBalls() { return *m_pBalls; }
    CFlock& GetFlock() { return *m_pFlock; }
    CFrameGraph& GetFrameGraph() { return m_FrameGraph; }
    CCursorSet* GetCursorSet() const { return m_pCursorSet; }
    int GetBallTexture() const { return m_anBallTextures[2]; }
    int GetTextFont() const { return m_nTextFont; }

private:
    CGame();

    void LoadHudArrow();
    void CollisionFrame();
    void RunShowcaseFrame(double time);
    void RenderSweepChartFrame();
    bool SaveSweepChart();

    int m_nBoldFont = 0;
    int m_nTextFont = 0;
    int m_nBackBufferWidth = 0;
    int m_nBackBufferHeight = 0;
    int m_nRequestedWidth = 1024;
    int m_nRequestedHeight = 768;
    HWND m_hLastWindow = nullptr;
    HINSTANCE m_hInstance = nullptr;
    int m_nDialog = 0;
    std::unique_ptr<CDeviceLoader> m_pDeviceLoader;
    IZetGFXDevice* m_pGFXDevice = nullptr;
    IZetGENDevice* m_pGENDevice = nullptr;
    IZetDIDevice* m_pDIDevice = nullptr;
    IZetDADevice* m_pAudioDevice = nullptr;
    IZetPHDevice* m_pPhysicsDevice = nullptr;
    IZetAIDevice* m_pAIDevice = nullptr;
    IZetWSNDevice* m_pNetworkDevice = nullptr;
    std::unique_ptr<CKxDeviceLoader> m_pKxDeviceLoader;
    IKXDevice* m_pKXDevice = nullptr;
    CCursorSet* m_pCursorSet = nullptr;
    int m_anBallTextures[3] = {0, 0, 0};
    POINT m_CursorPos = {0, 0};
    std::unique_ptr<CFlock> m_pFlock;
    std::unique_ptr<CBallField> m_pBalls;

    // The game's own event log. Nobody opens it, so its lines go nowhere
    // unless a developer opens it while hunting a fault.
    CEventLogger m_EventLog{"Game Time"};
    SGameSwitches m_Switches;
    int m_nFramesRendered = 0;
    bool m_bShowcaseDone = false;

    CFrameGraph m_FrameGraph;
    int m_nGraphTexture = -1;
    double m_dMicrosecondsPerTick = 0.0;
    // A sweep's chart run: the chart, where it goes, and whether it got there.
    bool m_bChartRun = false;
    // Only the graphics device was loaded (--help), and only it is handed back.
    bool m_bGraphicsOnly = false;
    SSweepChart m_SweepChart;
    std::string m_ChartPath;
    bool m_bChartWritten = false;
};
