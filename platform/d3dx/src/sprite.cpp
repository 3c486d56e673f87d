// ID3DXSprite over the device: quads are collected per Draw with their
// corners already transformed, sorted on Flush when asked, written into one
// dynamic vertex buffer and drawn with one call per run of equal textures.
//
// Per-frame work allocates nothing once the batch has reached its largest
// size: the quad list and the order list keep their capacity.
#include <algorithm>
#include <cmath>
#include <new>
#include <vector>

#include "d3dx/sprite.h"
#include "refcounted.h"

namespace
{
struct Vertex
{
    float x, y, z, rhw;
    D3DCOLOR colour;
    float u, v;
};
static_assert(sizeof(Vertex) == 28);
constexpr DWORD kFvf = D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1;

// Quads per vertex-buffer fill; larger batches are drawn in several fills.
constexpr UINT kChunkQuads = 4096;

struct Quad
{
    IDirect3DTexture9* texture;
    float depth;
    std::uint32_t order;
    // Texel centres land on pixel centres one to one: linear filtering would
    // read each texel alone, so the cheaper point filter draws the same.
    bool exact;
    Vertex corners[4];
};

bool Whole(float value)
{
    return std::isfinite(value) && value == std::floor(value);
}

class Sprite final : public d3dx::RefCounted<ID3DXSprite, IID_ID3DXSprite>
{
public:
    explicit Sprite(IDirect3DDevice9* device) : m_Device(device)
    {
        m_Device->AddRef();
        D3DXMatrixIdentity(&m_Transform);
    }
    ~Sprite() override
    {
        ReleaseDeviceObjects();
        if (m_Indices != nullptr)
            m_Indices->Release();
        m_Device->Release();
    }

    HRESULT Create()
    {
        try
        {
            m_Quads.reserve(256);
            m_Order.reserve(256);
        }
        catch (const std::bad_alloc&)
        {
            return E_OUTOFMEMORY;
        }
        HRESULT hr = CreateIndices();
        if (SUCCEEDED(hr))
            hr = OnResetDevice();
        return hr;
    }

    HRESULT GetDevice(IDirect3DDevice9** ppDevice) override
    {
        if (ppDevice == nullptr)
            return D3DERR_INVALIDCALL;
        m_Device->AddRef();
        *ppDevice = m_Device;
        return D3D_OK;
    }
    HRESULT GetTransform(D3DXMATRIX* pTransform) override
    {
        if (pTransform == nullptr)
            return D3DERR_INVALIDCALL;
        *pTransform = m_Transform;
        return D3D_OK;
    }
    HRESULT SetTransform(const D3DXMATRIX* pTransform) override
    {
        if (pTransform == nullptr)
            return D3DERR_INVALIDCALL;
        m_Transform = *pTransform;
        return D3D_OK;
    }
    // Billboards and object-space sprites are not drawn by this layer; the
    // matrices are accepted so callers that set them keep working.
    HRESULT SetWorldViewRH(const D3DXMATRIX*, const D3DXMATRIX*) override { return D3D_OK; }
    HRESULT SetWorldViewLH(const D3DXMATRIX*, const D3DXMATRIX*) override { return D3D_OK; }

    HRESULT Begin(DWORD Flags) override
    {
        if (m_InBatch)
            return D3DERR_INVALIDCALL;
        if (m_Vertices == nullptr)
            return D3DERR_INVALIDCALL; // lost and not reset
        m_Flags = Flags;
        if ((Flags & D3DXSPRITE_DONOTSAVESTATE) == 0 && m_SavedState != nullptr)
            m_SavedState->Capture();
        m_InBatch = true;
        m_Next = 0;
        return D3D_OK;
    }

