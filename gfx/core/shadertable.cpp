/*
 * Fills and serves the shader table. Prepare checks the device's caps and creates the vertex
 * declaration. CreateVShader and CreatePShader pick a Kind of log texts and hand the source to the
 * shared Create. Create maps a precompiled program file, takes the program bytes as given, or
 * assembles text with D3DX, then has the device build the program into the next slot of its kind.
 * Activation sets a stored program, and for vertex programs the declaration, on the device. The
 * per-kind counts mark the next free slot and only a successful creation advances them.
 */
#include "gfx/core/shadertable.h"

#include <cstring>
#include <memory>

#include "d3d9/shaderblob.h"
#include "d3dx/d3dx9.h"
#include "gfx/core/logfile.h"
#include "gfx/include/zetgfxdevice.h"
#include "win32/files.h"
#include "win32/handles.h"

// The log texts differ between the two kinds; the vertex kind also reports a
// full table, the pixel kind does not.
struct CShaderTable::Kind
{
    // Selects the vertex count, slots and creation call in Create; false selects the pixel ones.
    bool vertex;
    // Null for the pixel kind, so a full pixel table returns its code without a log line.
    const wchar_t* tableFull;
    const wchar_t* openFailed;
    const wchar_t* assembleFailed;
    // A format whose %S takes the 8-bit text of the assembler's error buffer.
    const wchar_t* debugger;
    const wchar_t* createFailed;
};

