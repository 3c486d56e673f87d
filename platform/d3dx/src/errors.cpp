/*
 * Maps HRESULT codes to their constant names and one-line descriptions, and writes trace lines for
 * failed calls. Each table entry is built once by a macro that stringifies the code, giving narrow
 * and wide copies of both strings. Find scans the table and the four DXGetError functions pick one
 * field of the match, falling back to a fixed literal. The two DXTrace entry points bring their
 * messages to UTF-8 and share one formatter that writes to the debug output, optionally shows a
 * box, and hands the code back unchanged.
 */
#include "d3dx/errors.h"

#include <cstdio>
#include <string>
#include <string_view>

#include "win32/codepage.h"
#include "win32/debug.h"
#include "win32/messagebox.h"

namespace
{
// One row per known code; every string points at a literal, so returned pointers stay valid for
// the program's life and must not be freed.
struct ErrorName
{
    HRESULT code;
    const char* name;
    const WCHAR* wideName;
    const char* description;
    const WCHAR* wideDescription;
};

// #code spells the constant as written, and L"" #code joins two adjacent literals into a wide one,
// so name and wideName always match; text gets the same treatment.
#define ZET_ERROR(code, text)                                                                                \
    {                                                                                                        \
        code, #code, L"" #code, text, L"" text                                                               \
    }

// Searched front to back, so if two constants ever share a value, the earlier row is the one
// reported.
const ErrorName kErrors[] = {
    ZET_ERROR(S_OK, "The call succeeded."),
    ZET_ERROR(S_FALSE, "The call succeeded with a false result."),
    ZET_ERROR(E_FAIL, "An undetermined error occurred."),
    ZET_ERROR(E_INVALIDARG, "An invalid parameter was passed."),
    ZET_ERROR(E_OUTOFMEMORY, "Not enough memory to complete the call."),
    ZET_ERROR(E_NOTIMPL, "The function is not implemented."),
    ZET_ERROR(E_NOINTERFACE, "The object does not support this interface."),
    ZET_ERROR(E_POINTER, "An invalid pointer was passed."),
    ZET_ERROR(E_ABORT, "The operation was aborted."),
    ZET_ERROR(E_UNEXPECTED, "Catastrophic failure."),
    ZET_ERROR(D3DERR_WRONGTEXTUREFORMAT, "The pixel format of the texture surface is not valid."),
    ZET_ERROR(D3DERR_UNSUPPORTEDCOLOROPERATION, "The device does not support a colour-blending operation."),
    ZET_ERROR(D3DERR_UNSUPPORTEDCOLORARG, "The device does not support a colour argument."),
    ZET_ERROR(D3DERR_UNSUPPORTEDALPHAOPERATION, "The device does not support an alpha-blending operation."),
    ZET_ERROR(D3DERR_UNSUPPORTEDALPHAARG, "The device does not support an alpha argument."),
    ZET_ERROR(D3DERR_TOOMANYOPERATIONS, "The application asks for more texture operations than supported."),
    ZET_ERROR(D3DERR_CONFLICTINGTEXTUREFILTER, "The current texture filters cannot be used together."),
    ZET_ERROR(D3DERR_UNSUPPORTEDFACTORVALUE, "The device does not support the texture factor value."),
    ZET_ERROR(D3DERR_CONFLICTINGRENDERSTATE, "The current render states cannot be used together."),
    ZET_ERROR(D3DERR_UNSUPPORTEDTEXTUREFILTER, "The device does not support the texture filter."),
    ZET_ERROR(D3DERR_CONFLICTINGTEXTUREPALETTE, "The current textures cannot be used together."),
    ZET_ERROR(D3DERR_DRIVERINTERNALERROR, "Internal driver error."),
    ZET_ERROR(D3DERR_NOTFOUND, "The requested item was not found."),
    ZET_ERROR(D3DERR_MOREDATA, "There is more data available than the buffer can hold."),
    ZET_ERROR(D3DERR_DEVICELOST, "The device has been lost and cannot be reset yet."),
    ZET_ERROR(D3DERR_DEVICENOTRESET, "The device has been lost and can be reset now."),
    ZET_ERROR(D3DERR_NOTAVAILABLE, "The device does not support the queried technique."),
    ZET_ERROR(D3DERR_OUTOFVIDEOMEMORY, "Not enough display memory to perform the operation."),
    ZET_ERROR(D3DERR_INVALIDDEVICE, "The requested device type is not valid."),
    ZET_ERROR(D3DERR_INVALIDCALL, "The method call is invalid: a parameter may have an invalid value."),
    ZET_ERROR(D3DERR_DRIVERINVALIDCALL, "Not used."),
    ZET_ERROR(D3DERR_WASSTILLDRAWING, "The device is still drawing from this surface."),
    ZET_ERROR(D3DOK_NOAUTOGEN, "Mipmaps cannot be generated automatically for this format."),
    ZET_ERROR(D3DXERR_CANNOTMODIFYINDEXBUFFER, "The index buffer cannot be modified."),
    ZET_ERROR(D3DXERR_INVALIDMESH, "The mesh is invalid."),
    ZET_ERROR(D3DXERR_CANNOTATTRSORT, "Attribute sort is not supported as an optimisation technique."),
    ZET_ERROR(D3DXERR_SKINNINGNOTSUPPORTED, "Skinning is not supported."),
    ZET_ERROR(D3DXERR_TOOMANYINFLUENCES, "Too many influences specified."),
    ZET_ERROR(D3DXERR_INVALIDDATA, "The data is invalid."),
    ZET_ERROR(D3DXERR_LOADEDMESHHASNODATA, "The mesh has no data."),
    ZET_ERROR(D3DXERR_DUPLICATENAMEDFRAGMENT, "A fragment with that name already exists."),
    ZET_ERROR(D3DXERR_CANNOTREMOVELASTITEM, "The last item cannot be deleted."),
};

#undef ZET_ERROR

// Linear scan over the whole table; null for a code it does not hold, which each caller turns into
// its own fallback text.
const ErrorName* Find(HRESULT hr)
{
    for (const ErrorName& entry : kErrors)
        if (entry.code == hr)
            return &entry;
    return nullptr;
}
} // namespace

