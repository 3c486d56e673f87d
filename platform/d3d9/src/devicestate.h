// The Direct3D state a device mirrors, and the mask that says which parts of
// it a state block holds.
//
// The device keeps one DeviceState (the current one); a state block keeps
// another with a StateMask. Resource pointers in here are plain: the device
// clears them from every state when a resource dies.
#pragma once

#include "d3d9/d3d9.h"

#include <array>
#include <bitset>

namespace d3d9
{

constexpr unsigned kRenderStates = 210;
constexpr unsigned kSamplers = 8;
constexpr unsigned kSamplerStates = 14;
constexpr unsigned kStages = 8;
constexpr unsigned kStageStates = 33;
constexpr unsigned kStreams = 4;
constexpr unsigned kVertexConstants = 256;
constexpr unsigned kPixelConstants = 32;

class Texture;
class VertexBuffer;
class IndexBuffer;
class VertexDeclaration;
class VertexShader;
class PixelShader;

// Transforms the device keeps: world, view, projection and the texture
// matrices.
enum TransformSlot : unsigned
{
    kWorld,
    kView,
    kProjection,
    kTexture0,
    kTransformSlots = kTexture0 + 8
};
// The slot of a Direct3D transform, or kTransformSlots for one not kept.
unsigned TransformSlotOf(D3DTRANSFORMSTATETYPE state);

struct StreamSource
{
    VertexBuffer* buffer = nullptr;
    UINT offset = 0;
    UINT stride = 0;
};

struct DeviceState
{
    std::array<DWORD, kRenderStates> renderStates{};
    std::array<std::array<DWORD, kSamplerStates>, kSamplers> samplerStates{};
    std::array<std::array<DWORD, kStageStates>, kStages> stageStates{};
    std::array<Texture*, kSamplers> textures{};
    std::array<D3DMATRIX, kTransformSlots> transforms{};
    D3DMATERIAL9 material{};
    D3DVIEWPORT9 viewport{};
    RECT scissor{};
    DWORD fvf = 0;
    VertexDeclaration* declaration = nullptr;
    std::array<StreamSource, kStreams> streams{};
    IndexBuffer* indices = nullptr;
    VertexShader* vertexShader = nullptr;
    PixelShader* pixelShader = nullptr;
    std::array<std::array<float, 4>, kVertexConstants> vertexConstants{};
    std::array<std::array<float, 4>, kPixelConstants> pixelConstants{};
    UINT currentPalette = 0xFFFF;

    // Direct3D's defaults for a device whose back buffer has (or lacks) a
    // depth buffer and whose viewport covers width x height.
    void SetDefaults(bool depthBuffer, UINT width, UINT height);
};

struct StateMask
{
    std::bitset<kRenderStates> renderStates;
    std::array<std::bitset<kSamplerStates>, kSamplers> samplerStates;
    std::array<std::bitset<kStageStates>, kStages> stageStates;
    std::bitset<kSamplers> textures;
    std::bitset<kTransformSlots> transforms;
    std::bitset<kStreams> streams;
    std::bitset<kVertexConstants> vertexConstants;
    std::bitset<kPixelConstants> pixelConstants;
    bool material = false;
    bool viewport = false;
    bool scissor = false;
    bool vertexFormat = false; // FVF and declaration together
    bool indices = false;
    bool vertexShader = false;
    bool pixelShader = false;
    bool palette = false;

    // Every state (D3DSBT_ALL), or the pixel or vertex related part.
    void SetAll();
    void SetPixelStates();
    void SetVertexStates();
};

} // namespace d3d9
