// The program format CreateVertexShader and CreatePixelShader accept: what
// the shader assembler produces from vs.1.1 and ps.1.1 text.
//
// Layout (little-endian DWORDs, the whole blob a multiple of 4 bytes):
//   ShaderBlobHeader
//   inputCount x ShaderBlobInput       (vertex programs; 0 for pixel programs)
//   textBytes bytes of GLSL body text   (no terminator needed), zero padding
// The header's version is the program's version token (D3DVS_VERSION(1, 1)
// or D3DPS_VERSION(1, 1)), so the kind of program is known from it, as from
// a Direct3D token stream. totalBytes lets a caller copy a blob knowing only
// its address.
//
// The GLSL body is compiled as GLSL 3.30 core after a prelude the device
// writes. It must define `void zet_main()` and may use only what the prelude
// declares:
//
// Vertex programs
//   uniform vec4 zet_c[96];            constants c0..c95
//   in vec4 zet_v0 .. zet_v15;         only the registers listed as inputs;
//                                      components the vertex lacks read as
//                                      (0, 0, 0, 1)
//   vec4 zet_oPos;                     position output in Direct3D clip space
//   out vec4 zet_oD0, zet_oD1;         colour outputs, start as (1,1,1,1)
//                                      and (0,0,0,0)
//   out vec4 zet_oT0 .. zet_oT7;       texture coordinate outputs, start as
//                                      (0, 0, 0, 1)
//   float zet_oPts;                    point size output, starts as the
//                                      device's D3DRS_POINTSIZE
//   The prelude's main runs zet_main, then turns zet_oPos into gl_Position
//   with zet_ToGlPosition(zet_oPos): Direct3D's depth 0..w becomes GL's
//   -w..w, and the half-pixel offset between Direct3D's and GL's pixel
//   centres is applied, so Direct3D's texel-to-pixel mapping holds.
//
// Pixel programs
//   uniform vec4 zet_pc[8];            constants c0..c7
//   uniform sampler2D zet_s0 .. zet_s7; the textures of stages 0..7
//   in vec4 zet_oD0, zet_oD1;          v0 and v1 (clamp them to 0..1 on read,
//                                      as ps.1.1 does)
//   in vec4 zet_oT0 .. zet_oT7;        texture coordinates t0..t7
//   vec4 zet_r0;                       the result register r0, starts as 0
//   The prelude's main runs zet_main, clamps zet_r0 to 0..1, applies the
//   device's alpha test and writes the pixel.
//
// Temporary registers (r0.., for a vertex program also a0) are the body's
// own: declare them in zet_main. The vertex and pixel varyings share names
// with the fixed-function programs, so a vertex program works with
// fixed-function texturing and a pixel program with fixed-function vertex
// processing.
#pragma once

#include "d3d9/d3d9types.h"

#include <cstddef>
#include <cstring>
#include <string_view>
#include <vector>

