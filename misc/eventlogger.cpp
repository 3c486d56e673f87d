/*
 * Writes an HTML log in which each message is formatted into a 1024-byte buffer, written as a
 * coloured list item and echoed to the debugger output. PushSection and PopSection only change a
 * stack of names. SyncDepth compares that stack with m_nWrittenDepth, the number of lists actually
 * open in the file, and opens or closes nested lists before a message or header is written.
 * NewUpdate counts updates and writes a timed header only while output is pending, that is after
 * Open or after a message.
 */
#include "misc/eventlogger.h"

#include <cstdarg>
#include <cstring>

#include "win32/crt.h"
#include "win32/debug.h"

namespace
{
// A half flag wins over the full one: LOG_RED | LOG_DARKGREEN gives red 255, green 127 and blue 0,
// written as #ff7f00.
int Component(int flags, int full, int half)
{
    if (flags & half)
        return 127;
    return (flags & full) ? 255 : 0;
}
} // namespace

CEventLogger::CEventLogger(const char* timeLabel) : m_pTimeLabel(timeLabel)
{
    m_Sections.Reserve(32);
}

CEventLogger::~CEventLogger()
{
    Close();
}

bool CEventLogger::Open(const char* path)
{
    if (m_bOpen || path == nullptr)
        return false;
    m_pFile = crt::fopen(path, "wt");
    if (m_pFile == nullptr)
    {
        // The folder may be missing: fall back to the bare name here.
        char name[crt::_MAX_FNAME];
        char ext[crt::_MAX_EXT];
        // Drive and folder are dropped, so logs\run.htm becomes run.htm in the current folder.
        crt::_splitpath(path, nullptr, nullptr, name, ext);
        char bare[crt::_MAX_FNAME + crt::_MAX_EXT];
        std::snprintf(bare, sizeof bare, "%s%s", name, ext);
        m_pFile = crt::fopen(bare, "wt");
        if (m_pFile == nullptr)
            return false;
    }
    m_bOpen = true;
    // Pending output makes the first NewUpdate write a header even before any message.
    m_bOutputPending = true;
    m_nWrittenDepth = 0;
    return true;
}

void CEventLogger::Close()
{
    if (m_pFile != nullptr)
        std::fclose(m_pFile);
    m_pFile = nullptr;
    m_bOpen = false;
}

int CEventLogger::Log(int flags, const char* format, ...)
{
    std::va_list args;
    va_start(args, format);
    LogV(flags, format, args);
    va_end(args);
    return 0;
}

int CEventLogger::Log(const char* format, ...)
{
    std::va_list args;
    va_start(args, format);
    LogV(0, format, args);
    va_end(args);
    return 0;
}

int CEventLogger::LogV(int flags, const char* format, std::va_list args)
{
    if (!m_bOpen || format == nullptr)
        return 0;
    char text[MAX_DEBUG_LINE_LEN];
    // vsnprintf cuts overlong text at 1023 characters and always terminates.
    if (std::vsnprintf(text, sizeof text, format, args) < 0)
        return 0;
    WriteMessage(flags, text);
    return 0;
}

void CEventLogger::WriteMessage(int flags, char* text)
{
    std::size_t length = std::strlen(text);
    if (length == 0)
        return;
    // A trailing newline is dropped because each message becomes its own list item.
    if (text[length - 1] == '\n')
        text[--length] = '\0';
    m_bOutputPending = true;
    // Lists for sections pushed since the last write are opened now, so the message lands at the
    // current depth.
    SyncDepth();

    const int red = Component(flags, LOG_RED, LOG_DARKRED);
    const int green = Component(flags, LOG_GREEN, LOG_DARKGREEN);
    const int blue = Component(flags, LOG_BLUE, LOG_DARKBLUE);
    // Font size is 2 by default, 3 with LOG_LARGE, 1 with LOG_SMALL and 2 with both.
    const int size = ((flags & LOG_SMALL) ? 0 : 1) + ((flags & LOG_LARGE) ? 2 : 1);
    const bool bold = flags & LOG_BOLD;
    const bool italic = flags & LOG_ITALIC;
    const bool underline = flags & LOG_UNDERLINE;

    Indent(m_nWrittenDepth);
    std::fprintf(m_pFile, "<li><font face=\"%s\" size=\"%d\" color=\"#%.2x%.2x%.2x\">", "Arial", size, red,
                 green, blue);
    std::fprintf(m_pFile, "%s%s%s%s%s%s%s</font></li>\n", bold ? "<b>" : "", italic ? "<i>" : "",
                 underline ? "<u>" : "", text, bold ? "</b>" : "", italic ? "</i>" : "",
                 underline ? "</u>" : "");

    char debug[MAX_DEBUG_LINE_LEN + 1];
    std::snprintf(debug, sizeof debug, "%s\n", text);
    OutputDebugStringA(debug);
}

void CEventLogger::PushSection(const char* name)
{
    if (m_bOpen)
        m_Sections.Add(name);
}

void CEventLogger::PopSection()
{
    if (!m_bOpen || m_Sections.GetSize() == 0)
        return;
    m_Sections.Remove(m_Sections.GetSize() - 1);
    // Only lists already written need closing, so a section popped before any message inside it
    // leaves the file unchanged.
    if (m_nWrittenDepth > m_Sections.GetSize())
        SyncDepth();
}

void CEventLogger::NewUpdate()
{
    if (!m_bOpen)
        return;
    ++m_nUpdate;
    SyncDepth();
    if (m_bOutputPending)
    {
        // One update is a sixtieth of a second; all arithmetic wraps at 2^32.
        const std::uint32_t n = m_nUpdate;
        char header[MAX_DEBUG_LINE_LEN];
        std::snprintf(header, sizeof header, "Update = %d, %s = %.2d:%.2d:%.2d.%.2d", static_cast<int>(n),
                      m_pTimeLabel, static_cast<int>(n / 216000u), static_cast<int>((n / 3600u) % 60u),
                      static_cast<int>((n / 60u) % 60u), static_cast<int>((n * 100u / 60u) % 100u));
        std::fprintf(m_pFile, "<p><font face=\"%s\" size=\"%d\" color=\"#%.2x%.2x%.2x\">%s</font></p>\n",
                     "Arial Black", 3, 0, 0, 0, header);
    }
    // Cleared whether or not a header was written, so the next header waits for a new message.
    m_bOutputPending = false;
    std::fflush(m_pFile);
}

void CEventLogger::Flush()
{
    if (m_bOpen)
        std::fflush(m_pFile);
}

void CEventLogger::SyncDepth()
{
    // Each unwritten section opens a nested list headed by its name in grey Courier; the name is
    // cut to 1023 characters, and a null name becomes empty.
    while (m_nWrittenDepth < m_Sections.GetSize())
    {
        const char* name = m_Sections[m_nWrittenDepth];
        Indent(m_nWrittenDepth);
        std::fprintf(m_pFile,
                     "<ul><li><font face=\"%s\" size=\"%d\" color=\"#%.2x%.2x%.2x\">%.1023s</font></li>\n",
                     "Courier", 2, 153, 153, 153, name != nullptr ? name : "");
        ++m_nWrittenDepth;
    }
    while (m_Sections.GetSize() < m_nWrittenDepth)
    {
        Indent(m_nWrittenDepth);
        std::fputs("</ul>\n", m_pFile);
        --m_nWrittenDepth;
    }
}

void CEventLogger::Indent(int depth)
{
    for (int i = 0; i < depth; ++i)
        std::fputs("  ", m_pFile);
}
