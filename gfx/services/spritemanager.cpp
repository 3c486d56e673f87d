/*
 * Queues textured sprites into two batches, screen space (pre-transformed vertices) and world
 * space, each sprite stored as six vertices (two triangles) with a texture id, a depth and a
 * filter mode. Flush draws the world batch and then the screen batch: it walks each batch's sorted
 * records from the last index to the first and joins records that share texture and filter into
 * runs, one draw per run. m_nFilterMode caches the sampler mode last applied and m_nLastTexture
 * the texture last bound; each flush ends by setting m_nLastTexture back to -1. Lines, pixels,
 * rectangles and circles are drawn at once as line strips, outside the batches. Init must hand in
 * the device before anything draws, and OnLostDevice and OnResetDevice release and make again the
 * batches' vertex buffers around a device reset.
 */
#include "gfx/services/spritemanager.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <new>

#include "dxut/dxutgui.h"
#include "gfx/core/colour.h"
#include "gfx/core/logfile.h"
#include "gfx/services/texturemanager.h"

namespace
{
// Used when a caller passes no colour; modulating a texture by opaque white leaves its colours
// unchanged.
constexpr D3DCOLOR kOpaqueWhite = 0xFFFFFFFFu;

D3DCOLOR Packed(const D3DXCOLOR* colour)
{
    // D3DXCOLOR's conversion operator packs the float channels into one ARGB word.
    return colour != nullptr ? static_cast<D3DCOLOR>(*colour) : kOpaqueWhite;
}

// The state every batch draws with: depth-tested, alpha-blended, fixed function.
void SetBlendStates(IDirect3DDevice9* device)
{
    device->SetRenderState(D3DRS_ZENABLE, TRUE);
    device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    // Null shaders select the fixed-function pipeline, which draws through the FVF each flush sets
    // just before.
    device->SetVertexShader(nullptr);
    device->SetPixelShader(nullptr);
}
} // namespace

// Each batch is built with its own vertex format, and both write to the same log file.
CZetSpriteManager::CZetSpriteManager()
    : m_Screen(kZetScreenVertexFVF, &GetLogFile()), m_World(kZetWorldVertexFVF, &GetLogFile())
{
    GetLogFile().Write(L"SpriteManager created\n");
}

CZetSpriteManager::~CZetSpriteManager()
{
    GetLogFile().Write(L"SpriteManager destroyed\n");
    // Records still queued are dropped with the manager; they are never drawn.
    m_Screen.DeleteRecords();
    m_World.DeleteRecords();
}

HRESULT CZetSpriteManager::Init(IDirect3DDevice9* device, const D3DXMATRIX* /*projection*/,
                                const D3DXMATRIX* view)
{
    // Only pointers are kept and no buffers are made here; the projection is ignored, and the view
    // only stands in for the billboard when no camera matrix is available. The result is always 0.
    m_device = device;
    m_view = view;
    return 0;
}

HRESULT CZetSpriteManager::OnResetDevice()
{
    // Buffers are made again, but only the screen records are dropped; world records queued
    // earlier survive the reset.
    m_Screen.CreateBuffer(m_device);
    m_World.CreateBuffer(m_device);
    m_Screen.DeleteRecords();
    if (m_device != nullptr)
        SetBlendStates(m_device);
    // The reset device starts from its default sampler states.
    m_nFilterMode = 0;
    return 0;
}

void CZetSpriteManager::OnLostDevice()
{
    // Both buffers go to the default pool, so they must be released before a reset, and the
    // records that referred to them go as well.
    m_Screen.ReleaseBuffer();
    m_World.ReleaseBuffer();
    m_Screen.DeleteRecords();
    m_World.DeleteRecords();
}

void CZetSpriteManager::Shutdown()
{
    // Clearing the device and view means later Flush calls return 0 without drawing, and the
    // immediate drawing methods return at once.
    OnLostDevice();
    Init(nullptr, nullptr, nullptr);
}

// The sizes are zeroed first, so without a texture manager callers see 0 by 0.
void CZetSpriteManager::TextureSize(int textureId, int* width, int* height) const
{
    *width = *height = 0;
    if (m_textures != nullptr)
        m_textures->GetTextureSize(textureId, width, height);
}

