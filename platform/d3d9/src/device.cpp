/*
 * Implements IDirect3DDevice9 on an OpenGL 3.3 core context that SDL makes on the application's
 * window. Setters write through Target() into the live DeviceState or into a state block being
 * recorded; live changes only raise dirty flags, per-sampler bit masks and uniform serial
 * counters, for later GL work to act on. Reset validates the presentation parameters and builds
 * the back buffer, which is either the window itself or an offscreen framebuffer. Present copies
 * that buffer to the window when needed, and EndFrame fences each frame to bound how far
 * submission runs ahead. Children call Forget when they go, so no live state, recorded block or
 * binding cache keeps their pointer.
 */
#include "device.h"

#include "buffers.h"
#include "caps.h"
#include "direct3d.h"
#include "ffprogram.h"
#include "gltable.h"
#include "shaders.h"
#include "stateblock.h"
#include "surfaces.h"
#include "textures.h"
#include "win32/sdl.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace d3d9
{

// Lets code that holds only a Device& take and drop COM references on it.
void AddDeviceReference(Device& device)
{
    device.AddRef();
}

void ReleaseDeviceReference(Device& device)
{
    device.Release();
}

// The device is its own IDirect3DDevice9, so the interface pointer is simply its address.
IDirect3DDevice9* DeviceInterface(Device& device)
{
    return &device;
}

namespace
{

// Texture unit used to bind textures for uploads, so stage bindings stay.
constexpr unsigned kUploadUnit = 9;

// Row-by-column product a·b. With Direct3D's row vectors the result applies a first and then b;
// for example, a translation times a scale moves first and scales after.
D3DMATRIX Multiply(const D3DMATRIX& a, const D3DMATRIX& b)
{
    D3DMATRIX r{};
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            r.m[i][j] =
                a.m[i][0] * b.m[0][j] + a.m[i][1] * b.m[1][j] + a.m[i][2] * b.m[2][j] + a.m[i][3] * b.m[3][j];
    return r;
}

// Render states whose value shapes the generated program rather than a
// uniform or a GL state.
bool ShapesProgram(D3DRENDERSTATETYPE state)
{
    switch (state)
    {
    case D3DRS_LIGHTING:
    case D3DRS_ALPHATESTENABLE:
    case D3DRS_ALPHAFUNC:
    case D3DRS_SPECULARENABLE:
    case D3DRS_POINTSPRITEENABLE:
    case D3DRS_POINTSCALEENABLE:
    case D3DRS_COLORVERTEX:
    case D3DRS_DIFFUSEMATERIALSOURCE:
        return true;
    default:
        return false;
    }
}

} // namespace

// Holds a reference on the owning Direct3D object for the device's whole life; the destructor
// releases it last.
Device::Device(Direct3D& direct3d, UINT adapter, D3DDEVTYPE type, HWND focus, DWORD behavior)
    : m_Direct3D(direct3d), m_Adapter(adapter), m_Type(type), m_Focus(focus), m_Behavior(behavior)
{
    m_Direct3D.AddRef();
}

Device::~Device()
{
    // Deleting the context frees every GL object in it; the objects are
    // deleted one by one only while the window is still there to make the
    // context current on.
    if (m_Context != nullptr && WindowStillThere())
    {
        // Every gl call acts on the current context, so the context is made current before the
        // deletions and released afterwards.
        SDL_GL_MakeCurrent(m_Window, m_Context);
        DeleteFrameFences();
        m_Programs.Clear();
        DestroyBackBuffer();
        gl.DeleteFramebuffers(1, &m_CopyFramebuffer);
        gl.DeleteSamplers(static_cast<GLsizei>(m_Samplers.size()), m_Samplers.data());
        gl.DeleteSamplers(1, &m_PaletteSampler);
        gl.DeleteTextures(1, &m_PaletteTexture);
        gl.DeleteBuffers(1, &m_StreamBuffer);
        gl.DeleteBuffers(1, &m_StreamIndexBuffer);
        gl.DeleteVertexArrays(1, &m_VertexArray);
        SDL_GL_MakeCurrent(m_Window, nullptr);
    }
    else
        m_Programs.Abandon();
    // Runs in both branches: deleting the context frees whatever the branch above did not delete
    // one by one.
    if (m_Context != nullptr)
        SDL_GL_DeleteContext(m_Context);
    // Released after all GL work, since this may delete the Direct3D object.
    m_Direct3D.Release();
}

HRESULT Device::Initialise(D3DPRESENT_PARAMETERS& parameters)
{
    // The device window falls back to the focus window; Reset and WindowStillThere use the same
    // rule.
    HWND windowHandle = parameters.hDeviceWindow != nullptr ? parameters.hDeviceWindow : m_Focus;
    m_Window = win32::SdlWindowOf(windowHandle);
    // Only a handle that maps to an SDL window can take a context.
    if (m_Window == nullptr)
        return D3DERR_INVALIDCALL;
    if (!(SDL_GetWindowFlags(m_Window) & SDL_WINDOW_OPENGL))
    {
        std::fprintf(stderr, "d3d9: the window was not created for OpenGL\n");
        return D3DERR_NOTAVAILABLE;
    }
    // SDL reads these attributes when the context is created, so they must be set before
    // SDL_GL_CreateContext.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    m_Context = SDL_GL_CreateContext(m_Window);
    if (m_Context == nullptr)
    {
        std::fprintf(stderr, "d3d9: no OpenGL 3.3 core context: %s\n", SDL_GetError());
        return D3DERR_NOTAVAILABLE;
    }
    SDL_GL_MakeCurrent(m_Window, m_Context);
    win32::KeepGlDriverResident();
    const char* driver = SDL_GetCurrentVideoDriver();
    // The offscreen driver changes three things: SurfaceSize asks EGL for the size, Present never
    // copies, and EndFrame waits for every frame.
    m_Offscreen = driver != nullptr && std::strcmp(driver, "offscreen") == 0;
    const char* missing = nullptr;
    // Entry points load through the context made current just above; on failure, missing names the
    // first one absent.
    if (!LoadGl(&missing))
    {
        std::fprintf(stderr, "d3d9: the OpenGL context lacks %s\n", missing);
        return D3DERR_NOTAVAILABLE;
    }

    // A core context draws only with a vertex array bound; this one stays bound for the device's
    // life.
    gl.GenVertexArrays(1, &m_VertexArray);
    gl.BindVertexArray(m_VertexArray);
    // One sampler object per entry of m_Samplers, so stage filtering and addressing live in
    // samplers, not in textures.
    gl.GenSamplers(static_cast<GLsizei>(m_Samplers.size()), m_Samplers.data());
    // Nearest filtering with clamping makes each palette index read exactly one entry, never a
    // blend of two neighbours.
    gl.GenSamplers(1, &m_PaletteSampler);
    gl.SamplerParameteri(m_PaletteSampler, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    gl.SamplerParameteri(m_PaletteSampler, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    gl.SamplerParameteri(m_PaletteSampler, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    gl.SamplerParameteri(m_PaletteSampler, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    gl.GenTextures(1, &m_PaletteTexture);
    // Bound on the upload unit, so creating the palette leaves the stage bindings alone.
    BindTextureForUpload(m_PaletteTexture);
    // One level only, so the texture is complete without mipmaps. It is 256 by 1 RGBA8, one texel
    // per palette index, allocated without data here.
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    gl.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 256, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    gl.GenBuffers(1, &m_StreamBuffer);
    gl.GenBuffers(1, &m_StreamIndexBuffer);

    // Reset works on a copy and fills in resolved values, such as a zero width taken from the
    // window. The caller's parameters get those values only when Reset succeeds.
    D3DPRESENT_PARAMETERS resolved = parameters;
    const HRESULT hr = Reset(&resolved);
    if (SUCCEEDED(hr))
        parameters = resolved;
    return hr;
}

// Returns SDL's drawable size in pixels; only on the offscreen driver is it replaced by the EGL
// surface's own size.
void Device::SurfaceSize(int& width, int& height) const
{
    SDL_GL_GetDrawableSize(m_Window, &width, &height);
    if (!m_Offscreen)
        return;
    // The offscreen driver draws into an EGL pbuffer made with the window and
    // never resized, while SDL reports the window's size as the drawable's:
    // ask EGL. SDL hands out EGL's entry points on that driver.
    using GetCurrentDisplay = void* (*)();
    using GetCurrentSurface = void* (*)(std::int32_t);
    using QuerySurface = unsigned (*)(void*, void*, std::int32_t, std::int32_t*);
    // These three values are passed unchanged as the EGL attribute names for the draw surface, its
    // width and its height.
    constexpr std::int32_t kDraw = 0x3059, kWidth = 0x3057, kHeight = 0x3056;
    // Looked up on every call: SDL unloads EGL with the last GL window.
    const auto currentDisplay =
        reinterpret_cast<GetCurrentDisplay>(SDL_GL_GetProcAddress("eglGetCurrentDisplay"));
    const auto currentSurface =
        reinterpret_cast<GetCurrentSurface>(SDL_GL_GetProcAddress("eglGetCurrentSurface"));
    const auto querySurface = reinterpret_cast<QuerySurface>(SDL_GL_GetProcAddress("eglQuerySurface"));
    // If any entry point is missing, the sizes SDL reported stand.
    if (currentDisplay == nullptr || currentSurface == nullptr || querySurface == nullptr)
        return;
    void* display = currentDisplay();
    void* surface = currentSurface(kDraw);
    std::int32_t w = 0, h = 0;
    // Both queries must succeed before either value is written back, so a half-answered query
    // never mixes EGL's width with SDL's height.
    if (display != nullptr && surface != nullptr && querySurface(display, surface, kWidth, &w) != 0 &&
        querySurface(display, surface, kHeight, &h) != 0)
        width = w, height = h;
}

bool Device::WindowCanBeBackBuffer() const
{
    // Rendering straight into the window saves a copy per frame. It needs the
    // window at the back buffer's size, the depth and stencil asked for, and
    // no promise to keep the back buffer over Present (D3DSWAPEFFECT_COPY).
    if (m_Parameters.SwapEffect == D3DSWAPEFFECT_COPY || m_Parameters.BackBufferFormat != D3DFMT_X8R8G8B8)
        return false;
    // Example: an 800x600 window with a 1024x768 back buffer fails here, and CreateBackBuffer
    // makes an offscreen framebuffer instead.
    int w = 0, h = 0;
    SurfaceSize(w, h);
    if (static_cast<UINT>(w) != m_Parameters.BackBufferWidth ||
        static_cast<UINT>(h) != m_Parameters.BackBufferHeight)
        return false;
    // Without an automatic depth buffer, the window's size and format are enough.
    if (!m_Parameters.EnableAutoDepthStencil)
        return true;
    // The depth and stencil sizes are asked of the window's own framebuffer, which is name 0.
    gl.BindFramebuffer(GL_FRAMEBUFFER, 0);
    GLint depth = 0, stencil = 0;
    gl.GetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_DEPTH, GL_FRAMEBUFFER_ATTACHMENT_DEPTH_SIZE,
                                           &depth);
    gl.GetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_STENCIL, GL_FRAMEBUFFER_ATTACHMENT_STENCIL_SIZE,
                                           &stencil);
    // Discards any errors the two queries left behind, so they are not blamed on later calls that
    // check for errors.
    while (gl.GetError() != GL_NO_ERROR)
    {
    }
    const D3DFORMAT format = m_Parameters.AutoDepthStencilFormat;
    // D16 needs 16 depth bits and every other depth format 24; only D24S8 needs 8 stencil bits. So
    // a window with 24 depth and no stencil serves D24X8 but not D24S8.
    const GLint wantDepth = format == D3DFMT_D16 ? 16 : 24;
    const GLint wantStencil = format == D3DFMT_D24S8 ? 8 : 0;
    return depth >= wantDepth && stencil >= wantStencil;
}

// A framebuffer name of 0 marks the window as the back buffer; Present, StretchRect and
// DestroyBackBuffer all branch on it.
bool Device::CreateBackBuffer()
{
    if (WindowCanBeBackBuffer())
    {
        gl.BindFramebuffer(GL_FRAMEBUFFER, 0);
        m_Framebuffer = 0;
        return true;
    }
    // The offscreen buffer always gets both an RGBA8 colour buffer and a packed 24/8 depth-stencil
    // buffer, whatever EnableAutoDepthStencil says. Its size comes from m_Parameters, so they must
    // be set first.
    const auto w = static_cast<GLsizei>(m_Parameters.BackBufferWidth);
    const auto h = static_cast<GLsizei>(m_Parameters.BackBufferHeight);
    gl.GenFramebuffers(1, &m_Framebuffer);
    gl.GenRenderbuffers(1, &m_ColourBuffer);
    gl.GenRenderbuffers(1, &m_DepthBuffer);
    gl.BindRenderbuffer(GL_RENDERBUFFER, m_ColourBuffer);
    gl.RenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, w, h);
    gl.BindRenderbuffer(GL_RENDERBUFFER, m_DepthBuffer);
    gl.RenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, w, h);
    gl.BindFramebuffer(GL_FRAMEBUFFER, m_Framebuffer);
    gl.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, m_ColourBuffer);
    gl.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, m_DepthBuffer);
    // An incomplete framebuffer makes Reset fail with D3DERR_NOTAVAILABLE.
    return gl.CheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
}

