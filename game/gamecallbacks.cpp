// The callbacks the graphics device calls: device events, the frame and
// window messages, and the GUI dialog's events. Failures inside a device
// callback stop that callback and are never reported to the framework.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <system_error>
#include <vector>

#include "game/cursorset.h"
#include "game/game.h"
#include "game/measures/sweepchartdrawing.h"
#include "game/quitprompt.h"
#include "gfx/include/zetcamcontroller.h"
#include "gfx/include/zetgfxdevice.h"
#include "gfx/include/zetguimanager.h"
#include "gfx/include/zetspritemanager.h"
#include "gfx/include/zettexturemanager.h"
#include "input/zetdidevice.h"
#include "units/kxdevice.h"
#include "win32/cursor.h"
#include "win32/keys.h"
#include "win32/messages.h"
#include "win32/userpath.h"

namespace
{
// Paths are relative to the working directory; the arrow is loaded again at every device creation
// and reset.
constexpr const char* kHudArrow = "../Qyr_Debug/media/hud/arrow.png";
// All three textures load at every reset, but GetBallTexture hands out only the third for drawing.
constexpr const char* kBallTextures[3] = {"..\\media\\boid.png", "..\\media\\Grid.png",
                                          "..\\media\\Boid.png"};

int LoadGameTexture(IZetTextureManager* textures, const char* name)
{
    // Answers -1 without a texture manager; otherwise it passes on whatever LoadTexture answers,
    // unchecked.
    if (textures == nullptr)
        return -1;
    return textures->LoadTexture(name, nullptr, 1.0f, nullptr, 1, nullptr, 0.0f, 0.0f, 1);
}

// The newest picture in the screenshot folder: the one just written.
std::filesystem::path NewestScreenshot()
{
    // With the error_code overloads, a missing Screenshots folder gives an empty path instead of
    // an exception. Entries whose time cannot be read are skipped, and on equal times the later
    // entry wins.
    std::error_code error;
    std::filesystem::path newest;
    std::filesystem::file_time_type newestTime{};
    for (const auto& entry : std::filesystem::directory_iterator("Screenshots", error))
    {
        const auto time = entry.last_write_time(error);
        if (!error && (newest.empty() || time >= newestTime))
        {
            newest = entry.path();
            newestTime = time;
        }
    }
    // Empty when nothing was found; otherwise made absolute against the working directory and
    // normalized.
    return newest.empty() ? newest : std::filesystem::absolute(newest, error).lexically_normal();
}
} // namespace

void CGame::LoadHudArrow()
{
    LoadGameTexture(m_pGFXDevice->GetTextureManager(), kHudArrow);
}

HRESULT CGame::OnDeviceCreated(int /*width*/, int /*height*/)
{
    CGame& game = Get();
    IZetGFXDevice* device = game.m_pGFXDevice;
    // The callback stops at the first step that answers nonzero but still answers 0, so the later
    // steps, CallKxDevice included, are skipped silently. The unit device gets the Direct3D device
    // before CallKxDevice runs its Init.
    if (device->CreateManagers(game.m_pGENDevice) != 0)
        return 0;
    if (device->CreateFont(12, 0, 700, false, L"ARIAL", &game.m_nBoldFont) != 0)
        return 0;
    if (device->CreateFont(20, 0, 100, false, L"ARIAL", &game.m_nTextFont) != 0)
        return 0;
    if (game.m_pKXDevice != nullptr && game.m_pKXDevice->SetDirect3DDevice(device->GetDevice()) != 0)
        return 0;
    // A false from CallKxDevice is ignored here; its failure reaches only the event log.
    game.CallKxDevice();
    game.LoadHudArrow();
    // The live graph's bars: a plain white texture the sprite colour tints.
    if (IZetTextureManager* textures = device->GetTextureManager(); textures != nullptr)
    {
        const DWORD white[4] = {0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu};
        // The texture is 2×2 and all white, so the sprite colour alone decides each bar's colour.
        game.m_nGraphTexture = textures->CreateTextureFromPixels(white, 2, 2);
        // The graph's history as a picture it updates a column a frame.
        const std::vector<DWORD> clear(static_cast<std::size_t>(CFrameGraph::kFrames) * CFrameGraph::kHeight, 0u);
        // One zeroed DWORD per pixel: kFrames columns by kHeight rows.
        game.m_FrameGraph.SetPicture(
            textures, textures->CreateTextureFromPixels(clear.data(), CFrameGraph::kFrames, CFrameGraph::kHeight));
    }
    return 0;
}

