// Opening files to read as data.
//
// Only regular files are data: a device (/dev/zero reads forever), a pipe
// (blocks until someone writes) or a folder in the place of a texture, a
// script or an archive is refused at once instead of being read to a size
// limit or waited on. crt::fopen opens every read this way.
#pragma once

#include <cstdio>
#include <string>

#include "win32/api.h"

namespace win32
{

// The file opened for reading ("rb"), or null with errno set: EISDIR for a
// folder, ENODEV for a device, ESPIPE for a pipe or socket, or what open
// reported. Opening never blocks on a pipe.
WIN32_API std::FILE* OpenDataFile(const std::string& hostPath);

// The reason for a failed open or read, for messages: "is a folder, not a
// file", "is a device, not a file", "is a pipe, not a file", otherwise the
// system's text for the error ("No such file or directory").
WIN32_API std::string DescribeReadError(int error);

} // namespace win32
