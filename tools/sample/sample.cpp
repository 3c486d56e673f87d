// The platform layer in one small program: a window (none on screen when
// headless), a clear, one textured sprite, one line of text and a screenshot.
//
//   zet_sample [framework switches] [--out=FILE.png]
//
// The screenshot is taken after frame 2 unless -screenshotafterframe says
// otherwise; headless runs end after frame 3 unless -quitafterframe says so.
#include <cstdio>
#include <string>
#include <vector>

#include "d3dx/d3dx9.h"
#include "dxut/dxut.h"
#include "dxut/switches.h"
#include "win32/headless.h"
#include "win32/keys.h"
#include "win32/messages.h"
#include "win32/userpath.h"

namespace
{
// Side in texels of the square sprite texture; the disc maths below is scaled from it, so with 64
// the centre falls at 31.5 and the radius is 32.
constexpr UINT kTextureSize = 64;

// Everything the callbacks share. The callbacks take no context argument, so they all reach this
// one global: OnCreated fills the three objects, OnDestroyed releases them, main fills the paths
// before the loop, and OnScreenshot reads them.
struct Sample
{
    // As the user wrote it, and the engine's path for it.
    std::string outFile = "zet_sample.png";
    // Filled by main from outFile through WideEnginePathFromUser before any window exists;
    // OnScreenshot hands it to D3DXSaveSurfaceToFileW.
    std::wstring outPath;
    ID3DXSprite* sprite = nullptr;
    ID3DXFont* font = nullptr;
    IDirect3DTexture9* texture = nullptr;
    // Set only after a screenshot has been written; main turns a run without one into exit code 1
    // unless --help was given.
    bool saved = false;
};
Sample g_sample;

// Releases and nulls the pointer, so a second call on the same member does nothing.
template <typename T> void SafeRelease(T*& object)
{
    if (object != nullptr)
        object->Release();
    object = nullptr;
}

// A disc with a soft rim over a transparent background, drawn in code so the
// sample needs no media files.
HRESULT MakeTexture(IDirect3DDevice9* device)
{
    // One mip level in the managed pool, so it is not among the objects OnLost and OnReset handle;
    // only the sprite and the font are.
    HRESULT hr = device->CreateTexture(kTextureSize, kTextureSize, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED,
                                       &g_sample.texture, nullptr);
    if (FAILED(hr))
        return hr;
    D3DLOCKED_RECT locked{};
    // Pitch may exceed 64 x 4 bytes, which is why each row pointer below is computed from Pitch
    // and not from the width.
    hr = g_sample.texture->LockRect(0, &locked, nullptr, 0);
    if (FAILED(hr))
        return hr;
    const float centre = (kTextureSize - 1) * 0.5f;
    for (UINT y = 0; y < kTextureSize; ++y)
    {
        DWORD* row = reinterpret_cast<DWORD*>(static_cast<BYTE*>(locked.pBits) + y * locked.Pitch);
        for (UINT x = 0; x < kTextureSize; ++x)
        {
            const float dx = x - centre;
            const float dy = y - centre;
            const float distance = dx * dx + dy * dy;
            const float radius = kTextureSize * 0.5f;
            // distance is already squared, so with radius 32 alpha is (1024 - d²) / 128. It is 1
            // wherever d² <= 896 (about 29.9 px) and falls to 0 at 32 px, which gives a rim about
            // two pixels soft. At the centre it is about 8 and is clamped to 1.
            float alpha = (radius * radius - distance) / (radius * 4.0f);
            alpha = alpha < 0.0f ? 0.0f : (alpha > 1.0f ? 1.0f : alpha);
            const bool check = ((x / 8) + (y / 8)) % 2 == 0;
            // 8 x 8 checks of two colours whose top byte is zero, so OR-ing in the alpha byte
            // below yields a full ARGB texel.
            const DWORD colour = check ? 0x00FF8020u : 0x002080FFu;
            row[x] = (static_cast<DWORD>(alpha * 255.0f + 0.5f) << 24) | colour;
        }
    }
    return g_sample.texture->UnlockRect(0);
}

HRESULT OnCreated(int, int)
{
    IDirect3DDevice9* device = DXUTGetD3DDevice();
    HRESULT hr = D3DXCreateSprite(device, &g_sample.sprite);
    if (FAILED(hr))
        return DXUT_ERR_MSGBOX("D3DXCreateSprite", hr);
    hr = D3DXCreateFontW(device, 24, 0, FW_BOLD, 1, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                         DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, L"Arial", &g_sample.font);
    if (FAILED(hr))
        return DXUT_ERR_MSGBOX("D3DXCreateFontW", hr);
    hr = MakeTexture(device);
    if (FAILED(hr))
        return DXUT_ERR_MSGBOX("the sample texture", hr);
    return S_OK;
}

// Restores the sprite and font after a device reset. The null checks cover a reset that follows a
// failed OnCreated.
HRESULT OnReset(int, int)
{
    if (g_sample.sprite)
        g_sample.sprite->OnResetDevice();
    if (g_sample.font)
        g_sample.font->OnResetDevice();
    return S_OK;
}

void OnLost()
{
    if (g_sample.sprite)
        g_sample.sprite->OnLostDevice();
    if (g_sample.font)
        g_sample.font->OnLostDevice();
}

void OnDestroyed()
{
    SafeRelease(g_sample.texture);
    SafeRelease(g_sample.font);
    SafeRelease(g_sample.sprite);
}

void OnFrameRender(double time, float)
{
    IDirect3DDevice9* device = DXUTGetD3DDevice();
    device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF203048, 1.0f, 0);
    if (FAILED(device->BeginScene()))
        return;
    g_sample.sprite->Begin(D3DXSPRITE_ALPHABLEND);
    // The sprite slides 20 px per second and wraps every 200 px. At time 3.5 it is at x 40 + 70 =
    // 110; at time 10.5, 210 % 200 = 10 gives x 50.
    const D3DXVECTOR3 position(static_cast<float>(40 + static_cast<int>(time * 20.0) % 200), 80.0f, 0.0f);
    g_sample.sprite->Draw(g_sample.texture, nullptr, nullptr, &position, 0xFFFFFFFF);
    g_sample.sprite->End();

