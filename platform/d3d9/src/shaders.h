// Vertex declarations and the two kinds of shader objects. Shaders keep a
// copy of their blob; the GLSL is compiled once on creation to report errors
// early, and linked per combination by the program cache.
#pragma once

#include "devicechild.h"
#include "vertexlayout.h"

#include "d3d9/shaderblob.h"

#include <vector>

namespace d3d9
{

// Keeps the caller's elements as given for GetDeclaration, together with the layout derived from
// them.
class VertexDeclaration final : public DeviceChild<IDirect3DVertexDeclaration9>
{
public:
    VertexDeclaration(Device& device, const D3DVERTEXELEMENT9* elements, unsigned count,
                      const VertexLayout& layout);
    ~VertexDeclaration() override;

    HRESULT GetDeclaration(D3DVERTEXELEMENT9* pElement, UINT* pNumElements) override;
    const VertexLayout& Layout() const { return m_Layout; }

protected:
    bool Answers(REFIID riid) const override { return riid == IID_IDirect3DVertexDeclaration9; }

private:
    std::vector<D3DVERTEXELEMENT9> m_Elements;
    VertexLayout m_Layout;
};

template <class Interface> class ShaderObject : public DeviceChild<Interface>
{
public:
    // The tokens are moved into the member before Parse runs, so the blob's views point into
    // m_Tokens and not into the argument.
    ShaderObject(Device& device, std::vector<DWORD> tokens)
        : DeviceChild<Interface>(device), m_Tokens(std::move(tokens))
    {
        d3d9blob::Parse(m_Tokens.data(), m_Blob);
    }
    // A null buffer asks only for the size in bytes, the token count times 4. A buffer smaller
    // than that fails without copying.
    HRESULT GetFunction(void* pData, UINT* pSizeOfData) override
    {
        if (pSizeOfData == nullptr)
            return D3DERR_INVALIDCALL;
        const UINT size = static_cast<UINT>(m_Tokens.size() * sizeof(DWORD));
        if (pData == nullptr)
        {
            *pSizeOfData = size;
            return D3D_OK;
        }
        if (*pSizeOfData < size)
            return D3DERR_INVALIDCALL;
        std::memcpy(pData, m_Tokens.data(), size);
        *pSizeOfData = size;
        return D3D_OK;
    }
    const d3d9blob::ShaderBlobView& Blob() const { return m_Blob; }

private:
    std::vector<DWORD> m_Tokens;
    // Valid only while m_Tokens keeps its storage. The tokens are never resized after
    // construction.
    d3d9blob::ShaderBlobView m_Blob; // views into m_Tokens
};

class VertexShader final : public ShaderObject<IDirect3DVertexShader9>
{
public:
    using ShaderObject::ShaderObject;
    ~VertexShader() override;

protected:
    bool Answers(REFIID riid) const override { return riid == IID_IDirect3DVertexShader9; }
};

class PixelShader final : public ShaderObject<IDirect3DPixelShader9>
{
public:
    using ShaderObject::ShaderObject;
    ~PixelShader() override;

protected:
    bool Answers(REFIID riid) const override { return riid == IID_IDirect3DPixelShader9; }
};

} // namespace d3d9
