// The D3DX entry points of the assembler: text in, program blob or error
// text out.
#include <new>
#include <string>
#include <vector>

#include "assembler.h"
#include "buffer.h"
#include "d3d9/shaderblob.h"
#include "d3dx/errors.h"
#include "d3dx/shader.h"
#include "glslemit.h"
#include "imageload.h"
#include "win32/codepage.h"

namespace
{
// Stores the error text as a new buffer, including its terminating NUL, so callers can read it as
// a C string. A null ppErrorMsgs drops the text, and if the buffer can't be allocated the output
// stays null.
void SetError(ID3DXBuffer** ppErrorMsgs, const std::string& text)
{
    if (ppErrorMsgs != nullptr)
        *ppErrorMsgs = d3dx::MakeBuffer(text.c_str(), text.size() + 1);
}

// Validates the defines, assembles the text, emits GLSL and packs it with the version token and
// input declarations into a DWORD blob. Errors return D3DERR_INVALIDCALL or D3DXERR_INVALIDDATA,
// and allocation failures anywhere inside return E_OUTOFMEMORY.
HRESULT Assemble(std::string_view text, std::string_view name, const D3DXMACRO* pDefines,
                 ID3DXBuffer** ppShader, ID3DXBuffer** ppErrorMsgs)
{
    try
    {
        // A D3DXMACRO list ends at the entry whose Name is null. So only a null list or one whose
        // first entry already ends it is accepted.
        if (pDefines != nullptr && pDefines->Name != nullptr)
        {
            SetError(ppErrorMsgs, std::string(name) + ": error: preprocessor defines are not supported\n");
            return D3DERR_INVALIDCALL;
        }
        d3dx::ShaderProgram program;
        std::string errors;
        // The error text from AssembleProgram already holds one "name(line): error: message" line
        // per error, so it is passed on unchanged.
        if (!d3dx::AssembleProgram(text, name, program, errors))
        {
            SetError(ppErrorMsgs, errors);
            return D3DXERR_INVALIDDATA;
        }
        const std::string glsl = d3dx::EmitGlsl(program);
        std::vector<d3d9blob::ShaderBlobInput> inputs;
        for (const d3dx::InputDeclaration& input : program.inputs)
            inputs.push_back({input.reg, input.usage, input.usageIndex});
        // The version token depends on the shader kind, so a vs.1.1 and a ps.1.1 program get
        // different tokens from the same major and minor numbers.
        const DWORD version = program.kind == d3dx::ShaderKind::Vertex
                                  ? D3DVS_VERSION(program.major, program.minor)
                                  : D3DPS_VERSION(program.major, program.minor);
        const std::vector<DWORD> blob = d3d9blob::Build(version, inputs, glsl);
        // The limit is in bytes, while the blob counts DWORDs. For example, 100 DWORDs are 400
        // bytes.
        if (blob.size() * sizeof(DWORD) > d3d9blob::kMaxBytes)
        {
            SetError(ppErrorMsgs, std::string(name) + ": error: program too long\n");
            return D3DXERR_INVALIDDATA;
        }
        // The shader output is written only on full success. On every earlier return it keeps the
        // null that the public entry points set.
        if (ppShader != nullptr)
        {
            *ppShader = d3dx::MakeBuffer(blob.data(), blob.size() * sizeof(DWORD));
            if (*ppShader == nullptr)
                return E_OUTOFMEMORY;
        }
        return D3D_OK;
    }
    catch (const std::bad_alloc&)
    {
        return E_OUTOFMEMORY;
    }
}

// Both outputs start as null, so a caller never sees a stale pointer after a failed call.
void ClearOutputs(ID3DXBuffer** ppShader, ID3DXBuffer** ppErrorMsgs)
{
    if (ppShader != nullptr)
        *ppShader = nullptr;
    if (ppErrorMsgs != nullptr)
        *ppErrorMsgs = nullptr;
}

HRESULT AssembleFile(bool read, const std::vector<std::uint8_t>& bytes, const std::string& name,
                     const D3DXMACRO* pDefines, ID3DXBuffer** ppShader, ID3DXBuffer** ppErrorMsgs)
{
    if (!read)
    {
        SetError(ppErrorMsgs, name + ": error: cannot open the file\n");
        return D3DERR_INVALIDCALL;
    }
    // The file bytes are used as they are, with no code-page conversion, and only the name used in
    // error messages is converted.
    const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    return Assemble(text, name, pDefines, ppShader, ppErrorMsgs);
}
} // namespace

HRESULT D3DXAssembleShader(const char* pSrcData, UINT SrcDataLen, const D3DXMACRO* pDefines,
                           ID3DXInclude* /*pInclude*/, DWORD /*Flags*/, ID3DXBuffer** ppShader,
                           ID3DXBuffer** ppErrorMsgs)
{
    ClearOutputs(ppShader, ppErrorMsgs);
    if (pSrcData == nullptr)
        return D3DERR_INVALIDCALL;
    // In-memory source has no file name, so its errors are reported as "memory(line): ...".
    return Assemble(std::string_view(pSrcData, SrcDataLen), "memory", pDefines, ppShader, ppErrorMsgs);
}

HRESULT D3DXAssembleShaderFromFileA(const char* pSrcFile, const D3DXMACRO* pDefines,
                                    ID3DXInclude* /*pInclude*/, DWORD /*Flags*/, ID3DXBuffer** ppShader,
                                    ID3DXBuffer** ppErrorMsgs)
{
    ClearOutputs(ppShader, ppErrorMsgs);
    if (pSrcFile == nullptr)
        return D3DERR_INVALIDCALL;
    try
    {
        std::vector<std::uint8_t> bytes;
        const bool read = d3dx::ReadWholeFileA(pSrcFile, bytes);
        // ReadWholeFileA gets the raw name, while error messages use its UTF-8 form from
        // Utf8From1252.
        return AssembleFile(read, bytes, win32::Utf8From1252(pSrcFile), pDefines, ppShader, ppErrorMsgs);
    }
    catch (const std::bad_alloc&)
    {
        return E_OUTOFMEMORY;
    }
}

HRESULT D3DXAssembleShaderFromFileW(const WCHAR* pSrcFile, const D3DXMACRO* pDefines,
                                    ID3DXInclude* /*pInclude*/, DWORD /*Flags*/, ID3DXBuffer** ppShader,
                                    ID3DXBuffer** ppErrorMsgs)
{
    ClearOutputs(ppShader, ppErrorMsgs);
    if (pSrcFile == nullptr)
        return D3DERR_INVALIDCALL;
    try
    {
        std::vector<std::uint8_t> bytes;
        const bool read = d3dx::ReadWholeFileW(pSrcFile, bytes);
        // The wide name is converted to UTF-8 only for error text; the file is opened with the
        // wide name.
        return AssembleFile(read, bytes, win32::Utf8FromWide(pSrcFile), pDefines, ppShader, ppErrorMsgs);
    }
    catch (const std::bad_alloc&)
    {
        return E_OUTOFMEMORY;
    }
}
