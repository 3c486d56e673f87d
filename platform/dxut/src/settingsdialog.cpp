/*
 * Holds the device settings dialog as one lazily built global. RefreshSettingsDialog builds it on
 * first use and refills its controls from State. The message and render entry points are no-ops
 * until then. OnEvent reads the controls when OK is clicked and passes them to
 * ApplyDeviceSettings. That function resets the device and restores the previous present
 * parameters if the reset fails.
 */
#include "settingsdialog.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <utility>
#include <vector>

#include "dxut/dxutgui.h"
#include "state.h"
#include "win32/keys.h"

namespace dxut
{
namespace
{
constexpr int kWidth = 360;
constexpr int kHeight = 200;
enum : int
{
    IDC_SIZE_LABEL = 1,
    IDC_SIZE,
    IDC_WINDOWED,
    IDC_VSYNC,
    IDC_OK,
    IDC_CANCEL,
};
constexpr D3DCOLOR kLabelColour = D3DCOLOR_ARGB(255, 235, 240, 245);

std::unique_ptr<CDXUTDialog> g_dialog;
// Item data of the size box: width in the high, height in the low 16 bits.
void* PackSize(UINT width, UINT height)
{
    // OfferedSizes drops any width or height above 0xFFFF, so the height never spills into the
    // width bits; 1280 x 720 packs to 0x050002D0.
    return reinterpret_cast<void*>(static_cast<std::uintptr_t>(width) << 16 | height);
}
std::pair<UINT, UINT> UnpackSize(void* data)
{
    const auto packed = reinterpret_cast<std::uintptr_t>(data);
    return {static_cast<UINT>(packed >> 16), static_cast<UINT>(packed & 0xFFFF)};
}

// The sizes offered: the display's modes and the usual windowed sizes,
// smallest first, each once.
std::vector<std::pair<UINT, UINT>> OfferedSizes(const State& s)
{
    // These windowed sizes are offered even when no Direct3D object exists, so the box is never
    // empty.
    std::vector<std::pair<UINT, UINT>> sizes = {{640, 480}, {800, 600}, {1024, 768}, {1280, 720}, {1280, 1024}};
    if (s.d3d != nullptr)
    {
        const UINT count = s.d3d->GetAdapterModeCount(D3DADAPTER_DEFAULT, D3DFMT_X8R8G8B8);
        for (UINT i = 0; i < count; ++i)
        {
            D3DDISPLAYMODE mode{};
            if (SUCCEEDED(s.d3d->EnumAdapterModes(D3DADAPTER_DEFAULT, D3DFMT_X8R8G8B8, i, &mode)))
                sizes.emplace_back(mode.Width, mode.Height);
        }
    }
    // The current back-buffer size is added so that SetSelectedByData in RefreshSettingsDialog can
    // find an item to select.
    sizes.emplace_back(s.settings.pp.BackBufferWidth, s.settings.pp.BackBufferHeight);
    // Pairs sort by width and then height, which puts duplicates next to each other so std::unique
    // can drop them.
    std::sort(sizes.begin(), sizes.end());
    sizes.erase(std::unique(sizes.begin(), sizes.end()), sizes.end());
    sizes.erase(std::remove_if(sizes.begin(), sizes.end(),
                               [](const auto& size) { return size.first == 0 || size.second == 0 ||
                                                             size.first > 0xFFFF || size.second > 0xFFFF; }),
                sizes.end());
    return sizes;
}

void OnEvent(UINT event, int id, CDXUTControl*, void*)
{
    if (event != EVENT_BUTTON_CLICKED)
        return;
    if (id == IDC_OK)
    {
        CDXUTComboBox* sizes = g_dialog->GetComboBox(IDC_SIZE);
        // A null item datum unpacks to 0 x 0, which ApplyDeviceSettings refuses.
        const auto [width, height] = UnpackSize(sizes->GetSelectedData());
        const bool windowed = g_dialog->GetCheckBox(IDC_WINDOWED)->GetChecked();
        const bool vsync = g_dialog->GetCheckBox(IDC_VSYNC)->GetChecked();
        // The controls are read and the dialog is hidden before the reset, which runs the host's
        // lost and reset callbacks.
        DXUTSetShowSettingsDialog(false);
        ApplyDeviceSettings(width, height, windowed, vsync);
    }
    else if (id == IDC_CANCEL)
        DXUTSetShowSettingsDialog(false);
}

void Build()
{
    g_dialog = std::make_unique<CDXUTDialog>();
    CDXUTDialog& d = *g_dialog;
    d.Init();
    d.SetCallback(&OnEvent);
    d.EnableCaption(true);
    d.SetCaptionHeight(22);
    d.SetCaptionText(L"Zet-Engine Options");
    d.SetBackgroundColors(D3DCOLOR_ARGB(230, 30, 95, 100), D3DCOLOR_ARGB(230, 30, 95, 100),
                          D3DCOLOR_ARGB(230, 12, 50, 56), D3DCOLOR_ARGB(230, 12, 50, 56));
    d.SetSize(kWidth, kHeight);
    d.AddStatic(IDC_SIZE_LABEL, L"Window size", 20, 20, 120, 24);
    d.AddComboBox(IDC_SIZE, 150, 20, 190, 24);
    d.GetComboBox(IDC_SIZE)->SetDropHeight(120);
    d.AddCheckBox(IDC_WINDOWED, L"Windowed", 20, 60, 200, 22);
    d.AddCheckBox(IDC_VSYNC, L"Vertical sync", 20, 92, 200, 22);
    d.AddButton(IDC_OK, L"OK", 150, 140, 90, 28, 0, true);
    // VK_ESCAPE works as Cancel's hot key, and the OK button is the default one.
    d.AddButton(IDC_CANCEL, L"Cancel", 250, 140, 90, 28, VK_ESCAPE);
    for (int id : {IDC_SIZE_LABEL, IDC_WINDOWED, IDC_VSYNC})
        d.GetControl(id)->SetTextColor(kLabelColour);
}
} // namespace

void RefreshSettingsDialog()
{
    if (g_dialog == nullptr)
        Build();
    const State& s = GetState();
    CDXUTComboBox* sizes = g_dialog->GetComboBox(IDC_SIZE);
    // The items are rebuilt on every show, because the display's modes and the current size may
    // have changed since the last one.
    sizes->RemoveAllItems();
    for (const auto& [width, height] : OfferedSizes(s))
    {
        wchar_t text[32];
        std::swprintf(text, 32, L"%u x %u", width, height);
        sizes->AddItem(text, PackSize(width, height));
    }
    sizes->SetSelectedByData(PackSize(s.settings.pp.BackBufferWidth, s.settings.pp.BackBufferHeight));
    g_dialog->GetCheckBox(IDC_WINDOWED)->SetChecked(s.settings.pp.Windowed != FALSE);
    g_dialog->GetCheckBox(IDC_VSYNC)->SetChecked(s.settings.pp.PresentationInterval != D3DPRESENT_INTERVAL_IMMEDIATE);
    // In the middle of the back buffer.
    const int bufferWidth = static_cast<int>(s.backBufferDesc.Width);
    const int bufferHeight = static_cast<int>(s.backBufferDesc.Height);
    // The dialog is centred in the back buffer and clamped at zero; an 800 x 600 buffer places it
    // at (220, 200).
    g_dialog->SetLocation(std::max(0, (bufferWidth - kWidth) / 2), std::max(0, (bufferHeight - kHeight) / 2));
    g_dialog->Refresh();
}

bool SettingsDialogMsgProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Before the first Refresh there is no dialog, so every message falls through to the
    // framework.
    return g_dialog != nullptr && g_dialog->MsgProc(window, message, wParam, lParam);
}

