/*
 * Sizes flexible vertex formats and owns one dynamic, write-only vertex buffer in the default
 * pool, handing out pieces of it through locks. Lock either appends at m_nPosition with
 * no-overwrite or, after Flush or when the piece no longer fits, discards and restarts at vertex
 * 0. Unlock closes the open lock, and the destructor unlocks before it releases the buffer.
 * DebugCheck reports broken expectations in debug builds without stopping.
 */
#include "misc/dynamicvb.h"

#include <cstdio>

#include "d3dx/errors.h"
#include "win32/debug.h"

namespace
{
// Debug builds report a broken expectation on the debugger output and carry
// on: every caller of Lock handles the null it then gets.
void DebugCheck(bool ok, const char* expression)
{
#ifndef NDEBUG
    if (!ok)
    {
        char text[160];
        std::snprintf(text, sizeof(text), "DynamicVB: debug check failed: %s\n", expression);
        OutputDebugStringA(text);
    }
#else
    (void)ok;
    (void)expression;
#endif
}
} // namespace

UINT DynamicVB::VertexSize(DWORD fvf)
{
    UINT size = 0;
    // The position bits set the base size; a value outside the listed positions gives 0, which the
    // constructor treats as no buffer.
    switch (fvf & D3DFVF_POSITION_MASK)
    {
    case D3DFVF_XYZ:
        size = 12;
        break;
    case D3DFVF_XYZRHW:
    case D3DFVF_XYZW:
        size = 16;
        break;
    case D3DFVF_XYZB1:
    case D3DFVF_XYZB2:
    case D3DFVF_XYZB3:
    case D3DFVF_XYZB4:
    case D3DFVF_XYZB5:
        size = 12 + 4 * (((fvf & D3DFVF_POSITION_MASK) - D3DFVF_XYZ) / 2);
        break;
    default:
        return 0;
    }
    if (fvf & D3DFVF_NORMAL)
        size += 12;
    if (fvf & D3DFVF_PSIZE)
        size += 4;
    if (fvf & D3DFVF_DIFFUSE)
        size += 4;
    if (fvf & D3DFVF_SPECULAR)
        size += 4;
    // Each texture set adds its own width, read from two bits per set: XYZRHW | DIFFUSE | TEX1,
    // with set 0 at its default bits, gives 16 + 4 + 8 = 28 bytes.
    const UINT sets = (fvf & D3DFVF_TEXCOUNT_MASK) >> D3DFVF_TEXCOUNT_SHIFT;
    for (UINT set = 0; set < sets && set < 8; ++set)
    {
        // Two bits per set above bit 16: 0 two floats, 1 three, 2 four, 3 one.
        static constexpr UINT kFloats[4] = {2, 3, 4, 1};
        size += 4 * kFloats[(fvf >> (16 + 2 * set)) & 3];
    }
    return size;
}

DynamicVB::DynamicVB(IDirect3DDevice9* device, DWORD fvf, UINT capacity)
    : m_nCapacity(capacity), m_nVertexSize(VertexSize(fvf))
{
    m_Description.Format = D3DFMT_VERTEXDATA;
    m_Description.Type = D3DRTYPE_VERTEXBUFFER;
    m_Description.Usage = D3DUSAGE_DYNAMIC | D3DUSAGE_WRITEONLY;
    m_Description.Pool = D3DPOOL_DEFAULT;
    m_Description.Size = capacity * m_nVertexSize;
    m_Description.FVF = fvf;

    HRESULT hr = D3DERR_INVALIDCALL;
    // A zero size (capacity 0, or a format without a position) skips creation, so hr stays
    // D3DERR_INVALIDCALL and the failure is traced.
    if (device != nullptr && m_Description.Size > 0)
        hr = device->CreateVertexBuffer(m_Description.Size, m_Description.Usage, fvf, m_Description.Pool,
                                        &mpVB, nullptr);
    if (FAILED(hr))
    {
        mpVB = nullptr;
        DXTraceW("Dyn", 61, hr, L"CreateVertexbuffer", TRUE);
    }
    DebugCheck(hr == D3D_OK && mpVB != nullptr, "( hr == D3D_OK ) && ( mpVB )");
}

DynamicVB::~DynamicVB()
{
    // An open lock is closed before the last reference goes.
    Unlock();
    if (mpVB != nullptr)
        mpVB->Release();
}

void* DynamicVB::Lock(UINT count, UINT* start)
{
    // Set first so that every null return below reports start 0.
    if (start != nullptr)
        *start = 0;
    if (count > m_nCapacity)
    {
        DebugCheck(false, "false");
        return nullptr;
    }
    if (mpVB == nullptr)
        return nullptr;

    DWORD flags = D3DLOCK_NOOVERWRITE | D3DLOCK_NOSYSLOCK;
    // With capacity 100, position 90 and count 20 the piece would run past the end, so the lock
    // discards, starts at 0 and leaves the position at 20.
    if (m_bDiscardNext || m_nPosition + count > m_nCapacity)
    {
        m_bDiscardNext = false;
        m_nPosition = 0;
        flags = D3DLOCK_DISCARD | D3DLOCK_NOSYSLOCK;
    }

    void* data = nullptr;
    const HRESULT hr = mpVB->Lock(m_nPosition * m_nVertexSize, count * m_nVertexSize, &data, flags);
    if (FAILED(hr))
    {
        DebugCheck(false, "hr == D3D_OK");
        return nullptr;
    }
    if (data == nullptr)
    {
        // Nothing to write into: close the lock again so the buffer stays usable.
        DebugCheck(false, "pLockedData != 0");
        mpVB->Unlock();
        return nullptr;
    }
    m_bLocked = true;
    m_dwLastLockFlags = flags;
    if (start != nullptr)
        *start = m_nPosition;
    m_nPosition += count;
    return data;
}

void DynamicVB::Unlock()
{
    if (!m_bLocked || mpVB == nullptr)
        return;
    const HRESULT hr = mpVB->Unlock();
    DebugCheck(hr == D3D_OK, "hr == D3D_OK");
    m_bLocked = false;
}
