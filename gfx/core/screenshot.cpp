/*
 * Saves the device's back buffer to a numbered image file. Take converts the optional base name
 * and makes sure a Screenshots folder exists. It takes the file number from a count of matching
 * files, picks the image format, reads the back buffer and saves it through D3DX. The file name is
 * kept only on success.
 */
#include "gfx/core/screenshot.h"

#include "d3dx/d3dx9.h"
#include "gfx/core/logfile.h"
#include "gfx/include/zetgfxdevice.h"
#include "win32/codepage.h"
#include "win32/crt.h"
#include "win32/find.h"

namespace
{
// Counts the directory entries a wildcard pattern finds; 0 when nothing matches.
int CountMatches(const std::wstring& pattern)
{
    WIN32_FIND_DATAW found{};
    HANDLE search = FindFirstFileW(pattern.c_str(), &found);
    if (search == INVALID_HANDLE_VALUE)
        return 0;
    int count = 0;
    do
        ++count;
    while (FindNextFileW(search, &found));
    FindClose(search);
    return count;
}
} // namespace

int CScreenshotWriter::Take(IDirect3DDevice9* device, int format, const RECT* source, const char* baseName)
{
    std::wstring base = L"Screenshots/Screenshot";
    if (baseName != nullptr)
    {
        // A longer base would not fit the file name buffer with its number
        // and extension.
        const int length = MultiByteToWideChar(CP_ACP, 0, baseName, -1, nullptr, 0) - 1;
        if (length < 0 || length > ZET_SCREENSHOT_MAX_BASE)
        {
            GetLogFile().Write(L"ERROR CREATE SCREENSHOT: base name too long\n");
            return ZET_FAILED;
        }
        base.assign(static_cast<std::size_t>(length), L'\0');
        // The second call writes the characters and their terminator into the string's own buffer.
        MultiByteToWideChar(CP_ACP, 0, baseName, -1, base.data(), length + 1);
    }

    // Any name beginning with Screenshots counts as the folder being there.
    if (CountMatches(L"Screenshots*.*") == 0)
        CreateDirectoryW(L"Screenshots", nullptr);
    // With three matching files the number becomes 3 and the file Screenshot0003; with none, the
    // number from before is kept.
    if (const int existing = CountMatches(base + L"*.*"); existing > 0)
        m_nNumber = existing;

    D3DXIMAGE_FILEFORMAT fileFormat = D3DXIFF_BMP;
    const wchar_t* extension = L"bmp";
    if (format == ZET_SCREENSHOT_JPG)
    {
        fileFormat = D3DXIFF_JPG;
        extension = L"jpg";
    }
    else if (format == ZET_SCREENSHOT_PNG)
    {
        fileFormat = D3DXIFF_PNG;
        extension = L"png";
    }

    IDirect3DSurface9* surface = nullptr;
    const HRESULT hr = device != nullptr ? device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &surface)
                                         : D3DERR_INVALIDCALL;
    if (FAILED(hr))
    {
        GetLogFile().Write(L"ERROR CREATE SCREENSHOT: GetBufferData %s\n", DXGetErrorString(hr));
        return ZET_FAILED;
    }

    // Past 9999 the number takes five digits; a name that no longer fits the
    // buffer is refused rather than cut.
    wchar_t fileName[ZET_SCREENSHOT_PATH_LENGTH];
    if (crt::_snwprintf(fileName, ZET_SCREENSHOT_PATH_LENGTH, L"%s%04i.%s", base.c_str(), m_nNumber,
                        extension) < 0)
    {
        GetLogFile().Write(L"ERROR CREATE SCREENSHOT: SaveToFile\n");
        surface->Release();
        return ZET_FAILED;
    }

    if (FAILED(D3DXSaveSurfaceToFileW(fileName, fileFormat, surface, nullptr, source)))
    {
        // The folder check above also passes for a file whose name only begins with Screenshots,
        // so a failed save creates the folder and tries once more.
        CreateDirectoryW(L"Screenshots", nullptr);
        if (FAILED(D3DXSaveSurfaceToFileW(fileName, fileFormat, surface, nullptr, source)))
        {
            GetLogFile().Write(L"ERROR CREATE SCREENSHOT: SaveToFile\n");
            surface->Release();
            return ZET_FAILED;
        }
    }
    surface->Release();
    m_LastFileName = fileName;
    return ZET_OK;
}
