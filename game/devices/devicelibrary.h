// The steps every device loader takes for one row of the device table:
// load the library by file name, let its creation export fill the device
// slot, and later hand the slot back to its release export. Failures are
// told to the user in modal message boxes with the row's texts.
//
// Libraries are never unloaded: the handles stay valid until the process
// ends, so a device released here may still be reached through the library
// by nothing but its exports.
#pragma once

#include "game/devices/devicetable.h"
#include "win32/errors.h"
#include "win32/handles.h"
#include "win32/library.h"
#include "win32/types.h"

// An error box (no owner window) with the row's caption.
void ShowDeviceError(const char* caption, const char* text);

// An information box captioned "<exportName>()" holding the system's text for
// the calling thread's last error code.
void ReportMissingExport(const char* exportName);

// What the load of the row's library failed with, kept from the failure
// itself: by the time the game reports it, the thread's last error code
// belongs to whatever ran since.
void RememberLoadFailure(EDeviceRow row, DWORD error);
// The box captioned "<exportName>()" for a row whose library never loaded:
// it names the library, gives the reason its load failed and says that the
// game runs without it.
void ReportMissingLibrary(EDeviceRow row);

// Loads the row's library into library (null when it cannot be loaded) and
// calls its creation export with the library's own handle and the address of
// device. A status of zero or more counts as success, whatever the library
// stored (a library that cannot allocate its device stores null and answers
// 0). Answers 0 or E_FAIL.
template <class Device>
HRESULT CreateDeviceFromLibrary(EDeviceRow row, bool showLoadError, Device*& device, HMODULE& library)
{
    const SDeviceRow& texts = DeviceRow(row);
    library = LoadLibraryExA(texts.libraryFile, nullptr, 0);
    if (library == nullptr)
    {
        RememberLoadFailure(row, GetLastError());
        if (showLoadError)
            ShowDeviceError(texts.caption, texts.loadFailureText);
        return E_FAIL;
    }
    const FARPROC create = GetProcAddress(library, texts.createExport);
    if (create == nullptr)
    {
        ReportMissingExport(texts.createExport);
        return E_FAIL;
    }
    using CreateFunction = HRESULT (*)(HMODULE, Device**);
    if (reinterpret_cast<CreateFunction>(create)(library, &device) >= 0)
        return 0;
    ShowDeviceError(texts.caption, texts.createFailureText);
    // A failing library may have written the slot before giving up; nothing
    // it left there is a device the game may use.
    device = nullptr;
    return E_FAIL;
}

// Hands device back to the row's release export. A library that was never
// loaded counts as one without the export, reported only when
// reportMissingExport is set. A null device calls nothing, so releasing twice
// is harmless; a release that fails still forgets the device.
template <class Device>
void ReleaseDeviceFromLibrary(EDeviceRow row, bool reportMissingExport, Device*& device, HMODULE library)
{
    const SDeviceRow& texts = DeviceRow(row);
    if (library == nullptr)
    {
        if (reportMissingExport)
            ReportMissingLibrary(row);
        return;
    }
    const FARPROC release = GetProcAddress(library, texts.releaseExport);
    if (release == nullptr)
    {
        if (reportMissingExport)
            ReportMissingExport(texts.releaseExport);
        return;
    }
    if (device == nullptr)
        return;
    using ReleaseFunction = HRESULT (*)(Device**);
    if (reinterpret_cast<ReleaseFunction>(release)(&device) < 0)
        device = nullptr;
}
