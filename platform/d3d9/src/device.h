// The device: Direct3D 9 state mirrored into a DeviceState and flushed to GL
// lazily at draw time.
//
// Every setter writes the mirrored state (or the state block being recorded)
// and raises dirty flags; Draw* turns the dirty parts into GL calls: render
// states, texture and sampler bindings, the program (looked up by the key of
// the state that shapes it), its uniforms and the vertex attributes. The back
// buffer is the window's own framebuffer when that fits the presentation
// parameters, otherwise a framebuffer object that Present copies (and
// scales) to the window.
//
// Ownership: the device owns its GL context and everything GL in it. Its
// children hold references to it, so it dies after the last of them.
#pragma once

#include "comobject.h"
#include "devicestate.h"
#include "programcache.h"
#include "vertexlayout.h"

#include <GL/glcorearb.h>

#include <array>
#include <cstdint>
#include <map>
#include <vector>

struct SDL_Window;

namespace d3d9
{

class Direct3D;
class BufferStore;
class Texture;
class VertexBuffer;
class IndexBuffer;
class VertexDeclaration;
class VertexShader;
class PixelShader;
class StateBlock;
struct Program;

class Device final : public ComObject<IDirect3DDevice9>
{
public:
    Device(Direct3D& direct3d, UINT adapter, D3DDEVTYPE type, HWND focus, DWORD behavior);
    ~Device() override;

    // Creates the GL context on the window and the back buffer.
    HRESULT Initialise(D3DPRESENT_PARAMETERS& parameters);

    HRESULT TestCooperativeLevel() override;
    UINT GetAvailableTextureMem() override;
    HRESULT EvictManagedResources() override { return D3D_OK; }
    HRESULT GetDirect3D(IDirect3D9** ppD3D9) override;
    HRESULT GetDeviceCaps(D3DCAPS9* pCaps) override;
    HRESULT GetDisplayMode(UINT iSwapChain, D3DDISPLAYMODE* pMode) override;
    HRESULT GetCreationParameters(D3DDEVICE_CREATION_PARAMETERS* pParameters) override;
    HRESULT GetSwapChain(UINT iSwapChain, IDirect3DSwapChain9** pSwapChain) override;
    UINT GetNumberOfSwapChains() override { return 1; }
    HRESULT Reset(D3DPRESENT_PARAMETERS* pPresentationParameters) override;
    HRESULT Present(const RECT* pSourceRect, const RECT* pDestRect, HWND hDestWindowOverride,
                    const RGNDATA* pDirtyRegion) override;
    HRESULT GetBackBuffer(UINT iSwapChain, UINT iBackBuffer, D3DBACKBUFFER_TYPE Type,
                          IDirect3DSurface9** ppBackBuffer) override;
    HRESULT SetDialogBoxMode(BOOL bEnableDialogs) override;

    HRESULT CreateTexture(UINT Width, UINT Height, UINT Levels, DWORD Usage, D3DFORMAT Format, D3DPOOL Pool,
                          IDirect3DTexture9** ppTexture, HANDLE* pSharedHandle) override;
    HRESULT CreateVertexBuffer(UINT Length, DWORD Usage, DWORD FVF, D3DPOOL Pool,
                               IDirect3DVertexBuffer9** ppVertexBuffer, HANDLE* pSharedHandle) override;
    HRESULT CreateIndexBuffer(UINT Length, DWORD Usage, D3DFORMAT Format, D3DPOOL Pool,
                              IDirect3DIndexBuffer9** ppIndexBuffer, HANDLE* pSharedHandle) override;
    HRESULT GetRenderTargetData(IDirect3DSurface9* pRenderTarget, IDirect3DSurface9* pDestSurface) override;
    HRESULT CreateOffscreenPlainSurface(UINT Width, UINT Height, D3DFORMAT Format, D3DPOOL Pool,
                                        IDirect3DSurface9** ppSurface, HANDLE* pSharedHandle) override;
    HRESULT SetRenderTarget(DWORD RenderTargetIndex, IDirect3DSurface9* pRenderTarget) override;
    HRESULT GetRenderTarget(DWORD RenderTargetIndex, IDirect3DSurface9** ppRenderTarget) override;

