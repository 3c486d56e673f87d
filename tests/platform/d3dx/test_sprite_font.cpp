#include "devicetest.h"

namespace
{
using Sprite = d3dx_test::DeviceTest;

// 4 x 4 texels: rows of red, green, blue and half-transparent white.
std::vector<DWORD> Texels()
{
    std::vector<DWORD> texels;
    for (DWORD colour : {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu, 0x80FFFFFFu})
        texels.insert(texels.end(), 4, colour);
    return texels;
}
} // namespace

TEST_F(Sprite, TexelsLandOnPixelsAndBlend)
{
    IDirect3DTexture9* texture = MakeTexture(4, 4, Texels());
    ID3DXSprite* sprite = nullptr;
    ASSERT_EQ(D3DXCreateSprite(Device(), &sprite), D3D_OK);
    Clear(0xFF000000);
    Device()->BeginScene();
    ASSERT_EQ(sprite->Begin(D3DXSPRITE_ALPHABLEND), D3D_OK);
    const D3DXVECTOR3 position(10, 20, 0), centred(40, 40, 0), centre(2, 2, 0);
    sprite->Draw(texture, nullptr, nullptr, &position, 0xFFFFFFFF);
    // Centre (2, 2) puts the texture's middle on the position; the colour
    // modulates the texels.
    sprite->Draw(texture, nullptr, &centre, &centred, 0xFF808080);
    ASSERT_EQ(sprite->End(), D3D_OK);
    Device()->EndScene();
    m_Device.ReadBackBuffer();

    // Texel centres sit on pixel centres: a misplacement by half a pixel
    // would mix neighbouring rows half and half. The tolerance leaves room
    // for the device's sub-pixel nudge of its top-left rule.
    EXPECT_TRUE(zet_test::ColourNear(m_Device.Pixel(10, 20), 0xFFFF0000u, 6))
        << std::hex << m_Device.Pixel(10, 20);
    EXPECT_TRUE(zet_test::ColourNear(m_Device.Pixel(13, 21), 0xFF00FF00u, 6))
        << std::hex << m_Device.Pixel(13, 21);
    EXPECT_TRUE(zet_test::ColourNear(m_Device.Pixel(11, 22), 0xFF0000FFu, 6))
        << std::hex << m_Device.Pixel(11, 22);
    EXPECT_TRUE(zet_test::ColourNear(m_Device.Pixel(12, 23), 0xFF808080u, 6))
        << std::hex << m_Device.Pixel(12, 23);
    EXPECT_EQ(m_Device.Pixel(9, 20), 0xFF000000u);
    EXPECT_EQ(m_Device.Pixel(14, 20), 0xFF000000u);
    EXPECT_EQ(m_Device.Pixel(10, 19), 0xFF000000u);
    EXPECT_EQ(m_Device.Pixel(10, 24), 0xFF000000u);
    EXPECT_TRUE(zet_test::ColourNear(m_Device.Pixel(38, 38), 0xFF800000u, 6));
    EXPECT_TRUE(zet_test::ColourNear(m_Device.Pixel(41, 40), 0xFF000080u, 6));
    EXPECT_EQ(m_Device.Pixel(37, 38), 0xFF000000u);
    sprite->Release();
    texture->Release();
}