// ---- queueing -------------------------------------------------------------

void CZetSpriteManager::QueueScreen(int textureId, float depth, int mode, const D3DXCOLOR* colour,
                                    const Corner (&corners)[4])
{
    // BeginSprite reserves the sprite's six vertices; on null nothing could be reserved and the
    // sprite is skipped.
    auto* vertices = static_cast<ZetScreenVertex*>(m_Screen.BeginSprite(textureId, depth, mode));
    if (vertices == nullptr)
        return;
    const D3DCOLOR packed = Packed(colour);
    // Two triangles: top left, top right, bottom right; bottom right, bottom left, top left.
    static constexpr int kOrder[6] = {0, 1, 2, 2, 3, 0};
    for (int i = 0; i < 6; ++i)
    {
        const Corner& c = corners[kOrder[i]];
        // Depth is scaled by kDepthRange into the z range, and rhw 1 marks the vertex as already
        // transformed.
        vertices[i] = {c.x, c.y, c.z / kDepthRange, 1.0f, packed, c.u, c.v};
    }
    m_Screen.EndSprite();
}

void CZetSpriteManager::QueueScreenRect(int textureId, const ZetVector& pos, float width, float height,
                                        float u0, float v0, float u1, float v1, const D3DXCOLOR* colour,
                                        int mode)
{
    // Left and top edges sit half a pixel back so that texel centres meet
    // pixel centres; the right and bottom edges are exact.
    const float x0 = pos.x - 0.5f, y0 = pos.y - 0.5f, x1 = pos.x + width, y1 = pos.y + height;
    // Corner order is top left, top right, bottom right, bottom left, which is what kOrder
    // indexes. For pos (10, 20) with a 32 by 16 size the corners span x 9.5 to 42 and y 19.5 to
    // 36.
    const Corner corners[4] = {{x0, y0, pos.z, u0, v0},
                               {x1, y0, pos.z, u1, v0},
                               {x1, y1, pos.z, u1, v1},
                               {x0, y1, pos.z, u0, v1}};
    // pos.z doubles as the sort depth of the record.
    QueueScreen(textureId, pos.z, mode, colour, corners);
}

void CZetSpriteManager::AddSprite(int textureId, ZetVector pos, int width, int height,
                                  const D3DXCOLOR* colour, int mode)
{
    // The whole texture, u and v from 0 to 1.
    QueueScreenRect(textureId, pos, static_cast<float>(width), static_cast<float>(height), 0.0f, 0.0f, 1.0f,
                    1.0f, colour, mode);
}

void CZetSpriteManager::AddSpriteRegion(int textureId, ZetVector pos, int width, int height, const RECT* source,
                                        const D3DXCOLOR* colour, int mode)
{
    int textureWidth = 0, textureHeight = 0;
    TextureSize(textureId, &textureWidth, &textureHeight);
    // Empty or inverted rectangles and textures of unknown size are skipped, so the divisions
    // below never use a zero width or height.
    if (source == nullptr || textureWidth <= 0 || textureHeight <= 0 || source->right <= source->left ||
        source->bottom <= source->top)
        return;
    const float w = static_cast<float>(textureWidth), h = static_cast<float>(textureHeight);
    // Pixel edges become texture fractions: with a texture 256 wide and a source from 64 to 128, u
    // runs from 0.25 to 0.5.
    QueueScreenRect(textureId, pos, static_cast<float>(width), static_cast<float>(height),
                    static_cast<float>(source->left) / w, static_cast<float>(source->top) / h,
                    static_cast<float>(source->right) / w, static_cast<float>(source->bottom) / h, colour, mode);
}

void CZetSpriteManager::AddSpriteTextureSize(int textureId, ZetVector pos, const D3DXCOLOR* colour, int mode)
{
    int width = 0, height = 0;
    TextureSize(textureId, &width, &height);
    // An unknown texture gives a 0 by 0 quad.
    AddSprite(textureId, pos, width, height, colour, mode);
}

