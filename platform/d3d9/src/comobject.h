// The reference counting every interface of this library shares.
//
// An object starts with one reference (the caller's) and deletes itself when
// the last one goes. Releasing more often than referenced is ignored rather
// than freeing twice.
#pragma once

#include "d3d9/d3d9.h"

namespace d3d9
{

template <class Interface> class ComObject : public Interface
{
public:
    ComObject() = default;
    ComObject(const ComObject&) = delete;
    ComObject& operator=(const ComObject&) = delete;

    HRESULT QueryInterface(REFIID riid, void** ppvObj) override
    {
        if (ppvObj == nullptr)
            return E_POINTER;
        if (riid == IID_IUnknown || Answers(riid))
        {
            *ppvObj = static_cast<Interface*>(this);
            AddRef();
            return S_OK;
        }
        *ppvObj = nullptr;
        return E_NOINTERFACE;
    }
    ULONG AddRef() override { return ++m_References; }
    ULONG Release() override
    {
        if (m_References == 0)
            return 0;
        const ULONG left = --m_References;
        if (left == 0)
            delete this;
        return left;
    }
    ULONG References() const { return m_References; }

protected:
    virtual bool Answers(REFIID riid) const = 0;

private:
    ULONG m_References = 1;
};

// Hands a new reference to an out parameter (null stays null).
template <class Interface> inline void HandOut(Interface* object, Interface** out)
{
    if (object != nullptr)
        object->AddRef();
    *out = object;
}

} // namespace d3d9