// Does nothing when the window is the back buffer. The names are zeroed, so a second call is
// harmless.
void Device::DestroyBackBuffer()
{
    if (m_Framebuffer != 0)
    {
        gl.BindFramebuffer(GL_FRAMEBUFFER, 0);
        gl.DeleteFramebuffers(1, &m_Framebuffer);
        gl.DeleteRenderbuffers(1, &m_ColourBuffer);
        gl.DeleteRenderbuffers(1, &m_DepthBuffer);
        m_Framebuffer = m_ColourBuffer = m_DepthBuffer = 0;
    }
}

// Compares the SDL window the handle maps to now with the one the context was made on. A mismatch
// makes the device lost in TestCooperativeLevel and Present, and makes the destructor skip its
// one-by-one deletions.
bool Device::WindowStillThere() const
{
    return win32::SdlWindowOf(m_Parameters.hDeviceWindow != nullptr ? m_Parameters.hDeviceWindow : m_Focus) ==
           m_Window;
}

// Forces everything to be applied again: the low eight bits of each mask stand for eight samplers,
// and every serial moves on, so each uniform group compares as changed.
void Device::MarkAllDirty()
{
    m_DirtyRenderStates = m_DirtyProgram = m_DirtyViewport = m_DirtyInput = m_DirtyPalette = true;
    m_DirtyTextures = m_DirtySamplers = 0xFF;
    for (auto& serial : m_Serials)
        ++serial;
}

// Setters write through this, so while a block records, the live state is untouched. Getters read
// m_State directly, so they report live values, not the recorded ones.
DeviceState& Device::Target()
{
    return m_Recording != nullptr ? m_Recording->values : m_State;
}

// Once m_Lost is set it stays set until a successful Reset clears it.
HRESULT Device::TestCooperativeLevel()
{
    if (!WindowStillThere())
        m_Lost = true;
    return m_Lost ? D3DERR_DEVICENOTRESET : D3D_OK;
}

// A fixed figure of 512 MiB; nothing is measured.
UINT Device::GetAvailableTextureMem()
{
    return 512u * 1024u * 1024u;
}

// HandOut adds a reference, which the caller must release.
HRESULT Device::GetDirect3D(IDirect3D9** ppD3D9)
{
    if (ppD3D9 == nullptr)
        return D3DERR_INVALIDCALL;
    IDirect3D9* d3d = &m_Direct3D;
    HandOut(d3d, ppD3D9);
    return D3D_OK;
}

// Fills the same record that FillCaps builds for any adapter query with this ordinal and type.
HRESULT Device::GetDeviceCaps(D3DCAPS9* pCaps)
{
    if (pCaps == nullptr)
        return D3DERR_INVALIDCALL;
    FillCaps(m_Adapter, m_Type, *pCaps);
    return D3D_OK;
}

// The device has a single swap chain, index 0; the mode comes from the adapter.
HRESULT Device::GetDisplayMode(UINT iSwapChain, D3DDISPLAYMODE* pMode)
{
    if (iSwapChain != 0)
        return D3DERR_INVALIDCALL;
    return m_Direct3D.GetAdapterDisplayMode(m_Adapter, pMode);
}

HRESULT Device::GetCreationParameters(D3DDEVICE_CREATION_PARAMETERS* pParameters)
{
    if (pParameters == nullptr)
        return D3DERR_INVALIDCALL;
    *pParameters = D3DDEVICE_CREATION_PARAMETERS{m_Adapter, m_Type, m_Focus, m_Behavior};
    return D3D_OK;
}

// Each call makes a new SwapChain object that holds its one initial reference for the caller.
HRESULT Device::GetSwapChain(UINT iSwapChain, IDirect3DSwapChain9** pSwapChain)
{
    if (pSwapChain == nullptr || iSwapChain != 0)
        return D3DERR_INVALIDCALL;
    *pSwapChain = new SwapChain(*this);
    return D3D_OK;
}

