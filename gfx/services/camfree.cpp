#include "gfx/services/camfree.h"

namespace
{

// Below this squared horizontal length the view is so close to straight up
// or down that pitching further towards that pole would tip it over.
constexpr float kPoleLimit = 0.005f;

D3DXVECTOR3 ToVector3(const ZetVector& v)
{
    return D3DXVECTOR3(v.x, v.y, v.z);
}

ZetVector ToZetVector(const D3DXVECTOR3& v)
{
    return ZetVector(v.x, v.y, v.z);
}

} // namespace

CZet_CamFree::CZet_CamFree()
{
    // Callers read the matrix only after an UpdateView; until then it is the
    // one the initial points give, never garbage.
    D3DXMatrixLookAtLH(&m_View, &m_Eye, &m_LookAt, &m_Up);
}

HRESULT CZet_CamFree::UpdateView(float /*unused*/)
{
    D3DXMatrixLookAtLH(&m_View, &m_Eye, &m_LookAt, &m_Up);
    if (m_device == nullptr)
        return D3DERR_INVALIDCALL;
    return m_device->SetTransform(D3DTS_VIEW, &m_View);
}

void CZet_CamFree::Move(ZetVector delta)
{
    // The horizontal forward: walking ignores the pitch.
    D3DXVECTOR3 forward = m_LookAt - m_Eye;
    forward.y = 0.0f;
    D3DXVec3Normalize(&forward, &forward);
    const D3DXVECTOR3 side(-forward.z, 0.0f, forward.x);
    const D3DXVECTOR3 step = side * -delta.x + D3DXVECTOR3(0.0f, delta.y, 0.0f) + forward * delta.z;
    m_Eye += step;
    m_LookAt += step;
}

void CZet_CamFree::SetPosition(ZetVector position)
{
    m_Eye = ToVector3(position);
    m_LookAt = m_Eye + m_ViewDirection;
}

void CZet_CamFree::Turn(float yaw, float pitch)
{
    D3DXVECTOR3 d = m_LookAt - m_Eye;
    D3DXVec3Normalize(&d, &d);
    // After SetPosition before any turn the look-at point sits on the eye and
    // there is no direction to turn; start from the initial one rather than
    // staying without a view for good.
    if (d.x == 0.0f && d.y == 0.0f && d.z == 0.0f)
        d = D3DXVECTOR3(0.0f, 0.0f, 1.0f);

    if (d.x * d.x + d.z * d.z < kPoleLimit && ((pitch > 0.0f && d.y > 0.0f) || (pitch < 0.0f && d.y < 0.0f)))
        pitch = 0.0f;

    const D3DXVECTOR3 axis(-d.z, 0.0f, d.x);
    D3DXMATRIX rotation;
    D3DXMatrixRotationAxis(&rotation, &axis, pitch);
    D3DXVec3TransformNormal(&d, &d, &rotation);
    D3DXMatrixRotationY(&rotation, yaw);
    D3DXVec3TransformNormal(&d, &d, &rotation);

    m_ViewDirection = d;
    m_LookAt = m_Eye + d;
}

void CZet_CamFree::TurnAndAdvance(float yaw, float pitch, float distance)
{
    Turn(yaw, pitch);
    D3DXVECTOR3 d = m_LookAt - m_Eye;
    D3DXVec3Normalize(&d, &d);
    m_Speed = distance;
    m_Eye += d * distance;
    m_LookAt += d * distance;
}

ZetVector CZet_CamFree::GetPosition()
{
    return ToZetVector(m_Eye);
}

ZetVector CZet_CamFree::GetLookAt()
{
    return ToZetVector(m_LookAt);
}

float CZet_CamFree::GetSpeed()
{
    return m_Speed;
}

D3DXMATRIX* CZet_CamFree::GetViewMatrix()
{
    return &m_View;
}

CZet_CamFree* GetFreeCamera()
{
    static CZet_CamFree camera;
    return &camera;
}
