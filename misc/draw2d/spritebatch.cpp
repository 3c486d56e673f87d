#include "misc/draw2d/spritebatch.h"

#include <algorithm>

void CZetSpriteBatch::CreateBuffer(IDirect3DDevice9* device)
{
    m_pVB = std::make_unique<DynamicVB>(device, m_dwFVF, kVertexCapacity);
}

void CZetSpriteBatch::ReleaseBuffer()
{
    m_pVB.reset();
}

void CZetSpriteBatch::DeleteRecords()
{
    m_Sorted.RemoveAll();
    m_pRecords.reset();
    m_pPending = nullptr;
    m_nCount = 0;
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

void CZetSpriteBatch::EndFrame()
{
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
