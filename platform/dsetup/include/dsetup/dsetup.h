// The graphics runtime's setup library, loaded at run time by file name
// ("DX\dsetup.dll", found as bin/DX/dsetup.so). It reports the installed
// runtime version; on Linux the runtime is the system's OpenGL, which cannot
// be installed from here.
#pragma once

#include "win32/handles.h"
#include "win32/types.h"

// Version and revision reported while a usable OpenGL runtime is present:
// the values of the runtime the engine was made for.
constexpr DWORD DSETUP_RUNTIME_VERSION = 0x00040009;
constexpr DWORD DSETUP_RUNTIME_REVISION = 904;

constexpr DWORD DSETUP_DIRECTX = 0x10018;

// DirectXSetupA results.
constexpr int DSETUPERR_SUCCESS = 0;
constexpr int DSETUPERR_SUCCESS_RESTART = 1;
constexpr int DSETUPERR_BADWINDOWSVERSION = -1;
constexpr int DSETUPERR_SOURCEFILENOTFOUND = -2;
constexpr int DSETUPERR_NOCOPY = -5;
constexpr int DSETUPERR_OUTOFDISKSPACE = -6;
constexpr int DSETUPERR_CANTFINDINF = -7;
constexpr int DSETUPERR_CANTFINDDIR = -8;
constexpr int DSETUPERR_INTERNAL = -9;
constexpr int DSETUPERR_UNKNOWNOS = -11;
constexpr int DSETUPERR_NEWERVERSION = -14;

using DSETUP_CALLBACK = DWORD (*)(DWORD reason, DWORD messageType, const char* message, const char* name,
                                  void* info);

extern "C"
{
    using PFN_DirectXSetupSetCallback = int (*)(DSETUP_CALLBACK callback);
    using PFN_DirectXSetupGetVersion = int (*)(DWORD* version, DWORD* revision);
    using PFN_DirectXSetupA = int (*)(HWND window, char* sourcePath, DWORD flags);
}