void CZetSpriteManager::AddSpriteScaled(int textureId, ZetVector pos, const float* scaleX,
                                        const float* scaleY, const D3DXCOLOR* colour, int mode)
{
    int width = 0, height = 0;
    TextureSize(textureId, &width, &height);
    // A null scale leaves that axis at its texture size.
    const float sx = scaleX != nullptr ? *scaleX : 1.0f;
    const float sy = scaleY != nullptr ? *scaleY : 1.0f;
    QueueScreenRect(textureId, pos, static_cast<float>(width) * sx, static_cast<float>(height) * sy, 0.0f,
                    0.0f, 1.0f, 1.0f, colour, mode);
}

void CZetSpriteManager::AddSpriteQuad(int textureId, ZetVector topLeft, ZetVector topRight,
                                      ZetVector bottomRight, ZetVector bottomLeft, const D3DXCOLOR* colour,
                                      int mode)
{
    // The same half-pixel shift as in QueueScreenRect, applied only to the left and top edges of
    // the given corners.
    const Corner corners[4] = {{topLeft.x - 0.5f, topLeft.y - 0.5f, topLeft.z, 0.0f, 0.0f},
                               {topRight.x, topRight.y - 0.5f, topRight.z, 1.0f, 0.0f},
                               {bottomRight.x, bottomRight.y, bottomRight.z, 1.0f, 1.0f},
                               {bottomLeft.x - 0.5f, bottomLeft.y, bottomLeft.z, 0.0f, 1.0f}};
    // The top-left corner's depth sorts the whole quad.
    QueueScreen(textureId, topLeft.z, mode, colour, corners);
}

void CZetSpriteManager::AddSpriteTiled(int textureId, ZetVector pos, const int* width, const int* height,
                                       DWORD /*unused*/, const D3DXCOLOR* colour, int mode)
{
    if (width == nullptr || height == nullptr)
        return;
    int textureWidth = 0, textureHeight = 0;
    TextureSize(textureId, &textureWidth, &textureHeight);
    // Whole repeats only: a sprite narrower than its texture shows none (u = 0).
    const float u1 = textureWidth > 0 ? static_cast<float>(*width / textureWidth) : 0.0f;
    const float v1 = textureHeight > 0 ? static_cast<float>(*height / textureHeight) : 0.0f;
    QueueScreenRect(textureId, pos, static_cast<float>(*width), static_cast<float>(*height), 0.0f, 0.0f, u1, v1,
                    colour, mode);
}

void CZetSpriteManager::AddWorldSprite(int textureId, const ZetVector* pos, int width, int height,
                                       const D3DXCOLOR* colour, int mode)
{
    if (pos == nullptr)
        return;
    // A zero width asks for the texture's size and overwrites the given height too.
    if (width == 0)
        TextureSize(textureId, &width, &height);
    auto* vertices = static_cast<ZetWorldVertex*>(m_World.BeginSprite(textureId, pos->z, mode));
    if (vertices == nullptr)
        return;
    const D3DCOLOR packed = Packed(colour);
    const float x0 = pos->x - 0.5f, y0 = pos->y - 0.5f;
    const float x1 = pos->x + static_cast<float>(width), y1 = pos->y + static_cast<float>(height);
    const float z = pos->z;
    vertices[0] = {x0, y0, z, packed, 0.0f, 0.0f};
    vertices[1] = {x1, y0, z, packed, 1.0f, 0.0f};
    vertices[2] = {x1, y1, z, packed, 1.0f, 1.0f};
    // Vertices 3 and 5 repeat 2 and 0, giving the same two triangles as kOrder does for screen
    // sprites.
    vertices[3] = vertices[2];
    vertices[4] = {x0, y1, z, packed, 0.0f, 1.0f};
    vertices[5] = vertices[0];
    m_World.EndSprite();
}

// ---- flushing -------------------------------------------------------------

