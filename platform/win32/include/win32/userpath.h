// Paths a user types on a command line.
//
// Users give plain Linux paths: UTF-8, relative to the folder they started
// the program in. The engine opens files through its Windows paths, in
// 8-bit (Windows-1252) names. EnginePathFromUser turns the one into the
// other: "C:\..." for a path below the data root, "Z:\..." otherwise.
//
// Programs make their own folder current early; the start folder is
// remembered when this library is loaded, before any program code runs, so a
// path typed relative to it keeps its meaning whenever it is resolved.
#pragma once

#include <string>
#include <string_view>

#include "win32/api.h"

namespace win32
{

// The folder the process started in, as an absolute Linux path.
WIN32_API const std::string& StartFolder();

// The engine's 8-bit Windows path for a path the user typed. False, with a
// sentence for the user in reason (it names the path and what is wrong),
// when the path is empty, is not UTF-8, or holds a name the engine cannot
// spell: a character without a Windows-1252 form, or a backslash, which the
// engine reads as a folder separator.
WIN32_API bool EnginePathFromUser(std::string_view typed, std::string& enginePath, std::string& reason);

// The same as a wide path, for the wide file calls.
WIN32_API bool WideEnginePathFromUser(std::string_view typed, std::wstring& enginePath, std::string& reason);

} // namespace win32
