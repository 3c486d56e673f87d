// File names on disk and their wide form.
//
// A Linux file name is bytes; the engine sees wide names. Valid UTF-8
// decodes to its characters. Every byte that is not part of valid UTF-8 (a
// stray continuation byte, a cut sequence, an overlong form such as C0 AF,
// an encoded surrogate) becomes the lone surrogate U+DC00 + byte, and a real
// backslash in a name becomes U+DC5C: in a Windows path it would separate
// folders. The mapping is one to one, so every listed name can be handed
// back and opens the file it came from, and two names never merge.
#pragma once

#include <string>
#include <string_view>

#include "win32/api.h"

namespace win32
{

// Decodes strictly: false when text is not valid UTF-8 (overlong forms,
// surrogates and code points above U+10FFFF included).
WIN32_API bool IsValidUtf8(std::string_view text);

// The wide form of one file name as stored on disk, and back.
WIN32_API std::wstring WideFromHostName(std::string_view name);
WIN32_API std::string HostNameFromWide(std::wstring_view name);

// What a user is shown for such a wide name: each escaped byte spelled
// "\xHH" and an escaped backslash "\\", so that names that differ on disk
// never look alike on screen.
WIN32_API std::wstring DisplayName(std::wstring_view name);

} // namespace win32
