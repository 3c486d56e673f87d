// The camera interface of the graphics device: an eye point and a look-at
// point moved and turned together, and the left-handed view matrix built
// from them.
//
// Ownership: the library owns its one free camera for as long as it is
// loaded; callers keep the interface pointer and never delete it. The
// pointer from GetViewMatrix stays valid as long as the camera. The slot
// order of the operations is binding: callers in other deliverables use the
// virtual table.
#pragma once

#include "d3dx/math.h"
#include "math/zetvector.h"
#include "win32/types.h"

class IZetCamController
{
public:
    virtual ~IZetCamController() {}

    // Builds the view matrix and sets it as the device's view transform. The
    // argument (the caller passes its elapsed time) is not read.
    virtual HRESULT UpdateView(float unused) = 0;
    // Sideways (x, positive to the right), straight up (y) and forward in the
    // horizontal plane (z), whatever the pitch.
    virtual void Move(ZetVector delta) = 0;
    // Places the eye; the look-at point follows at the last view direction.
    virtual void SetPosition(ZetVector position) = 0;
    // Radians; the eye stays, the look-at point ends one unit in front of it.
    virtual void Turn(float yaw, float pitch) = 0;
    // Turns, then flies distance along the full view direction.
    virtual void TurnAndAdvance(float yaw, float pitch, float distance) = 0;
    virtual ZetVector GetPosition() = 0;
    virtual ZetVector GetLookAt() = 0;
    // Distance of the last TurnAndAdvance.
    virtual float GetSpeed() = 0;
    // The matrix of the last UpdateView.
    virtual D3DXMATRIX* GetViewMatrix() = 0;
};