// Flushes of one batch share the vertex buffer: each appends behind the
// last, and one too large for the rest wraps to the start. Every flush must
// still draw its own quads, frame after frame.
TEST_F(Sprite, FlushesOfABatchEachDrawTheirOwnQuads)
{
    IDirect3DTexture9* red = MakeTexture(1, 1, {0xFFFF0000u});
    IDirect3DTexture9* green = MakeTexture(1, 1, {0xFF00FF00u});
    IDirect3DTexture9* blue = MakeTexture(1, 1, {0xFF0000FFu});
    ID3DXSprite* sprite = nullptr;
    ASSERT_EQ(D3DXCreateSprite(Device(), &sprite), D3D_OK);
    for (int frame = 0; frame < 3; ++frame)
    {
        Clear(0xFF000000);
        Device()->BeginScene();
        ASSERT_EQ(sprite->Begin(0), D3D_OK);
        // 3000 quads, 1, then 3000 more: the third flush does not fit
        // behind the first two and wraps.
        const struct
        {
            IDirect3DTexture9* texture;
            float x;
            int quads;
        } flushes[] = {{red, 5, 3000}, {blue, 20, 1}, {green, 35, 3000}};
        for (const auto& flush : flushes)
        {
            for (int i = 0; i < flush.quads; ++i)
            {
                const D3DXVECTOR3 at(flush.x + static_cast<float>(i % 2), 5.0f + static_cast<float>(frame), 0);
                ASSERT_EQ(sprite->Draw(flush.texture, nullptr, nullptr, &at, 0xFFFFFFFF), D3D_OK);
            }
            ASSERT_EQ(sprite->Flush(), D3D_OK);
        }
        ASSERT_EQ(sprite->End(), D3D_OK);
        Device()->EndScene();
        m_Device.ReadBackBuffer();
        const int y = 5 + frame;
        EXPECT_EQ(m_Device.Pixel(5, y), 0xFFFF0000u) << "frame " << frame;
        EXPECT_EQ(m_Device.Pixel(6, y), 0xFFFF0000u) << "frame " << frame;
        EXPECT_EQ(m_Device.Pixel(20, y), 0xFF0000FFu) << "frame " << frame;
        EXPECT_EQ(m_Device.Pixel(21, y), 0xFF000000u) << "frame " << frame;
        EXPECT_EQ(m_Device.Pixel(35, y), 0xFF00FF00u) << "frame " << frame;
        EXPECT_EQ(m_Device.Pixel(36, y), 0xFF00FF00u) << "frame " << frame;
        EXPECT_EQ(m_Device.Pixel(5, y + 1), 0xFF000000u) << "frame " << frame;
        Device()->Present(nullptr, nullptr, nullptr, nullptr);
    }
    sprite->Release();
    red->Release();
    green->Release();
    blue->Release();
}

TEST_F(Sprite, DepthSortTransformAndStateRestore)
{
    IDirect3DTexture9* red = MakeTexture(1, 1, {0xFFFF0000});
    IDirect3DTexture9* green = MakeTexture(1, 1, {0xFF00FF00});
    ID3DXSprite* sprite = nullptr;
    ASSERT_EQ(D3DXCreateSprite(Device(), &sprite), D3D_OK);
    Device()->SetRenderState(D3DRS_CULLMODE, D3DCULL_CW);
    Device()->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
    Clear(0xFF000000);
    Device()->BeginScene();
    const D3DXVECTOR3 nearSpot(5, 5, 0.1f), farSpot(5, 5, 0.9f);
    // Back to front: the far sprite is drawn first whatever the draw order.
    sprite->Begin(D3DXSPRITE_ALPHABLEND | D3DXSPRITE_SORT_DEPTH_BACKTOFRONT);
    sprite->Draw(red, nullptr, nullptr, &nearSpot, 0xFFFFFFFF);
    sprite->Draw(green, nullptr, nullptr, &farSpot, 0xFFFFFFFF);
    sprite->End();
    // Without sorting the last draw wins; the transform moves it.
    D3DXMATRIX shift;
    D3DXMatrixTranslation(&shift, 20, 0, 0);
    sprite->Begin(D3DXSPRITE_ALPHABLEND);
    sprite->SetTransform(&shift);
    sprite->Draw(red, nullptr, nullptr, &nearSpot, 0xFFFFFFFF);
    sprite->Draw(green, nullptr, nullptr, &farSpot, 0xFFFFFFFF);
    sprite->End();
    Device()->EndScene();
    m_Device.ReadBackBuffer();
    EXPECT_EQ(m_Device.Pixel(5, 5), 0xFFFF0000u);
    EXPECT_EQ(m_Device.Pixel(25, 5), 0xFF00FF00u);
    EXPECT_EQ(m_Device.Pixel(6, 5), 0xFF000000u);

    DWORD cull = 0, blend = 1;
    Device()->GetRenderState(D3DRS_CULLMODE, &cull);
    Device()->GetRenderState(D3DRS_ALPHABLENDENABLE, &blend);
    EXPECT_EQ(cull, static_cast<DWORD>(D3DCULL_CW));
    EXPECT_EQ(blend, static_cast<DWORD>(FALSE));

    // Draw outside Begin/End is refused; a reset cycle keeps the sprite usable.
    EXPECT_EQ(sprite->Draw(red, nullptr, nullptr, &nearSpot, 0xFFFFFFFF), D3DERR_INVALIDCALL);
    EXPECT_EQ(sprite->OnLostDevice(), D3D_OK);
    EXPECT_EQ(sprite->OnResetDevice(), D3D_OK);
    EXPECT_EQ(sprite->Begin(0), D3D_OK);
    EXPECT_EQ(sprite->End(), D3D_OK);
    sprite->Release();
    red->Release();
    green->Release();
}

