// Shader assembly: vs.1.0/vs.1.1 and ps.1.0 to ps.1.3 text into the program
// blobs CreateVertexShader and CreatePixelShader accept (d3d9/shaderblob.h).
//
// Supported: the registers v, c, r, t, a0, oPos, oFog, oPts, oD0, oD1,
// oT0 to oT7; def and dcl_usage; the 1.x arithmetic and texture
// instructions with swizzles, write masks, negation, _bias, _bx2, 1-, _x2
// sources and _sat, _x2, _x4, _d2 results. No preprocessor: defines and
// include handlers are refused.
//
// Results: D3D_OK with *ppShader; D3DERR_INVALIDCALL for missing arguments
// or a file that cannot be read; D3DXERR_INVALIDDATA for text with errors,
// with *ppErrorMsgs holding "name(line): error: message" lines (terminated
// text); E_OUTOFMEMORY when memory runs out.
#pragma once

#include "d3dx/api.h"
#include "d3dx/buffer.h"

struct D3DXMACRO
{
    const char* Name;
    const char* Definition;
};
using LPD3DXMACRO = D3DXMACRO*;

enum D3DXINCLUDE_TYPE : DWORD
{
    D3DXINC_LOCAL = 0,
    D3DXINC_SYSTEM = 1,
    D3DXINC_FORCE_DWORD = 0x7FFFFFFF
};

class ID3DXInclude
{
public:
    virtual HRESULT Open(D3DXINCLUDE_TYPE IncludeType, const char* pFileName, const void* pParentData,
                         const void** ppData, UINT* pBytes) = 0;
    virtual HRESULT Close(const void* pData) = 0;

protected:
    ~ID3DXInclude() = default;
};
using LPD3DXINCLUDE = ID3DXInclude*;

constexpr DWORD D3DXSHADER_DEBUG = 0x1;
constexpr DWORD D3DXSHADER_SKIPVALIDATION = 0x2;
constexpr DWORD D3DXSHADER_SKIPOPTIMIZATION = 0x4;

extern "C"
{
    D3DX_API HRESULT D3DXAssembleShader(const char* pSrcData, UINT SrcDataLen, const D3DXMACRO* pDefines,
                                        ID3DXInclude* pInclude, DWORD Flags, ID3DXBuffer** ppShader,
                                        ID3DXBuffer** ppErrorMsgs);
    // The file name is a Windows path (Windows-1252 for the 8-bit form).
    D3DX_API HRESULT D3DXAssembleShaderFromFileA(const char* pSrcFile, const D3DXMACRO* pDefines,
                                                 ID3DXInclude* pInclude, DWORD Flags, ID3DXBuffer** ppShader,
                                                 ID3DXBuffer** ppErrorMsgs);
    D3DX_API HRESULT D3DXAssembleShaderFromFileW(const WCHAR* pSrcFile, const D3DXMACRO* pDefines,
                                                 ID3DXInclude* pInclude, DWORD Flags, ID3DXBuffer** ppShader,
                                                 ID3DXBuffer** ppErrorMsgs);
}
