// Screenshots of the back buffer to numbered files: "<base>NNNN.<ext>",
// "Screenshots/Screenshot" when no base is given.
//
// The number is not advanced by a screenshot: each one counts the files that
// already match "<base>*.*" and takes that count, so files removed between
// shots free their numbers again.
#pragma once

#include <string>

#include "d3d9/d3d9.h"

// File names are built in path-sized buffers: a base name may have at most
// 251 characters (four digits, a point, a three-letter extension and the
// terminator follow it).
constexpr int ZET_SCREENSHOT_PATH_LENGTH = 260;
constexpr int ZET_SCREENSHOT_MAX_BASE = 251;

class CScreenshotWriter
{
public:
    // format: 0 BMP, 1 JPEG, 2 PNG, anything else BMP. source: the part of
    // the back buffer to save, null for all of it. baseName: Windows-1252,
    // null for the default. 0, or 2 when the back buffer cannot be read or
    // saved or the base name is too long.
    int Take(IDirect3DDevice9* device, int format, const RECT* source, const char* baseName);

    int GetNumber() const { return m_nNumber; }
    // The file the last successful Take wrote (a Windows path as given).
    const std::wstring& GetLastFileName() const { return m_LastFileName; }

private:
    int m_nNumber = 0;
    std::wstring m_LastFileName;
};
