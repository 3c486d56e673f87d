// The GLSL that emulates fixed-function vertex processing and texture stages,
// and the preludes that complete assembled shader bodies (the contract of
// d3d9/shaderblob.h). One function per program half; the program cache
// compiles and links what these return.
#pragma once

#include "programkey.h"

#include "d3d9/shaderblob.h"

#include <string>

namespace d3d9
{

// Attribute locations of the fixed-function vertex program.
enum FixedAttribute : unsigned
{
    kAttribPosition = 0,
    kAttribDiffuse = 1,
    kAttribSpecular = 2,
    kAttribPointSize = 3,
    kAttribNormal = 4,
    kAttribTexCoord0 = 5 // to 12
};

// Texture unit of the palette of 8-bit palettised textures.
constexpr unsigned kPaletteUnit = 8;

std::string FixedVertexSource(const FixedVertexKey& key, bool points);
// texInputs: the texture coordinate sets the vertex half writes (bit per set).
std::string FixedFragmentSource(const FixedFragmentKey& key, unsigned alphaFunc, unsigned texInputs);
// What a fixed-function fragment half reads from the vertex half.
bool UsesSpecular(const FixedFragmentKey& key);
unsigned TexCoordsRead(const FixedFragmentKey& key);
std::string ShaderVertexSource(const d3d9blob::ShaderBlobView& blob, bool points);
std::string ShaderPixelSource(const d3d9blob::ShaderBlobView& blob, unsigned alphaFunc);

} // namespace d3d9
