/*
 * Shows device errors in modal boxes and keeps, per device row, the error its library load last
 * failed with, so a later report can name it.
 */
#include "game/devices/devicelibrary.h"

#include <string>

#include "win32/messagebox.h"

namespace
{
// Per row: the error its library's last load failed with.
DWORD g_loadFailures[kDeviceRowCount] = {};
} // namespace

void ShowDeviceError(const char* caption, const char* text)
{
    MessageBoxA(nullptr, text, caption, MB_ICONERROR);
}

void ReportMissingExport(const char* exportName)
{
    // Read before anything else can overwrite it.
    const DWORD error = GetLastError();
    // With FORMAT_MESSAGE_ALLOCATE_BUFFER the system allocates the text, which LocalFree releases;
    // text stays null when the code has no system text.
    char* text = nullptr;
    FormatMessageA(
        FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS | FORMAT_MESSAGE_ALLOCATE_BUFFER, nullptr,
        error, MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT), reinterpret_cast<LPSTR>(&text), 0, nullptr);
    const std::string caption = std::string(exportName) + "()";
    // A code without a system text still gets its box, empty.
    MessageBoxA(nullptr, text != nullptr ? text : "", caption.c_str(), MB_ICONINFORMATION);
    if (text != nullptr)
        LocalFree(text);
}

void RememberLoadFailure(EDeviceRow row, DWORD error)
{
    g_loadFailures[static_cast<int>(row)] = error;
}

void ReportMissingLibrary(EDeviceRow row)
{
    const SDeviceRow& texts = DeviceRow(row);
    const DWORD error = g_loadFailures[static_cast<int>(row)];
    const char* known = error != 0 ? win32::ErrorText(error) : nullptr;
    // A zero code means no failure was recorded, so the library was never tried. A code without
    // known text is given by its number.
    std::string reason = known != nullptr ? known : error != 0 ? "error " + std::to_string(error) : "never loaded";
    // The reason goes inside parentheses in the middle of a sentence, so a trailing period is
    // dropped.
    if (!reason.empty() && reason.back() == '.')
        reason.pop_back();
    const std::string text = std::string(texts.libraryFile) + " could not be loaded (" + reason +
                             "); the game runs without it.";
    const std::string caption = std::string(texts.releaseExport) + "()";
    MessageBoxA(nullptr, text.c_str(), caption.c_str(), MB_ICONINFORMATION);
}
