// CEventLogger: the HTML event log each engine library keeps.
//
// The file is an HTML fragment: one coloured list item per message, nested
// lists for named sections and a bold header per update. Section headers are
// written lazily, when the first message inside them arrives, so sections
// that log nothing leave no trace. Readers open the fragment as it is; there
// is no html or body element and open lists are not closed at the end.
//
// Single-threaded; no locks. Section names are stored, not copied: the caller
// keeps them alive until the section is popped.
#pragma once

#include <cstdarg>
#include <cstdint>
#include <cstdio>

#include "misc/memorymanager.h"

// Size of every formatting buffer, terminator included: messages, section
// names and header texts are cut to 1023 characters.
constexpr int MAX_DEBUG_LINE_LEN = 1024;

// Message flags; combine with bitwise or.
enum : int
{
    LOG_RED = 0x001,
    LOG_DARKRED = 0x002,
    LOG_GREEN = 0x004,
    LOG_DARKGREEN = 0x008,
    LOG_BLUE = 0x010,
    LOG_DARKBLUE = 0x020,
    LOG_LARGE = 0x040,
    LOG_SMALL = 0x080,
    LOG_BOLD = 0x100,
    LOG_ITALIC = 0x200,
    LOG_UNDERLINE = 0x400,
};

class CEventLogger
{
public:
    // timeLabel names the clock in update headers ("Game Time", "Running Time").
    explicit CEventLogger(const char* timeLabel = "Game Time");
    ~CEventLogger();
    CEventLogger(const CEventLogger&) = delete;
    CEventLogger& operator=(const CEventLogger&) = delete;

    // Opens path for writing (truncating). When that fails, tries the bare
    // file name in the current folder once. Fails when already open.
    bool Open(const char* path);
    bool IsOpen() const { return m_bOpen; }
    void Close();

    int Log(int flags, const char* format, ...) __attribute__((format(printf, 3, 4)));
    int Log(const char* format, ...) __attribute__((format(printf, 2, 3)));

    void PushSection(const char* name);
    void PopSection();
    void NewUpdate();
    void Flush();

    std::uint32_t GetUpdateCount() const { return m_nUpdate; }

private:
    int LogV(int flags, const char* format, std::va_list args);
    void WriteMessage(int flags, char* text);
    void SyncDepth();
    void Indent(int depth);

    std::FILE* m_pFile = nullptr;
    CGrowableArray<const char*> m_Sections;
    bool m_bOutputPending = false;
    int m_nWrittenDepth = 0;
    std::uint32_t m_nUpdate = 0;
    bool m_bOpen = false;
    const char* m_pTimeLabel;
};

// Scope guard: pushes a section on construction and pops it on destruction.
class CLogSection
{
public:
    CLogSection(CEventLogger& log, const char* name) : m_Log(log) { m_Log.PushSection(name); }
    ~CLogSection() { m_Log.PopSection(); }
    CLogSection(const CLogSection&) = delete;
    CLogSection& operator=(const CLogSection&) = delete;

private:
    CEventLogger& m_Log;
};
