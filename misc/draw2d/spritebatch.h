// CZetSpriteBatch: the sprites of one kind (screen or world) queued during a
// frame, their vertices and their order.
//
// Invariant (ValidateDepthOrder): the sorted array holds each queued record
// exactly once, by ascending depth, and records of equal depth in the order
// they were queued. The flush walks the array backwards, so the deepest
// sprite is drawn first and, among equal depths, the last queued one first.
//
// Drawing: the flush hands the records it draws to the batch in drawing
// order (AddToRun) and closes a run (DrawRun) before it changes a texture or
// sampler state; each run is one DrawIndexedPrimitive whose indices name the
// records' vertices in that order, so a run of sprites sharing texture and
// states costs one draw and still blends exactly as one draw per sprite.
//
// Hot path: the record pool (one block of kMaxRecords records), the run
// indices and the sorted array's storage are made on the first sprite and
// kept across frames, so a warm frame allocates nothing. They are freed when
// the device is lost or shut down.
//
// Ownership: the batch owns its dynamic vertex and index buffers (default
// pool: made on every reset, dropped on every loss), its record pool, the
// run indices and the array of pointers into that pool. The log it reports a
// full batch to is its owner's and outlives it.
#pragma once

#include <memory>

#include "d3d9/d3d9.h"
#include "misc/dynamicvb.h"
#include "misc/memorymanager.h"
#include "misc/textlog.h"
#include "win32/types.h"

// Pre-transformed screen vertex (XYZRHW | DIFFUSE | TEX1).
struct ZetScreenVertex
{
    float x, y, z, rhw;
    D3DCOLOR colour;
    float u, v;
};
static_assert(sizeof(ZetScreenVertex) == 28, "the screen vertex is 28 bytes");

// World vertex (XYZ | DIFFUSE | TEX1).
struct ZetWorldVertex
{
    float x, y, z;
    D3DCOLOR colour;
    float u, v;
};
static_assert(sizeof(ZetWorldVertex) == 24, "the world vertex is 24 bytes");

constexpr DWORD kZetScreenVertexFVF = D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1; // 0x144
constexpr DWORD kZetWorldVertexFVF = D3DFVF_XYZ | D3DFVF_DIFFUSE | D3DFVF_TEX1;     // 0x142

// One queued sprite.
struct ZetSpriteRecord
{
    int textureId = -1;
    UINT vertexCount = 6;
    UINT startVertex = 0;
    float depth = 0.0f; // the sort key
    int filter = 0;

    void Reset() { *this = ZetSpriteRecord{}; }
};

class CZetSpriteBatch
{
public:
    static constexpr int kMaxRecords = 5000;
    static constexpr UINT kVertexCapacity = 30000;
    static constexpr UINT kVerticesPerSprite = 6;

    // log: where a full batch is reported; null reports nowhere.
    CZetSpriteBatch(DWORD fvf, IZetTextLog* log) : m_dwFVF(fvf), m_log(log) {}
    CZetSpriteBatch(const CZetSpriteBatch&) = delete;
    CZetSpriteBatch& operator=(const CZetSpriteBatch&) = delete;

    // The dynamic buffer lives in the default pool: made on every reset,
    // dropped on every loss.
    void CreateBuffer(IDirect3DDevice9* device);
    void ReleaseBuffer();
    // Frees the record pool and empties the batch.
    void DeleteRecords();

    // Starts a sprite: six vertices to write, or null when the batch is full
    // (logged) or has no buffer. Every non-null result must be followed by
    // EndSprite before the next BeginSprite.
    void* BeginSprite(int textureId, float depth, int filter);
    // Closes the vertex lock and puts the record into depth order.
    void EndSprite();

    // Queues the record's triangles behind the open run's.
    void AddToRun(const ZetSpriteRecord& record);
    // Draws the open run with one call (nothing when it is empty) and opens
    // the next. A run that cannot be written is not drawn.
    void DrawRun(IDirect3DDevice9* device);

    // After drawing: discard the buffers next time, forget the records and
    // keep their number as the previous count.
    void EndFrame();

    DynamicVB* Buffer() const { return m_pVB.get(); }
    int GetCount() const { return m_nCount; }
    int GetPreviousCount() const { return m_nPreviousCount; }
    int GetSortedSize() const { return m_Sorted.GetSize(); }
    ZetSpriteRecord& SortedAt(int index) { return *m_Sorted[index]; }

    bool ValidateDepthOrder() const;

private:
    struct ComRelease
    {
        void operator()(IUnknown* object) const { object->Release(); }
    };

    DWORD m_dwFVF;
    IZetTextLog* m_log;
    std::unique_ptr<DynamicVB> m_pVB;
    std::unique_ptr<IDirect3DIndexBuffer9, ComRelease> m_pIB; // kVertexCapacity 16-bit indices
    std::unique_ptr<ZetSpriteRecord[]> m_pRecords; // kMaxRecords slots, made on first use
    std::unique_ptr<WORD[]> m_pRunIndices;         // kVertexCapacity, made with the slots
    UINT m_nIndexCount = 0;                        // indices handed over this frame
    UINT m_nRunStart = 0;                          // the open run's first index
    UINT m_nRunMinVertex = 0;
    UINT m_nRunEndVertex = 0;
    ZetSpriteRecord* m_pPending = nullptr;         // between BeginSprite and EndSprite
    int m_nCount = 0;
    int m_nPreviousCount = 0;
    CGrowableArray<ZetSpriteRecord*> m_Sorted;
};