HRESULT CGame::OnDeviceReset(int width, int height)
{
    CGame& game = Get();
    IZetGFXDevice* device = game.m_pGFXDevice;
    device->OnResetDevice(width, height);
    // The back-buffer size kept here sizes the panel and places the frame graph.
    game.m_nBackBufferWidth = width;
    game.m_nBackBufferHeight = height;
    // Input gets a rectangle 5 pixels short of the width and height, so a 1024×768 back buffer
    // gives {0, 0, 1019, 763}. A failing input or unit device stops the callback before the
    // textures and cursors are loaded.
    if (game.m_pDIDevice != nullptr &&
        game.m_pDIDevice->Init(device->GetHWND(), RECT{0, 0, width - 5, height - 5}, 0) != 0)
        return 0;
    ShowCursor(TRUE);
    if (game.m_pKXDevice != nullptr)
    {
        IZetCamController* camera = device->GetCamera();
        if (game.m_pKXDevice->OnResetDevice(0, camera != nullptr ? camera->GetViewMatrix() : nullptr) != 0)
            return 0;
    }
    game.LoadHudArrow();
    IZetTextureManager* textures = device->GetTextureManager();
    // Ball textures are loaded afresh at every reset, overwriting the previous ids.
    for (int i = 0; i < 3; ++i)
        game.m_anBallTextures[i] = LoadGameTexture(textures, kBallTextures[i]);

    ITexture* pool = game.m_pKXDevice != nullptr ? game.m_pKXDevice->GetTexturePool() : nullptr;
    // The axe cursor is added only when the arrow cursor was; without a unit device the pool
    // passed is null.
    if (AddCursor(game.m_pCursorSet, pool, "../Qyr_Debug/media/hud/cursor.png", "ARROW"))
        AddCursor(game.m_pCursorSet, pool, "../Qyr_Debug/media/hud/Cursor_Axe.png", "AXE");
    return 0;
}

void CGame::OnDeviceLost()
{
    CGame& game = Get();
    if (game.m_pGFXDevice != nullptr)
        game.m_pGFXDevice->OnLostDevice();
    if (game.m_pKXDevice != nullptr)
        game.m_pKXDevice->OnLostDevice();
}

void CGame::OnDeviceDestroyed()
{
    // The unit library's textures and sprite live on this Direct3D device:
    // they go with it, not after it.
    CGame& game = Get();
    if (game.m_pKXDevice != nullptr)
        game.m_pKXDevice->ReleaseDeviceObjects();
    // The graph's picture goes with the device's textures.
    game.m_FrameGraph.SetPicture(nullptr, -1);
}

void CGame::OnFrameMove(double /*time*/, float elapsedTime)
{
    CGame& game = Get();
    // The screen coordinates taken here are what OnFrameRender uses as the flock target while the
    // primary button is down.
    GetCursorPos(&game.m_CursorPos);
    game.m_pBalls->MoveBalls(elapsedTime, game.m_pFlock->m_nCollisionsThisFrame);
    if (game.m_pKXDevice != nullptr)
        game.m_pKXDevice->MoveInstances(0, &elapsedTime, 0, 1);

    // Checked every frame; the quit prompt runs on each frame in which Escape reads as pressed.
    if (game.m_pDIDevice != nullptr && game.m_pDIDevice->IsPressed(ZET_DI_KEYBOARD, ZET_KEY_ESCAPE))
        RunQuitPrompt(*game.m_pGFXDevice);
}

