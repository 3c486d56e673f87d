#include "game/devices/devicelibrary.h"

#include <string>

#include "win32/messagebox.h"

void ShowDeviceError(const char* caption, const char* text)
{
    MessageBoxA(nullptr, text, caption, MB_ICONERROR);
}

void ReportMissingExport(const char* exportName)
{
    // Read before anything else can overwrite it.
    const DWORD error = GetLastError();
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