TEST_F(Sprite, ScaledSpritesStayFilteredBesideUnscaledOnes)
{
    // Red and blue texels side by side. Unscaled, each lands on one pixel
    // and the sprite may sample the nearest texel; stretched four times,
    // the pixels between the two texel centres must still blend them.
    IDirect3DTexture9* texture = MakeTexture(2, 1, {0xFFFF0000u, 0xFF0000FFu});
    ID3DXSprite* sprite = nullptr;
    ASSERT_EQ(D3DXCreateSprite(Device(), &sprite), D3D_OK);
    Device()->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_POINT);
    Clear(0xFF000000);
    Device()->BeginScene();
    ASSERT_EQ(sprite->Begin(D3DXSPRITE_ALPHABLEND | D3DXSPRITE_DONOTSAVESTATE), D3D_OK);
    const D3DXVECTOR3 unscaled(4, 4, 0), stretched(2, 4, 0);
    sprite->Draw(texture, nullptr, nullptr, &unscaled, 0xFFFFFFFF);
    D3DXMATRIX scale;
    D3DXMatrixScaling(&scale, 4, 4, 1);
    sprite->SetTransform(&scale);
    sprite->Draw(texture, nullptr, nullptr, &stretched, 0xFFFFFFFF);
    ASSERT_EQ(sprite->End(), D3D_OK);
    Device()->EndScene();
    m_Device.ReadBackBuffer();
    EXPECT_EQ(m_Device.Pixel(4, 4), 0xFFFF0000u);
    EXPECT_EQ(m_Device.Pixel(5, 4), 0xFF0000FFu);
    // The stretched sprite covers x 8..15: texel centres at 10 and 14, a
    // blend of both at 12.
    const DWORD middle = m_Device.Pixel(12, 18);
    EXPECT_GT((middle >> 16) & 0xFF, 0x40u) << std::hex << middle;
    EXPECT_GT(middle & 0xFF, 0x40u) << std::hex << middle;
    // Without a saved state the sprite leaves its own states: linear.
    DWORD magFilter = 0, minFilter = 0;
    Device()->GetSamplerState(0, D3DSAMP_MAGFILTER, &magFilter);
    Device()->GetSamplerState(0, D3DSAMP_MINFILTER, &minFilter);
    EXPECT_EQ(magFilter, static_cast<DWORD>(D3DTEXF_LINEAR));
    EXPECT_EQ(minFilter, static_cast<DWORD>(D3DTEXF_LINEAR));
    sprite->Release();
    texture->Release();
}

namespace
{
using Font = d3dx_test::DeviceTest;

// Pixels of the back buffer brighter than the background.
int LitPixels(zet_test::HeadlessDevice& device, int x0, int y0, int x1, int y1)
{
    int lit = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            lit += (device.Pixel(x, y) & 0xFF) > 0x40 ? 1 : 0;
    return lit;
}
} // namespace

TEST_F(Font, DrawsWindows1252TextWhereItBelongs)
{
    ID3DXFont* font = nullptr;
    ASSERT_EQ(D3DXCreateFontW(Device(), 24, 0, FW_NORMAL, 1, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                              DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, L"Arial", &font),
              D3D_OK);
    RECT measure{4, 4, 0, 0};
    EXPECT_EQ(font->DrawTextA(nullptr, "B\xE4lle", -1, &measure, DT_NOCLIP | DT_CALCRECT, 0xFFFFFFFF), 24);
    EXPECT_EQ(measure.bottom, 28);
    ASSERT_GT(measure.right, 30);
    ASSERT_LT(measure.right, 64);

    auto draw = [&](const char* text)
    {
        Clear(0xFF000000);
        Device()->BeginScene();
        RECT rect{4, 4, 0, 0};
        EXPECT_EQ(font->DrawTextA(nullptr, text, -1, &rect, DT_NOCLIP, 0xFFFFFFFF), 24);
        Device()->EndScene();
        return m_Device.ReadBackBuffer();
    };
    const std::vector<DWORD> umlaut = draw("B\xE4lle");
    EXPECT_GT(LitPixels(m_Device, 4, 4, measure.right, 28), 40);
    EXPECT_EQ(LitPixels(m_Device, 0, 0, 64, 3), 0);
    EXPECT_EQ(LitPixels(m_Device, 0, 29, 64, 64), 0);
    EXPECT_EQ(LitPixels(m_Device, measure.right + 1, 0, 64, 64), 0);

    const std::vector<DWORD> plain = draw("Balle");
    // "B" is the same; the second letter differs, and the umlaut's dots lie
    // above the x-height where the plain "a" has nothing.
    int firstDiffers = 0, differs = 0;
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
        {
            const bool different = umlaut[y * 64 + x] != plain[y * 64 + x];
            differs += different ? 1 : 0;
            firstDiffers += different && x < 10 ? 1 : 0;
        }
    EXPECT_EQ(firstDiffers, 0);
    EXPECT_GT(differs, 3);

    // Through a caller's sprite, wide text, centred in a rectangle.
    ID3DXSprite* sprite = nullptr;
    ASSERT_EQ(D3DXCreateSprite(Device(), &sprite), D3D_OK);
    Clear(0xFF000000);
    Device()->BeginScene();
    sprite->Begin(D3DXSPRITE_ALPHABLEND | D3DXSPRITE_SORT_TEXTURE);
    RECT box{0, 32, 64, 64};
    font->DrawTextW(sprite, L"i", -1, &box, DT_CENTER | DT_VCENTER | DT_SINGLELINE, 0xFF0000FF);
    sprite->End();
    Device()->EndScene();
    m_Device.ReadBackBuffer();
    EXPECT_EQ(LitPixels(m_Device, 0, 0, 64, 32), 0);
    EXPECT_EQ(LitPixels(m_Device, 0, 32, 24, 64), 0);
    EXPECT_EQ(LitPixels(m_Device, 40, 32, 64, 64), 0);
    EXPECT_GT(LitPixels(m_Device, 24, 32, 40, 64), 5);
    sprite->Release();
    font->Release();
}

