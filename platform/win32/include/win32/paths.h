// Windows paths on Linux.
//
// Engine code names files the Windows way; these functions give such a name
// its Linux meaning:
//  - '\' and '/' both separate folders;
//  - drive C: is the data root (the run tree's top folder: the parent of the
//    folder that holds the program), drive Z: is the Linux root;
//  - a rooted path without a drive lies on the current drive, the drive whose
//    root holds the current folder;
//  - a name that does not exist as written is matched without regard to case,
//    folder by folder; components that match nothing are kept as written, so
//    files can be created.
#pragma once

#include <string>
#include <string_view>

#include "win32/api.h"

namespace win32
{

// The data root, without a trailing slash. Worked out once from the program's
// own location; ZET_DATA_ROOT in the environment overrides it.
WIN32_API const std::string& DataRoot();

// Drive letter ('C' or 'Z') whose root holds the given absolute Linux path.
WIN32_API char DriveOf(std::string_view hostPath);

// The Linux path for a Windows path in UTF-8. Returns false (and leaves out
// untouched) for a drive other than C: and Z: or an empty path.
WIN32_API bool ToHostPath(std::string_view windowsPath, std::string& out);

// The same for 8-bit (Windows-1252) and wide names.
WIN32_API bool ToHostPathA(const char* windowsPath, std::string& out);
WIN32_API bool ToHostPathW(const wchar_t* windowsPath, std::string& out);

// The Windows name of an absolute Linux path: "C:\bin\Vandra" below the
// data root, "Z:\usr\share" elsewhere. The inverse of ToHostPath for
// existing paths; what GetModuleFileName and GetCurrentDirectory report.
WIN32_API std::string ToWindowsPath(std::string_view hostPath);

// The same as a wide path whose names are in the form of hostnames.h, so it
// resolves back to the same path whatever bytes its names hold.
WIN32_API std::wstring WideWindowsPath(std::string_view hostPath);

// The current folder as an absolute Linux path.
WIN32_API std::string CurrentHostFolder();

} // namespace win32