    HRESULT BeginScene() override;
    HRESULT EndScene() override;
    HRESULT Clear(DWORD Count, const D3DRECT* pRects, DWORD Flags, D3DCOLOR Color, float Z,
                  DWORD Stencil) override;
    HRESULT SetTransform(D3DTRANSFORMSTATETYPE State, const D3DMATRIX* pMatrix) override;
    HRESULT GetTransform(D3DTRANSFORMSTATETYPE State, D3DMATRIX* pMatrix) override;
    HRESULT MultiplyTransform(D3DTRANSFORMSTATETYPE State, const D3DMATRIX* pMatrix) override;
    HRESULT SetViewport(const D3DVIEWPORT9* pViewport) override;
    HRESULT GetViewport(D3DVIEWPORT9* pViewport) override;
    HRESULT SetMaterial(const D3DMATERIAL9* pMaterial) override;
    HRESULT GetMaterial(D3DMATERIAL9* pMaterial) override;
    HRESULT SetRenderState(D3DRENDERSTATETYPE State, DWORD Value) override;
    HRESULT GetRenderState(D3DRENDERSTATETYPE State, DWORD* pValue) override;
    HRESULT CreateStateBlock(D3DSTATEBLOCKTYPE Type, IDirect3DStateBlock9** ppSB) override;
    HRESULT BeginStateBlock() override;
    HRESULT EndStateBlock(IDirect3DStateBlock9** ppSB) override;
    HRESULT GetTexture(DWORD Stage, IDirect3DBaseTexture9** ppTexture) override;
    HRESULT SetTexture(DWORD Stage, IDirect3DBaseTexture9* pTexture) override;
    HRESULT GetTextureStageState(DWORD Stage, D3DTEXTURESTAGESTATETYPE Type, DWORD* pValue) override;
    HRESULT SetTextureStageState(DWORD Stage, D3DTEXTURESTAGESTATETYPE Type, DWORD Value) override;
    HRESULT GetSamplerState(DWORD Sampler, D3DSAMPLERSTATETYPE Type, DWORD* pValue) override;
    HRESULT SetSamplerState(DWORD Sampler, D3DSAMPLERSTATETYPE Type, DWORD Value) override;
    HRESULT ValidateDevice(DWORD* pNumPasses) override;
    HRESULT SetPaletteEntries(UINT PaletteNumber, const PALETTEENTRY* pEntries) override;
    HRESULT GetPaletteEntries(UINT PaletteNumber, PALETTEENTRY* pEntries) override;
    HRESULT SetCurrentTexturePalette(UINT PaletteNumber) override;
    HRESULT GetCurrentTexturePalette(UINT* PaletteNumber) override;
    HRESULT SetScissorRect(const RECT* pRect) override;
    HRESULT GetScissorRect(RECT* pRect) override;

    HRESULT DrawPrimitive(D3DPRIMITIVETYPE PrimitiveType, UINT StartVertex, UINT PrimitiveCount) override;
    HRESULT DrawIndexedPrimitive(D3DPRIMITIVETYPE PrimitiveType, INT BaseVertexIndex, UINT MinVertexIndex,
                                 UINT NumVertices, UINT startIndex, UINT primCount) override;
    HRESULT DrawPrimitiveUP(D3DPRIMITIVETYPE PrimitiveType, UINT PrimitiveCount,
                            const void* pVertexStreamZeroData, UINT VertexStreamZeroStride) override;
    HRESULT DrawIndexedPrimitiveUP(D3DPRIMITIVETYPE PrimitiveType, UINT MinVertexIndex, UINT NumVertices,
                                   UINT PrimitiveCount, const void* pIndexData, D3DFORMAT IndexDataFormat,
                                   const void* pVertexStreamZeroData, UINT VertexStreamZeroStride) override;