void CGame::CollisionFrame()
{
    IZetSpriteManager* sprites = m_pGFXDevice->GetSpriteManager();
    struct SpriteContext
    {
        IZetSpriteManager* sprites;
        int texture;
    } context{m_pBalls->AreBallsVisible() ? sprites : nullptr, GetBallTexture()};
    // The lambda captures nothing, so it can travel as a plain function pointer. It reaches the
    // context through the void pointer, and that context lives on this frame's stack. Hidden balls
    // still run the collision pass; with a null sprite manager in the context, the callback draws
    // nothing.
    m_pBalls->CollisionFrame(
        m_pFlock->m_nCollisionsThisFrame,
        [](const CBall_Object& ball, void* data)
        {
            const auto* ctx = static_cast<const SpriteContext*>(data);
            if (ctx->sprites != nullptr)
                ctx->sprites->AddSpriteTextureSize(ctx->texture, ZetVector(ball.m_fX, ball.m_fY, 0.0f),
                                                   nullptr, 0);
        },
        &context);

    const SBallStatisticsLines lines =
        m_pBalls->FormatStatisticsLines(m_pFlock->m_nCollisionsThisFrame, m_pGFXDevice->GetFPS());
    // Each statistics line is queued at x 10, at the y it carries.
    for (int i = 0; i < lines.count; ++i)
        m_pGFXDevice->QueueText(m_nTextFont, 10, lines.lines[static_cast<std::size_t>(i)].y, 0, 0.0f, 0.0f,
                                0.0f, 1.0f, "%s", lines.lines[static_cast<std::size_t>(i)].text);

    // The graph records while hidden, so it shows a full history the moment
    // it is toggled on.
    m_FrameGraph.AddFrame(static_cast<double>(m_pBalls->GetLastPassTicks()) * m_dMicrosecondsPerTick,
                          m_pBalls->GetLastPairTests());
    // Pass ticks become microseconds before reaching the graph: 2000 ticks at 0.5 microseconds per
    // tick are 1000. The graph is drawn only when a sprite manager exists and its bar texture was
    // made.
    if (sprites != nullptr && m_nGraphTexture >= 0)
        m_FrameGraph.Draw(*sprites, *m_pGFXDevice, m_nGraphTexture, m_nBoldFont, m_nBackBufferWidth,
                          m_nBackBufferHeight, m_pBalls->GetMethod());
}

void CGame::OnFrameRender(double time, float elapsedTime)
{
    CGame& game = Get();
    // A chart run replaces the whole frame, input and camera included.
    if (game.m_bChartRun)
    {
        game.RenderSweepChartFrame();
        return;
    }
    IZetGFXDevice* device = game.m_pGFXDevice;
    if (game.m_pDIDevice != nullptr)
        game.m_pDIDevice->Update();
    IZetCamController* camera = device->GetCamera();
    if (camera != nullptr)
        camera->UpdateView(elapsedTime);
    // The graph's picture is sent before BeginRendering. CollisionFrame has to stay between
    // Render2D and EndRendering, since it queues sprites and text.
    game.m_FrameGraph.SendPicture();
    device->BeginRendering(true, true, false);
    device->Render2D();

    game.CollisionFrame();

    // The target is the cursor position in screen coordinates taken in OnFrameMove, not a
    // window-relative one.
    if (game.m_pDIDevice != nullptr && game.m_pDIDevice->IsPressed(ZET_DI_MOUSE, ZET_MOUSE_PRIMARY))
        game.m_pFlock->SetTarget(static_cast<float>(game.m_CursorPos.x),
                                 static_cast<float>(game.m_CursorPos.y));
    device->QueueText(0, 100, 100, 0, 1.0f, 1.0f, 1.0f, 1.0f, "Hallo Welt");

    if (IZetGUIManager* gui = device->GetGUIManager(); gui != nullptr)
        gui->RenderDialog(game.m_nDialog, elapsedTime);
    if (game.m_pKXDevice != nullptr)
    {
        int allInstances = -1;
        // The device reads neither the time nor the view; the time goes as the
        // single-precision value its operation takes.
        const float frameTime = static_cast<float>(time);
        game.m_pKXDevice->Render(&allInstances, &frameTime, &elapsedTime, 0,
                                 camera != nullptr ? camera->GetViewMatrix() : nullptr);
    }
    device->QueueText(game.m_nTextFont, 650, 100, 0, 1.0f, 1.0f, 1.0f, 1.0f, "FPS:%0.2f",
                      static_cast<double>(device->GetFPS()));
    device->EndRendering();

    ++game.m_nFramesRendered;
    // Only a positive showcase time triggers, and only once, on the first frame whose time reaches
    // it: with 10 seconds, a frame at 10.02 seconds ends the run.
    if (game.m_Switches.ShowcaseSeconds() > 0.0 && !game.m_bShowcaseDone &&
        time >= game.m_Switches.ShowcaseSeconds())
    {
        game.m_bShowcaseDone = true;
        game.RunShowcaseFrame(time);
    }
}

