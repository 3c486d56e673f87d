/*
 * Ties vertex declarations and shader objects to the device's bookkeeping: each destructor asks
 * the device to forget the object. GetDeclaration hands back the stored elements.
 */
#include "shaders.h"

#include "device.h"

namespace d3d9
{

VertexDeclaration::VertexDeclaration(Device& device, const D3DVERTEXELEMENT9* elements, unsigned count,
                                     const VertexLayout& layout)
    : DeviceChild(device), m_Elements(elements, elements + count), m_Layout(layout)
{
}

VertexDeclaration::~VertexDeclaration()
{
    m_Device.Forget(this);
}

HRESULT VertexDeclaration::GetDeclaration(D3DVERTEXELEMENT9* pElement, UINT* pNumElements)
{
    // A null array asks only for the count. A given array must hold all the elements, or the call
    // fails without writing.
    if (pNumElements == nullptr)
        return D3DERR_INVALIDCALL;
    const UINT count = static_cast<UINT>(m_Elements.size());
    if (pElement != nullptr)
    {
        if (*pNumElements < count)
            return D3DERR_INVALIDCALL;
        std::copy(m_Elements.begin(), m_Elements.end(), pElement);
    }
    *pNumElements = count;
    return D3D_OK;
}

VertexShader::~VertexShader()
{
    m_Device.Forget(this);
}

PixelShader::~PixelShader()
{
    m_Device.Forget(this);
}

} // namespace d3d9
