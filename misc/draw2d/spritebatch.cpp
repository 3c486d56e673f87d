#include "misc/draw2d/spritebatch.h"

#include <algorithm>

void CZetSpriteBatch::CreateBuffer(IDirect3DDevice9* device)
{
    m_pVB = std::make_unique<DynamicVB>(device, m_dwFVF, kVertexCapacity);
    m_pIB.reset();
    m_nIndexCount = m_nRunStart = 0;
    if (device == nullptr)
        return;
    // Every vertex index of the vertex buffer fits 16 bits.
    static_assert(kVertexCapacity <= 0x10000);
    IDirect3DIndexBuffer9* indices = nullptr;
    if (SUCCEEDED(device->CreateIndexBuffer(kVertexCapacity * sizeof(WORD), D3DUSAGE_DYNAMIC | D3DUSAGE_WRITEONLY,
                                            D3DFMT_INDEX16, D3DPOOL_DEFAULT, &indices, nullptr)))
        m_pIB.reset(indices);
    else if (m_log != nullptr)
        m_log->WriteText(L"SpriteMan: no index buffer, sprites are not drawn\n");
}

void CZetSpriteBatch::ReleaseBuffer()
{
    m_pVB.reset();
    m_pIB.reset();
}

void CZetSpriteBatch::DeleteRecords()
{
    m_Sorted.RemoveAll();
    m_pRecords.reset();
    m_pRunIndices.reset();
    m_pPending = nullptr;
    m_nCount = 0;
    m_nIndexCount = m_nRunStart = 0;
}

void* CZetSpriteBatch::BeginSprite(int textureId, float depth, int filter)
{
    if (m_nCount >= kMaxRecords)
    {
        if (m_log != nullptr)
            m_log->WriteText(L"SpriteMan: Vertexlimit \xFC"
                             L"berschritten\n");
        return nullptr;
    }
    if (!m_pRecords)
    {
        // One block for all slots, kept until the device goes away.
        m_pRecords = std::make_unique<ZetSpriteRecord[]>(kMaxRecords);
        m_pRunIndices = std::make_unique<WORD[]>(kVertexCapacity);
        m_Sorted.Reserve(kMaxRecords);
    }
    ZetSpriteRecord& record = m_pRecords[m_nCount];
    record.textureId = textureId;
    record.depth = depth;
    record.filter = filter;

    void* vertices = m_pVB ? m_pVB->Lock(kVerticesPerSprite, &record.startVertex) : nullptr;
    if (vertices == nullptr)
    {
        // Nothing could be written, so nothing is queued.
        record.Reset();
        return nullptr;
    }
    m_pPending = &record;
    return vertices;
}

void CZetSpriteBatch::EndSprite()
{
    if (m_pPending == nullptr)
        return;
    m_pVB->Unlock();
    // Before the first deeper record: equal depths stay in queue order.
    ZetSpriteRecord** first = m_Sorted.begin();
    ZetSpriteRecord** last = m_Sorted.end();
    const float depth = m_pPending->depth;
    ZetSpriteRecord** at = std::upper_bound(
        first, last, depth, [](float d, const ZetSpriteRecord* record) { return d < record->depth; });
    if (SUCCEEDED(m_Sorted.Insert(static_cast<int>(at - first), m_pPending)))
        ++m_nCount;
    else
        m_pPending->Reset();
    m_pPending = nullptr;
}

void CZetSpriteBatch::AddToRun(const ZetSpriteRecord& record)
{
    // Every record handed over was queued this frame, so the indices of a
    // frame never outnumber the vertices written.
    if (!m_pRunIndices || m_nIndexCount + record.vertexCount > kVertexCapacity)
        return;
    if (m_nIndexCount == m_nRunStart)
    {
        m_nRunMinVertex = record.startVertex;
        m_nRunEndVertex = record.startVertex + record.vertexCount;
    }
    m_nRunMinVertex = std::min(m_nRunMinVertex, record.startVertex);
    m_nRunEndVertex = std::max(m_nRunEndVertex, record.startVertex + record.vertexCount);
    for (UINT i = 0; i < record.vertexCount; ++i)
        m_pRunIndices[m_nIndexCount++] = static_cast<WORD>(record.startVertex + i);
}

void CZetSpriteBatch::DrawRun(IDirect3DDevice9* device)
{
    const UINT start = m_nRunStart;
    const UINT count = m_nIndexCount - start;
    m_nRunStart = m_nIndexCount;
    if (count == 0 || !m_pIB)
        return;
    // The frame's first run starts the buffer afresh; later runs append
    // behind the ranges earlier draws of the frame still read.
    const DWORD flags = (start == 0 ? D3DLOCK_DISCARD : D3DLOCK_NOOVERWRITE) | D3DLOCK_NOSYSLOCK;
    void* data = nullptr;
    if (FAILED(m_pIB->Lock(start * sizeof(WORD), count * sizeof(WORD), &data, flags)) || data == nullptr)
        return;
    std::copy_n(m_pRunIndices.get() + start, count, static_cast<WORD*>(data));
    m_pIB->Unlock();
    device->SetIndices(m_pIB.get());
    device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, m_nRunMinVertex, m_nRunEndVertex - m_nRunMinVertex, start,
                                 count / 3);
}

void CZetSpriteBatch::EndFrame()
{
    m_nIndexCount = m_nRunStart = 0;
    if (m_pVB)
        m_pVB->Flush();
    m_Sorted.SetSize(0); // keeps the storage for the next frame
    m_nPreviousCount = m_nCount;
    m_nCount = 0;
}

bool CZetSpriteBatch::ValidateDepthOrder() const
{
    if (m_Sorted.GetSize() != m_nCount)
        return false;
    const ZetSpriteRecord* pool = m_pRecords.get();
    for (int i = 0; i < m_Sorted.GetSize(); ++i)
    {
        const ZetSpriteRecord* record = m_Sorted[i];
        // Records are taken from the pool in queue order, so a slot's index
        // is its place in the queue.
        if (pool == nullptr || record < pool || record >= pool + m_nCount)
            return false;
        if (i == 0)
            continue;
        const ZetSpriteRecord* previous = m_Sorted[i - 1];
        if (previous->depth > record->depth)
            return false;
        if (previous->depth == record->depth && previous >= record)
            return false;
    }
    return true;
}
