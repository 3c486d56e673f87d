// What Windows reports about a file, worked out from a Linux stat record.
#pragma once

#include <sys/stat.h>

#include <string>
#include <string_view>

#include "win32/types.h"

namespace win32::detail
{
// Directory; hidden for dot names other than "." and ".."; read-only for a
// file nobody may write (no write bit) or this process may not write; normal
// when nothing else applies. Folders never get read-only: on Windows that bit
// on a folder does not mean its contents are locked, and callers list only
// folders whose attributes are exactly FILE_ATTRIBUTE_DIRECTORY.
DWORD AttributesOf(std::string_view name, const std::string& hostPath, const struct stat& info);

FILETIME FileTimeOf(const struct timespec& time);

// The last component of a Linux path ("" for "/").
std::string_view LastComponent(std::string_view hostPath);
} // namespace win32::detail
