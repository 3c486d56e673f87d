// UTF-8 encoding shared by the code pages and the host-name escapes.
#pragma once

#include <cstdint>
#include <string>

namespace win32::detail
{
// Appends code as UTF-8; a value that is no scalar value (a surrogate, or
// past U+10FFFF) is appended as U+FFFD.
void AppendUtf8(std::string& out, std::uint32_t code);
} // namespace win32::detail