HRESULT Device::Reset(D3DPRESENT_PARAMETERS* pPresentationParameters)
{
    if (pPresentationParameters == nullptr)
        return D3DERR_INVALIDCALL;
    // The check for live default-pool resources comes first; while any remain, the device is
    // marked lost and stays lost until a later Reset succeeds.
    if (Recording())
        return D3DERR_INVALIDCALL;
    // As on Direct3D, resources of the default pool must be gone first; the
    // device stays lost until a Reset succeeds.
    if (m_DefaultPoolResources > 0)
    {
        m_Lost = true;
        return D3DERR_INVALIDCALL;
    }
    // All checks run on a copy; the caller's struct is written only once the back buffer is built.
    D3DPRESENT_PARAMETERS p = *pPresentationParameters;
    HWND windowHandle = p.hDeviceWindow != nullptr ? p.hDeviceWindow : m_Focus;
    SDL_Window* window = win32::SdlWindowOf(windowHandle);
    if (window == nullptr)
        return D3DERR_INVALIDCALL;
    // D3DFMT_UNKNOWN is accepted only for windowed mode; in fullscreen it fails the next test.
    if (p.BackBufferFormat == D3DFMT_UNKNOWN && p.Windowed)
        p.BackBufferFormat = D3DFMT_X8R8G8B8;
    if (!IsBackBufferFormat(p.BackBufferFormat))
        return D3DERR_INVALIDCALL;
    // Multisampling is never offered, and the back-buffer count is capped at Direct3D's maximum.
    if (p.MultiSampleType != D3DMULTISAMPLE_NONE || p.BackBufferCount > D3DPRESENT_BACK_BUFFERS_MAX)
        return D3DERR_INVALIDCALL;
    if (p.EnableAutoDepthStencil && !IsDepthFormat(p.AutoDepthStencilFormat))
        return D3DERR_INVALIDCALL;
    // Switching windows keeps the same context, so every GL object made so far stays valid.
    if (window != m_Window)
    {
        // A new window for the same context: GL objects survive.
        if (SDL_GL_MakeCurrent(window, m_Context) != 0)
            return D3DERR_NOTAVAILABLE;
        m_Window = window;
    }
    // Fullscreen uses the desktop mode, so no display-mode change ever happens.
    SDL_SetWindowFullscreen(m_Window, p.Windowed ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
    // A zero dimension takes the drawable's, never less than 1. Example: 0x0 on a 1280x720 window
    // becomes 1280x720.
    if (p.BackBufferWidth == 0 || p.BackBufferHeight == 0)
    {
        int w = 0, h = 0;
        SDL_GL_GetDrawableSize(m_Window, &w, &h);
        if (p.BackBufferWidth == 0)
            p.BackBufferWidth = static_cast<UINT>(std::max(w, 1));
        if (p.BackBufferHeight == 0)
            p.BackBufferHeight = static_cast<UINT>(std::max(h, 1));
    }
    if (p.BackBufferCount == 0)
        p.BackBufferCount = 1;
    // The 8192 limit is checked after the zero fill-in, so a window larger than 8192 is refused
    // too.
    if (p.BackBufferWidth > 8192 || p.BackBufferHeight > 8192)
        return D3DERR_INVALIDCALL;
    // D3DPRESENT_INTERVAL_IMMEDIATE turns vsync off; every other interval, DEFAULT included, waits
    // for one vertical blank.
    SDL_GL_SetSwapInterval(p.PresentationInterval == D3DPRESENT_INTERVAL_IMMEDIATE ? 0 : 1);

    // The old buffer goes before m_Parameters changes, because CreateBackBuffer and
    // WindowCanBeBackBuffer read the new parameters.
    DestroyBackBuffer();
    m_Parameters = p;
    if (!CreateBackBuffer())
        return D3DERR_NOTAVAILABLE;
    *pPresentationParameters = p;

    // Restores Direct3D's default state for the new buffer size, including a viewport over the
    // whole buffer.
    m_State.SetDefaults(p.EnableAutoDepthStencil != 0, p.BackBufferWidth, p.BackBufferHeight);
    // A new buffer holds nothing known.
    m_DepthClearPending = false;
    m_DepthHeld = DepthHeld{};
    m_Lost = false;
    m_InScene = false;
    // Forgets the cached program and unbinds it in GL, so the next program is bound from scratch.
    m_Program = nullptr;
    m_BoundProgram = 0;
    gl.UseProgram(0);
    MarkAllDirty();
    return D3D_OK;
}

HRESULT Device::Present(const RECT* pSourceRect, const RECT* pDestRect, HWND, const RGNDATA*)
{
    if (!WindowStillThere())
        m_Lost = true;
    if (m_Lost)
        return D3DERR_DEVICELOST;
    if (m_Framebuffer == 0 || m_Offscreen)
    {
        // Drawn straight into the window, or into a window nothing can show
        // (the back buffer is read from its own buffer): nothing to copy.
        SDL_GL_SwapWindow(m_Window);
        EndFrame();
        return D3D_OK;
    }
    // With no rectangles, the whole back buffer is stretched over the whole drawable.
    int ww = 0, wh = 0;
    SurfaceSize(ww, wh);
    RECT source{0, 0, static_cast<LONG>(m_Parameters.BackBufferWidth),
                static_cast<LONG>(m_Parameters.BackBufferHeight)};
    RECT dest{0, 0, ww, wh};
    if (pSourceRect != nullptr)
        source = *pSourceRect;
    if (pDestRect != nullptr)
        dest = *pDestRect;
    // Example: with a 600-row back buffer, a source with top 100 and bottom 200 becomes GL rows
    // 400 to 500.
    const auto bh = static_cast<GLint>(m_Parameters.BackBufferHeight);
    gl.BindFramebuffer(GL_READ_FRAMEBUFFER, m_Framebuffer);
    gl.BindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    gl.Disable(GL_SCISSOR_TEST);
    // Rectangles are top-down as in Direct3D; GL counts rows from the bottom.
    gl.BlitFramebuffer(source.left, bh - source.bottom, source.right, bh - source.top, dest.left,
                       wh - dest.bottom, dest.right, wh - dest.top, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    SDL_GL_SwapWindow(m_Window);
    EndFrame();
    // The blit left the window bound for drawing, so the back buffer is bound again for later
    // draws.
    gl.BindFramebuffer(GL_FRAMEBUFFER, m_Framebuffer);
    m_DirtyOutputMasks = true;
    return D3D_OK;
}

// Fences sit in a ring of kFrameFences slots indexed by frame count; the fence of an older frame
// in this slot is deleted before the slot is reused.
void Device::EndFrame()
{
    GLsync& slot = m_FrameFences[m_Frame % kFrameFences];
    if (slot != nullptr)
        gl.DeleteSync(slot);
    slot = gl.FenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
    // The fence must reach the driver now: a swap of a surface nothing shows
    // (the offscreen driver) flushes nothing, and an unflushed fence never
    // signals, so every discard of a dynamic buffer would take new storage.
    gl.Flush();
    // At most two frames queued behind the one being drawn, as a shown
    // window's swap would allow: with nothing shown (headless) the driver
    // would otherwise take in frames faster than it draws them, and hold
    // the memory of every one. Headless waits for the frame itself, as the
    // software rasteriser's swap of a shown window does: every queued frame
    // costs the rasteriser's memory for it and a spare storage of every
    // discarded buffer, and made a headless run larger than a window.
    const std::uint64_t queued = m_Offscreen ? 0 : 2;
    // Example with a shown window: at m_Frame 5 it waits on frame 3's fence; offscreen waits on
    // frame 5's own fence. kFrameFences must exceed 2, or the slot read would be the fence just
    // made. The wait gives up after one second (the timeout is in nanoseconds), and its result is
    // ignored.
    if (m_Frame >= queued)
        if (GLsync older = m_FrameFences[(m_Frame - queued) % kFrameFences]; older != nullptr)
            gl.ClientWaitSync(older, GL_SYNC_FLUSH_COMMANDS_BIT, 1000000000ull);
    ++m_Frame;
}

// Used by the destructor; slots are nulled so no fence is deleted twice.
void Device::DeleteFrameFences()
{
    for (GLsync& fence : m_FrameFences)
        if (fence != nullptr)
        {
            gl.DeleteSync(fence);
            fence = nullptr;
        }
}

HRESULT Device::GetBackBuffer(UINT iSwapChain, UINT iBackBuffer, D3DBACKBUFFER_TYPE,
                              IDirect3DSurface9** ppBackBuffer)
{
    if (ppBackBuffer == nullptr)
        return D3DERR_INVALIDCALL;
    *ppBackBuffer = nullptr;
    // Every index below BackBufferCount gets a new back-buffer Surface object; nothing tells the
    // indices apart.
    if (iSwapChain != 0 || iBackBuffer >= m_Parameters.BackBufferCount)
        return D3DERR_INVALIDCALL;
    *ppBackBuffer = new Surface(*this);
    return D3D_OK;
}

HRESULT Device::SetDialogBoxMode(BOOL)
{
    // Message boxes are separate windows over SDL; nothing to switch.
    return D3D_OK;
}

HRESULT Device::CreateTexture(UINT Width, UINT Height, UINT Levels, DWORD Usage, D3DFORMAT Format,
                              D3DPOOL Pool, IDirect3DTexture9** ppTexture, HANDLE*)
{
    if (ppTexture == nullptr)
        return D3DERR_INVALIDCALL;
    *ppTexture = nullptr;
    const FormatInfo* format = FindFormat(Format);
    if (Width == 0 || Height == 0 || Width > 8192 || Height > 8192 || format == nullptr)
        return D3DERR_INVALIDCALL;
    // Render-target and depth textures are not made, matching what CheckFormat reports.
    if (Usage & (D3DUSAGE_RENDERTARGET | D3DUSAGE_DEPTHSTENCIL))
        return D3DERR_NOTAVAILABLE;
    // Scratch resources are never made, and a dynamic texture cannot be managed.
    if (Pool == D3DPOOL_SCRATCH || ((Usage & D3DUSAGE_DYNAMIC) && Pool == D3DPOOL_MANAGED))
        return D3DERR_INVALIDCALL;
    // Counts the full mip chain down to 1x1. Example: 256x64 stops once both shifts give 0, at
    // full = 9 (256, 128, ..., 1).
    UINT full = 1;
    while ((Width >> full) != 0 || (Height >> full) != 0)
        ++full;
    // Zero asks for the full chain; larger requests are clamped, so 20 levels on 256x64 give 9.
    const UINT levels = Levels == 0 ? full : std::min(Levels, full);
    auto* texture = new Texture(*this, Width, Height, levels, Usage, *format, Pool);
    // On failure, Release drops the only reference, which deletes the texture.
    if (!texture->Create())
    {
        texture->Release();
        return D3DERR_OUTOFVIDEOMEMORY;
    }
    *ppTexture = texture;
    return D3D_OK;
}

HRESULT Device::CreateVertexBuffer(UINT Length, DWORD Usage, DWORD FVF, D3DPOOL Pool,
                                   IDirect3DVertexBuffer9** ppVertexBuffer, HANDLE*)
{
    if (ppVertexBuffer == nullptr)
        return D3DERR_INVALIDCALL;
    *ppVertexBuffer = nullptr;
    // Lengths are capped at 1 GiB. A buffer with an FVF must hold at least one vertex of that
    // stride.
    if (Length == 0 || Length > (1u << 30) || Pool == D3DPOOL_SCRATCH)
        return D3DERR_INVALIDCALL;
    if (FVF != 0 && Length < FvfStride(FVF))
        return D3DERR_INVALIDCALL;
    auto* buffer = new VertexBuffer(*this, Length, Usage, FVF, Pool);
    if (!buffer->Store().Create())
    {
        buffer->Release();
        return D3DERR_OUTOFVIDEOMEMORY;
    }
    *ppVertexBuffer = buffer;
    return D3D_OK;
}

HRESULT Device::CreateIndexBuffer(UINT Length, DWORD Usage, D3DFORMAT Format, D3DPOOL Pool,
                                  IDirect3DIndexBuffer9** ppIndexBuffer, HANDLE*)
{
    if (ppIndexBuffer == nullptr)
        return D3DERR_INVALIDCALL;
    *ppIndexBuffer = nullptr;
    // Index buffers take only 16-bit or 32-bit indices.
    if (Length == 0 || Length > (1u << 30) || Pool == D3DPOOL_SCRATCH ||
        (Format != D3DFMT_INDEX16 && Format != D3DFMT_INDEX32))
        return D3DERR_INVALIDCALL;
    auto* buffer = new IndexBuffer(*this, Length, Usage, Format, Pool);
    if (!buffer->Store().Create())
    {
        buffer->Release();
        return D3DERR_OUTOFVIDEOMEMORY;
    }
    *ppIndexBuffer = buffer;
    return D3D_OK;
}

HRESULT Device::GetRenderTargetData(IDirect3DSurface9* pRenderTarget, IDirect3DSurface9* pDestSurface)
{
    auto* source = static_cast<Surface*>(pRenderTarget);
    auto* dest = static_cast<Surface*>(pDestSurface);
    // Copies only from the back buffer into a plain surface of exactly the back buffer's size, in
    // either back-buffer format.
    if (source == nullptr || dest == nullptr || source->SurfaceKind() != Surface::Kind::BackBuffer ||
        dest->SurfaceKind() != Surface::Kind::Plain)
        return D3DERR_INVALIDCALL;
    D3DSURFACE_DESC desc{};
    dest->GetDesc(&desc);
    if (desc.Width != m_Parameters.BackBufferWidth || desc.Height != m_Parameters.BackBufferHeight ||
        !IsBackBufferFormat(desc.Format))
        return D3DERR_INVALIDCALL;
    // ReadBackBuffer writes the surface's bytes directly; MarkWritten then records that they
    // changed.
    ReadBackBuffer(dest->Bytes(), dest->Pitch());
    dest->MarkWritten();
    return D3D_OK;
}

namespace
{
// The rectangle, or the whole of a width x height surface for none; false
// when it is empty or reaches outside.
bool RectWithin(const RECT* rect, UINT width, UINT height, RECT& out)
{
    // Example: a null rectangle on 640x480 gives the whole surface; {10,10,10,20} is empty and
    // fails, as does any right edge past 640.
    out = rect != nullptr ? *rect : RECT{0, 0, static_cast<LONG>(width), static_cast<LONG>(height)};
    return out.left >= 0 && out.top >= 0 && out.left < out.right && out.top < out.bottom &&
           static_cast<UINT>(out.right) <= width && static_cast<UINT>(out.bottom) <= height;
}
} // namespace

HRESULT Device::StretchRect(IDirect3DSurface9* pSourceSurface, const RECT* pSourceRect,
                            IDirect3DSurface9* pDestSurface, const RECT* pDestRect, D3DTEXTUREFILTERTYPE Filter)
{
    auto* source = static_cast<Surface*>(pSourceSurface);
    auto* dest = static_cast<Surface*>(pDestSurface);
    // Only an unlocked default-pool plain surface can be copied, and only into the back buffer.
    if (source == nullptr || dest == nullptr || source->SurfaceKind() != Surface::Kind::Plain ||
        source->Pool() != D3DPOOL_DEFAULT || source->IsLocked() || dest->SurfaceKind() != Surface::Kind::BackBuffer)
        return D3DERR_INVALIDCALL;
    if (Filter != D3DTEXF_NONE && Filter != D3DTEXF_POINT && Filter != D3DTEXF_LINEAR)
        return D3DERR_INVALIDCALL;
    RECT from{}, to{};
    const UINT bw = m_Parameters.BackBufferWidth, bh = m_Parameters.BackBufferHeight;
    if (!RectWithin(pSourceRect, source->Width(), source->Height(), from) || !RectWithin(pDestRect, bw, bh, to))
        return D3DERR_INVALIDCALL;
    // Once the arguments check out, a lost device reports success and draws nothing.
    if (m_Lost)
        return D3D_OK;
    const GLuint texture = source->CopySource();
    if (texture == 0)
        return D3DERR_INVALIDCALL;
    // Made on first use and kept; the destructor deletes it.
    if (m_CopyFramebuffer == 0)
        gl.GenFramebuffers(1, &m_CopyFramebuffer);
    gl.BindFramebuffer(GL_READ_FRAMEBUFFER, m_CopyFramebuffer);
    gl.FramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
    // The draw target is the back buffer, which is framebuffer 0 when the window itself serves as
    // the back buffer.
    gl.BindFramebuffer(GL_DRAW_FRAMEBUFFER, m_Framebuffer);
    gl.Disable(GL_SCISSOR_TEST);
    // Both are stored bottom row first: an unstretched copy is a straight
    // copy of memory, which the rasteriser does without drawing.
    const auto sh = static_cast<GLint>(source->Height());
    const auto h = static_cast<GLint>(bh);
    // Only D3DTEXF_LINEAR filters; NONE and POINT both copy the nearest pixel.
    gl.BlitFramebuffer(from.left, sh - from.bottom, from.right, sh - from.top, to.left, h - to.bottom, to.right,
                       h - to.top, GL_COLOR_BUFFER_BIT, Filter == D3DTEXF_LINEAR ? GL_LINEAR : GL_NEAREST);
    // Let go of the texture, so that it goes when its surface does.
    gl.FramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, 0, 0);
    gl.BindFramebuffer(GL_FRAMEBUFFER, m_Framebuffer);
    m_DirtyOutputMasks = true;
    return D3D_OK;
}

HRESULT Device::CreateOffscreenPlainSurface(UINT Width, UINT Height, D3DFORMAT Format, D3DPOOL Pool,
                                            IDirect3DSurface9** ppSurface, HANDLE*)
{
    if (ppSurface == nullptr)
        return D3DERR_INVALIDCALL;
    *ppSurface = nullptr;
    const FormatInfo* format = FindFormat(Format);
    // Managed plain surfaces are refused; default and system-memory pools are accepted.
    if (Width == 0 || Height == 0 || Width > 8192 || Height > 8192 || format == nullptr ||
        Pool == D3DPOOL_MANAGED)
        return D3DERR_INVALIDCALL;
    *ppSurface = new Surface(*this, Width, Height, *format, Pool);
    return D3D_OK;
}

HRESULT Device::SetRenderTarget(DWORD RenderTargetIndex, IDirect3DSurface9* pRenderTarget)
{
    auto* surface = static_cast<Surface*>(pRenderTarget);
    // Only the back buffer can be a render target, and it always is, so a valid call changes
    // nothing.
    if (RenderTargetIndex != 0 || surface == nullptr || surface->SurfaceKind() != Surface::Kind::BackBuffer)
        return D3DERR_INVALIDCALL;
    return D3D_OK;
}

HRESULT Device::GetRenderTarget(DWORD RenderTargetIndex, IDirect3DSurface9** ppRenderTarget)
{
    if (ppRenderTarget == nullptr)
        return D3DERR_INVALIDCALL;
    *ppRenderTarget = nullptr;
    // Any index other than 0 reports D3DERR_NOTFOUND rather than invalid.
    if (RenderTargetIndex != 0)
        return D3DERR_NOTFOUND;
    *ppRenderTarget = new Surface(*this);
    return D3D_OK;
}

HRESULT Device::BeginScene()
{
    // The scene bracket is only checked for pairing; EndScene also flushes queued GL commands.
    if (m_InScene)
        return D3DERR_INVALIDCALL;
    m_InScene = true;
    return D3D_OK;
}

HRESULT Device::EndScene()
{
    if (!m_InScene)
        return D3DERR_INVALIDCALL;
    m_InScene = false;
    gl.Flush();
    return D3D_OK;
}

HRESULT Device::Clear(DWORD Count, const D3DRECT* pRects, DWORD Flags, D3DCOLOR Color, float Z, DWORD Stencil)
{
    // Rectangles are needed only when Count is non-zero; any flag outside the three clear flags is
    // refused.
    if ((Count != 0 && pRects == nullptr) ||
        (Flags & ~(D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL)))
        return D3DERR_INVALIDCALL;
    // Depth or stencil cannot be cleared without the automatic depth buffer.
    if (!m_Parameters.EnableAutoDepthStencil && (Flags & (D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL)))
        return D3DERR_INVALIDCALL;
    const D3DVIEWPORT9& vp = m_State.viewport;
    const bool wholeBuffer = vp.X == 0 && vp.Y == 0 && vp.Width == m_Parameters.BackBufferWidth &&
                             vp.Height == m_Parameters.BackBufferHeight;
    // Example: Clear(0, nullptr, TARGET | ZBUFFER, ...) with a full viewport only records the
    // depth value here, and the colour is cleared below.
    if ((Flags & D3DCLEAR_ZBUFFER) && Count == 0 && wholeBuffer)
    {
        // The whole depth buffer waits for the first draw whose depth test
        // could tell (ResolveDepthForDraw); stencil goes along, as below.
        m_DepthClearPending = true;
        m_PendingDepth = std::clamp(Z, 0.0f, 1.0f);
        if (Flags & D3DCLEAR_STENCIL)
            m_PendingStencil = static_cast<GLint>(Stencil & 0xFF);
        Flags &= ~(D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL);
    }
    else if (Flags & (D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL))
    {
        // A part of the buffer is cleared now, over the waiting whole.
        ClearPendingDepth();
        if (Flags & D3DCLEAR_ZBUFFER)
        {
            const float z = std::clamp(Z, 0.0f, 1.0f);
            // Widens the range [low, high] kept in m_DepthHeld so that it includes the value just
            // written.
            m_DepthHeld.low = std::min(m_DepthHeld.low, z);
            m_DepthHeld.high = std::max(m_DepthHeld.high, z);
        }
    }
    GLbitfield mask = 0;
    if (Flags & D3DCLEAR_TARGET)
    {
        // GL clears honour the write masks, so the colour mask is forced on. m_DirtyOutputMasks at
        // the end makes the masks be applied again.
        gl.ColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        // D3DCOLOR is ARGB in one DWORD; 0x80FF0000 gives red 1.0, green 0, blue 0 and alpha
        // 128/255, about 0.502.
        gl.ClearColor(((Color >> 16) & 0xFF) / 255.0f, ((Color >> 8) & 0xFF) / 255.0f,
                      (Color & 0xFF) / 255.0f, ((Color >> 24) & 0xFF) / 255.0f);
        mask |= GL_COLOR_BUFFER_BIT;
    }
    if (Flags & D3DCLEAR_ZBUFFER)
    {
        // Forced on for the same reason as the colour mask: a disabled depth mask would leave the
        // clear unwritten.
        gl.DepthMask(GL_TRUE);
        gl.ClearDepth(std::clamp(Z, 0.0f, 1.0f));
        mask |= GL_DEPTH_BUFFER_BIT;
    }
    if (Flags & D3DCLEAR_STENCIL)
    {
        // Only the low 8 bits count, the size of the stencil buffer made here.
        gl.ClearStencil(static_cast<GLint>(Stencil & 0xFF));
        mask |= GL_STENCIL_BUFFER_BIT;
    }
    else if (Flags & D3DCLEAR_ZBUFFER)
    {
        // Depth and stencil share their pixels: clearing depth alone makes a
        // software rasteriser read, mask and write back the whole buffer,
        // while clearing both is a plain fill. Nothing here tests stencil,
        // so what it is cleared to cannot show.
        mask |= GL_STENCIL_BUFFER_BIT;
    }
    if (mask & GL_STENCIL_BUFFER_BIT)
        gl.StencilMask(0xFF);
    // Clearing covers the viewport, or the given rectangles inside it.
    const LONG bh = static_cast<LONG>(m_Parameters.BackBufferHeight);
    auto clearRect = [&](LONG x1, LONG y1, LONG x2, LONG y2)
    {
        // Each rectangle is clipped to the viewport and flipped to GL rows. Example: viewport
        // 0,0,800,600 and rect 700,500,900,700 give x 700..800 and y 500..600, so Scissor(700, 0,
        // 100, 100) with 600 rows.
        x1 = std::max<LONG>(x1, static_cast<LONG>(vp.X));
        y1 = std::max<LONG>(y1, static_cast<LONG>(vp.Y));
        x2 = std::min<LONG>(x2, static_cast<LONG>(vp.X + vp.Width));
        y2 = std::min<LONG>(y2, static_cast<LONG>(vp.Y + vp.Height));
        if (x2 <= x1 || y2 <= y1)
            return;
        gl.Scissor(x1, bh - y2, x2 - x1, y2 - y1);
        gl.Clear(mask);
    };
    if (mask != 0 && Count == 0 && wholeBuffer)
    {
        // GL clears a whole buffer faster than a scissored part of it.
        gl.Disable(GL_SCISSOR_TEST);
        gl.Clear(mask);
    }
    else if (mask != 0)
    {
        gl.Enable(GL_SCISSOR_TEST);
        if (Count == 0)
            clearRect(0, 0, 0x7FFFFFFF, 0x7FFFFFFF);
        for (DWORD i = 0; i < Count; ++i)
            clearRect(pRects[i].x1, pRects[i].y1, pRects[i].x2, pRects[i].y2);
    }
    // The masks and scissor changed here, behind whatever state was set before, so they are
    // flagged to be applied again.
    m_DirtyOutputMasks = true;
    return D3D_OK;
}

HRESULT Device::SetTransform(D3DTRANSFORMSTATETYPE State, const D3DMATRIX* pMatrix)
{
    // TransformSlotOf answers kTransformSlots for a state it does not track; setting such a state
    // succeeds and stores nothing.
    const unsigned slot = TransformSlotOf(State);
    if (pMatrix == nullptr)
        return D3DERR_INVALIDCALL;
    if (slot == kTransformSlots)
        return D3D_OK;
    // While recording, only the block's mask notes the slot; a live change moves the transform
    // serial instead.
    Target().transforms[slot] = *pMatrix;
    if (Recording())
        m_Recording->mask.transforms.set(slot);
    else
        ++m_Serials[kUniformTransforms];
    return D3D_OK;
}

HRESULT Device::GetTransform(D3DTRANSFORMSTATETYPE State, D3DMATRIX* pMatrix)
{
    const unsigned slot = TransformSlotOf(State);
    if (pMatrix == nullptr)
        return D3DERR_INVALIDCALL;
    // An untracked state reads back the world matrix.
    if (slot == kTransformSlots)
    {
        *pMatrix = m_State.transforms[kWorld];
        return D3D_OK;
    }
    *pMatrix = m_State.transforms[slot];
    return D3D_OK;
}

HRESULT Device::MultiplyTransform(D3DTRANSFORMSTATETYPE State, const D3DMATRIX* pMatrix)
{
    const unsigned slot = TransformSlotOf(State);
    if (pMatrix == nullptr || slot == kTransformSlots)
        return D3DERR_INVALIDCALL;
    // Multiplies the live matrix by the given one (current × given) and stores the result through
    // SetTransform, so recording and serials follow the usual path.
    const D3DMATRIX product = Multiply(m_State.transforms[slot], *pMatrix);
    return SetTransform(State, &product);
}

HRESULT Device::SetViewport(const D3DVIEWPORT9* pViewport)
{
    // The viewport must fit the back buffer. Example: X 100 with Width 800 on an 800-wide buffer
    // fails.
    if (pViewport == nullptr || pViewport->Width == 0 || pViewport->Height == 0 ||
        pViewport->X + pViewport->Width > m_Parameters.BackBufferWidth ||
        pViewport->Y + pViewport->Height > m_Parameters.BackBufferHeight)
        return D3DERR_INVALIDCALL;
    Target().viewport = *pViewport;
    if (Recording())
        m_Recording->mask.viewport = true;
    else
        m_DirtyViewport = true;
    return D3D_OK;
}

HRESULT Device::GetViewport(D3DVIEWPORT9* pViewport)
{
    if (pViewport == nullptr)
        return D3DERR_INVALIDCALL;
    *pViewport = m_State.viewport;
    return D3D_OK;
}

HRESULT Device::SetMaterial(const D3DMATERIAL9* pMaterial)
{
    if (pMaterial == nullptr)
        return D3DERR_INVALIDCALL;
    Target().material = *pMaterial;
    if (Recording())
        m_Recording->mask.material = true;
    else
        ++m_Serials[kUniformColours];
    return D3D_OK;
}

HRESULT Device::GetMaterial(D3DMATERIAL9* pMaterial)
{
    if (pMaterial == nullptr)
        return D3DERR_INVALIDCALL;
    *pMaterial = m_State.material;
    return D3D_OK;
}

HRESULT Device::SetRenderState(D3DRENDERSTATETYPE State, DWORD Value)
{
    // The value is stored by state number, so any number below kRenderStates is accepted, even one
    // Direct3D does not define.
    if (State >= kRenderStates)
        return D3DERR_INVALIDCALL;
    // Engines set the same states every frame; an unchanged value costs nothing.
    if (!Recording() && m_State.renderStates[State] == Value)
        return D3D_OK;
    // The unchanged-value shortcut above is skipped while recording, so a block still records a
    // state set to its current value.
    Target().renderStates[State] = Value;
    if (Recording())
    {
        m_Recording->mask.renderStates.set(State);
        return D3D_OK;
    }
    m_DirtyRenderStates = true;
    if (ShapesProgram(State))
        m_DirtyProgram = true;
    // Every live change moves the point and colour serials, whichever state it was.
    ++m_Serials[kUniformPoint];
    ++m_Serials[kUniformColours];
    return D3D_OK;
}

HRESULT Device::GetRenderState(D3DRENDERSTATETYPE State, DWORD* pValue)
{
    if (pValue == nullptr || State >= kRenderStates)
        return D3DERR_INVALIDCALL;
    *pValue = m_State.renderStates[State];
    return D3D_OK;
}

HRESULT Device::CreateStateBlock(D3DSTATEBLOCKTYPE Type, IDirect3DStateBlock9** ppSB)
{
    if (ppSB == nullptr)
        return D3DERR_INVALIDCALL;
    *ppSB = nullptr;
    if (Recording())
        return D3DERR_INVALIDCALL;
    // A block's mask is chosen by type, then Capture fills its values from the live state; an
    // unknown type releases the new block.
    auto* block = new StateBlock(*this);
    switch (Type)
    {
    case D3DSBT_ALL:
        block->mask.SetAll();
        break;
    case D3DSBT_PIXELSTATE:
        block->mask.SetPixelStates();
        break;
    case D3DSBT_VERTEXSTATE:
        block->mask.SetVertexStates();
        break;
    default:
        block->Release();
        return D3DERR_INVALIDCALL;
    }
    block->Capture();
    *ppSB = block;
    return D3D_OK;
}

HRESULT Device::BeginStateBlock()
{
    if (Recording())
        return D3DERR_INVALIDCALL;
    // From here on every setter writes into this block through Target() until EndStateBlock.
    m_Recording = new StateBlock(*this);
    return D3D_OK;
}

HRESULT Device::EndStateBlock(IDirect3DStateBlock9** ppSB)
{
    if (ppSB == nullptr || !Recording())
        return D3DERR_INVALIDCALL;
    *ppSB = m_Recording;
    m_Recording = nullptr;
    return D3D_OK;
}

HRESULT Device::CaptureState(StateBlock& block)
{
    if (Recording())
        return D3DERR_INVALIDCALL;
    // Copies the live values into the block for every entry its mask selects.
    CopyMasked(m_State, block.values, block.mask);
    return D3D_OK;
}

HRESULT Device::ApplyState(const StateBlock& block)
{
    if (Recording())
        return D3DERR_INVALIDCALL;
    // Blocks are applied around every sprite batch and most hold the values
    // already set: only what the block changes goes to GL again.
    const DeviceState before = m_State;
    CopyMasked(block.values, m_State, block.mask);
    MarkChanged(before);
    return D3D_OK;
}

void Device::MarkChanged(const DeviceState& before)
{
    const DeviceState& now = m_State;
    // Compares byte for byte, whole arrays at a time, so any changed entry marks the whole group.
    const auto differs = [](const auto& a, const auto& b) { return std::memcmp(&a, &b, sizeof a) != 0; };
    if (differs(before.renderStates, now.renderStates))
    {
        m_DirtyRenderStates = m_DirtyProgram = true;
        ++m_Serials[kUniformPoint];
        ++m_Serials[kUniformColours];
    }
    for (unsigned i = 0; i < kSamplers; ++i)
    {
        if (differs(before.samplerStates[i], now.samplerStates[i]))
            m_DirtySamplers |= 1u << i;
        // Texture pointers are compared per sampler; a change rebinds that unit and also rebuilds
        // the program.
        if (before.textures[i] != now.textures[i])
        {
            m_DirtyTextures |= 1u << i;
            m_DirtyProgram = true;
        }
    }
    if (differs(before.stageStates, now.stageStates))
        m_DirtyProgram = true;
    if (differs(before.transforms, now.transforms))
        ++m_Serials[kUniformTransforms];
    if (differs(before.material, now.material))
        ++m_Serials[kUniformColours];
    if (differs(before.viewport, now.viewport))
        m_DirtyViewport = true;
    if (differs(before.scissor, now.scissor))
        m_DirtyRenderStates = true;
    // A change to the vertex format, shaders or streams rebuilds both the program and the vertex
    // input.
    if (before.fvf != now.fvf || before.declaration != now.declaration ||
        before.vertexShader != now.vertexShader || before.pixelShader != now.pixelShader ||
        differs(before.streams, now.streams))
        m_DirtyProgram = m_DirtyInput = true;
    if (differs(before.vertexConstants, now.vertexConstants))
        ++m_Serials[kUniformVertexConstants];
    if (differs(before.pixelConstants, now.pixelConstants))
        ++m_Serials[kUniformPixelConstants];
    if (before.currentPalette != now.currentPalette)
        m_DirtyPalette = true;
}

HRESULT Device::GetTexture(DWORD Stage, IDirect3DBaseTexture9** ppTexture)
{
    if (ppTexture == nullptr || Stage >= kSamplers)
        return D3DERR_INVALIDCALL;
    // HandOut adds a reference for the caller when a texture is bound.
    IDirect3DBaseTexture9* texture = m_State.textures[Stage];
    HandOut(texture, ppTexture);
    return D3D_OK;
}

HRESULT Device::SetTexture(DWORD Stage, IDirect3DBaseTexture9* pTexture)
{
    if (Stage >= kSamplers)
        return D3DERR_INVALIDCALL;
    // Every texture this device makes is a Texture; nothing else reaches here.
    auto* texture = static_cast<Texture*>(static_cast<IDirect3DTexture9*>(pTexture));
    // Textures from another device are refused; null unbinds the stage.
    if (texture != nullptr && &texture->Owner() != this)
        return D3DERR_INVALIDCALL;
    Texture*& slot = Target().textures[Stage];
    if (Recording())
    {
        slot = texture;
        m_Recording->mask.textures.set(Stage);
        return D3D_OK;
    }
    if (slot == texture)
        return D3D_OK;
    // The program changes only when a stage goes between empty and bound, or between palettised
    // and direct formats. Swapping one RGBA texture for another just rebinds the unit.
    const bool kindChanges =
        slot == nullptr || texture == nullptr || slot->Format().palettised != texture->Format().palettised;
    slot = texture;
    m_DirtyTextures |= 1u << Stage;
    if (kindChanges)
        m_DirtyProgram = true;
    return D3D_OK;
}

HRESULT Device::GetTextureStageState(DWORD Stage, D3DTEXTURESTAGESTATETYPE Type, DWORD* pValue)
{
    if (pValue == nullptr || Stage >= kStages || Type >= kStageStates)
        return D3DERR_INVALIDCALL;
    *pValue = m_State.stageStates[Stage][Type];
    return D3D_OK;
}

HRESULT Device::SetTextureStageState(DWORD Stage, D3DTEXTURESTAGESTATETYPE Type, DWORD Value)
{
    if (Stage >= kStages || Type >= kStageStates)
        return D3DERR_INVALIDCALL;
    // Skipped while recording, as in SetRenderState; every live change rebuilds the program.
    if (!Recording() && m_State.stageStates[Stage][Type] == Value)
        return D3D_OK;
    Target().stageStates[Stage][Type] = Value;
    if (Recording())
        m_Recording->mask.stageStates[Stage].set(Type);
    else
        m_DirtyProgram = true;
    return D3D_OK;
}

HRESULT Device::GetSamplerState(DWORD Sampler, D3DSAMPLERSTATETYPE Type, DWORD* pValue)
{
    if (pValue == nullptr || Sampler >= kSamplers || Type >= kSamplerStates)
        return D3DERR_INVALIDCALL;
    *pValue = m_State.samplerStates[Sampler][Type];
    return D3D_OK;
}

HRESULT Device::SetSamplerState(DWORD Sampler, D3DSAMPLERSTATETYPE Type, DWORD Value)
{
    if (Sampler >= kSamplers || Type >= kSamplerStates)
        return D3DERR_INVALIDCALL;
    // A live change flags only that sampler's bit, so only its sampler object is updated again.
    if (!Recording() && m_State.samplerStates[Sampler][Type] == Value)
        return D3D_OK;
    Target().samplerStates[Sampler][Type] = Value;
    if (Recording())
        m_Recording->mask.samplerStates[Sampler].set(Type);
    else
        m_DirtySamplers |= 1u << Sampler;
    return D3D_OK;
}

HRESULT Device::ValidateDevice(DWORD* pNumPasses)
{
    // Every state combination is reported as drawable in one pass.
    if (pNumPasses != nullptr)
        *pNumPasses = 1;
    return D3D_OK;
}

HRESULT Device::SetPaletteEntries(UINT PaletteNumber, const PALETTEENTRY* pEntries)
{
    // Palette numbers run up to 0xFFFF. The first set creates the entry, and all 256 entries are
    // always read from the caller.
    if (pEntries == nullptr || PaletteNumber > 0xFFFF)
        return D3DERR_INVALIDCALL;
    auto& palette = m_Palettes[PaletteNumber];
    std::memcpy(palette.data(), pEntries, sizeof(PALETTEENTRY) * 256);
    if (PaletteNumber == m_State.currentPalette)
        m_DirtyPalette = true;
    return D3D_OK;
}

HRESULT Device::GetPaletteEntries(UINT PaletteNumber, PALETTEENTRY* pEntries)
{
    const auto found = m_Palettes.find(PaletteNumber);
    // Only palettes that have been set can be read back.
    if (pEntries == nullptr || found == m_Palettes.end())
        return D3DERR_INVALIDCALL;
    std::memcpy(pEntries, found->second.data(), sizeof(PALETTEENTRY) * 256);
    return D3D_OK;
}

HRESULT Device::SetCurrentTexturePalette(UINT PaletteNumber)
{
    // Only a palette that has been filled can become current.
    if (m_Palettes.find(PaletteNumber) == m_Palettes.end())
        return D3DERR_INVALIDCALL;
    Target().currentPalette = PaletteNumber;
    if (Recording())
        m_Recording->mask.palette = true;
    else
        m_DirtyPalette = true;
    return D3D_OK;
}

HRESULT Device::GetCurrentTexturePalette(UINT* PaletteNumber)
{
    if (PaletteNumber == nullptr)
        return D3DERR_INVALIDCALL;
    *PaletteNumber = m_State.currentPalette;
    return D3D_OK;
}

HRESULT Device::SetScissorRect(const RECT* pRect)
{
    if (pRect == nullptr)
        return D3DERR_INVALIDCALL;
    // The rectangle is stored without checks; it takes effect with the render states.
    Target().scissor = *pRect;
    if (Recording())
        m_Recording->mask.scissor = true;
    else
        m_DirtyRenderStates = true;
    return D3D_OK;
}

HRESULT Device::GetScissorRect(RECT* pRect)
{
    if (pRect == nullptr)
        return D3DERR_INVALIDCALL;
    *pRect = m_State.scissor;
    return D3D_OK;
}

HRESULT Device::CreateVertexDeclaration(const D3DVERTEXELEMENT9* pVertexElements,
                                        IDirect3DVertexDeclaration9** ppDecl)
{
    if (ppDecl == nullptr || pVertexElements == nullptr)
        return D3DERR_INVALIDCALL;
    *ppDecl = nullptr;
    VertexLayout layout;
    unsigned count = 0;
    // The layout and element count come from the element list; a list it rejects fails the call.
    if (!LayoutFromDeclaration(pVertexElements, layout, count))
        return D3DERR_INVALIDCALL;
    *ppDecl = new VertexDeclaration(*this, pVertexElements, count, layout);
    return D3D_OK;
}

HRESULT Device::SetVertexDeclaration(IDirect3DVertexDeclaration9* pDecl)
{
    // A null declaration is accepted and simply unbinds.
    auto* declaration = static_cast<VertexDeclaration*>(pDecl);
    DeviceState& s = Target();
    s.declaration = declaration;
    // Direct3D: a declaration replaces the FVF (GetFVF answers 0).
    s.fvf = 0;
    if (Recording())
        m_Recording->mask.vertexFormat = true;
    else
        m_DirtyProgram = m_DirtyInput = true;
    return D3D_OK;
}

HRESULT Device::GetVertexDeclaration(IDirect3DVertexDeclaration9** ppDecl)
{
    if (ppDecl == nullptr)
        return D3DERR_INVALIDCALL;
    IDirect3DVertexDeclaration9* declaration = m_State.declaration;
    HandOut(declaration, ppDecl);
    return D3D_OK;
}

HRESULT Device::SetFVF(DWORD FVF)
{
    // Example: SetFVF(0) while a declaration is bound does not take this shortcut. It keeps the
    // declaration, since only a non-zero FVF clears it, and marks the input dirty.
    if (!Recording() && m_State.fvf == FVF && (FVF != 0 || m_State.declaration == nullptr))
        return D3D_OK;
    DeviceState& s = Target();
    s.fvf = FVF;
    if (FVF != 0)
        s.declaration = nullptr;
    if (Recording())
        m_Recording->mask.vertexFormat = true;
    else
        m_DirtyProgram = m_DirtyInput = true;
    return D3D_OK;
}

HRESULT Device::GetFVF(DWORD* pFVF)
{
    if (pFVF == nullptr)
        return D3DERR_INVALIDCALL;
    *pFVF = m_State.fvf;
    return D3D_OK;
}

HRESULT Device::CreateVertexShader(const DWORD* pFunction, IDirect3DVertexShader9** ppShader)
{
    if (ppShader == nullptr)
        return D3DERR_INVALIDCALL;
    *ppShader = nullptr;
    d3d9blob::ShaderBlobView view;
    // Only vertex shaders up to version 1.1 are accepted, matching the reported caps.
    if (!d3d9blob::Parse(pFunction, view) || !d3d9blob::IsVertexVersion(view.version) ||
        view.version > D3DVS_VERSION(1, 1))
        return D3DERR_INVALIDCALL;
    std::string log;
    // A test compile rejects at creation any shader GL cannot build; the test object is then
    // deleted.
    const GLuint check = CompileStage(GL_VERTEX_SHADER, ShaderVertexSource(view, false), log);
    if (check == 0)
    {
        std::fprintf(stderr, "d3d9: vertex shader does not compile: %s\n", log.c_str());
        return D3DERR_INVALIDCALL;
    }
    gl.DeleteShader(check);
    // Keeps its own copy of the token stream, totalBytes / 4 DWORDs, so the caller's buffer can
    // go.
    std::vector<DWORD> tokens(pFunction, pFunction + view.totalBytes / 4);
    *ppShader = new VertexShader(*this, std::move(tokens));
    return D3D_OK;
}

HRESULT Device::SetVertexShader(IDirect3DVertexShader9* pShader)
{
    Target().vertexShader = static_cast<VertexShader*>(pShader);
    if (Recording())
        m_Recording->mask.vertexShader = true;
    else
        m_DirtyProgram = m_DirtyInput = true;
    return D3D_OK;
}

HRESULT Device::GetVertexShader(IDirect3DVertexShader9** ppShader)
{
    if (ppShader == nullptr)
        return D3DERR_INVALIDCALL;
    IDirect3DVertexShader9* shader = m_State.vertexShader;
    HandOut(shader, ppShader);
    return D3D_OK;
}

HRESULT Device::SetVertexShaderConstantF(UINT StartRegister, const float* pConstantData, UINT Vector4fCount)
{
    // Written as a subtraction so StartRegister + Vector4fCount cannot wrap. Example: with 96
    // registers, start 90 takes up to 6 vectors and 7 fail.
    if (pConstantData == nullptr || StartRegister > kVertexConstants ||
        Vector4fCount > kVertexConstants - StartRegister)
        return D3DERR_INVALIDCALL;
    DeviceState& s = Target();
    std::memcpy(s.vertexConstants[StartRegister].data(), pConstantData, Vector4fCount * 4 * sizeof(float));
    // A recording block notes every register written, one bit each.
    if (Recording())
        for (UINT i = 0; i < Vector4fCount; ++i)
            m_Recording->mask.vertexConstants.set(StartRegister + i);
    else
        ++m_Serials[kUniformVertexConstants];
    return D3D_OK;
}

HRESULT Device::GetVertexShaderConstantF(UINT StartRegister, float* pConstantData, UINT Vector4fCount)
{
    if (pConstantData == nullptr || StartRegister > kVertexConstants ||
        Vector4fCount > kVertexConstants - StartRegister)
        return D3DERR_INVALIDCALL;
    std::memcpy(pConstantData, m_State.vertexConstants[StartRegister].data(),
                Vector4fCount * 4 * sizeof(float));
    return D3D_OK;
}

HRESULT Device::SetStreamSource(UINT StreamNumber, IDirect3DVertexBuffer9* pStreamData, UINT OffsetInBytes,
                                UINT Stride)
{
    if (StreamNumber >= kStreams)
        return D3DERR_INVALIDCALL;
    auto* buffer = static_cast<VertexBuffer*>(pStreamData);
    // The offset must fall inside the buffer; the stride is stored without checks.
    if (buffer != nullptr && OffsetInBytes >= buffer->Store().Size())
        return D3DERR_INVALIDCALL;
    StreamSource& stream = Target().streams[StreamNumber];
    // Setting the same buffer, offset and stride again costs nothing when not recording.
    if (!Recording() && stream.buffer == buffer && stream.offset == OffsetInBytes && stream.stride == Stride)
        return D3D_OK;
    stream = StreamSource{buffer, OffsetInBytes, Stride};
    if (Recording())
        m_Recording->mask.streams.set(StreamNumber);
    else
        m_DirtyInput = true;
    return D3D_OK;
}

HRESULT Device::GetStreamSource(UINT StreamNumber, IDirect3DVertexBuffer9** ppStreamData,
                                UINT* pOffsetInBytes, UINT* pStride)
{
    if (StreamNumber >= kStreams || ppStreamData == nullptr || pOffsetInBytes == nullptr ||
        pStride == nullptr)
        return D3DERR_INVALIDCALL;
    const StreamSource& stream = m_State.streams[StreamNumber];
    IDirect3DVertexBuffer9* buffer = stream.buffer;
    HandOut(buffer, ppStreamData);
    *pOffsetInBytes = stream.offset;
    *pStride = stream.stride;
    return D3D_OK;
}

HRESULT Device::SetIndices(IDirect3DIndexBuffer9* pIndexData)
{
    // No dirty flag is raised for a live change.
    Target().indices = static_cast<IndexBuffer*>(pIndexData);
    if (Recording())
        m_Recording->mask.indices = true;
    return D3D_OK;
}

HRESULT Device::GetIndices(IDirect3DIndexBuffer9** ppIndexData)
{
    if (ppIndexData == nullptr)
        return D3DERR_INVALIDCALL;
    IDirect3DIndexBuffer9* indices = m_State.indices;
    HandOut(indices, ppIndexData);
    return D3D_OK;
}

HRESULT Device::CreatePixelShader(const DWORD* pFunction, IDirect3DPixelShader9** ppShader)
{
    if (ppShader == nullptr)
        return D3DERR_INVALIDCALL;
    *ppShader = nullptr;
    d3d9blob::ShaderBlobView view;
    if (!d3d9blob::Parse(pFunction, view) || !d3d9blob::IsPixelVersion(view.version) ||
        view.version > D3DPS_VERSION(1, 1))
        return D3DERR_INVALIDCALL;
    std::string log;
    // The test compile uses D3DCMP_ALWAYS, the alpha test that passes everything, to check the
    // shader itself.
    const GLuint check = CompileStage(GL_FRAGMENT_SHADER, ShaderPixelSource(view, D3DCMP_ALWAYS), log);
    if (check == 0)
    {
        std::fprintf(stderr, "d3d9: pixel shader does not compile: %s\n", log.c_str());
        return D3DERR_INVALIDCALL;
    }
    gl.DeleteShader(check);
    std::vector<DWORD> tokens(pFunction, pFunction + view.totalBytes / 4);
    *ppShader = new PixelShader(*this, std::move(tokens));
    return D3D_OK;
}

HRESULT Device::SetPixelShader(IDirect3DPixelShader9* pShader)
{
    Target().pixelShader = static_cast<PixelShader*>(pShader);
    if (Recording())
        m_Recording->mask.pixelShader = true;
    else
        m_DirtyProgram = true;
    return D3D_OK;
}

HRESULT Device::GetPixelShader(IDirect3DPixelShader9** ppShader)
{
    if (ppShader == nullptr)
        return D3DERR_INVALIDCALL;
    IDirect3DPixelShader9* shader = m_State.pixelShader;
    HandOut(shader, ppShader);
    return D3D_OK;
}

HRESULT Device::SetPixelShaderConstantF(UINT StartRegister, const float* pConstantData, UINT Vector4fCount)
{
    if (pConstantData == nullptr || StartRegister > kPixelConstants ||
        Vector4fCount > kPixelConstants - StartRegister)
        return D3DERR_INVALIDCALL;
    DeviceState& s = Target();
    std::memcpy(s.pixelConstants[StartRegister].data(), pConstantData, Vector4fCount * 4 * sizeof(float));
    if (Recording())
        for (UINT i = 0; i < Vector4fCount; ++i)
            m_Recording->mask.pixelConstants.set(StartRegister + i);
    else
        ++m_Serials[kUniformPixelConstants];
    return D3D_OK;
}

HRESULT Device::GetPixelShaderConstantF(UINT StartRegister, float* pConstantData, UINT Vector4fCount)
{
    if (pConstantData == nullptr || StartRegister > kPixelConstants ||
        Vector4fCount > kPixelConstants - StartRegister)
        return D3DERR_INVALIDCALL;
    std::memcpy(pConstantData, m_State.pixelConstants[StartRegister].data(),
                Vector4fCount * 4 * sizeof(float));
    return D3D_OK;
}

// ---- children --------------------------------------------------------------

namespace
{

// Applies clear to the live state, to the block being recorded and to every registered block, so
// none of them keeps a pointer to the object being forgotten.
template <class T, class F>
void ForEachState(DeviceState& current, StateBlock* recording, const std::vector<StateBlock*>& blocks,
                  F&& clear)
{
    clear(current);
    if (recording != nullptr)
        clear(recording->values);
    for (StateBlock* block : blocks)
        clear(block->values);
}

} // namespace

void Device::Forget(Texture* texture)
{
    ForEachState<Texture>(m_State, m_Recording, m_StateBlocks,
                          [texture](DeviceState& s)
                          {
                              for (auto& slot : s.textures)
                                  if (slot == texture)
                                      slot = nullptr;
                          });
    // Units that last held this texture's GL name are set to ~0u, so no later comparison finds the
    // unit already holding it.
    for (unsigned i = 0; i < kSamplers; ++i)
        if (m_BoundTextures[i] == texture->Name())
            m_BoundTextures[i] = ~0u;
    // Every unit is flagged, since any of them may have lost its texture.
    m_DirtyTextures = 0xFF;
    m_DirtyProgram = true;
}

void Device::Forget(VertexBuffer* buffer)
{
    ForEachState<VertexBuffer>(m_State, m_Recording, m_StateBlocks,
                               [buffer](DeviceState& s)
                               {
                                   for (auto& stream : s.streams)
                                       if (stream.buffer == buffer)
                                           stream = StreamSource{};
                               });
    m_DirtyInput = true;
}

void Device::Forget(IndexBuffer* buffer)
{
    ForEachState<IndexBuffer>(m_State, m_Recording, m_StateBlocks,
                              [buffer](DeviceState& s)
                              {
                                  if (s.indices == buffer)
                                      s.indices = nullptr;
                              });
    // The cached element-buffer binding is marked unknown in the same way as the texture units.
    m_BoundElements = ~0u;
}

void Device::Forget(VertexDeclaration* declaration)
{
    ForEachState<VertexDeclaration>(m_State, m_Recording, m_StateBlocks,
                                    [declaration](DeviceState& s)
                                    {
                                        if (s.declaration == declaration)
                                            s.declaration = nullptr;
                                    });
    m_DirtyInput = m_DirtyProgram = true;
}

void Device::Forget(VertexShader* shader)
{
    ForEachState<VertexShader>(m_State, m_Recording, m_StateBlocks,
                               [shader](DeviceState& s)
                               {
                                   if (s.vertexShader == shader)
                                       s.vertexShader = nullptr;
                               });
    // Programs built from the shader are dropped from the cache, and the current program and
    // binding are forgotten so they cannot be reused.
    m_Programs.Forget(shader);
    m_Program = nullptr;
    m_BoundProgram = ~0u;
    m_DirtyProgram = m_DirtyInput = true;
}

void Device::Forget(PixelShader* shader)
{
    ForEachState<PixelShader>(m_State, m_Recording, m_StateBlocks,
                              [shader](DeviceState& s)
                              {
                                  if (s.pixelShader == shader)
                                      s.pixelShader = nullptr;
                              });
    m_Programs.Forget(shader);
    m_Program = nullptr;
    m_BoundProgram = ~0u;
    m_DirtyProgram = true;
}

void Device::Register(StateBlock* block)
{
    // Registered blocks are the ones Forget walks.
    m_StateBlocks.push_back(block);
}

void Device::Unregister(StateBlock* block)
{
    // Removing the block being recorded also ends the recording.
    std::erase(m_StateBlocks, block);
    if (m_Recording == block)
        m_Recording = nullptr;
}

void Device::BindTextureForUpload(GLuint name)
{
    // m_ActiveUnit caches the active unit, so the switch to the upload unit happens only when
    // another unit was active.
    if (m_ActiveUnit != kUploadUnit)
    {
        gl.ActiveTexture(GL_TEXTURE0 + kUploadUnit);
        m_ActiveUnit = kUploadUnit;
    }
    gl.BindTexture(GL_TEXTURE_2D, name);
}

void Device::ReadBackBuffer(unsigned char* pixels, UINT pitch)
{
    const UINT w = m_Parameters.BackBufferWidth, h = m_Parameters.BackBufferHeight;
    // GL returns rows bottom-first, so they are read into a separate buffer and copied top-first
    // into the caller's rows. The caller's pitch must hold at least width × 4 bytes.
    std::vector<unsigned char> rows(static_cast<std::size_t>(w) * h * 4);
    gl.BindFramebuffer(GL_READ_FRAMEBUFFER, m_Framebuffer);
    gl.PixelStorei(GL_PACK_ALIGNMENT, 4);
    // BGRA with the reversed 8-bit packing puts the bytes in memory as B, G, R, A, the byte order
    // of A8R8G8B8 and X8R8G8B8.
    gl.ReadPixels(0, 0, static_cast<GLsizei>(w), static_cast<GLsizei>(h), GL_BGRA,
                  GL_UNSIGNED_INT_8_8_8_8_REV, rows.data());
    // GL's first row is the bottom one.
    for (UINT y = 0; y < h; ++y)
        std::memcpy(pixels + static_cast<std::size_t>(y) * pitch,
                    rows.data() + static_cast<std::size_t>(h - 1 - y) * w * 4,
                    static_cast<std::size_t>(w) * 4);
    // For X8R8G8B8, byte 3 of each pixel, the unused alpha byte, is set to 0xFF.
    if (m_Parameters.BackBufferFormat == D3DFMT_X8R8G8B8)
        for (UINT y = 0; y < h; ++y)
            for (UINT x = 0; x < w; ++x)
                pixels[static_cast<std::size_t>(y) * pitch + x * 4 + 3] = 0xFF;
}

} // namespace d3d9
