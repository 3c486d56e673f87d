// The reference count shared by every object the d3dx stand-in hands out.
//
// Ownership: an object starts with one reference, owned by whoever asked
// for it; the last Release destroys it.
#pragma once

#include <atomic>

#include "d3d9/unknown.h"

namespace d3dx
{

template <class Interface, const IID& InterfaceId> class RefCounted : public Interface
{
public:
    HRESULT QueryInterface(REFIID riid, void** ppvObj) override
    {
        if (ppvObj == nullptr)
            return E_POINTER;
        if (riid == IID_IUnknown || riid == InterfaceId)
        {
            AddRef();
            *ppvObj = static_cast<Interface*>(this);
            return S_OK;
        }
        *ppvObj = nullptr;
        return E_NOINTERFACE;
    }
    ULONG AddRef() override { return ++m_References; }
    ULONG Release() override
    {
        const ULONG left = --m_References;
        if (left == 0)
            delete this;
        return left;
    }

protected:
    RefCounted() = default;
    ~RefCounted() override = default;

private:
    std::atomic<ULONG> m_References{1};
};

} // namespace d3dx
