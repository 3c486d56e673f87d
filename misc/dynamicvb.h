// DynamicVB: one dynamic, write-only vertex buffer that a frame fills piece
// by piece and the next frame starts over.
//
// Pieces are appended with no-overwrite locks, so the GPU can still read what
// earlier draws of the frame use while the CPU writes behind them; the first
// lock after Flush (and a lock that no longer fits) discards the contents
// and starts at vertex 0, which hands the driver a fresh buffer instead of
// making the CPU wait for the old one.
//
// Ownership: the object owns its vertex buffer (one reference) and releases
// it when destroyed. The buffer lives in the default pool, so the owner
// destroys the object when the device is lost and builds a new one on reset.
#pragma once

#include "d3d9/d3d9.h"
#include "win32/types.h"

class DynamicVB
{
public:
    // capacity in vertices; the vertex size follows from the vertex format.
    // A failed creation is traced and leaves the object without a buffer.
    DynamicVB(IDirect3DDevice9* device, DWORD fvf, UINT capacity);
    ~DynamicVB();
    DynamicVB(const DynamicVB&) = delete;
    DynamicVB& operator=(const DynamicVB&) = delete;

    // Room for count vertices; start receives the index of the first one.
    // Null (start 0) when count exceeds the capacity, there is no buffer or
    // the lock fails.
    void* Lock(UINT count, UINT* start);
    // Closes an open lock; does nothing otherwise.
    void Unlock();
    // The next lock discards the contents and starts at vertex 0.
    void Flush() { m_bDiscardNext = true; }

    IDirect3DVertexBuffer9* GetBuffer() const { return mpVB; }
    UINT GetCapacity() const { return m_nCapacity; }
    UINT GetVertexSize() const { return m_nVertexSize; }
    UINT GetPosition() const { return m_nPosition; }
    bool IsLocked() const { return m_bLocked; }
    // The flags of the last successful lock, for tests of the lock rules.
    DWORD GetLastLockFlags() const { return m_dwLastLockFlags; }
    const D3DVERTEXBUFFER_DESC& GetDescription() const { return m_Description; }

    // Bytes per vertex of a flexible vertex format (0 for one without a position).
    static UINT VertexSize(DWORD fvf);

private:
    IDirect3DVertexBuffer9* mpVB = nullptr;
    UINT m_nCapacity = 0;
    UINT m_nVertexSize = 0;
    UINT m_nPosition = 0;
    bool m_bDiscardNext = true;
    bool m_bLocked = false;
    DWORD m_dwLastLockFlags = 0;
    D3DVERTEXBUFFER_DESC m_Description{};
};
