// The device selection rules the graphics device gives the framework when it
// creates the Direct3D device.
#pragma once

#include "dxut/dxut.h"

// A device is acceptable when textures of the back-buffer format support
// blending after the pixel shader and both shader versions reach 1.1.
bool ZetIsDeviceAcceptable(D3DCAPS9* pCaps, D3DFORMAT adapterFormat, D3DFORMAT backBufferFormat,
                           bool windowed);
// Hardware vertex processing (pure where offered) when the device transforms
// and lights in hardware and runs vertex shaders 1.1; software otherwise.
// Always keeps the device.
bool ZetModifyDeviceSettings(DXUTDeviceSettings* pDeviceSettings, const D3DCAPS9* pCaps);