    HRESULT CreateVertexDeclaration(const D3DVERTEXELEMENT9* pVertexElements,
                                    IDirect3DVertexDeclaration9** ppDecl) override;
    HRESULT SetVertexDeclaration(IDirect3DVertexDeclaration9* pDecl) override;
    HRESULT GetVertexDeclaration(IDirect3DVertexDeclaration9** ppDecl) override;
    HRESULT SetFVF(DWORD FVF) override;
    HRESULT GetFVF(DWORD* pFVF) override;
    HRESULT CreateVertexShader(const DWORD* pFunction, IDirect3DVertexShader9** ppShader) override;
    HRESULT SetVertexShader(IDirect3DVertexShader9* pShader) override;
    HRESULT GetVertexShader(IDirect3DVertexShader9** ppShader) override;
    HRESULT SetVertexShaderConstantF(UINT StartRegister, const float* pConstantData,
                                     UINT Vector4fCount) override;
    HRESULT GetVertexShaderConstantF(UINT StartRegister, float* pConstantData, UINT Vector4fCount) override;
    HRESULT SetStreamSource(UINT StreamNumber, IDirect3DVertexBuffer9* pStreamData, UINT OffsetInBytes,
                            UINT Stride) override;
    HRESULT GetStreamSource(UINT StreamNumber, IDirect3DVertexBuffer9** ppStreamData, UINT* pOffsetInBytes,
                            UINT* pStride) override;
    HRESULT SetIndices(IDirect3DIndexBuffer9* pIndexData) override;
    HRESULT GetIndices(IDirect3DIndexBuffer9** ppIndexData) override;
    HRESULT CreatePixelShader(const DWORD* pFunction, IDirect3DPixelShader9** ppShader) override;
    HRESULT SetPixelShader(IDirect3DPixelShader9* pShader) override;
    HRESULT GetPixelShader(IDirect3DPixelShader9** ppShader) override;
    HRESULT SetPixelShaderConstantF(UINT StartRegister, const float* pConstantData,
                                    UINT Vector4fCount) override;
    HRESULT GetPixelShaderConstantF(UINT StartRegister, float* pConstantData, UINT Vector4fCount) override;
    HRESULT StretchRect(IDirect3DSurface9* pSourceSurface, const RECT* pSourceRect, IDirect3DSurface9* pDestSurface,
                        const RECT* pDestRect, D3DTEXTUREFILTERTYPE Filter) override;

    // For the device's children.
    void Forget(Texture* texture);
    void Forget(VertexBuffer* buffer);
    void Forget(IndexBuffer* buffer);
    void Forget(VertexDeclaration* declaration);
    void Forget(VertexShader* shader);
    void Forget(PixelShader* shader);
    void Register(StateBlock* block);
    void Unregister(StateBlock* block);
    HRESULT CaptureState(StateBlock& block);
    HRESULT ApplyState(const StateBlock& block);
    void CountDefaultPool(int change) { m_DefaultPoolResources += change; }
    // Binds a texture on a unit no stage uses, for uploads.
    void BindTextureForUpload(GLuint name);
    // Reads the whole back buffer as 32-bit 0xAARRGGBB pixels, top row first.
    void ReadBackBuffer(unsigned char* pixels, UINT pitch);
    UINT BackBufferWidth() const { return m_Parameters.BackBufferWidth; }
    UINT BackBufferHeight() const { return m_Parameters.BackBufferHeight; }
    D3DFORMAT BackBufferFormat() const { return m_Parameters.BackBufferFormat; }
    const D3DPRESENT_PARAMETERS& PresentParameters() const { return m_Parameters; }
    // Number of distinct programs built so far (for tests of the cache).
    std::size_t ProgramCount() const { return m_Programs.Size(); }

protected:
    bool Answers(REFIID riid) const override { return riid == IID_IDirect3DDevice9; }

private:
    // Where the vertices of a draw come from: the stream sources, or (for the
    // UP draws) the device's own streaming buffer at an offset.
    struct DrawInput
    {
        bool userPointer = false;
        UINT userOffset = 0;
        UINT userStride = 0;
        // What the draw reads, for its depth range: `count` vertices from
        // `first`, or through `count` indices from `first` plus `baseVertex`;
        // from `userData` (`userBytes` long) when drawing from memory.
        const unsigned char* userData = nullptr;
        std::size_t userBytes = 0;
        UINT first = 0;
        UINT count = 0;
        const unsigned char* indices = nullptr;
        UINT indexSize = 0;
        INT baseVertex = 0;
    };

    // What the depth buffer may hold: a range of depths, when known.
    struct DepthHeld
    {
        bool known = false;
        float low = 0.0f;
        float high = 0.0f;
    };

    // The size of the window's GL surface, which is not always the window's:
    // the offscreen driver's surface keeps the size the window was created
    // with. Needs the context current on m_Window.
    void SurfaceSize(int& width, int& height) const;
    bool WindowCanBeBackBuffer() const;
    bool CreateBackBuffer();
    void DestroyBackBuffer();
    bool WindowStillThere() const;
    void MarkAllDirty();
    // Raises the dirty flags of every state that differs from `before`.
    void MarkChanged(const DeviceState& before);
    DeviceState& Target();
    bool Recording() const { return m_Recording != nullptr; }