    HRESULT Draw(IDirect3DTexture9* pTexture, const RECT* pSrcRect, const D3DXVECTOR3* pCenter,
                 const D3DXVECTOR3* pPosition, D3DCOLOR Color) override
    {
        if (!m_InBatch || pTexture == nullptr)
            return D3DERR_INVALIDCALL;
        D3DSURFACE_DESC desc{};
        if (FAILED(pTexture->GetLevelDesc(0, &desc)) || desc.Width == 0 || desc.Height == 0)
            return D3DERR_INVALIDCALL;
        RECT source{0, 0, static_cast<LONG>(desc.Width), static_cast<LONG>(desc.Height)};
        if (pSrcRect != nullptr)
            source = *pSrcRect;
        const float width = static_cast<float>(source.right - source.left);
        const float height = static_cast<float>(source.bottom - source.top);
        const D3DXVECTOR3 centre = pCenter != nullptr ? *pCenter : D3DXVECTOR3(0, 0, 0);
        const D3DXVECTOR3 position = pPosition != nullptr ? *pPosition : D3DXVECTOR3(0, 0, 0);
        const float u0 = source.left / static_cast<float>(desc.Width);
        const float v0 = source.top / static_cast<float>(desc.Height);
        const float u1 = source.right / static_cast<float>(desc.Width);
        const float v1 = source.bottom / static_cast<float>(desc.Height);

        Quad quad;
        quad.texture = pTexture;
        quad.order = m_Next++;
        const float cornerX[4] = {0, width, width, 0}, cornerY[4] = {0, 0, height, height};
        const float cornerU[4] = {u0, u1, u1, u0}, cornerV[4] = {v0, v0, v1, v1};
        const D3DXMATRIX& m = m_Transform;
        for (int i = 0; i < 4; ++i)
        {
            const float x = cornerX[i] - centre.x + position.x;
            const float y = cornerY[i] - centre.y + position.y;
            const float z = position.z - centre.z;
            // Pixel centres lie on whole coordinates: shifting the corners by
            // half a pixel puts texel centres on pixel centres.
            quad.corners[i] = Vertex{x * m._11 + y * m._21 + z * m._31 + m._41 - 0.5f,
                                     x * m._12 + y * m._22 + z * m._32 + m._42 - 0.5f,
                                     x * m._13 + y * m._23 + z * m._33 + m._43,
                                     1.0f,
                                     Color,
                                     cornerU[i],
                                     cornerV[i]};
        }
        quad.depth = quad.corners[0].z;
        const Vertex* c = quad.corners;
        quad.exact = c[0].y == c[1].y && c[2].y == c[3].y && c[0].x == c[3].x && c[1].x == c[2].x &&
                     c[1].x - c[0].x == width && c[3].y - c[0].y == height && Whole(c[0].x + 0.5f) &&
                     Whole(c[0].y + 0.5f);
        try
        {
            m_Quads.push_back(quad);
        }
        catch (const std::bad_alloc&)
        {
            return E_OUTOFMEMORY;
        }
        return D3D_OK;
    }

    HRESULT Flush() override
    {
        if (!m_InBatch)
            return D3DERR_INVALIDCALL;
        if (m_Quads.empty())
            return D3D_OK;
        HRESULT hr = SortQuads();
        if (SUCCEEDED(hr))
        {
            if ((m_Flags & D3DXSPRITE_DONOTMODIFY_RENDERSTATE) == 0)
                SetStates();
            m_Device->SetFVF(kFvf);
            m_Device->SetStreamSource(0, m_Vertices, 0, sizeof(Vertex));
            m_Device->SetIndices(m_Indices);
            for (std::size_t start = 0; start < m_Order.size() && SUCCEEDED(hr); start += kChunkQuads)
                hr = DrawChunk(start, std::min<std::size_t>(m_Order.size() - start, kChunkQuads));
        }
        m_Quads.clear();
        return hr;
    }

    HRESULT End() override
    {
        if (!m_InBatch)
            return D3DERR_INVALIDCALL;
        const HRESULT hr = Flush();
        if ((m_Flags & D3DXSPRITE_DONOTSAVESTATE) == 0 && m_SavedState != nullptr)
            m_SavedState->Apply();
        m_InBatch = false;
        return hr;
    }

    HRESULT OnLostDevice() override
    {
        if (m_InBatch)
        {
            m_Quads.clear();
            m_InBatch = false;
        }
        ReleaseDeviceObjects();
        return D3D_OK;
    }

