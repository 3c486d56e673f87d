// The graphics device's shader table: one vertex layout for every
// shader-drawn vertex, up to nine vertex and nine pixel programs, and their
// activation. The terrain draws with the two base programs through it.
//
// The table owns one reference on the declaration and on each program until
// Release (the device's ReleaseResources). The counts and the supported flag
// outlive Release: slots are numbered by the count, so indices handed out
// before stay meaningful to their holders.
#pragma once

#include "d3d9/d3d9.h"

// 48 bytes: position, colour 0 and four texture-coordinate pairs.
struct ZetShaderVertex
{
    float x, y, z;
    D3DCOLOR colour;
    float tu0, tv0;
    float tu1, tv1;
    float tu2, tv2;
    float tu3, tv3;
};
static_assert(sizeof(ZetShaderVertex) == 48, "the shader vertex is 48 bytes");

// Slots per kind; only the first ZET_MAX_SHADERS are ever filled.
constexpr int ZET_SHADER_SLOTS = 10;
constexpr int ZET_MAX_SHADERS = 9;

class CShaderTable
{
public:
    CShaderTable() = default;
    CShaderTable(const CShaderTable&) = delete;
    CShaderTable& operator=(const CShaderTable&) = delete;

    // Checks the caps for vertex and pixel shaders 1.1 and creates the vertex
    // declaration; says what it found in the engine text log.
    void Prepare(IDirect3DDevice9* device);
    bool IsSupported() const { return m_bSupported; }

    // source: an 8-bit path (from file), assembly text whose length counts a
    // terminator, a UTF-16 path of a precompiled program (precompiled, from
    // file) or the program itself (precompiled). 0, 2 (assembly or creation
    // failed), 12 (nine programs exist) or 13 (file cannot be opened).
    int CreateVShader(IDirect3DDevice9* device, const void* source, UINT length, bool fromFile,
                      bool precompiled, int* pIndex);
    int CreatePShader(IDirect3DDevice9* device, const void* source, UINT length, bool fromFile,
                      bool precompiled, int* pIndex);
    // 0, 15 (shaders unsupported), 8 (no program with that index) or 2.
    int ActivateVShader(IDirect3DDevice9* device, int index);
    int ActivatePShader(IDirect3DDevice9* device, int index);

    int GetVShaderCount() const { return m_nVShaderCount; }
    int GetPShaderCount() const { return m_nPShaderCount; }
    int* GetBaseVShaderIndex() { return &m_nBaseVShader; }
    int* GetBasePShaderIndex() { return &m_nBasePShader; }
    IDirect3DVertexShader9* GetVShader(int slot) const;
    IDirect3DPixelShader9* GetPShader(int slot) const;

    // Releases the declaration and every program.
    void Release();

private:
    struct Kind;
    int Create(IDirect3DDevice9* device, const Kind& kind, const void* source, UINT length, bool fromFile,
               bool precompiled, int* pIndex);

    IDirect3DVertexDeclaration9* m_pDeclaration = nullptr;
    bool m_bSupported = false;
    IDirect3DVertexShader9* m_pVShaders[ZET_SHADER_SLOTS] = {};
    IDirect3DPixelShader9* m_pPShaders[ZET_SHADER_SLOTS] = {};
    int m_nBaseVShader = -1; // unset until the base program exists
    int m_nBasePShader = -1;
    int m_nVShaderCount = 0;
    int m_nPShaderCount = 0;
};
