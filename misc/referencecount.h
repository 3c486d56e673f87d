// CReferenceCounter: intrusive reference count, base of the game's objects and
// of the unit library's prototypes.
//
// An object starts with one reference, held by whoever created it. Release
// drops one; the call that brings the count to 0 destroys the object through
// its virtual destructor, so the last holder must not touch it afterwards.
// Destroying an object that still has references is a programming error; a
// deliverable can install a handler that reports it (the unit library stops
// the process with a message box).
#pragma once

class CReferenceCounter
{
public:
    using DestroyedWithReferencesHandler = void (*)(int refCount);

    CReferenceCounter() = default;
    CReferenceCounter(const CReferenceCounter&) = delete;
    CReferenceCounter& operator=(const CReferenceCounter&) = delete;

    // The four virtual operations keep this slot order: callers in other
    // libraries reach them through the table.
    virtual int AddRef() { return ++m_nRefCount; }
    virtual int Release()
    {
        const int count = --m_nRefCount;
        if (count == 0)
            delete this;
        return count;
    }
    virtual int GetRefCount() { return m_nRefCount; }
    virtual ~CReferenceCounter();

    // Per deliverable (this code is compiled into each); null reports nothing.
    static void SetDestroyedWithReferencesHandler(DestroyedWithReferencesHandler handler);

protected:
    int m_nRefCount = 1;
};
