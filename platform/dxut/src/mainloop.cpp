#include "backend.h"
#include "state.h"

HRESULT DXUTMainLoop(HACCEL hAccel)
{
    dxut::State& s = dxut::GetState();
    // --help made no window: there is nothing to run.
    if (s.switches.help)
        return S_OK;
    // A loop inside a device callback or inside the loop would run frames of
    // a device that is half made, or run them twice.
    if (s.insideDeviceCallback > 0 || s.insideMainLoop)
    {
        if (s.exitCode == 0)
            s.exitCode = 1;
        return DXUT_ERR("DXUTMainLoop: called from inside a device callback or a running loop", E_FAIL);
    }

    struct LoopFlag
    {
        dxut::State& s;
        explicit LoopFlag(dxut::State& state) : s(state) { s.insideMainLoop = true; }
        ~LoopFlag() { s.insideMainLoop = false; }
    } flag(s);

    if (!s.deviceCreated)
    {
        const HRESULT hr = DXUTCreateDevice(D3DADAPTER_DEFAULT, true, 640, 480);
        if (FAILED(hr))
        {
            if (s.exitCode == 0)
                s.exitCode = 1;
            return hr;
        }
    }

    dxut::Backend& backend = dxut::CurrentBackend();
    HWND window = DXUTGetHWND();
    MSG msg{};
    for (;;)
    {
        if (backend.PeekMessage(msg))
        {
            if (msg.message == WM_QUIT)
                break;
            if (hAccel == nullptr || window == nullptr || !backend.TranslateAccelerator(window, hAccel, msg))
                backend.TranslateAndDispatch(msg);
        }
        else
        {
            dxut::RunFramePass();
        }
    }
    if (hAccel != nullptr)
        backend.DestroyAcceleratorTable(hAccel);
    return S_OK;
}
