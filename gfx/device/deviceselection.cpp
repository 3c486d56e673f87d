/*
 * Framework callbacks that choose the Direct3D device. One filters candidate devices by blending
 * after the pixel shader and by shader versions 1.1. The other then sets the vertex-processing
 * flags for the device that was chosen.
 */
#include "gfx/device/deviceselection.h"

bool ZetIsDeviceAcceptable(D3DCAPS9* pCaps, D3DFORMAT adapterFormat, D3DFORMAT backBufferFormat, bool)
{
    IDirect3D9* d3d = DXUTGetD3DObject();
    if (pCaps == nullptr || d3d == nullptr)
        return false;
    // The back-buffer format is tested as a texture format on this adapter. Missing caps or a
    // missing Direct3D object reject every device.
    if (FAILED(d3d->CheckDeviceFormat(pCaps->AdapterOrdinal, pCaps->DeviceType, adapterFormat,
                                      D3DUSAGE_QUERY_POSTPIXELSHADER_BLENDING, D3DRTYPE_TEXTURE,
                                      backBufferFormat)))
        return false;
    return pCaps->VertexShaderVersion >= D3DVS_VERSION(1, 1) &&
           pCaps->PixelShaderVersion >= D3DPS_VERSION(1, 1);
}

bool ZetModifyDeviceSettings(DXUTDeviceSettings* pDeviceSettings, const D3DCAPS9* pCaps)
{
    // Null settings or caps change nothing and still accept the device.
    if (pDeviceSettings == nullptr || pCaps == nullptr)
        return true;
    const bool hardware = (pCaps->DevCaps & D3DDEVCAPS_HWTRANSFORMANDLIGHT) != 0 &&
                          pCaps->VertexShaderVersion >= D3DVS_VERSION(1, 1);
    DWORD flags = hardware ? D3DCREATE_HARDWARE_VERTEXPROCESSING : D3DCREATE_SOFTWARE_VERTEXPROCESSING;
    // Only hardware vertex processing can take the pure-device flag; software processing never
    // gets it.
    if (hardware && (pCaps->DevCaps & D3DDEVCAPS_PUREDEVICE) != 0)
        flags |= D3DCREATE_PUREDEVICE;
    pDeviceSettings->BehaviorFlags = flags;
    return true;
}
