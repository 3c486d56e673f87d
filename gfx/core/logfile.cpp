/*
 * Writes the engine log. The constructor opens the file in the logs folder or, failing that, in
 * the current folder. Write formats into a fixed buffer and passes the result to WriteText, which
 * converts it to UTF-8, writes it and flushes.
 */
#include "gfx/core/logfile.h"

#include <cstdarg>
#include <string>

#include "win32/codepage.h"
#include "win32/crt.h"

namespace
{
constexpr std::size_t kLineLength = 512; // terminator included
}

CLogFile::CLogFile(const wchar_t* fileName)
{
    wchar_t path[kLineLength];
    // The logs folder is tried first; the file name becomes the log's first line.
    crt::_snwprintf(path, kLineLength, L"logs\\%s", fileName);
    m_pFile = crt::_wfopen(path, L"wt");
    if (m_pFile != nullptr)
    {
        WriteText(fileName);
        WriteText(L"\n\n");
        return;
    }
    // Falls back to the current folder and notes in the log that the logs folder is missing.
    m_pFile = crt::_wfopen(fileName, L"wt");
    if (m_pFile != nullptr)
    {
        WriteText(fileName);
        WriteText(L"\n\n");
        WriteText(L"Ordner \"logs nicht gefunden\"\n");
    }
    // Neither place could be opened: the log stays closed and writes go nowhere.
}

CLogFile::~CLogFile()
{
    if (m_pFile != nullptr)
        std::fclose(m_pFile);
}

int CLogFile::Write(const wchar_t* format, ...)
{
    if (format == nullptr)
        return 0;
    wchar_t text[kLineLength];
    std::va_list args;
    va_start(args, format);
    crt::_vsnwprintf(text, kLineLength, format, args);
    va_end(args);
    WriteText(text);
    return 0;
}

void CLogFile::WriteText(const wchar_t* text)
{
    if (m_pFile == nullptr)
        return;
    const std::string utf8 = win32::Utf8FromWide(text);
    std::fputs(utf8.c_str(), m_pFile);
    std::fflush(m_pFile);
}

CLogFile& GetLogFile()
{
    static CLogFile log(L"Zet-Engine.log");
    return log;
}
