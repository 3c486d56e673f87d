// Where each vertex component lies in the streams: built from a flexible
// vertex format or from a vertex declaration, read when attributes are bound.
#pragma once

#include "d3d9/d3d9types.h"

#include <GL/glcorearb.h>

#include <array>

namespace d3d9
{

struct VertexElement
{
    WORD stream;
    WORD offset;
    BYTE type;
    BYTE usage;
    BYTE usageIndex;
};

struct VertexLayout
{
    std::array<VertexElement, 16> elements{};
    unsigned count = 0;
    // Positions are screen coordinates (D3DFVF_XYZRHW, D3DDECLUSAGE_POSITIONT).
    bool pretransformed = false;
    // Size of one vertex of stream 0 as the format defines it (FVF layouts).
    UINT stride = 0;

    const VertexElement* Find(BYTE usage, BYTE usageIndex) const;
};

// False for formats without a position or with bits this device cannot read.
bool LayoutFromFvf(DWORD fvf, VertexLayout& layout);
// False for declarations with unknown types or too many elements.
bool LayoutFromDeclaration(const D3DVERTEXELEMENT9* elements, VertexLayout& layout, unsigned& elementCount);
UINT FvfStride(DWORD fvf);

struct AttributeFormat
{
    GLint size;
    GLenum type;
    GLboolean normalized;
};
bool AttributeFormatOf(BYTE declType, AttributeFormat& format);

} // namespace d3d9