namespace d3d9blob
{

constexpr DWORD kMagic = MAKEFOURCC('Z', 'S', 'H', '1');
// Largest blob a device accepts; anything bigger is taken as garbage.
constexpr DWORD kMaxBytes = 1u << 20;
constexpr DWORD kMaxInputs = 16;
constexpr unsigned kVertexConstants = 96;
constexpr unsigned kPixelConstants = 8;

struct ShaderBlobHeader
{
    DWORD magic;      // kMagic
    DWORD totalBytes; // whole blob, header included
    DWORD version;    // D3DVS_VERSION(1, 1) or D3DPS_VERSION(1, 1)
    DWORD inputCount; // number of ShaderBlobInput records
    DWORD textBytes;  // bytes of GLSL body text
    DWORD reserved;   // 0
};
static_assert(sizeof(ShaderBlobHeader) == 24);

// Vertex input register `reg` (v0..v15) takes the vertex element with this
// declaration usage (D3DDECLUSAGE_*) and usage index, as dcl_* says.
struct ShaderBlobInput
{
    DWORD reg;
    DWORD usage;
    DWORD usageIndex;
};
static_assert(sizeof(ShaderBlobInput) == 12);

constexpr bool IsVertexVersion(DWORD version)
{
    return (version & 0xFFFF0000u) == 0xFFFE0000u;
}
constexpr bool IsPixelVersion(DWORD version)
{
    return (version & 0xFFFF0000u) == 0xFFFF0000u;
}

// Builds a blob as DWORD tokens.
inline std::vector<DWORD> Build(DWORD version, const std::vector<ShaderBlobInput>& inputs,
                                std::string_view glsl)
{
    const std::size_t headerBytes = sizeof(ShaderBlobHeader) + inputs.size() * sizeof(ShaderBlobInput);
    const std::size_t total = (headerBytes + glsl.size() + 3) / 4 * 4;
    std::vector<DWORD> tokens(total / 4, 0);
    ShaderBlobHeader header{kMagic,
                            static_cast<DWORD>(total),
                            version,
                            static_cast<DWORD>(inputs.size()),
                            static_cast<DWORD>(glsl.size()),
                            0};
    auto* bytes = reinterpret_cast<unsigned char*>(tokens.data());
    std::memcpy(bytes, &header, sizeof header);
    if (!inputs.empty())
        std::memcpy(bytes + sizeof header, inputs.data(), inputs.size() * sizeof(ShaderBlobInput));
    if (!glsl.empty())
        std::memcpy(bytes + headerBytes, glsl.data(), glsl.size());
    return tokens;
}

// A checked view of a blob. Parse rejects (returns false) a wrong magic, an
// unknown version, more than 16 inputs or registers above v15, and sizes that
// do not add up.
struct ShaderBlobView
{
    DWORD version = 0;
    DWORD totalBytes = 0;
    std::vector<ShaderBlobInput> inputs;
    std::string_view glsl;
};

inline bool Parse(const void* blob, ShaderBlobView& view)
{
    if (blob == nullptr)
        return false;
    ShaderBlobHeader header;
    std::memcpy(&header, blob, sizeof header);
    if (header.magic != kMagic || header.totalBytes > kMaxBytes || header.totalBytes % 4 != 0)
        return false;
    if (!IsVertexVersion(header.version) && !IsPixelVersion(header.version))
        return false;
    if (header.inputCount > kMaxInputs || (IsPixelVersion(header.version) && header.inputCount != 0))
        return false;
    const std::size_t headerBytes = sizeof header + header.inputCount * sizeof(ShaderBlobInput);
    if (headerBytes + header.textBytes > header.totalBytes)
        return false;
    const auto* bytes = static_cast<const unsigned char*>(blob);
    view.version = header.version;
    view.totalBytes = header.totalBytes;
    view.inputs.resize(header.inputCount);
    if (header.inputCount != 0)
        std::memcpy(view.inputs.data(), bytes + sizeof header, header.inputCount * sizeof(ShaderBlobInput));
    for (const ShaderBlobInput& input : view.inputs)
        if (input.reg >= kMaxInputs)
            return false;
    view.glsl = std::string_view(reinterpret_cast<const char*>(bytes + headerBytes), header.textBytes);
    return true;
}

// Parse for a blob of which only `available` bytes may be read (a file, a
// fuzzer's input): a header or a stated size running past them is refused
// too. The device has only the blob's address, as Direct3D has only a token
// stream's, and trusts totalBytes.
inline bool Parse(const void* blob, std::size_t available, ShaderBlobView& view)
{
    if (blob == nullptr || available < sizeof(ShaderBlobHeader))
        return false;
    DWORD totalBytes = 0;
    std::memcpy(&totalBytes, static_cast<const unsigned char*>(blob) + offsetof(ShaderBlobHeader, totalBytes),
                sizeof totalBytes);
    return totalBytes <= available && Parse(blob, view);
}

} // namespace d3d9blob
