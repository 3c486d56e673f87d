/*
 * Implements ID3DXBuffer as a reference-counted, fixed-size byte vector. MakeBuffer is the one
 * factory: the assembler and D3DXCreateBuffer both get buffers from it, and it returns null
 * instead of throwing when memory runs out.
 */
#include "buffer.h"

#include <cstring>
#include <new>
#include <vector>

#include "d3d9/d3d9types.h"
#include "refcounted.h"

namespace d3dx
{
namespace
{
class Buffer final : public RefCounted<ID3DXBuffer, IID_ID3DXBuffer>
{
public:
    explicit Buffer(std::size_t size) : m_Bytes(size) {}
    // A zero-size buffer reports a null pointer and a size of zero.
    void* GetBufferPointer() override { return m_Bytes.empty() ? nullptr : m_Bytes.data(); }
    DWORD GetBufferSize() override { return static_cast<DWORD>(m_Bytes.size()); }
    std::byte* Data() { return m_Bytes.data(); }

private:
    std::vector<std::byte> m_Bytes;
};
} // namespace

ID3DXBuffer* MakeBuffer(const void* data, std::size_t size)
{
    // GetBufferSize returns a DWORD, so larger sizes are refused instead of being reported
    // truncated.
    if (size > 0xFFFFFFFFu)
        return nullptr;
    Buffer* buffer = nullptr;
    try
    {
        buffer = new Buffer(size);
    }
    catch (const std::bad_alloc&)
    {
        return nullptr;
    }
    // With no source data the vector's value-initialised bytes stay zero, which is how
    // D3DXCreateBuffer gets a zero-filled buffer.
    if (data != nullptr && size > 0)
        std::memcpy(buffer->Data(), data, size);
    return buffer;
}

} // namespace d3dx

HRESULT D3DXCreateBuffer(DWORD NumBytes, ID3DXBuffer** ppBuffer)
{
    if (ppBuffer == nullptr)
        return D3DERR_INVALIDCALL;
    *ppBuffer = d3dx::MakeBuffer(nullptr, NumBytes);
    // A size of zero still produces a valid, empty buffer and D3D_OK.
    return *ppBuffer != nullptr ? D3D_OK : E_OUTOFMEMORY;
}