void CZetSpriteManager::ApplyFilter(IDirect3DDevice9* device, int mode, bool world)
{
    // Skipping an unchanged mode avoids redundant sampler calls, which is why OnResetDevice has to
    // reset the cache.
    if (mode == m_nFilterMode)
        return;
    m_nFilterMode = mode;
    // The mode is used directly as a D3DTEXTUREFILTERTYPE, and the mip filter is capped at linear:
    // mode 3 gives anisotropic min filtering, a linear mip filter and, for world sprites, linear
    // mag filtering.
    const DWORD upToLinear = static_cast<DWORD>(std::min(mode, 2));
    device->SetSamplerState(0, D3DSAMP_MIPFILTER, upToLinear);
    if (mode == 0)
    {
        device->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_POINT);
        device->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_POINT);
        return;
    }
    device->SetSamplerState(0, D3DSAMP_MINFILTER, static_cast<DWORD>(mode));
    device->SetSamplerState(0, D3DSAMP_MAGFILTER, world ? upToLinear : static_cast<DWORD>(mode));
}

HRESULT CZetSpriteManager::FlushWorld(IDirect3DDevice9* device)
{
    // With no buffer or no records nothing is drawn, and the batch keeps its records.
    if (m_World.Buffer() == nullptr || m_World.Buffer()->GetBuffer() == nullptr || m_World.GetCount() == 0)
        return 0;
    device->SetStreamSource(0, m_World.Buffer()->GetBuffer(), 0, sizeof(ZetWorldVertex));
    device->SetFVF(kZetWorldVertexFVF);
    SetBlendStates(device);

    // The camera's rotation, inverted (a rotation's inverse is its transpose)
    // and without its translation, turns the sprites' planes to face the eye.
    // Without a camera (or a camera without a matrix) the view Init was
    // given stands in; with neither the sprites stay unturned.
    const D3DXMATRIX* view = m_camera != nullptr ? m_camera->GetViewMatrix() : nullptr;
    if (view == nullptr)
        view = m_view;
    D3DXMATRIX billboard;
    if (view != nullptr)
        billboard = *view;
    else
        D3DXMatrixIdentity(&billboard);
    // The translation row is cleared so that only rotation is kept.
    billboard._41 = billboard._42 = billboard._43 = 0.0f;
    D3DXMatrixTranspose(&billboard, &billboard);
    device->SetTransform(D3DTS_WORLD, &billboard);

    // Sprites join one run (one draw) until a sampler state or the texture
    // changes; the run is drawn before the change.
    for (int i = m_World.GetSortedSize() - 1; i >= 0; --i)
    {
        ZetSpriteRecord& record = m_World.SortedAt(i);
        // A pending run must be drawn before the sampler changes, or it would draw with the new
        // filter.
        if (record.filter != m_nFilterMode)
        {
            m_World.DrawRun(device);
            ApplyFilter(device, record.filter, true);
        }
        // Id 0 (and an id without entry) keeps whatever texture is bound.
        if (record.textureId != m_nLastTexture && record.textureId > 0 && m_textures != nullptr)
            if (const ZetTextureEntry* entry = m_textures->GetEntry(record.textureId))
            {
                m_World.DrawRun(device);
                device->SetTexture(0, entry->records[0]->texture);
            }
        m_World.AddToRun(record);
        // The id is recorded even when nothing was bound, so a later sprite with a real id still
        // triggers a bind.
        m_nLastTexture = record.textureId;
        // Each record is reset once it has joined a run, so a following flush does not draw it
        // again.
        record.Reset();
    }
    // The last run is still pending after the loop.
    m_World.DrawRun(device);

    D3DXMATRIX identity;
    D3DXMatrixIdentity(&identity);
    // The world transform goes back to identity so later draws are not billboarded.
    device->SetTransform(D3DTS_WORLD, &identity);
    m_World.EndFrame();
    // -1 matches no id, so the next flush always binds its first texture.
    m_nLastTexture = -1;
    return 0;
}

