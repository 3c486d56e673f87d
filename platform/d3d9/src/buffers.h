// Vertex and index buffers. Each keeps its contents in memory: Lock hands out
// a pointer into that copy and records the range written, and the range
// reaches the GL buffer when a draw needs it. A DISCARD lock writes over the
// GL storage in place when every frame that drew from the buffer has been
// finished; otherwise a dynamic buffer moves to another GL storage of its own
// that no unfinished frame reads (up to kStorages of them, made as needed),
// and only when all are busy is the storage orphaned (a new store costs a
// software rasteriser an allocation every time). NOOVERWRITE uploads without
// waiting for the GPU, which is what the flag promises Direct3D.
#pragma once

#include "devicechild.h"

#include <GL/glcorearb.h>

#include <array>
#include <cstdint>
#include <vector>

namespace d3d9
{

class BufferStore
{
public:
    BufferStore(UINT size, DWORD usage, D3DPOOL pool);
    ~BufferStore();
    BufferStore(const BufferStore&) = delete;
    BufferStore& operator=(const BufferStore&) = delete;

    // False when GL storage could not be made.
    bool Create();
    HRESULT Lock(UINT offset, UINT size, void** data, DWORD flags);
    HRESULT Unlock();
    // Sends the written range to GL; called at draw time. idle: no draw
    // that read the buffer is still running.
    void Upload(bool idle);
    // The frame (the device's count of presented frames) of the last draw
    // that read the buffer; 0 for none.
    std::uint64_t LastDrawn() const { return m_LastDrawn; }
    void Drawn(std::uint64_t frame) { m_LastDrawn = frame; }
    // A DISCARD lock waits for its upload.
    bool Discarding() const { return m_Orphan && m_DirtyBegin != m_DirtyEnd; }
    // The storages kept beside the current one, and the frame of the last
    // draw that read each.
    std::size_t SpareCount() const { return m_SpareCount; }
    std::uint64_t SpareLastDrawn(std::size_t spare) const { return m_Spares[spare].lastDrawn; }
    // Makes a spare the current storage (the current one becomes a spare).
    void UseSpare(std::size_t spare);
    // Makes a new storage current, the old one a spare; false when there are
    // kStorages already or GL refuses.
    bool AddStorage();
    GLuint Name() const { return m_Name; }
    UINT Size() const { return static_cast<UINT>(m_Bytes.size()); }
    DWORD Usage() const { return m_Usage; }
    D3DPOOL Pool() const { return m_Pool; }
    const unsigned char* Bytes() const { return m_Bytes.data(); }

private:
    static constexpr std::size_t kStorages = 3;
    struct Storage
    {
        GLuint name = 0;
        std::uint64_t lastDrawn = 0;
    };

    std::vector<unsigned char> m_Bytes;
    DWORD m_Usage;
    D3DPOOL m_Pool;
    GLuint m_Name = 0;
    std::array<Storage, kStorages - 1> m_Spares{};
    std::size_t m_SpareCount = 0;
    UINT m_DirtyBegin = 0;
    UINT m_DirtyEnd = 0;
    bool m_Orphan = false;
    bool m_MustWait = false;
    unsigned m_Locks = 0;
    std::uint64_t m_LastDrawn = 0;
};

class VertexBuffer final : public Resource<IDirect3DVertexBuffer9, D3DRTYPE_VERTEXBUFFER>
{
public:
    VertexBuffer(Device& device, UINT size, DWORD usage, DWORD fvf, D3DPOOL pool);
    ~VertexBuffer() override;

    HRESULT Lock(UINT OffsetToLock, UINT SizeToLock, void** ppbData, DWORD Flags) override;
    HRESULT Unlock() override;
    HRESULT GetDesc(D3DVERTEXBUFFER_DESC* pDesc) override;
    BufferStore& Store() { return m_Store; }

protected:
    bool Answers(REFIID riid) const override
    {
        return riid == IID_IDirect3DVertexBuffer9 || riid == IID_IDirect3DResource9;
    }

private:
    BufferStore m_Store;
    DWORD m_Fvf;
};

class IndexBuffer final : public Resource<IDirect3DIndexBuffer9, D3DRTYPE_INDEXBUFFER>
{
public:
    IndexBuffer(Device& device, UINT size, DWORD usage, D3DFORMAT format, D3DPOOL pool);
    ~IndexBuffer() override;

    HRESULT Lock(UINT OffsetToLock, UINT SizeToLock, void** ppbData, DWORD Flags) override;
    HRESULT Unlock() override;
    HRESULT GetDesc(D3DINDEXBUFFER_DESC* pDesc) override;
    BufferStore& Store() { return m_Store; }
    D3DFORMAT Format() const { return m_Format; }

protected:
    bool Answers(REFIID riid) const override
    {
        return riid == IID_IDirect3DIndexBuffer9 || riid == IID_IDirect3DResource9;
    }

private:
    BufferStore m_Store;
    D3DFORMAT m_Format;
};

} // namespace d3d9