    HRESULT OnResetDevice() override
    {
        if (m_Vertices != nullptr)
            return D3D_OK;
        m_RingQuads = 0;
        HRESULT hr = m_Device->CreateVertexBuffer(kChunkQuads * 4 * sizeof(Vertex),
                                                  D3DUSAGE_DYNAMIC | D3DUSAGE_WRITEONLY, kFvf,
                                                  D3DPOOL_DEFAULT, &m_Vertices, nullptr);
        if (FAILED(hr))
            return hr;
        hr = m_Device->CreateStateBlock(D3DSBT_ALL, &m_SavedState);
        if (FAILED(hr))
        {
            ReleaseDeviceObjects();
            return hr;
        }
        return D3D_OK;
    }

private:
    HRESULT CreateIndices()
    {
        HRESULT hr = m_Device->CreateIndexBuffer(kChunkQuads * 6 * sizeof(WORD), D3DUSAGE_WRITEONLY,
                                                 D3DFMT_INDEX16, D3DPOOL_MANAGED, &m_Indices, nullptr);
        if (FAILED(hr))
            return hr;
        void* data = nullptr;
        hr = m_Indices->Lock(0, 0, &data, 0);
        if (FAILED(hr))
            return hr;
        auto* indices = static_cast<WORD*>(data);
        for (UINT quad = 0; quad < kChunkQuads; ++quad)
        {
            const WORD base = static_cast<WORD>(quad * 4);
            const WORD pattern[6] = {base, WORD(base + 1), WORD(base + 2),
                                     base, WORD(base + 2), WORD(base + 3)};
            std::copy(pattern, pattern + 6, indices + quad * 6);
        }
        return m_Indices->Unlock();
    }

    void ReleaseDeviceObjects()
    {
        if (m_Vertices != nullptr)
            m_Vertices->Release();
        if (m_SavedState != nullptr)
            m_SavedState->Release();
        m_Vertices = nullptr;
        m_SavedState = nullptr;
    }

    HRESULT SortQuads()
    {
        try
        {
            m_Order.resize(m_Quads.size());
        }
        catch (const std::bad_alloc&)
        {
            return E_OUTOFMEMORY;
        }
        for (std::uint32_t i = 0; i < m_Order.size(); ++i)
            m_Order[i] = i;
        const bool byTexture = (m_Flags & D3DXSPRITE_SORT_TEXTURE) != 0;
        const bool backToFront = (m_Flags & D3DXSPRITE_SORT_DEPTH_BACKTOFRONT) != 0;
        const bool frontToBack = (m_Flags & D3DXSPRITE_SORT_DEPTH_FRONTTOBACK) != 0;
        if (!byTexture && !backToFront && !frontToBack)
            return D3D_OK;
        // The draw order breaks every tie, so the sort is stable without the
        // buffer a stable sort would allocate.
        std::sort(m_Order.begin(), m_Order.end(),
                  [&](std::uint32_t a, std::uint32_t b)
                  {
                      const Quad& qa = m_Quads[a];
                      const Quad& qb = m_Quads[b];
                      if (backToFront && qa.depth != qb.depth)
                          return qa.depth > qb.depth;
                      if (frontToBack && qa.depth != qb.depth)
                          return qa.depth < qb.depth;
                      if (byTexture && qa.texture != qb.texture)
                          return qa.texture < qb.texture;
                      return qa.order < qb.order;
                  });
        return D3D_OK;
    }

