// The reference-counted object model the Direct3D interfaces are built on.
//
// Ownership: whoever receives an interface pointer from a Create*/Get* call
// holds one reference and gives it back with Release. An object is destroyed
// when its last reference goes.
#pragma once

#include "win32/types.h"

#include <cstring>

struct GUID
{
    DWORD Data1;
    WORD Data2;
    WORD Data3;
    BYTE Data4[8];
};
using IID = GUID;
using REFIID = const IID&;
using REFGUID = const GUID&;

inline bool operator==(const GUID& a, const GUID& b)
{
    return std::memcmp(&a, &b, sizeof(GUID)) == 0;
}

class IUnknown
{
public:
    virtual HRESULT QueryInterface(REFIID riid, void** ppvObj) = 0;
    virtual ULONG AddRef() = 0;
    virtual ULONG Release() = 0;

protected:
    // Objects die through Release, never through delete on the interface.
    virtual ~IUnknown() = default;
};
using LPUNKNOWN = IUnknown*;

// Interface ids answered by QueryInterface.
inline constexpr IID IID_IUnknown = {0x00000000, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
