// What a GL program is generated from: the fixed-function state that shapes
// the code (never plain values, which are uniforms) or the shader objects
// that replace it. Keys are compared and hashed as bytes, so they are always
// built from a zeroed record.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace d3d9
{

class VertexShader;
class PixelShader;

enum class StageTexture : std::uint8_t
{
    None,
    Plain,
    Palettised
};

struct StageKey
{
    std::uint8_t colorOp, colorArg1, colorArg2, colorArg0;
    std::uint8_t alphaOp, alphaArg1, alphaArg2, alphaArg0;
    std::uint8_t texCoordIndex;
    StageTexture texture;
};

struct FixedVertexKey
{
    std::uint8_t pretransformed;
    std::uint8_t diffuse;
    std::uint8_t specular;
    std::uint8_t pointSizeInVertex;
    std::uint8_t lighting;
    std::uint8_t diffuseAlphaFromVertex;
    std::uint8_t pointScale;
    std::uint8_t texCount;
    // Varyings the other half reads: texture coordinate sets (bit per set)
    // and the specular colour. Writing only those keeps the rasteriser's
    // interpolation work to what is used.
    std::uint8_t texOutputs;
    std::uint8_t specularOutput;
};

struct FixedFragmentKey
{
    StageKey stages[8];
    std::uint8_t specularAdd;
    std::uint8_t pointSprite;
};

struct ProgramKey
{
    const VertexShader* vertexShader; // null: fixed-function vertex processing
    const PixelShader* pixelShader;   // null: fixed-function texture stages
    FixedVertexKey vertex;            // zero when a vertex shader is used
    FixedFragmentKey fragment;        // zero when a pixel shader is used
    std::uint8_t alphaFunc;           // D3DCMPFUNC, D3DCMP_ALWAYS when alpha test is off
    // Points are drawn (point lists or point fill): only then does the
    // vertex half write a point size, which costs the rasteriser otherwise.
    std::uint8_t points;

    static void Clear(ProgramKey& key) { std::memset(&key, 0, sizeof key); }
    bool operator==(const ProgramKey& other) const { return std::memcmp(this, &other, sizeof *this) == 0; }
};

struct ProgramKeyHash
{
    std::size_t operator()(const ProgramKey& key) const
    {
        const auto* bytes = reinterpret_cast<const unsigned char*>(&key);
        std::uint64_t hash = 1469598103934665603ull;
        for (std::size_t i = 0; i < sizeof key; ++i)
            hash = (hash ^ bytes[i]) * 1099511628211ull;
        return static_cast<std::size_t>(hash);
    }
};

} // namespace d3d9