HRESULT CZetSpriteManager::FlushScreen(IDirect3DDevice9* device)
{
    // Unlike the world batch, there is no early return on an empty batch, so EndFrame runs every
    // frame.
    if (m_Screen.Buffer() == nullptr || m_Screen.Buffer()->GetBuffer() == nullptr)
        return 0;
    device->SetStreamSource(0, m_Screen.Buffer()->GetBuffer(), 0, sizeof(ZetScreenVertex));
    device->SetFVF(kZetScreenVertexFVF);
    SetBlendStates(device);

    HRESULT result = 0;
    // As in the world batch: one draw per run of sprites that share texture
    // and sampler states.
    for (int i = m_Screen.GetSortedSize() - 1; i >= 0; --i)
    {
        ZetSpriteRecord& record = m_Screen.SortedAt(i);
        if (record.filter != m_nFilterMode)
        {
            m_Screen.DrawRun(device);
            ApplyFilter(device, record.filter, false);
        }
        // A screen sprite whose texture has no entry is dropped rather than drawn with whatever
        // texture is bound.
        const ZetTextureEntry* entry =
            m_textures != nullptr ? m_textures->GetEntry(record.textureId) : nullptr;
        if (entry != nullptr)
        {
            if (record.textureId != m_nLastTexture)
            {
                m_Screen.DrawRun(device);
                result = device->SetTexture(0, entry->records[0]->texture);
                // On a failed bind the remaining records are left unreset, and the error is
                // returned.
                if (FAILED(result))
                    break;
            }
            m_Screen.AddToRun(record);
            m_nLastTexture = record.textureId;
        }
        record.Reset();
    }
    m_Screen.DrawRun(device);
    // Also after a failed binding the frame's sprites are forgotten, so the
    // next frame does not draw them again.
    m_Screen.EndFrame();
    m_nLastTexture = -1;
    return result;
}

HRESULT CZetSpriteManager::Flush()
{
    // Only checked in debug builds.
    assert(ValidateDepthOrder());
    if (m_device == nullptr)
        return 0;
    // FlushWorld's result is ignored; only the screen batch's result reaches the caller.
    FlushWorld(m_device);
    return FlushScreen(m_device);
}

int CZetSpriteManager::GetSpriteCount()
{
    // Reports the screen batch's previous count, which the world batch does not add to.
    return m_Screen.GetPreviousCount();
}

bool CZetSpriteManager::ValidateDepthOrder() const
{
    return m_Screen.ValidateDepthOrder() && m_World.ValidateDepthOrder();
}

// ---- immediate drawing ----------------------------------------------------

void CZetSpriteManager::RenderLine(const int* points, unsigned count, float red, float green, float blue,
                                   float alpha, float depth)
{
    IDirect3DDevice9* device = m_device;
    // A strip needs at least two points to make one segment.
    if (points == nullptr || count < 2 || device == nullptr)
        return;
    try
    {
        if (m_LineVertices.size() < count)
            m_LineVertices.resize(count); // grows to the longest strip, then stays
    }
    catch (const std::bad_alloc&)
    {
        GetLogFile().Write(L"RenderLine: vertices OUT of memory");
        return;
    }
    const D3DCOLOR colour = static_cast<D3DCOLOR>(D3DXCOLOR(red, green, blue, alpha));
    // The same depth scaling as queued screen sprites.
    const float z = depth / kDepthRange;
    for (unsigned i = 0; i < count; ++i)
        m_LineVertices[i] = {static_cast<float>(points[2 * i]),
                             static_cast<float>(points[2 * i + 1]),
                             z,
                             1.0f,
                             colour,
                             0.0f,
                             0.0f};

    device->SetFVF(kZetScreenVertexFVF);
    // The vertex colour alone, whatever texture stage 0 holds.
    device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG2);
    device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG2);
    // count points make count - 1 segments: the rectangle's five points draw four edges.
    device->DrawPrimitiveUP(D3DPT_LINESTRIP, count - 1, m_LineVertices.data(), sizeof(ZetScreenVertex));
    // Afterwards both ops are set to modulate, whatever they held before the call.
    device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
    device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
}

void CZetSpriteManager::DrawPixel(ZetVector pos, float red, float green, float blue, float alpha)
{
    const int x = static_cast<int>(pos.x), y = static_cast<int>(pos.y);
    // A one-segment line from (x, y) to (x + 1, y + 1).
    const int points[4] = {x, y, x + 1, y + 1};
    RenderLine(points, 2, red, green, blue, alpha, 0.0f);
}

