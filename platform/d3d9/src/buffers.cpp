/*
 * Implements the buffer store behind vertex and index buffers. Lock checks the range, widens the
 * dirty byte range and notes whether the next upload may orphan, must be ordered after earlier
 * draws, or may write unsynchronised; Unlock only counts locks down. Upload, run at draw time,
 * sends the dirty range to the current GL storage and clears that state. AddStorage and UseSpare
 * exchange GL names so a discarded buffer can move to a storage no unfinished frame reads.
 * VertexBuffer and IndexBuffer forward to their store and keep the device's default-pool count.
 */
#include "buffers.h"

#include "device.h"
#include "gltable.h"

#include <algorithm>
#include <cstring>

namespace d3d9
{

BufferStore::BufferStore(UINT size, DWORD usage, D3DPOOL pool) : m_Usage(usage), m_Pool(pool)
{
    m_Bytes.resize(size);
}

BufferStore::~BufferStore()
{
    if (m_Name != 0)
        gl.DeleteBuffers(1, &m_Name);
    // Spare storages are owned as well; only the first m_SpareCount slots hold names.
    for (std::size_t i = 0; i < m_SpareCount; ++i)
        gl.DeleteBuffers(1, &m_Spares[i].name);
}

void BufferStore::UseSpare(std::size_t spare)
{
    Storage& other = m_Spares[spare];
    // The frame travels with its name, so each storage keeps the frame of its own last draw and
    // the old current storage becomes the spare.
    std::swap(m_Name, other.name);
    std::swap(m_LastDrawn, other.lastDrawn);
}

bool BufferStore::AddStorage()
{
    if (m_SpareCount == m_Spares.size())
        return false;
    GLuint name = 0;
    gl.GenBuffers(1, &name);
    if (name == 0)
        return false;
    gl.BindBuffer(GL_COPY_WRITE_BUFFER, name);
    // Sized like the in-memory copy but given no contents here.
    gl.BufferData(GL_COPY_WRITE_BUFFER, static_cast<GLsizeiptr>(m_Bytes.size()), nullptr, GL_STREAM_DRAW);
    m_Spares[m_SpareCount] = Storage{name, 0};
    // Swaps the new storage in as current; the old one lands in the new slot, which the increment
    // counts.
    UseSpare(m_SpareCount++);
    return true;
}

bool BufferStore::Create()
{
    gl.GenBuffers(1, &m_Name);
    if (m_Name == 0)
        return false;
    gl.BindBuffer(GL_COPY_WRITE_BUFFER, m_Name);
    // The whole in-memory copy goes up once here; later changes reach GL only through Upload.
    gl.BufferData(GL_COPY_WRITE_BUFFER, static_cast<GLsizeiptr>(m_Bytes.size()), m_Bytes.data(),
                  (m_Usage & D3DUSAGE_DYNAMIC) ? GL_STREAM_DRAW : GL_STATIC_DRAW);
    return gl.GetError() == GL_NO_ERROR;
}

HRESULT BufferStore::Lock(UINT offset, UINT size, void** data, DWORD flags)
{
    if (data == nullptr)
        return D3DERR_INVALIDCALL;
    *data = nullptr;
    const UINT total = Size();
    if (offset > total)
        return D3DERR_INVALIDCALL;
    // Size 0 locks everything from the offset on.
    if (size == 0)
        size = total - offset;
    if (size > total - offset)
        return D3DERR_INVALIDCALL;
    // A read-only lock cannot also promise DISCARD or NOOVERWRITE.
    if ((flags & D3DLOCK_READONLY) && (flags & (D3DLOCK_DISCARD | D3DLOCK_NOOVERWRITE)))
        return D3DERR_INVALIDCALL;

    const bool dynamic = (m_Usage & D3DUSAGE_DYNAMIC) != 0;
    // Read-only and empty locks leave the dirty range and flags alone but still count as locks.
    if (!(flags & D3DLOCK_READONLY) && size != 0)
    {
        // DISCARD on a dynamic buffer orphans; NOOVERWRITE on a dynamic buffer sets neither flag,
        // so Upload maps unsynchronised; any other write, including NOOVERWRITE on a static
        // buffer, must wait.
        if (dynamic && (flags & D3DLOCK_DISCARD))
            m_Orphan = true;
        else if (!dynamic || !(flags & D3DLOCK_NOOVERWRITE))
            m_MustWait = true;
        // Equal bounds mean nothing is dirty. Otherwise the ranges merge: locks of 0..16 then
        // 64..80 give 0..80, so bytes 16..64 are uploaded again.
        if (m_DirtyBegin == m_DirtyEnd)
        {
            m_DirtyBegin = offset;
            m_DirtyEnd = offset + size;
        }
        else
        {
            m_DirtyBegin = std::min(m_DirtyBegin, offset);
            m_DirtyEnd = std::max(m_DirtyEnd, offset + size);
        }
    }
    ++m_Locks;
    *data = m_Bytes.data() + offset;
    return D3D_OK;
}

HRESULT BufferStore::Unlock()
{
    if (m_Locks == 0)
        return D3DERR_INVALIDCALL;
    --m_Locks;
    return D3D_OK;
}

void BufferStore::Upload(bool idle)
{
    if (m_DirtyBegin == m_DirtyEnd)
        return;
    const GLintptr begin = m_DirtyBegin;
    const GLsizeiptr length = m_DirtyEnd - m_DirtyBegin;
    gl.BindBuffer(GL_COPY_WRITE_BUFFER, m_Name);
    // Orphaning only pays while earlier draws may still read the storage; when idle, the next
    // branch writes in place.
    if (m_Orphan && !idle)
    {
        // The old storage stays with the draws that still read it.
        gl.BufferData(GL_COPY_WRITE_BUFFER, static_cast<GLsizeiptr>(m_Bytes.size()), nullptr, GL_STREAM_DRAW);
        gl.BufferSubData(GL_COPY_WRITE_BUFFER, begin, length, m_Bytes.data() + begin);
    }
    else if (m_Orphan || m_MustWait)
    {
        // Discarded with nothing left reading the old contents, or written
        // without a promise: GL orders the write after the earlier draws.
        gl.BufferSubData(GL_COPY_WRITE_BUFFER, begin, length, m_Bytes.data() + begin);
    }
    else
    {
        // Reached only after NOOVERWRITE locks, so skipping synchronisation is what the caller
        // promised; a failed map falls back to BufferSubData.
        void* target =
            gl.MapBufferRange(GL_COPY_WRITE_BUFFER, begin, length,
                              GL_MAP_WRITE_BIT | GL_MAP_UNSYNCHRONIZED_BIT | GL_MAP_INVALIDATE_RANGE_BIT);
        if (target != nullptr)
        {
            std::memcpy(target, m_Bytes.data() + begin, static_cast<std::size_t>(length));
            gl.UnmapBuffer(GL_COPY_WRITE_BUFFER);
        }
        else
            gl.BufferSubData(GL_COPY_WRITE_BUFFER, begin, length, m_Bytes.data() + begin);
    }
    // Cleared after every path, so a later Upload with no new lock does nothing.
    m_DirtyBegin = m_DirtyEnd = 0;
    m_Orphan = false;
    m_MustWait = false;
}

VertexBuffer::VertexBuffer(Device& device, UINT size, DWORD usage, DWORD fvf, D3DPOOL pool)
    : Resource(device), m_Store(size, usage, pool), m_Fvf(fvf)
{
    // The destructor takes back this count, deciding by the store's pool.
    if (pool == D3DPOOL_DEFAULT)
        m_Device.CountDefaultPool(+1);
}

VertexBuffer::~VertexBuffer()
{
    m_Device.Forget(this);
    if (m_Store.Pool() == D3DPOOL_DEFAULT)
        m_Device.CountDefaultPool(-1);
}

HRESULT VertexBuffer::Lock(UINT OffsetToLock, UINT SizeToLock, void** ppbData, DWORD Flags)
{
    return m_Store.Lock(OffsetToLock, SizeToLock, ppbData, Flags);
}

HRESULT VertexBuffer::Unlock()
{
    return m_Store.Unlock();
}

HRESULT VertexBuffer::GetDesc(D3DVERTEXBUFFER_DESC* pDesc)
{
    if (pDesc == nullptr)
        return D3DERR_INVALIDCALL;
    *pDesc = D3DVERTEXBUFFER_DESC{D3DFMT_VERTEXDATA, D3DRTYPE_VERTEXBUFFER, m_Store.Usage(),
                                  m_Store.Pool(),    m_Store.Size(),        m_Fvf};
    return D3D_OK;
}

IndexBuffer::IndexBuffer(Device& device, UINT size, DWORD usage, D3DFORMAT format, D3DPOOL pool)
    : Resource(device), m_Store(size, usage, pool), m_Format(format)
{
    if (pool == D3DPOOL_DEFAULT)
        m_Device.CountDefaultPool(+1);
}

IndexBuffer::~IndexBuffer()
{
    m_Device.Forget(this);
    if (m_Store.Pool() == D3DPOOL_DEFAULT)
        m_Device.CountDefaultPool(-1);
}

HRESULT IndexBuffer::Lock(UINT OffsetToLock, UINT SizeToLock, void** ppbData, DWORD Flags)
{
    return m_Store.Lock(OffsetToLock, SizeToLock, ppbData, Flags);
}

HRESULT IndexBuffer::Unlock()
{
    return m_Store.Unlock();
}

HRESULT IndexBuffer::GetDesc(D3DINDEXBUFFER_DESC* pDesc)
{
    if (pDesc == nullptr)
        return D3DERR_INVALIDCALL;
    *pDesc =
        D3DINDEXBUFFER_DESC{m_Format, D3DRTYPE_INDEXBUFFER, m_Store.Usage(), m_Store.Pool(), m_Store.Size()};
    return D3D_OK;
}

} // namespace d3d9
