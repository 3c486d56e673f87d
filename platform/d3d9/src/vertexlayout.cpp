/*
 * Builds a VertexLayout either from an FVF bit mask or from a D3DVERTEXELEMENT9 array. It also
 * maps each declaration type to the component count, GL type and normalisation used when binding
 * attributes. FVF layouts put every component in stream 0, back to back in D3D's fixed order, and
 * sum their sizes into the stride. Declaration layouts keep the given streams and offsets and take
 * the stream-0 stride from the furthest element end. Both start by resetting the layout, so a
 * failure leaves it partly filled.
 */
#include "vertexlayout.h"

#include <algorithm>

namespace d3d9
{

namespace
{

bool Add(VertexLayout& layout, WORD stream, WORD offset, BYTE type, BYTE usage, BYTE usageIndex)
{
    // Fails without writing once all 16 slots are used. An FVF adds at most 13 elements (position,
    // normal, point size, two colours, eight texture sets), so only declarations can reach the
    // limit.
    if (layout.count >= layout.elements.size())
        return false;
    layout.elements[layout.count++] = VertexElement{stream, offset, type, usage, usageIndex};
    return true;
}

// Gives the byte size of one element of a declaration type. Types outside the table give 0, which
// LayoutFromDeclaration treats as unknown.
UINT TypeBytes(BYTE type)
{
    switch (type)
    {
    case D3DDECLTYPE_FLOAT1:
    case D3DDECLTYPE_D3DCOLOR:
    case D3DDECLTYPE_UBYTE4:
    case D3DDECLTYPE_UBYTE4N:
    case D3DDECLTYPE_SHORT2:
    case D3DDECLTYPE_SHORT2N:
    case D3DDECLTYPE_USHORT2N:
    case D3DDECLTYPE_UDEC3:
    case D3DDECLTYPE_DEC3N:
    case D3DDECLTYPE_FLOAT16_2:
        return 4;
    case D3DDECLTYPE_FLOAT2:
    case D3DDECLTYPE_SHORT4:
    case D3DDECLTYPE_SHORT4N:
    case D3DDECLTYPE_USHORT4N:
    case D3DDECLTYPE_FLOAT16_4:
        return 8;
    case D3DDECLTYPE_FLOAT3:
        return 12;
    case D3DDECLTYPE_FLOAT4:
        return 16;
    default:
        return 0;
    }
}

} // namespace

const VertexElement* VertexLayout::Find(BYTE usage, BYTE usageIndex) const
{
    // Only the first count entries are searched; the first match is returned.
    for (unsigned i = 0; i < count; ++i)
        if (elements[i].usage == usage && elements[i].usageIndex == usageIndex)
            return &elements[i];
    return nullptr;
}

// For example, D3DFVF_XYZ | D3DFVF_DIFFUSE | D3DFVF_TEX1 gives a position at 0, a colour at 12 and
// texture set 0 as FLOAT2 at 16, for a stride of 24.
bool LayoutFromFvf(DWORD fvf, VertexLayout& layout)
{
    layout = VertexLayout{};
    WORD offset = 0;
    const DWORD position = fvf & D3DFVF_POSITION_MASK;
    switch (position)
    {
    case D3DFVF_XYZ:
        Add(layout, 0, offset, D3DDECLTYPE_FLOAT3, D3DDECLUSAGE_POSITION, 0);
        offset += 12;
        break;
    case D3DFVF_XYZRHW:
        Add(layout, 0, offset, D3DDECLTYPE_FLOAT4, D3DDECLUSAGE_POSITIONT, 0);
        // Marks the positions as screen coordinates.
        layout.pretransformed = true;
        offset += 16;
        break;
    case D3DFVF_XYZW:
        Add(layout, 0, offset, D3DDECLTYPE_FLOAT4, D3DDECLUSAGE_POSITION, 0);
        offset += 16;
        break;
    case D3DFVF_XYZB1:
    case D3DFVF_XYZB2:
    case D3DFVF_XYZB3:
    case D3DFVF_XYZB4:
    case D3DFVF_XYZB5:
        // Blend weights are skipped: vertex blending is not emulated.
        Add(layout, 0, offset, D3DDECLTYPE_FLOAT3, D3DDECLUSAGE_POSITION, 0);
        offset = static_cast<WORD>(12 + 4 * ((position - D3DFVF_XYZ) / 2));
        break;
    default:
        return false;
    }
    if (fvf & D3DFVF_NORMAL)
    {
        Add(layout, 0, offset, D3DDECLTYPE_FLOAT3, D3DDECLUSAGE_NORMAL, 0);
        offset += 12;
    }
    if (fvf & D3DFVF_PSIZE)
    {
        Add(layout, 0, offset, D3DDECLTYPE_FLOAT1, D3DDECLUSAGE_PSIZE, 0);
        offset += 4;
    }
    if (fvf & D3DFVF_DIFFUSE)
    {
        Add(layout, 0, offset, D3DDECLTYPE_D3DCOLOR, D3DDECLUSAGE_COLOR, 0);
        offset += 4;
    }
    if (fvf & D3DFVF_SPECULAR)
    {
        Add(layout, 0, offset, D3DDECLTYPE_D3DCOLOR, D3DDECLUSAGE_COLOR, 1);
        offset += 4;
    }
    // The count field holds 0 to 15, so 9 to 15 are rejected here.
    const unsigned texCount = (fvf & D3DFVF_TEXCOUNT_MASK) >> D3DFVF_TEXCOUNT_SHIFT;
    if (texCount > 8)
        return false;
    for (unsigned i = 0; i < texCount; ++i)
    {
        static constexpr BYTE kTypes[4] = {D3DDECLTYPE_FLOAT2, D3DDECLTYPE_FLOAT3, D3DDECLTYPE_FLOAT4,
                                           D3DDECLTYPE_FLOAT1};
        // Each texture set has a two-bit size code starting at bit 16: 0 is FLOAT2, 1 FLOAT3, 2
        // FLOAT4 and 3 FLOAT1. For example, code 1 in bits 18 and 19 makes set 1 a FLOAT3.
        const BYTE type = kTypes[(fvf >> (16 + 2 * i)) & 3];
        Add(layout, 0, offset, type, D3DDECLUSAGE_TEXCOORD, static_cast<BYTE>(i));
        offset = static_cast<WORD>(offset + TypeBytes(type));
    }
    layout.stride = offset;
    return true;
}

UINT FvfStride(DWORD fvf)
{
    VertexLayout layout;
    // Returns 0 for any format LayoutFromFvf rejects.
    return LayoutFromFvf(fvf, layout) ? layout.stride : 0;
}

bool LayoutFromDeclaration(const D3DVERTEXELEMENT9* elements, VertexLayout& layout, unsigned& elementCount)
{
    layout = VertexLayout{};
    elementCount = 0;
    for (unsigned i = 0; i < MAXD3DDECLLENGTH; ++i)
    {
        const D3DVERTEXELEMENT9& e = elements[i];
        // The terminator is counted in elementCount, so callers can copy the whole array with it.
        // An array with no terminator within MAXD3DDECLLENGTH entries falls through to the final
        // false.
        if (e.Stream == 0xFF)
        {
            elementCount = i + 1;
            return true;
        }
        // Rejects unknown types and streams outside 0 to 3.
        if (TypeBytes(e.Type) == 0 || e.Stream >= 4)
            return false;
        if (e.Usage == D3DDECLUSAGE_POSITIONT)
            layout.pretransformed = true;
        if (!Add(layout, e.Stream, e.Offset, e.Type, e.Usage, e.UsageIndex))
            return false;
        // Only stream 0 gets a stride. For example, FLOAT3 at 0 and D3DCOLOR at 12 give max(12,
        // 16) = 16.
        if (e.Stream == 0)
            layout.stride = std::max<UINT>(layout.stride, e.Offset + TypeBytes(e.Type));
    }
    return false;
}

bool AttributeFormatOf(BYTE declType, AttributeFormat& f)
{
    // Returns false for an unknown type and leaves f as it was.
    switch (declType)
    {
    case D3DDECLTYPE_FLOAT1:
        f = {1, GL_FLOAT, GL_FALSE};
        return true;
    case D3DDECLTYPE_FLOAT2:
        f = {2, GL_FLOAT, GL_FALSE};
        return true;
    case D3DDECLTYPE_FLOAT3:
        f = {3, GL_FLOAT, GL_FALSE};
        return true;
    case D3DDECLTYPE_FLOAT4:
        f = {4, GL_FLOAT, GL_FALSE};
        return true;
    case D3DDECLTYPE_D3DCOLOR:
        // Bytes B, G, R, A in memory: GL reads them as BGRA.
        f = {GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE};
        return true;
    case D3DDECLTYPE_UBYTE4:
        // Unnormalised types reach the shader as their integer values converted to float;
        // normalised ones are scaled into 0 to 1 or -1 to 1.
        f = {4, GL_UNSIGNED_BYTE, GL_FALSE};
        return true;
    case D3DDECLTYPE_UBYTE4N:
        f = {4, GL_UNSIGNED_BYTE, GL_TRUE};
        return true;
    case D3DDECLTYPE_SHORT2:
        f = {2, GL_SHORT, GL_FALSE};
        return true;
    case D3DDECLTYPE_SHORT4:
        f = {4, GL_SHORT, GL_FALSE};
        return true;
    case D3DDECLTYPE_SHORT2N:
        f = {2, GL_SHORT, GL_TRUE};
        return true;
    case D3DDECLTYPE_SHORT4N:
        f = {4, GL_SHORT, GL_TRUE};
        return true;
    case D3DDECLTYPE_USHORT2N:
        f = {2, GL_UNSIGNED_SHORT, GL_TRUE};
        return true;
    case D3DDECLTYPE_USHORT4N:
        f = {4, GL_UNSIGNED_SHORT, GL_TRUE};
        return true;
    case D3DDECLTYPE_FLOAT16_2:
        f = {2, GL_HALF_FLOAT, GL_FALSE};
        return true;
    case D3DDECLTYPE_FLOAT16_4:
        f = {4, GL_HALF_FLOAT, GL_FALSE};
        return true;
    case D3DDECLTYPE_UDEC3:
        f = {4, GL_UNSIGNED_INT_2_10_10_10_REV, GL_FALSE};
        return true;
    case D3DDECLTYPE_DEC3N:
        f = {4, GL_INT_2_10_10_10_REV, GL_TRUE};
        return true;
    default:
        return false;
    }
}

} // namespace d3d9
