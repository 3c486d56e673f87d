// CZet_CamFree: the graphics library's free camera behind IZetCamController.
// It keeps an eye point and a look-at point, moves them together, turns the
// view direction by yaw and pitch, and builds the left-handed view matrix.
// The world is left-handed with y up: x to the right, z forward.
//
// Ownership: one camera per process, created by GetFreeCamera on first use
// and living until the library is unloaded; the graphics device and the
// sprite manager keep plain pointers to it. The Direct3D device is handed in
// by the graphics device while it exists; the camera holds no reference.
#pragma once

#include "d3d9/d3d9.h"
#include "d3dx/math.h"
#include "gfx/include/zetcamcontroller.h"

class CZet_CamFree final : public IZetCamController
{
public:
    CZet_CamFree();

    // D3DERR_INVALIDCALL without a device; the matrix is built all the same.
    HRESULT UpdateView(float unused) override;
    void Move(ZetVector delta) override;
    void SetPosition(ZetVector position) override;
    void Turn(float yaw, float pitch) override;
    void TurnAndAdvance(float yaw, float pitch, float distance) override;
    ZetVector GetPosition() override;
    ZetVector GetLookAt() override;
    float GetSpeed() override;
    D3DXMATRIX* GetViewMatrix() override;

    // What the graphics device and the sprite manager take once per frame.
    D3DXMATRIX GetViewMatrixCopy() const { return m_View; }
    // The unit direction of the last turn; zero before any.
    D3DXVECTOR3 GetViewDirection() const { return m_ViewDirection; }
    // The device UpdateView sets the view on; null for none.
    void SetDevice(IDirect3DDevice9* device) { m_device = device; }

private:
    IDirect3DDevice9* m_device = nullptr;
    D3DXMATRIX m_View;
    D3DXVECTOR3 m_LookAt{0.0f, 0.0f, 0.0f};
    D3DXVECTOR3 m_Eye{0.0f, 0.0f, -10.0f};
    D3DXVECTOR3 m_Up{0.0f, 1.0f, 0.0f};
    D3DXVECTOR3 m_Right{1.0f, 0.0f, 0.0f};
    D3DXVECTOR3 m_ViewDirection{0.0f, 0.0f, 0.0f};
    float m_Speed = 0.0f;
};

// The process's free camera, created on first use.
CZet_CamFree* GetFreeCamera();
