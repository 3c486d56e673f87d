// The graphics device's terrain host with a look-at camera of the test's own,
// for tests that draw a terrain from chosen eyes and read the pixels back.
#pragma once

#include <string>

#include "gfx/core/frustum.h"
#include "gfx/device/terrainhost.h"
#include "gfx/services/spritemanager.h"
#include "gfx/services/texturemanager.h"
#include "math/zetplane.h"

namespace zet_test
{

class LookAtHost final : public zet_terrain::ITerrainHost
{
public:
    // A 45-degree perspective with the given aspect and depth range.
    LookAtHost(CZet& zet, float aspect, float nearPlane, float farPlane)
        : m_inner(zet, GetTexturePoolInstance(), GetSpriteManagerInstance())
    {
        D3DXMatrixPerspectiveFovLH(&m_projection, D3DX_PI / 4.0f, aspect, nearPlane, farPlane);
    }

    void Look(const D3DXVECTOR3& eye, const D3DXVECTOR3& at)
    {
        const D3DXVECTOR3 up(0.0f, 1.0f, 0.0f);
        D3DXMatrixLookAtLH(&m_view, &eye, &at, &up);
    }

    IDirect3DDevice9* GetDevice() override { return m_inner.GetDevice(); }
    const D3DXMATRIX& GetViewMatrix() override { return m_view; }
    const D3DXMATRIX& GetProjectionMatrix() override { return m_projection; }
    void GetFrustum(ZetPlane* planes) override { ZetExtractFrustum(m_view, m_projection, planes); }
    int ActivateVShader(int index) override { return m_inner.ActivateVShader(index); }
    int ActivatePShader(int index) override { return m_inner.ActivatePShader(index); }
    int LoadTexture(const std::wstring& file, bool keepSize) override
    {
        return m_inner.LoadTexture(file, keepSize);
    }
    int ReloadTexture(int id, const std::wstring& file) override { return m_inner.ReloadTexture(id, file); }
    IDirect3DTexture9* GetTexture(int id) override { return m_inner.GetTexture(id); }
    void AddSprite(int, float, float, int, int, const D3DXCOLOR&) override {}
    void QueueText(int, int, const char*) override {}

private:
    CZetTerrainHost m_inner;
    D3DXMATRIX m_view;
    D3DXMATRIX m_projection;
};

} // namespace zet_test