// The last frame of a headless run nobody told when to stop: keep a picture
// of it through the device's screenshot path, say where it is, and close.
void CGame::RunShowcaseFrame(double time)
{
    // The screenshot's name is not returned, so the printed path is the folder's newest file.
    // Output is flushed before the window is closed.
    if (m_pGFXDevice->Screenshot(ZET_SCREENSHOT_PNG, nullptr, nullptr) == 0)
        std::printf("Vandra ran %.1f seconds (%d frames) headless. Screenshot written: %s\n", time,
                    m_nFramesRendered, NewestScreenshot().c_str());
    else
        std::printf("Vandra ran %.1f seconds (%d frames) headless; the screenshot failed.\n", time,
                    m_nFramesRendered);
    std::fflush(stdout);
    SendMessageA(m_pGFXDevice->GetHWND(), WM_CLOSE, 0, 0);
}

// A sweep's chart: the lines and rectangles show in the frame that draws
// them, the text from the next one, so the second frame holds all of it.
void CGame::RenderSweepChartFrame()
{
    IZetGFXDevice* device = m_pGFXDevice;
    device->BeginRendering(true, true, false);
    device->Render2D();
    if (IZetSpriteManager* sprites = device->GetSpriteManager(); sprites != nullptr)
        DrawSweepChart(m_SweepChart, *sprites, *device, m_nTextFont, m_nBoldFont);
    device->EndRendering();
    // In a chart run OnFrameRender never increments the counter, so it starts at 0 here: frame 1
    // only draws, and frame 2 saves.
    if (++m_nFramesRendered < 2)
        return;
    m_bChartWritten = SaveSweepChart();
    // Cleared so that any frame still arriving takes the game path instead of saving again.
    m_bChartRun = false; // one picture; the window closes below
    SendMessageA(device->GetHWND(), WM_CLOSE, 0, 0);
}

// The screenshot path numbers its files; the chart is written under a name
// of its own next to the wanted one and then takes the wanted name.
bool CGame::SaveSweepChart()
{
    namespace fs = std::filesystem;
    // For example, a wanted path of /tmp/out.png gives folder /tmp and prefix out.png.chart; a
    // path without a folder uses the working directory.
    const fs::path wanted = m_ChartPath;
    fs::path folder = wanted.parent_path();
    if (folder.empty())
        folder = ".";
    const std::string prefix = wanted.filename().string() + ".chart";
    // The screenshot path takes the engine's 8-bit name, not the UTF-8 one.
    std::string base, reason;
    if (!win32::EnginePathFromUser((fs::absolute(folder) / prefix).string(), base, reason))
    {
        std::fprintf(stderr, "Vandra: %s\n", reason.c_str());
        return false;
    }
    // The numbered file the screenshot writes starts with the prefix and ends in .png.
    if (m_pGFXDevice->Screenshot(ZET_SCREENSHOT_PNG, nullptr, base.c_str()) != 0)
    {
        std::fprintf(stderr, "Vandra: the chart could not be drawn into %s\n", wanted.c_str());
        return false;
    }
    std::error_code error;
    std::error_code ignored;
    fs::path written;
    fs::file_time_type writtenTime{};
    // The newest matching file is taken as the one just written; on equal times the later entry
    // wins.
    for (const auto& entry : fs::directory_iterator(folder, error))
    {
        const std::string name = entry.path().filename().string();
        const auto time = entry.last_write_time(error);
        if (!error && name.starts_with(prefix) && name.ends_with(".png") && (written.empty() || time >= writtenTime))
        {
            written = entry.path();
            writtenTime = time;
        }
    }
    // Finding nothing becomes a no-such-file error; otherwise the file takes the wanted name, and
    // any rename error is reported below.
    if (written.empty())
        error = std::make_error_code(std::errc::no_such_file_or_directory);
    else
        fs::rename(written, wanted, error);
    if (error)
    {
        // No stray picture beside the wanted one.
        if (!written.empty())
            fs::remove(written, ignored);
        std::fprintf(stderr, "Vandra: the chart could not be saved as %s: %s\n", wanted.c_str(),
                     error.message().c_str());
        return false;
    }
    return true;
}