    // Draw-time flush.
    bool PrepareDraw(const DrawInput& input, D3DPRIMITIVETYPE type);
    // Whole-buffer depth clears wait for the first draw whose depth test
    // could tell the cleared buffer from what the buffer holds: a software
    // rasteriser fills the depth buffer as slowly as the colour buffer, and a
    // 2D frame whose sprites pass the test either way needs no fill at all.
    // Known only for pretransformed vertices, whose depths are their own z.
    bool DrawDepthRange(const DrawInput& input, float& low, float& high) const;
    bool DepthTestDecided(DWORD func, float low, float high) const;
    void ResolveDepthForDraw(const DrawInput& input);
    // Carries out a waiting depth (and stencil) clear.
    void ClearPendingDepth();
    const VertexLayout* CurrentLayout();
    void ApplyRenderStates();
    void ApplyOutputMasks();
    void ApplyViewport();
    void ApplyTextures();
    void ApplySampler(unsigned stage);
    void UploadPalette();
    bool SelectProgram();
    void UploadUniforms();
    bool BindAttributes(const DrawInput& input);
    UINT StreamUserData(const void* data, UINT bytes, GLuint& buffer);
    // Uploads a buffer's written range before a draw reads it, and notes the
    // draw.
    void PrepareBuffer(BufferStore& store);
    // True when every draw of the given frame has finished.
    bool FrameFinished(std::uint64_t frame);
    // Fences the presented frame and starts counting the next.
    void EndFrame();
    void DeleteFrameFences();

    Direct3D& m_Direct3D;
    UINT m_Adapter;
    D3DDEVTYPE m_Type;
    HWND m_Focus;
    DWORD m_Behavior;
    D3DPRESENT_PARAMETERS m_Parameters{};
    SDL_Window* m_Window = nullptr;
    void* m_Context = nullptr;
    bool m_Offscreen = false; // SDL's offscreen driver: nothing ever shows the window
    bool m_DepthClearPending = false;
    float m_PendingDepth = 1.0f;
    GLint m_PendingStencil = 0;
    DepthHeld m_DepthHeld;
    bool m_Lost = false;
    bool m_InScene = false;
    int m_DefaultPoolResources = 0;

    GLuint m_Framebuffer = 0;
    // Reads the source of StretchRect; made on first use.
    GLuint m_CopyFramebuffer = 0;
    GLuint m_ColourBuffer = 0;
    GLuint m_DepthBuffer = 0;
    GLuint m_VertexArray = 0;
    GLuint m_StreamBuffer = 0;
    UINT m_StreamSize = 0;
    UINT m_StreamPosition = 0;
    GLuint m_StreamIndexBuffer = 0;
    UINT m_StreamIndexSize = 0;
    UINT m_StreamIndexPosition = 0;
    std::array<GLuint, kSamplers> m_Samplers{};
    GLuint m_PaletteSampler = 0;
    GLuint m_PaletteTexture = 0;

    // Frames are counted by Present; each presented frame leaves a fence
    // behind, so a buffer's storage is known to be free once the fence of
    // the last frame that drew from it has passed.
    static constexpr std::size_t kFrameFences = 4;
    std::uint64_t m_Frame = 1;
    std::uint64_t m_FinishedFrame = 0;
    std::array<GLsync, kFrameFences> m_FrameFences{};

    DeviceState m_State;
    StateBlock* m_Recording = nullptr;
    std::vector<StateBlock*> m_StateBlocks;
    std::map<UINT, std::array<PALETTEENTRY, 256>> m_Palettes;

    // Dirty tracking between setters and the draw-time flush.
    bool m_DirtyRenderStates = true;
    // Clear and Present change scissor and write masks behind the state's back.
    bool m_DirtyOutputMasks = true;
    bool m_DirtyProgram = true;
    bool m_DirtyViewport = true;
    bool m_DirtyInput = true;
    bool m_DirtyPalette = true;
    bool m_DrawingPoints = false;
    unsigned m_DirtyTextures = 0xFF;
    unsigned m_DirtySamplers = 0xFF;
    std::uint64_t m_Serials[kUniformGroups] = {1, 1, 1, 1, 1, 1};

    // What GL holds now.
    ProgramCache m_Programs;
    Program* m_Program = nullptr;
    GLuint m_BoundProgram = 0;
    GLuint m_BoundElements = 0;
    unsigned m_EnabledAttributes = 0;
    unsigned m_ActiveUnit = ~0u;
    std::array<GLuint, kSamplers> m_BoundTextures{};
    std::array<GLuint, kSamplers> m_BoundSamplers{};
    VertexLayout m_FvfLayout;
    DWORD m_FvfLayoutOf = ~0u;
    bool m_FvfValid = false;
    const VertexLayout* m_Layout = nullptr;
    D3DMATRIX m_WorldViewProjection{};
    D3DMATRIX m_WorldView{};
};

} // namespace d3d9