// A font keeps the layouts of texts it drew; every draw must still show the
// text, place, format and colour of that call. Each step is checked against
// a font that never drew anything before.
TEST_F(Font, KeptLayoutsDrawWhatEachCallAsks)
{
    auto create = [&]
    {
        ID3DXFont* font = nullptr;
        EXPECT_EQ(D3DXCreateFontW(Device(), 16, 0, FW_NORMAL, 1, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                                  DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, L"Arial", &font),
                  D3D_OK);
        return font;
    };
    auto draw = [&](ID3DXFont* font, const WCHAR* text, RECT rect, DWORD format, D3DCOLOR colour)
    {
        Clear(0xFF000000);
        Device()->BeginScene();
        font->DrawTextW(nullptr, text, -1, &rect, format, colour);
        Device()->EndScene();
        return m_Device.ReadBackBuffer();
    };
    struct
    {
        const WCHAR* text;
        RECT rect;
        DWORD format;
        D3DCOLOR colour;
    } const steps[] = {
        {L"12", {2, 2, 0, 0}, DT_NOCLIP, 0xFFFFFFFF},
        {L"12", {2, 2, 0, 0}, DT_NOCLIP, 0xFFFFFFFF},  // unchanged
        {L"13", {2, 2, 0, 0}, DT_NOCLIP, 0xFFFFFFFF},  // another number, same place
        {L"12", {20, 30, 0, 0}, DT_NOCLIP, 0xFFFFFFFF}, // moved
        {L"12", {2, 2, 0, 0}, DT_NOCLIP, 0xFFFF0000},  // another colour
        {L"12", {2, 2, 12, 40}, 0, 0xFFFFFFFF},        // clipped by its rectangle
        {L"12", {0, 0, 64, 64}, DT_CENTER | DT_VCENTER | DT_SINGLELINE, 0xFFFFFFFF},
        {L"12", {2, 2, 0, 0}, DT_NOCLIP, 0xFFFFFFFF},
    };
    ID3DXFont* font = create();
    for (std::size_t i = 0; i < std::size(steps); ++i)
    {
        const auto& step = steps[i];
        const std::vector<DWORD> kept = draw(font, step.text, step.rect, step.format, step.colour);
        ID3DXFont* fresh = create();
        EXPECT_EQ(kept, draw(fresh, step.text, step.rect, step.format, step.colour)) << "step " << i;
        fresh->Release();
    }
    // More texts than are kept, then the first again.
    for (int i = 0; i < 100; ++i)
    {
        const std::wstring text = std::to_wstring(i * 7919);
        draw(font, text.c_str(), RECT{2, 2, 0, 0}, DT_NOCLIP, 0xFFFFFFFF);
    }
    ID3DXFont* fresh = create();
    EXPECT_EQ(draw(font, L"12", RECT{2, 2, 0, 0}, DT_NOCLIP, 0xFFFFFFFF),
              draw(fresh, L"12", RECT{2, 2, 0, 0}, DT_NOCLIP, 0xFFFFFFFF));
    fresh->Release();
    font->Release();
}
