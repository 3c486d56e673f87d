// Debugger output. Linux has no debugger message channel; text goes to
// standard error when the environment variable ZET_DEBUG_OUTPUT is set and is
// dropped otherwise, so normal runs keep standard error for users.
#pragma once

#include "win32/api.h"

WIN32_API void OutputDebugStringA(const char* text);
WIN32_API void OutputDebugStringW(const wchar_t* text);