// Gives "Unknown" rather than null for a missing code, so the result can go straight into a format
// or concatenation.
const char* DXGetErrorStringA(HRESULT hr)
{
    const ErrorName* entry = Find(hr);
    return entry != nullptr ? entry->name : "Unknown";
}

const WCHAR* DXGetErrorStringW(HRESULT hr)
{
    const ErrorName* entry = Find(hr);
    return entry != nullptr ? entry->wideName : L"Unknown";
}

// Unknown codes give "n/a", unlike the name lookups, which give "Unknown".
const char* DXGetErrorDescriptionA(HRESULT hr)
{
    const ErrorName* entry = Find(hr);
    return entry != nullptr ? entry->description : "n/a";
}

const WCHAR* DXGetErrorDescriptionW(HRESULT hr)
{
    const ErrorName* entry = Find(hr);
    return entry != nullptr ? entry->wideDescription : L"n/a";
}

namespace
{
HRESULT Trace(const char* file, DWORD line, HRESULT hr, const std::string& message, BOOL popMsgBox)
{
    char code[16];
    // Eight hex digits plus "0x" and the terminator need 11 bytes, so the 16-byte buffer always
    // fits; the cast makes negative failure codes print as their bit pattern.
    std::snprintf(code, sizeof code, "0x%08X", static_cast<unsigned>(hr));
    const std::string text = std::string(file != nullptr ? file : "") + "(" + std::to_string(line) +
                             "): " + message + " hr=" + DXGetErrorStringA(hr) + " (" + code + ")\n";
    OutputDebugStringA(text.c_str());
    if (popMsgBox)
    {
        // Headless, the box prints "caption: text" on standard error.
        const std::wstring boxText = win32::WideFromUtf8(std::string_view(text).substr(0, text.size() - 1));
        MessageBoxW(nullptr, boxText.c_str(), L"Unexpected error encountered", MB_OK | MB_ICONERROR);
    }
    // Returns hr untouched, so a caller can write return DXTrace(..., hr, ...).
    return hr;
}
} // namespace

HRESULT DXTraceA(const char* strFile, DWORD dwLine, HRESULT hr, const char* strMsg, BOOL bPopMsgBox)
{
    // A null message traces as empty; a narrow message is taken as Windows-1252 and turned into
    // UTF-8 first.
    return Trace(strFile, dwLine, hr, strMsg != nullptr ? win32::Utf8From1252(strMsg) : std::string(),
                 bPopMsgBox);
}

HRESULT DXTraceW(const char* strFile, DWORD dwLine, HRESULT hr, const WCHAR* strMsg, BOOL bPopMsgBox)
{
    // Same as DXTraceA, but the message is wide text and is converted from that to UTF-8.
    return Trace(strFile, dwLine, hr, strMsg != nullptr ? win32::Utf8FromWide(strMsg) : std::string(),
                 bPopMsgBox);
}