LRESULT CGame::OnMsgProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam, bool* noFurtherProcessing)
{
    CGame& game = Get();
    // The window is recorded on every message, even before a graphics device exists.
    game.m_hLastWindow = window;
    if (game.m_pGFXDevice == nullptr)
        return 0;
    if (IZetGUIManager* gui = game.m_pGFXDevice->GetGUIManager(); gui != nullptr)
    {
        // The dialog sees every message first; a handled one goes no further, key presses
        // included.
        const bool handled = gui->MsgProc(game.m_nDialog, window, message, wParam, lParam);
        if (noFurtherProcessing != nullptr)
            *noFurtherProcessing = handled;
        if (handled)
            return 0;
    }
    if (message == WM_DESTROY)
    {
        // WM_DESTROY shuts the graphics device down, and only WM_KEYDOWN reaches the keys below.
        game.m_pGFXDevice->Shutdown();
        return 0;
    }
    if (message != WM_KEYDOWN)
        return 0;

    CFlock& flock = *game.m_pFlock;
    switch (wParam)
    {
    case 'G':
        game.m_FrameGraph.Toggle();
        break;
    case 'M':
        // M steps to the next driving method and checks its button.
        game.SelectMethod(NextDrivingMethod(game.m_pBalls->GetMethod()));
        break;
    case VK_LEFT:
        // Left and right move value 14 by +1 and -1, while up lowers value 13 and down raises it.
        // F1 to F8 raise and lower weights 0 to 3 in pairs.
        flock.ChangeMemberValue(SFlockMember::kLastIndex, 1.0f);
        break;
    case VK_RIGHT:
        flock.ChangeMemberValue(SFlockMember::kLastIndex, -1.0f);
        break;
    case VK_UP:
        flock.ChangeMemberValue(SFlockMember::kRangeIndex, -1.0f);
        break;
    case VK_DOWN:
        flock.ChangeMemberValue(SFlockMember::kRangeIndex, 1.0f);
        break;
    case VK_F1:
        flock.ChangeWeight(0, 1.0f);
        break;
    case VK_F2:
        flock.ChangeWeight(0, -1.0f);
        break;
    case VK_F3:
        flock.ChangeWeight(1, 1.0f);
        break;
    case VK_F4:
        flock.ChangeWeight(1, -1.0f);
        break;
    case VK_F5:
        flock.ChangeWeight(2, 1.0f);
        break;
    case VK_F6:
        flock.ChangeWeight(2, -1.0f);
        break;
    case VK_F7:
        flock.ChangeWeight(3, 1.0f);
        break;
    case VK_F8:
        flock.ChangeWeight(3, -1.0f);
        break;
    default:
        break;
    }
    return 0;
}

// Registered but empty; the render reads the primary mouse button through the input device.
void CGame::OnMouse(bool, bool, bool, bool, bool, int, int, int) {}

void CGame::OnGUIEvent(UINT /*event*/, int controlId)
{
    CGame& game = Get();
    IZetGUIManager* gui = game.m_pGFXDevice != nullptr ? game.m_pGFXDevice->GetGUIManager() : nullptr;
    if (gui == nullptr)
        return;
    if (const SBroadPhaseMethod* method = MethodOfButton(controlId); method != nullptr)
    {
        // Only a button that is now checked switches the method. The call goes straight to the
        // balls, since the panel already shows the check.
        if (gui->GetRadioButtonChecked(game.m_nDialog, controlId))
            game.m_pBalls->SetMethod(*method);
        return;
    }
    switch (controlId)
    {
    case IDC_BALL_COUNT:
        // The device is paused around the count change and resumed right after it.
        game.m_pGFXDevice->Pause(true, true);
        game.m_pBalls->SetBallCount(gui->GetSliderValue(game.m_nDialog, IDC_BALL_COUNT));
        game.m_pGFXDevice->Pause(false, false);
        break;
    case IDC_BALLS_VISIBLE:
        // Visibility only decides whether balls are drawn; CollisionFrame still runs the pass.
        game.m_pBalls->SetBallsVisible(gui->GetCheckBoxChecked(game.m_nDialog, IDC_BALLS_VISIBLE));
        break;
    default:
        break;
    }
}