    // Right and bottom are zero; DT_NOCLIP keeps that empty rectangle from hiding the text.
    RECT line{40, 20, 0, 0};
    char text[96];
    std::snprintf(text, sizeof(text), "Zet-Engine sample \x96 B\xE4lle, %.1f fps", DXUTGetFPS());
    g_sample.font->DrawTextA(nullptr, text, -1, &line, DT_NOCLIP | DT_LEFT, 0xFFFFE060);
    device->EndScene();
}

void OnScreenshot()
{
    IDirect3DSurface9* backBuffer = nullptr;
    if (FAILED(DXUTGetD3DDevice()->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &backBuffer)))
        return;
    // The back buffer is released before the result is checked, so it is freed on success and
    // failure alike.
    const HRESULT hr = D3DXSaveSurfaceToFileW(g_sample.outPath.c_str(), D3DXIFF_PNG, backBuffer, nullptr, nullptr);
    backBuffer->Release();
    if (FAILED(hr))
    {
        DXUT_ERR_MSGBOX("D3DXSaveSurfaceToFileW", hr);
        return;
    }
    g_sample.saved = true;
    // Prints the name as the user gave it, not the engine path.
    std::printf("zet_sample: wrote %s\n", g_sample.outFile.c_str());
}

void OnKeyboard(UINT key, bool down, bool)
{
    // WM_CLOSE leads to WM_DESTROY, which OnMsg answers by shutting the framework down.
    if (down && key == VK_ESCAPE)
        SendMessageA(DXUTGetHWND(), WM_CLOSE, 0, 0);
}

LRESULT OnMsg(HWND, UINT message, WPARAM, LPARAM, bool*)
{
    if (message == WM_DESTROY)
        DXUTShutdown();
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i)
    {
        const std::string arg = argv[i];
        // A prefix test: --out= is taken out before the framework sees the arguments, and a later
        // --out= overrides an earlier one.
        if (arg.rfind("--out=", 0) == 0)
            g_sample.outFile = arg.substr(6);
        else
            args.push_back(arg);
    }
    std::string reason;
    if (!win32::WideEnginePathFromUser(g_sample.outFile, g_sample.outPath, reason))
    {
        std::fprintf(stderr, "zet_sample: %s\n", reason.c_str());
        return 2;
    }
    // The defaults go by what the framework will take: a switch whose value
    // it refuses leaves the default in force, so a headless run still ends.
    const DXUTSwitches given = DXUTParseSwitches(args).switches;
    // Help is printed, but setup goes on; the framework is given the same arguments.
    if (given.help)
        std::fputs("zet_sample [framework switches] [--out=FILE.png]\n"
                   "Draws one sprite and one line of text and writes a screenshot after frame 2\n"
                   "to FILE.png (a Linux path; zet_sample.png in the current folder by default).\n"
                   "\n"
                   "Keys:\n"
                   "  Escape    quit\n"
                   "\n",
                   stdout);
    if (given.screenshotAfterFrame == 0)
        args.push_back("-screenshotafterframe:2");
    // Headless either by switch or as win32::IsHeadless detects it; only then is a quit frame
    // added, so a windowed run waits for Escape.
    if ((given.headless || win32::IsHeadless()) && given.quitAfterFrame == 0)
        args.push_back("-quitafterframe:3");

    DXUTInitWithArgs(args);
    DXUTSetCallbackDeviceCreated(&OnCreated);
    DXUTSetCallbackDeviceReset(&OnReset);
    DXUTSetCallbackDeviceLost(&OnLost);
    DXUTSetCallbackDeviceDestroyed(&OnDestroyed);
    DXUTSetCallbackFrameRender(&OnFrameRender);
    DXUTSetCallbackMsgProc(&OnMsg);
    DXUTSetCallbackKeyboard(&OnKeyboard);
    DXUTSetScreenshotHook(&OnScreenshot);

    if (FAILED(DXUTCreateWindow(L"Zet-Engine sample")))
        return 1;
    // Default adapter, windowed, 640 x 480.
    if (FAILED(DXUTCreateDevice(D3DADAPTER_DEFAULT, true, 640, 480)))
        return 1;
    DXUTMainLoop();
    // Called after the loop as well as from OnMsg on WM_DESTROY.
    DXUTShutdown();
    // --help runs nothing, so it saves nothing either.
    return g_sample.saved || given.help ? DXUTGetExitCode() : 1;
}
