/*
 * Keeps one handler per deliverable, which the destructor calls with the leftover count whenever
 * an object dies still referenced.
 */
#include "misc/referencecount.h"

namespace
{
CReferenceCounter::DestroyedWithReferencesHandler g_handler = nullptr;
}

CReferenceCounter::~CReferenceCounter()
{
    if (m_nRefCount != 0 && g_handler != nullptr)
        g_handler(m_nRefCount);
}

void CReferenceCounter::SetDestroyedWithReferencesHandler(DestroyedWithReferencesHandler handler)
{
    g_handler = handler;
}