void RenderSettingsDialog(float elapsedTime)
{
    IDirect3DDevice9* device = GetState().device;
    if (g_dialog == nullptr || device == nullptr)
        return;
    // The dialog draws inside its own scene; if BeginScene fails, this frame shows no dialog.
    if (SUCCEEDED(device->BeginScene()))
    {
        g_dialog->OnRender(elapsedTime);
        device->EndScene();
    }
}

void ReleaseSettingsDialog()
{
    g_dialog.reset();
}

HRESULT ApplyDeviceSettings(UINT width, UINT height, bool windowed, bool verticalSync)
{
    State& s = GetState();
    // A reset from inside a device callback would run the lost and reset callbacks re-entrantly,
    // and a zero size is no back buffer.
    if (!s.deviceCreated || s.insideDeviceCallback > 0 || width == 0 || height == 0)
        return E_FAIL;
    // Time and rendering pauses are counted, so this pause and the matching unpause below leave
    // any pause the host holds in place.
    DXUTPause(true, true);
    D3DPRESENT_PARAMETERS& pp = s.settings.pp;
    const D3DPRESENT_PARAMETERS before = pp;
    pp.BackBufferWidth = width;
    pp.BackBufferHeight = height;
    pp.Windowed = windowed ? TRUE : FALSE;
    // Windowed and full-screen mode each present to their own device window.
    pp.hDeviceWindow = windowed ? s.deviceWindowWindowed : s.deviceWindowFullScreen;
    pp.PresentationInterval = verticalSync ? D3DPRESENT_INTERVAL_ONE : D3DPRESENT_INTERVAL_IMMEDIATE;
    if (windowed)
        s.windowedClientRect = RECT{0, 0, static_cast<LONG>(width), static_cast<LONG>(height)};
    HRESULT hr = Reset3DEnvironment();
    // A failure after DXUTShutdown has run, or once the device is gone, leaves nothing to restore.
    if (FAILED(hr) && !s.shutDown && s.deviceCreated)
    {
        pp = before;
        if (const HRESULT back = Reset3DEnvironment(); FAILED(back) && back != D3DERR_DEVICELOST)
        {
            // When even the old settings cannot be reset, other than through a lost device (which
            // a later reset may recover), the framework reports the error and shuts down with exit
            // code 1.
            DisplayErrorMessage(DXUTERR_RESETTINGDEVICE);
            DXUTShutdown(1);
        }
    }
    DXUTPause(false, false);
    // The result is the first reset's result, so the caller learns that the new settings failed
    // even when the old ones came back.
    return hr;
}
} // namespace dxut
