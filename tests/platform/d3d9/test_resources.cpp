// Textures and buffers: sizes, pitches, lock rules and the dynamic-buffer
// pattern of the engine's sprite and particle batches.
#include "d3d9testutil.h"

namespace zet_test
{
namespace
{

using ResourceTest = D3D9Test;

// The caps check comes first because the sizes below hold only on a device without power-of-two
// limits. Each level halves and rounds down with a floor of 1, so 5 gives 2 then 1 and 3 gives 1
// then 1. That makes floor(log2 5) + 1 = 3 levels.
TEST_F(ResourceTest, TextureLevelsKeepNonPowerOfTwoSizesAndPadRows)
{
    // Caps claim any size, so a 5 x 3 texture stays 5 x 3 with a full chain
    // 5 x 3, 2 x 1, 1 x 1.
    D3DCAPS9 caps{};
    m_Device->GetDeviceCaps(&caps);
    EXPECT_EQ(caps.TextureCaps & (D3DPTEXTURECAPS_POW2 | D3DPTEXTURECAPS_NONPOW2CONDITIONAL), 0u);
    IDirect3DTexture9* texture = nullptr;
    // A level count of 0 asks for the whole chain down to 1 x 1 rather than a fixed number of
    // levels.
    ASSERT_EQ(m_Device->CreateTexture(5, 3, 0, 0, D3DFMT_L8, D3DPOOL_MANAGED, &texture, nullptr), D3D_OK);
    ASSERT_EQ(texture->GetLevelCount(), 3u);
    const UINT sizes[3][2] = {{5, 3}, {2, 1}, {1, 1}};
    for (UINT level = 0; level < 3; ++level)
    {
        D3DSURFACE_DESC desc{};
        ASSERT_EQ(texture->GetLevelDesc(level, &desc), D3D_OK);
        EXPECT_EQ(desc.Width, sizes[level][0]);
        EXPECT_EQ(desc.Height, sizes[level][1]);
        EXPECT_EQ(desc.Format, D3DFMT_L8);
        EXPECT_EQ(desc.Pool, D3DPOOL_MANAGED);
    }
    D3DSURFACE_DESC desc{};
    // Level 3 is one past the last of the three levels.
    EXPECT_EQ(texture->GetLevelDesc(3, &desc), D3DERR_INVALIDCALL);
    // Rows of one byte per pixel are padded to four bytes.
    D3DLOCKED_RECT locked{};
    ASSERT_EQ(texture->LockRect(0, &locked, nullptr, 0), D3D_OK);
    // The five one-byte texels of a row round up to the next multiple of four, 8.
    EXPECT_EQ(locked.Pitch, 8);
    // A second lock of the same level fails until the first is released, and an unlock without a
    // lock fails too.
    EXPECT_EQ(texture->LockRect(0, &locked, nullptr, 0), D3DERR_INVALIDCALL) << "level already locked";
    EXPECT_EQ(texture->UnlockRect(0), D3D_OK);
    EXPECT_EQ(texture->UnlockRect(0), D3DERR_INVALIDCALL);
    // A sub-rectangle lock points at its first pixel; outside rectangles fail.
    D3DLOCKED_RECT whole{}, part{};
    // This records the base address of level 0 so the sub-rectangle lock can be measured against
    // it.
    texture->LockRect(0, &whole, nullptr, D3DLOCK_READONLY);
    texture->UnlockRect(0);
    // Right and bottom are exclusive, so this covers columns 2 and 3 of rows 1 and 2; a bottom of
    // 3 equal to the height is still inside.
    const RECT inside{2, 1, 4, 3};
    ASSERT_EQ(texture->LockRect(0, &part, &inside, 0), D3D_OK);
    // The offset is top times pitch plus left times one byte: 1 * 8 + 2 = 10.
    EXPECT_EQ(static_cast<unsigned char*>(part.pBits) - static_cast<unsigned char*>(whole.pBits), 8 + 2);
    texture->UnlockRect(0);
    // A right edge of 6 is past the width of 5.
    const RECT outside{2, 1, 6, 3};
    EXPECT_EQ(texture->LockRect(0, &part, &outside, 0), D3DERR_INVALIDCALL);
    texture->Release();
}

// Texels are written through locks of parts of the level, drawn, and
// every texel read back: the parts written and the rest must both show.
TEST_F(ResourceTest, LockedRectanglesShowAndLeaveTheRestAsItWas)
{
    // Each texel is drawn as a kCell-wide square, so the quad is 8 * 8 = 64 by 4 * 8 = 32 pixels.
    constexpr UINT kW = 8, kH = 4, kCell = 8; // the back buffer is 64 x 64
    constexpr DWORD kRed = 0xFFFF0000, kGreen = 0xFF00FF00, kBlue = 0xFF0000FF, kWhite = 0xFFFFFFFF;
    IDirect3DTexture9* texture = MakeTexture(m_Device, kW, kH, D3DFMT_A8R8G8B8, {0, 0, 0xFF, 0xFF});
    ASSERT_NE(texture, nullptr);
    // The model of what each texel should show starts with every texel red, the state the checks
    // expect from MakeTexture.
    DWORD expected[kH][kW];
    for (auto& row : expected)
        for (DWORD& texel : row)
            texel = kRed;
    // The locked pointer addresses the rectangle's first texel, so offsets are taken from r.top
    // and r.left. Rows step by Pitch because rows may be padded. A null rectangle stands for the
    // whole level. With D3DLOCK_NO_DIRTY_UPDATE the model is left alone, because that change must
    // not show until the area is marked dirty.
    const auto fill = [&](const RECT* rect, DWORD colour, DWORD flags)
    {
        D3DLOCKED_RECT locked{};
        ASSERT_EQ(texture->LockRect(0, &locked, rect, flags), D3D_OK);
        const RECT all{0, 0, static_cast<LONG>(kW), static_cast<LONG>(kH)};
        const RECT& r = rect != nullptr ? *rect : all;
        for (LONG y = r.top; y < r.bottom; ++y)
            for (LONG x = r.left; x < r.right; ++x)
            {
                // For texel (3, 2) of middle {2, 1, 5, 3} this is (2 - 1) * Pitch + (3 - 2) * 4 =
                // Pitch + 4 bytes.
                std::memcpy(static_cast<unsigned char*>(locked.pBits) + (y - r.top) * locked.Pitch +
                                (x - r.left) * 4,
                            &colour, 4);
                if (!(flags & D3DLOCK_NO_DIRTY_UPDATE))
                    expected[y][x] = colour;
            }
        ASSERT_EQ(texture->UnlockRect(0), D3D_OK);
    };
    // The texture is drawn stretched over the grid and each cell's centre pixel is sampled, so
    // texel (7, 3) is read at pixel (60, 28). The stage name labels any mismatch.
    const auto check = [&](const char* stage)
    {
        ClearTo(0xFF000000);
        m_Device->SetTexture(0, texture);
        ASSERT_EQ(DrawQuad(m_Device, 0, 0, kW * kCell, kH * kCell, kWhite), D3D_OK);
        m_Headless.ReadBackBuffer();
        for (UINT y = 0; y < kH; ++y)
            for (UINT x = 0; x < kW; ++x)
                EXPECT_EQ(m_Headless.Pixel(x * kCell + kCell / 2, y * kCell + kCell / 2), expected[y][x])
                    << stage << ": texel " << x << "," << y << " " << Hex(expected[y][x]);
    };
    // Two parts, one touching the right and bottom edges, before a draw.
    const RECT middle{2, 1, 5, 3}, corner{6, 2, 8, 4};
    fill(&middle, kGreen, 0);
    // The corner's right of 8 and bottom of 4 equal the level's width and height.
    fill(&corner, kBlue, 0);
    // A read-only lock sends nothing, and must not undo what went before.
    D3DLOCKED_RECT peek{};
    ASSERT_EQ(texture->LockRect(0, &peek, nullptr, D3DLOCK_READONLY), D3D_OK);
    ASSERT_EQ(texture->UnlockRect(0), D3D_OK);
    check("two parts");
    // After a draw has used the texture: one column, then the whole level
    // with a null rectangle.
    const RECT column{0, 0, 1, 4};
    // The column is x = 0 in all four rows, written after the texture has already been drawn once.
    fill(&column, kWhite, 0);
    check("one column");
    // The whole level turns blue, overwriting every earlier part, so the model becomes all blue.
    fill(nullptr, kBlue, 0);
    check("whole level");
    // Written without updating; shown once marked dirty, and a dirty
    // rectangle outside the level is refused.
    const RECT row{1, 3, 7, 4};
    // Row 3, columns 1 to 6, is written, but the model keeps those texels blue until AddDirtyRect.
    fill(&row, kGreen, D3DLOCK_NO_DIRTY_UPDATE);
    check("not yet marked");
    // fill left the model untouched for this row, so the loop below adds the green texels now that
    // they are marked.
    ASSERT_EQ(texture->AddDirtyRect(&row), D3D_OK);
    for (LONG x = row.left; x < row.right; ++x)
        expected[3][x] = kGreen;
    check("marked");
    // A right edge of 9 is past the width of 8.
    const RECT outside{0, 0, 9, 1};
    EXPECT_EQ(texture->AddDirtyRect(&outside), D3DERR_INVALIDCALL);
    texture->Release();
}

TEST_F(ResourceTest, TextureCreationRejectsBadArguments)
{
    IDirect3DTexture9* texture = nullptr;
    // A width of 0 is refused.
    EXPECT_EQ(m_Device->CreateTexture(0, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture, nullptr),
              D3DERR_INVALIDCALL);
    // A depth-stencil format is refused as a texture format.
    EXPECT_EQ(m_Device->CreateTexture(4, 4, 1, 0, D3DFMT_D24S8, D3DPOOL_MANAGED, &texture, nullptr),
              D3DERR_INVALIDCALL);
    // Neither failed call may write a pointer into the out parameter.
    EXPECT_EQ(texture, nullptr);
}

TEST_F(ResourceTest, BufferLocksAreCheckedAgainstTheSize)
{
    IDirect3DVertexBuffer9* buffer = nullptr;
    // This is a 64-byte buffer, so every valid offset plus size must be at most 64.
    ASSERT_EQ(m_Device->CreateVertexBuffer(64, D3DUSAGE_WRITEONLY, 0, D3DPOOL_MANAGED, &buffer, nullptr),
              D3D_OK);
    void* data = nullptr;
    // 60 + 8 = 68 runs past the end, and a refused lock leaves the out pointer null.
    EXPECT_EQ(buffer->Lock(60, 8, &data, 0), D3DERR_INVALIDCALL);
    EXPECT_EQ(data, nullptr);
    // A size of 0 means "to the end", yet an offset of 65 already starts past the end.
    EXPECT_EQ(buffer->Lock(65, 0, &data, 0), D3DERR_INVALIDCALL);
    void* start = nullptr;
    // This is the base address that later locks are compared with.
    ASSERT_EQ(buffer->Lock(0, 0, &start, 0), D3D_OK);
    buffer->Unlock();
    // A lock at offset 16 returns base + 16 whatever the size; size 0 runs to the end.
    ASSERT_EQ(buffer->Lock(16, 0, &data, D3DLOCK_NOSYSLOCK), D3D_OK);
    EXPECT_EQ(static_cast<char*>(data) - static_cast<char*>(start), 16);
    EXPECT_EQ(buffer->Unlock(), D3D_OK);
    EXPECT_EQ(buffer->Unlock(), D3DERR_INVALIDCALL);
    D3DVERTEXBUFFER_DESC desc{};
    buffer->GetDesc(&desc);
    EXPECT_EQ(desc.Size, 64u);
    // The desc reports the size asked for and the generic vertex-data format.
    EXPECT_EQ(desc.Format, D3DFMT_VERTEXDATA);
    EXPECT_EQ(desc.Type, D3DRTYPE_VERTEXBUFFER);
    buffer->Release();
}

// Each quad takes 6 vertices. Batch 0 locks at 0 and batch 1 at 6 with NOOVERWRITE, since 6 + 6 =
// 12 still fits. Batch 2 would need 12 + 6 = 18 > 12, so it restarts at 0 with DISCARD. All three
// quads must still show, so batch 0's draw must not see batch 2's vertices.
TEST_F(ResourceTest, DynamicBufferLocksThatWrapDrawEveryBatch)
{
    // Room for two quads: the third lock wraps to 0 with DISCARD while the
    // first two draws may still read the old storage.
    IDirect3DVertexBuffer9* buffer = nullptr;
    ASSERT_EQ(m_Device->CreateVertexBuffer(12 * sizeof(ScreenVertex), D3DUSAGE_DYNAMIC | D3DUSAGE_WRITEONLY,
                                           kScreenFvf, D3DPOOL_DEFAULT, &buffer, nullptr),
              D3D_OK);
    ClearTo(0xFF000000);
    m_Device->SetFVF(kScreenFvf);
    m_Device->SetStreamSource(0, buffer, 0, sizeof(ScreenVertex));
    const DWORD colours[3] = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF};
    UINT position = 0;
    for (int i = 0; i < 3; ++i)
    {
        DWORD flags = D3DLOCK_NOOVERWRITE | D3DLOCK_NOSYSLOCK;
        if (position + 6 > 12)
        {
            position = 0;
            flags = D3DLOCK_DISCARD | D3DLOCK_NOSYSLOCK;
        }
        void* data = nullptr;
        // Lock offsets and sizes are in bytes, while the DrawPrimitive start below is in vertices.
        ASSERT_EQ(buffer->Lock(position * sizeof(ScreenVertex), 6 * sizeof(ScreenVertex), &data, flags),
                  D3D_OK);
        // Quad i spans x = 20i to 20i + 16, so it is sampled at its centre, 20i + 8.
        Quad(static_cast<ScreenVertex*>(data), i * 20.0f, 0, i * 20.0f + 16, 16, colours[i]);
        buffer->Unlock();
        ASSERT_EQ(m_Device->DrawPrimitive(D3DPT_TRIANGLELIST, position, 2), D3D_OK);
        position += 6;
    }
    m_Headless.ReadBackBuffer();
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(m_Headless.Pixel(i * 20 + 8, 8), colours[i]) << "batch " << i;
    // The stream is unbound before the release so the device holds no pointer to the freed buffer.
    m_Device->SetStreamSource(0, nullptr, 0, 0);
    buffer->Release();
}

TEST_F(ResourceTest, DiscardLocksAcrossPresentedFramesDrawWhatWasWritten)
{
    // A frame that has been presented and finished leaves the buffer free:
    // the next frame's first DISCARD reuses the storage, its second (the
    // first draw may still be pending) takes new storage.
    IDirect3DVertexBuffer9* buffer = nullptr;
    // The buffer holds exactly one quad, so every draw must discard the whole of it.
    ASSERT_EQ(m_Device->CreateVertexBuffer(6 * sizeof(ScreenVertex), D3DUSAGE_DYNAMIC | D3DUSAGE_WRITEONLY,
                                           kScreenFvf, D3DPOOL_DEFAULT, &buffer, nullptr),
              D3D_OK);
    m_Device->SetFVF(kScreenFvf);
    m_Device->SetStreamSource(0, buffer, 0, sizeof(ScreenVertex));
    auto draw = [&](float x, DWORD colour)
    {
        void* data = nullptr;
        // Offset and size 0 lock the whole buffer.
        ASSERT_EQ(buffer->Lock(0, 0, &data, D3DLOCK_DISCARD), D3D_OK);
        Quad(static_cast<ScreenVertex*>(data), x, 0, x + 16, 16, colour);
        buffer->Unlock();
        ASSERT_EQ(m_Device->DrawPrimitive(D3DPT_TRIANGLELIST, 0, 2), D3D_OK);
    };
    // Three frames are drawn so that later frames start right after a Present, where the first
    // DISCARD may reuse storage.
    for (int frame = 0; frame < 3; ++frame)
    {
        ClearTo(0xFF000000);
        m_Device->BeginScene();
        draw(20, 0xFF00FF00);
        draw(40, 0xFF0000FF);
        m_Device->EndScene();
        // The quads at x 20 and 40 are read back at their centres, 28 and 48, before the frame is
        // presented.
        m_Headless.ReadBackBuffer();
        EXPECT_EQ(m_Headless.Pixel(28, 8), 0xFF00FF00u) << "frame " << frame;
        EXPECT_EQ(m_Headless.Pixel(48, 8), 0xFF0000FFu) << "frame " << frame;
        ASSERT_EQ(m_Device->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
    }
    m_Device->SetStreamSource(0, nullptr, 0, 0);
    buffer->Release();
}

TEST_F(ResourceTest, IndexBufferDiscardedForEveryDrawOfAFrame)
{
    // Each draw of the frame still reads what it was given when the next
    // DISCARD comes: the buffer moves to storages of its own and, once all
    // are in use, to fresh storage; every draw must see its own indices.
    constexpr int kQuads = 5;
    IDirect3DVertexBuffer9* vertices = nullptr;
    // The vertex buffer is static and holds all 30 vertices. Only the indices change between
    // draws.
    ASSERT_EQ(m_Device->CreateVertexBuffer(kQuads * 6 * sizeof(ScreenVertex), 0, kScreenFvf, D3DPOOL_MANAGED,
                                           &vertices, nullptr),
              D3D_OK);
    const DWORD colours[kQuads] = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFF00, 0xFF00FFFF};
    void* data = nullptr;
    ASSERT_EQ(vertices->Lock(0, 0, &data, 0), D3D_OK);
    for (int i = 0; i < kQuads; ++i)
        Quad(static_cast<ScreenVertex*>(data) + i * 6, i * 12.0f, 0, i * 12.0f + 10, 10, colours[i]);
    vertices->Unlock();
    IDirect3DIndexBuffer9* indices = nullptr;
    // The index buffer holds only six indices, so every draw has to discard and refill it.
    ASSERT_EQ(m_Device->CreateIndexBuffer(6 * sizeof(WORD), D3DUSAGE_DYNAMIC | D3DUSAGE_WRITEONLY, D3DFMT_INDEX16,
                                          D3DPOOL_DEFAULT, &indices, nullptr),
              D3D_OK);
    m_Device->SetFVF(kScreenFvf);
    m_Device->SetStreamSource(0, vertices, 0, sizeof(ScreenVertex));
    m_Device->SetIndices(indices);
    for (int frame = 0; frame < 2; ++frame)
    {
        ClearTo(0xFF000000);
        m_Device->BeginScene();
        for (int i = 0; i < kQuads; ++i)
        {
            ASSERT_EQ(indices->Lock(0, 0, &data, D3DLOCK_DISCARD), D3D_OK);
            // Draw i indexes vertices 6i to 6i + 5, its own quad; for i = 4 that is 24 to 29.
            for (int k = 0; k < 6; ++k)
                static_cast<WORD*>(data)[k] = static_cast<WORD>(i * 6 + k);
            indices->Unlock();
            // Each draw may address any of the 30 vertices but uses the six indices from 0.
            ASSERT_EQ(m_Device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, kQuads * 6, 0, 2), D3D_OK);
        }
        m_Device->EndScene();
        ASSERT_EQ(m_Device->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
    }
    // This reads back the second frame. Quad i lies at x = 12i to 12i + 10 and is sampled at 12i +
    // 5, so a draw that read another draw's indices shows the wrong colour.
    m_Headless.ReadBackBuffer();
    for (int i = 0; i < kQuads; ++i)
        EXPECT_EQ(m_Headless.Pixel(i * 12 + 5, 5), colours[i]) << "draw " << i;
    // The buffers are unbound before they are released.
    m_Device->SetIndices(nullptr);
    m_Device->SetStreamSource(0, nullptr, 0, 0);
    indices->Release();
    vertices->Release();
}

TEST_F(ResourceTest, IndexedDrawsFromBuffersAndFromMemory)
{
    IDirect3DVertexBuffer9* vertices = nullptr;
    IDirect3DIndexBuffer9* indices = nullptr;
    ASSERT_EQ(m_Device->CreateVertexBuffer(4 * sizeof(ScreenVertex), 0, kScreenFvf, D3DPOOL_MANAGED,
                                           &vertices, nullptr),
              D3D_OK);
    // The index buffer is 6 * 2 bytes, room for six 16-bit indices.
    ASSERT_EQ(m_Device->CreateIndexBuffer(6 * 2, 0, D3DFMT_INDEX16, D3DPOOL_MANAGED, &indices, nullptr),
              D3D_OK);
    const ScreenVertex quad[4] = {{10, 10, 0, 1, 0xFFFF00FF, 0, 0},
                                  {30, 10, 0, 1, 0xFFFF00FF, 1, 0},
                                  {30, 30, 0, 1, 0xFFFF00FF, 1, 1},
                                  {10, 30, 0, 1, 0xFFFF00FF, 0, 1}};
    const WORD list[6] = {0, 1, 2, 2, 3, 0};
    void* data = nullptr;
    vertices->Lock(0, 0, &data, 0);
    std::memcpy(data, quad, sizeof quad);
    vertices->Unlock();
    indices->Lock(0, 0, &data, 0);
    std::memcpy(data, list, sizeof list);
    indices->Unlock();
    ClearTo(0xFF000000);
    m_Device->SetFVF(kScreenFvf);
    m_Device->SetStreamSource(0, vertices, 0, sizeof(ScreenVertex));
    m_Device->SetIndices(indices);
    ASSERT_EQ(m_Device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, 4, 0, 2), D3D_OK);
    // Starting at index 2, two triangles need indices 2 to 7, past the six the buffer holds.
    EXPECT_EQ(m_Device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, 4, 2, 2), D3DERR_INVALIDCALL)
        << "indices beyond the buffer";
    // Pixel (20, 20) is the centre of the quad spanning 10 to 30.
    EXPECT_EQ(Read(20, 20), 0xFFFF00FFu);

    // From memory, with a minimum index: vertices below it are never read.
    ScreenVertex shifted[6] = {};
    // Slots 0 and 1 stay zeroed. The quad moves to slots 2 to 5, 30 pixels right (x 40 to 60), in
    // cyan.
    for (int i = 0; i < 4; ++i)
    {
        shifted[i + 2] = quad[i];
        shifted[i + 2].x += 30;
        shifted[i + 2].colour = 0xFF00FFFF;
    }
    const WORD shiftedList[6] = {2, 3, 4, 4, 5, 2};
    // The minimum index of 2 and vertex count of 4 cover slots 2 to 5, which are the only slots
    // the indices use.
    ASSERT_EQ(m_Device->DrawIndexedPrimitiveUP(D3DPT_TRIANGLELIST, 2, 4, 2, shiftedList, D3DFMT_INDEX16,
                                               shifted, sizeof(ScreenVertex)),
              D3D_OK);
    m_Headless.ReadBackBuffer();
    EXPECT_EQ(m_Headless.Pixel(50, 20), 0xFF00FFFFu);
    // The first quad must survive the second draw.
    EXPECT_EQ(m_Headless.Pixel(20, 20), 0xFFFF00FFu);
    // Drawing from memory unbinds stream 0 and the indices.
    IDirect3DIndexBuffer9* bound = indices;
    m_Device->GetIndices(&bound);
    EXPECT_EQ(bound, nullptr);
    vertices->Release();
    indices->Release();
}

TEST_F(ResourceTest, ReleasingABoundTextureUnbindsIt)
{
    IDirect3DTexture9* texture = MakeTexture(m_Device, 1, 1, D3DFMT_A8R8G8B8, {0, 0, 0xFF, 0xFF});
    m_Device->SetTexture(0, texture);
    // The count is expected to reach 0 even while bound, so the binding holds no reference of its
    // own.
    EXPECT_EQ(texture->Release(), 0u);
    IDirect3DBaseTexture9* bound = nullptr;
    m_Device->GetTexture(0, &bound);
    EXPECT_EQ(bound, nullptr);
    ClearTo(0xFF000000);
    // With no texture left on stage 0, the quad shows its vertex colour.
    EXPECT_EQ(DrawQuad(m_Device, 0, 0, 64, 64, 0xFF00FF00), D3D_OK);
    EXPECT_EQ(Read(5, 5), 0xFF00FF00u);
}

} // namespace
} // namespace zet_test