namespace
{
// The offsets follow ZetShaderVertex: a 12-byte position at 0, a 4-byte colour at 12, then four
// 8-byte texture pairs at 16, 24, 32 and 40, ending at 48.
const D3DVERTEXELEMENT9 kLayout[] = {
    {0, 0, D3DDECLTYPE_FLOAT3, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_POSITION, 0},
    {0, 12, D3DDECLTYPE_D3DCOLOR, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_COLOR, 0},
    {0, 16, D3DDECLTYPE_FLOAT2, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_TEXCOORD, 0},
    {0, 24, D3DDECLTYPE_FLOAT2, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_TEXCOORD, 1},
    {0, 32, D3DDECLTYPE_FLOAT2, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_TEXCOORD, 2},
    {0, 40, D3DDECLTYPE_FLOAT2, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_TEXCOORD, 3},
    D3DDECL_END(),
};

// The console messages name the failure codes the way the engine always has.
void LogAssembleCode(HRESULT hr)
{
    // Other failure codes add no line after the general message.
    if (hr == D3DERR_INVALIDCALL)
        GetLogFile().Write(L"INVALID_CALL\n");
    else if (hr == D3DXERR_INVALIDDATA)
        GetLogFile().Write(L"D3DXERR_INVALIDDATA\n");
    else if (hr == E_OUTOFMEMORY)
        GetLogFile().Write(L"E_OUTOFMEMORY\n");
}

void LogCreateCode(HRESULT hr)
{
    if (hr == D3DERR_INVALIDCALL)
        GetLogFile().Write(L"INVALID_CALL\n");
    else if (hr == D3DERR_OUTOFVIDEOMEMORY)
        GetLogFile().Write(L"D3DERR_OUTOFVIDEOMEMORY\n");
    else if (hr == E_OUTOFMEMORY)
        GetLogFile().Write(L"E_OUTOFMEMORY\n");
}

// A precompiled program file mapped read-only; unmapped and closed on exit.
class MappedProgram
{
public:
    // Each step stops at the first failure and leaves the later handles empty, so IsOpen is false
    // and the destructor closes only what was opened.
    explicit MappedProgram(const WCHAR* path)
    {
        if (path == nullptr)
            return;
        // Share mode 0: no other open of the file succeeds while it is mapped here.
        m_File = CreateFileW(path, GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (m_File == INVALID_HANDLE_VALUE)
            return;
        // Only the low 32 bits of the size are read; a failure leaves INVALID_FILE_SIZE, which
        // HoldsWholeProgram rejects.
        m_nBytes = GetFileSize(m_File, nullptr);
        // Size 0 maps the whole file; an empty file cannot be mapped, so it counts as not opened.
        m_Mapping = CreateFileMappingW(m_File, nullptr, PAGE_READONLY, 0, 0, nullptr);
        if (m_Mapping != nullptr)
            m_pView = MapViewOfFile(m_Mapping, FILE_MAP_READ, 0, 0, 0);
    }
    ~MappedProgram()
    {
        if (m_pView != nullptr)
            UnmapViewOfFile(m_pView);
        if (m_Mapping != nullptr)
            CloseHandle(m_Mapping);
        if (m_File != INVALID_HANDLE_VALUE)
            CloseHandle(m_File);
    }
    MappedProgram(const MappedProgram&) = delete;
    MappedProgram& operator=(const MappedProgram&) = delete;

    bool IsOpen() const { return m_pView != nullptr; }
    // The device reads a program by its own size field: a file shorter than
    // that field says would be read past its end.
    bool HoldsWholeProgram() const
    {
        if (m_nBytes == INVALID_FILE_SIZE || m_nBytes < sizeof(d3d9blob::ShaderBlobHeader))
            return false;
        d3d9blob::ShaderBlobHeader header;
        std::memcpy(&header, m_pView, sizeof header);
        // A header claiming 200 bytes in a 180-byte file fails, and so does one claiming fewer
        // bytes than the header itself.
        return header.totalBytes >= sizeof header && header.totalBytes <= m_nBytes;
    }
    const DWORD* Tokens() const { return static_cast<const DWORD*>(m_pView); }

private:
    HANDLE m_File = INVALID_HANDLE_VALUE;
    HANDLE m_Mapping = nullptr;
    void* m_pView = nullptr;
    DWORD m_nBytes = 0;
};
} // namespace

// Each failed check clears the supported flag, so activation refuses every index until a later
// Prepare succeeds.
void CShaderTable::Prepare(IDirect3DDevice9* device)
{
    D3DCAPS9 caps{};
    if (device == nullptr || FAILED(device->GetDeviceCaps(&caps)))
    {
        GetLogFile().Write(L"error: GetDeviceCaps() in PrepareShaderStuff failed\n");
        m_bSupported = false;
        return;
    }
    if (caps.VertexShaderVersion < D3DVS_VERSION(1, 1))
    {
        GetLogFile().Write(L"warning: Vertex Shader Version < 1.1 => no support\n");
        m_bSupported = false;
        return;
    }
    if (caps.PixelShaderVersion < D3DPS_VERSION(1, 1))
    {
        GetLogFile().Write(L"warning: Pixel Shader Version < 1.1 => no support\n");
        m_bSupported = false;
        return;
    }
    // A second preparation (a recreated device) replaces the declaration.
    if (m_pDeclaration != nullptr)
    {
        m_pDeclaration->Release();
        m_pDeclaration = nullptr;
    }
    if (FAILED(device->CreateVertexDeclaration(kLayout, &m_pDeclaration)))
    {
        // Without the layout no program can be fed, so shaders stay off.
        GetLogFile().Write(L"error: CreateVertexDeclaration() in PrepareShaderStuff failed\n");
        m_pDeclaration = nullptr;
        m_bSupported = false;
        return;
    }
    // Leaves no fixed-function vertex format set; ActivateVShader puts the declaration on the
    // device each time.
    device->SetFVF(0);
    m_bSupported = true;
    GetLogFile().Write(L"use of shaders activated (VS 1.1, PS 1.1)\n");
}

int CShaderTable::CreateVShader(IDirect3DDevice9* device, const void* source, UINT length, bool fromFile,
                                bool precompiled, int* pIndex)
{
    // Static, so the texts are bound once and the same Kind is passed on every call.
    static const Kind kind{true,
                           L"error: max number of shaders reached in CZet::CreateVShader",
                           L"error: CreateFile() in CZet::CreateVShader failed\n",
                           L"error: Assemble[Vertex]Shader[FromFile]() failed\n",
                           L"Shader debugger says: %S\n",
                           L"error: CreateVertexShader() failed\n"};
    return Create(device, kind, source, length, fromFile, precompiled, pIndex);
}

int CShaderTable::CreatePShader(IDirect3DDevice9* device, const void* source, UINT length, bool fromFile,
                                bool precompiled, int* pIndex)
{
    static const Kind kind{false,
                           nullptr,
                           L"error: CreateFile() in CZet::CreatePShader failed",
                           L"error: Assemble[Pixel]Shader[FromFile]() failed\n",
                           L"Shader debugger: %S\n",
                           L"error: CreatePixelShader() failed\n"};
    return Create(device, kind, source, length, fromFile, precompiled, pIndex);
}

int CShaderTable::Create(IDirect3DDevice9* device, const Kind& kind, const void* source, UINT length,
                         bool fromFile, bool precompiled, int* pIndex)
{
    // A reference to the member count, so the increment at the end advances the right kind.
    int& count = kind.vertex ? m_nVShaderCount : m_nPShaderCount;
    // Checked before any file or assembler work, so a full table returns at once.
    if (count >= ZET_MAX_SHADERS)
    {
        if (kind.tableFull != nullptr)
            GetLogFile().Write(kind.tableFull);
        return ZET_SHADER_TABLE_FULL;
    }

    // tokens points into the mapped file, the caller's bytes or the assembled buffer; file and
    // assembled keep the first and last alive until after the device call below.
    const DWORD* tokens = nullptr;
    std::unique_ptr<MappedProgram> file;
    ID3DXBuffer* assembled = nullptr;
    if (precompiled)
    {
        if (fromFile)
        {
            // Here the source is read as a UTF-16 path, while the assembler's file path below is
            // 8-bit.
            file = std::make_unique<MappedProgram>(static_cast<const WCHAR*>(source));
            if (!file->IsOpen())
            {
                GetLogFile().Write(kind.openFailed);
                return ZET_FILE_NOT_OPENED;
            }
            // A file whose size field runs past its end is refused before the device reads it,
            // with the creation message.
            if (!file->HoldsWholeProgram())
            {
                GetLogFile().Write(kind.createFailed);
                return ZET_FAILED;
            }
            tokens = file->Tokens();
        }
        else
        {
            // length plays no part for a precompiled program, in memory or on file.
            tokens = static_cast<const DWORD*>(source);
        }
    }
    else
    {
        ID3DXBuffer* errors = nullptr;
        const char* text = static_cast<const char*>(source);
        // The length counts the text's terminator; a length of 0 has no text.
        const HRESULT hr = fromFile
                               ? D3DXAssembleShaderFromFileA(text, nullptr, nullptr, 0, &assembled, &errors)
                               : D3DXAssembleShader(text, length > 0 ? length - 1 : 0, nullptr, nullptr, 0,
                                                    &assembled, &errors);
        if (FAILED(hr))
        {
            GetLogFile().Write(kind.assembleFailed);
            LogAssembleCode(hr);
            if (errors != nullptr)
            {
                const char* message = static_cast<const char*>(errors->GetBufferPointer());
                // An empty or null error text logs a fixed line instead of an empty debugger
                // message.
                if (errors->GetBufferSize() > 0 && message != nullptr && message[0] != '\0')
                    GetLogFile().Write(kind.debugger, message);
                else
                    GetLogFile().Write(L"no debug infos stored\n");
                errors->Release();
            }
            if (assembled != nullptr)
                assembled->Release();
            return ZET_FAILED;
        }
        if (errors != nullptr)
            errors->Release();
        tokens = static_cast<const DWORD*>(assembled->GetBufferPointer());
    }

    HRESULT hr = D3DERR_INVALIDCALL;
    // A null device, or a null program in memory, skips the call and is reported as INVALID_CALL.
    if (device != nullptr && tokens != nullptr)
        hr = kind.vertex ? device->CreateVertexShader(tokens, &m_pVShaders[count])
                         : device->CreatePixelShader(tokens, &m_pPShaders[count]);
    if (assembled != nullptr)
        assembled->Release();
    // On failure the count stays, so the next creation of this kind uses the same slot.
    if (FAILED(hr))
    {
        GetLogFile().Write(kind.createFailed);
        LogCreateCode(hr);
        return ZET_FAILED;
    }
    // The index handed out is the slot just filled: the first program of a kind gets 0.
    if (pIndex != nullptr)
        *pIndex = count;
    ++count;
    return ZET_OK;
}

// Creation does not check support, so programs made before a successful Prepare exist but cannot
// be activated.
int CShaderTable::ActivateVShader(IDirect3DDevice9* device, int index)
{
    if (!m_bSupported)
        return ZET_SHADERS_UNSUPPORTED;
    if (index < 0 || index >= m_nVShaderCount)
        return ZET_INDEX_OUT_OF_RANGE;
    // The declaration is set with every vertex program, so the program always reads the 48-byte
    // layout.
    if (device == nullptr || FAILED(device->SetVertexDeclaration(m_pDeclaration)) ||
        FAILED(device->SetVertexShader(m_pVShaders[index])))
        return ZET_FAILED;
    return ZET_OK;
}

int CShaderTable::ActivatePShader(IDirect3DDevice9* device, int index)
{
    if (!m_bSupported)
        return ZET_SHADERS_UNSUPPORTED;
    if (index < 0 || index >= m_nPShaderCount)
        return ZET_INDEX_OUT_OF_RANGE;
    if (device == nullptr || FAILED(device->SetPixelShader(m_pPShaders[index])))
        return ZET_FAILED;
    return ZET_OK;
}

// Bounded by the ten slots rather than the count, so an unfilled slot, such as the tenth, gives
// null.
IDirect3DVertexShader9* CShaderTable::GetVShader(int slot) const
{
    return slot >= 0 && slot < ZET_SHADER_SLOTS ? m_pVShaders[slot] : nullptr;
}

IDirect3DPixelShader9* CShaderTable::GetPShader(int slot) const
{
    return slot >= 0 && slot < ZET_SHADER_SLOTS ? m_pPShaders[slot] : nullptr;
}

// Every released pointer is set to null, so a second Release, or a Prepare after it, releases
// nothing twice.
void CShaderTable::Release()
{
    if (m_pDeclaration != nullptr)
    {
        m_pDeclaration->Release();
        m_pDeclaration = nullptr;
    }
    for (int slot = 0; slot < ZET_SHADER_SLOTS; ++slot)
    {
        if (m_pVShaders[slot] != nullptr)
        {
            m_pVShaders[slot]->Release();
            m_pVShaders[slot] = nullptr;
        }
        if (m_pPShaders[slot] != nullptr)
        {
            m_pPShaders[slot]->Release();
            m_pPShaders[slot] = nullptr;
        }
    }
}