void CZetSpriteManager::DrawRectangle(ZetVector pos, int width, int height, const D3DXCOLOR* colour,
                                      bool filled)
{
    const int x = static_cast<int>(pos.x), y = static_cast<int>(pos.y);
    if (filled)
    {
        // A dialog at the origin draws in screen coordinates; it allocates
        // nothing until a control is added, so one per call costs nothing.
        const D3DXCOLOR c = colour != nullptr ? *colour : D3DXCOLOR(1.0f, 1.0f, 1.0f, 1.0f);
        const RECT rect{x, y, x + width, y + height};
        // A dialog drawn at the origin works in screen coordinates.
        CDXUTDialog dialog;
        dialog.DrawRect(&rect, ZetPackColour(c.r, c.g, c.b, c.a));
        return;
    }
    // Five points: the strip returns to its start to close the outline.
    const int points[10] = {x, y, x + width, y, x + width, y + height, x, y + height, x, y};
    const D3DXCOLOR c = colour != nullptr ? *colour : D3DXCOLOR(1.0f, 1.0f, 1.0f, 1.0f);
    RenderLine(points, 5, c.r, c.g, c.b, c.a, pos.z);
}

void CZetSpriteManager::DrawCircle(ZetVector pos, int radius, float red, float green, float blue, float alpha,
                                   int segments)
{
    // The angle step divides by segments - 1: fewer than two points make no circle.
    if (segments < 2)
        return;
    const std::size_t count = static_cast<std::size_t>(segments);
    try
    {
        if (m_CirclePoints.size() < 2 * count)
            m_CirclePoints.resize(2 * count);
    }
    catch (const std::bad_alloc&)
    {
        GetLogFile().Write(L"RenderLine: vertices OUT of memory");
        return;
    }
    const int cx = static_cast<int>(pos.x), cy = static_cast<int>(pos.y);
    // Dividing by segments - 1 puts the last point at 2π, on top of the first, closing the loop.
    // With 5 segments the step is π/2 and the angles are 0, π/2, π, 3π/2 and 2π.
    const float step = 6.2831855f / static_cast<float>(segments - 1);
    const float r = static_cast<float>(radius);
    for (std::size_t i = 0; i < count; ++i)
    {
        const float a = static_cast<float>(i) * step;
        // Sine on x and cosine on y, so the first point is (cx, cy + r).
        m_CirclePoints[2 * i] = static_cast<int>(std::sin(a) * r + static_cast<float>(cx));
        m_CirclePoints[2 * i + 1] = static_cast<int>(std::cos(a) * r + static_cast<float>(cy));
    }
    RenderLine(m_CirclePoints.data(), static_cast<unsigned>(count), red, green, blue, alpha, pos.z);
}

// ---- palettes -------------------------------------------------------------

HRESULT CZetSpriteManager::SetPalette(unsigned palette, const DWORD* entries)
{
    IDirect3DDevice9* device = m_device;
    if (device == nullptr || entries == nullptr)
        return D3DERR_INVALIDCALL;
    // All 256 entries are read, so the caller's array must hold at least that many.
    PALETTEENTRY converted[256];
    for (int i = 0; i < 256; ++i)
    {
        // Each entry is ARGB: red from bits 16 to 23, green from 8 to 15, blue from 0 to 7, and
        // alpha goes into peFlags.
        converted[i].peRed = static_cast<BYTE>(entries[i] >> 16);
        converted[i].peGreen = static_cast<BYTE>(entries[i] >> 8);
        converted[i].peBlue = static_cast<BYTE>(entries[i]);
        converted[i].peFlags = static_cast<BYTE>(entries[i] >> 24);
    }
    return device->SetPaletteEntries(palette, converted);
}

HRESULT CZetSpriteManager::SetCurrentPalette(unsigned palette)
{
    IDirect3DDevice9* device = m_device;
    if (device == nullptr)
        return D3DERR_INVALIDCALL;
    UINT current = 0;
    // Setting the palette is skipped when it is already current, and also tried when the query
    // fails.
    if (SUCCEEDED(device->GetCurrentTexturePalette(&current)) && current == palette)
        return 0;
    return device->SetCurrentTexturePalette(palette);
}

CZetSpriteManager* GetSpriteManagerInstance()
{
    // A function-local static, made on the first call and living until the program exits.
    static CZetSpriteManager manager;
    return &manager;
}