    void SetStates()
    {
        const bool blend = (m_Flags & D3DXSPRITE_ALPHABLEND) != 0;
        m_Device->SetVertexShader(nullptr);
        m_Device->SetPixelShader(nullptr);
        m_Device->SetRenderState(D3DRS_ALPHABLENDENABLE, blend ? TRUE : FALSE);
        m_Device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
        m_Device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
        // Fully transparent texels leave the depth buffer alone, so text and
        // sprites with holes do not hide what is drawn behind them later.
        m_Device->SetRenderState(D3DRS_ALPHATESTENABLE, blend ? TRUE : FALSE);
        m_Device->SetRenderState(D3DRS_ALPHAREF, 0);
        m_Device->SetRenderState(D3DRS_ALPHAFUNC, D3DCMP_GREATER);
        m_Device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
        m_Device->SetRenderState(D3DRS_LIGHTING, FALSE);
        m_Device->SetRenderState(D3DRS_FILLMODE, D3DFILL_SOLID);
        m_Device->SetRenderState(D3DRS_FOGENABLE, FALSE);
        m_Device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
        m_Device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
        m_Device->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
        m_Device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
        m_Device->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
        m_Device->SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE);
        m_Device->SetTextureStageState(0, D3DTSS_TEXCOORDINDEX, 0);
        m_Device->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_DISABLE);
        m_Device->SetTextureStageState(1, D3DTSS_ALPHAOP, D3DTOP_DISABLE);
        m_Device->SetSamplerState(0, D3DSAMP_ADDRESSU, D3DTADDRESS_CLAMP);
        m_Device->SetSamplerState(0, D3DSAMP_ADDRESSV, D3DTADDRESS_CLAMP);
        m_Device->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_LINEAR);
        m_Device->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_LINEAR);
        m_Device->SetSamplerState(0, D3DSAMP_MIPFILTER, D3DTEXF_LINEAR);
    }

    HRESULT DrawChunk(std::size_t start, std::size_t count)
    {
        // The buffer is a ring: a flush appends behind what earlier flushes
        // of the frame still read, and only a wrap discards. A discard per
        // flush would make the device find fresh storage for every one, and
        // a panel or a text queue flushes many times a frame.
        DWORD lockFlags = D3DLOCK_NOOVERWRITE;
        if (m_RingQuads + count > kChunkQuads)
        {
            m_RingQuads = 0;
            lockFlags = D3DLOCK_DISCARD;
        }
        const auto base = static_cast<UINT>(m_RingQuads);
        m_RingQuads += count;
        void* data = nullptr;
        HRESULT hr = m_Vertices->Lock(static_cast<UINT>(base * 4 * sizeof(Vertex)),
                                      static_cast<UINT>(count * 4 * sizeof(Vertex)), &data, lockFlags);
        if (FAILED(hr))
            return hr;
        auto* out = static_cast<Vertex*>(data);
        for (std::size_t i = 0; i < count; ++i)
            std::copy(m_Quads[m_Order[start + i]].corners, m_Quads[m_Order[start + i]].corners + 4,
                      out + 4 * i);
        hr = m_Vertices->Unlock();
        // One draw per run of quads sharing a texture. Where this sprite sets
        // the states, a run whose texels all land one to one on pixels
        // (unscaled text, for one) is sampled with the point filter, which
        // draws the same as the linear one there for less; a run that mixes
        // them stays one draw, linear: a draw costs more than the filter.
        const bool ownStates = (m_Flags & D3DXSPRITE_DONOTMODIFY_RENDERSTATE) == 0;
        std::size_t run = 0;
        while (SUCCEEDED(hr) && run < count)
        {
            const Quad& first = m_Quads[m_Order[start + run]];
            bool exact = ownStates && first.exact;
            std::size_t end = run + 1;
            for (; end < count && m_Quads[m_Order[start + end]].texture == first.texture; ++end)
                exact = exact && m_Quads[m_Order[start + end]].exact;
            if (ownStates)
                SetFilter(exact ? D3DTEXF_POINT : D3DTEXF_LINEAR);
            hr = m_Device->SetTexture(0, first.texture);
            if (SUCCEEDED(hr))
                hr = m_Device->DrawIndexedPrimitive(
                    D3DPT_TRIANGLELIST, static_cast<INT>(base * 4), static_cast<UINT>(run * 4), static_cast<UINT>((end - run) * 4),
                    static_cast<UINT>(run * 6), static_cast<UINT>((end - run) * 2));
            run = end;
        }
        // The states a flush leaves are those SetStates sets.
        if (ownStates)
            SetFilter(D3DTEXF_LINEAR);
        return hr;
    }

    void SetFilter(DWORD filter)
    {
        m_Device->SetSamplerState(0, D3DSAMP_MAGFILTER, filter);
        m_Device->SetSamplerState(0, D3DSAMP_MINFILTER, filter);
    }

    IDirect3DDevice9* m_Device;
    IDirect3DVertexBuffer9* m_Vertices = nullptr;
    IDirect3DIndexBuffer9* m_Indices = nullptr;
    IDirect3DStateBlock9* m_SavedState = nullptr;
    D3DXMATRIX m_Transform;
    DWORD m_Flags = 0;
    bool m_InBatch = false;
    std::uint32_t m_Next = 0;
    // Quads of the vertex buffer written since its last discard.
    std::size_t m_RingQuads = 0;
    std::vector<Quad> m_Quads;
    std::vector<std::uint32_t> m_Order;
};
} // namespace

HRESULT D3DXCreateSprite(IDirect3DDevice9* pDevice, ID3DXSprite** ppSprite)
{
    if (ppSprite != nullptr)
        *ppSprite = nullptr;
    if (pDevice == nullptr || ppSprite == nullptr)
        return D3DERR_INVALIDCALL;
    Sprite* sprite = new (std::nothrow) Sprite(pDevice);
    if (sprite == nullptr)
        return E_OUTOFMEMORY;
    const HRESULT hr = sprite->Create();
    if (FAILED(hr))
    {
        sprite->Release();
        return hr;
    }
    *ppSprite = sprite;
    return D3D_OK;
}
