// CLogFile: the graphics library's plain-text engine log, "Zet-Engine.log" in
// the "logs" folder below the current folder.
//
// One process-wide instance, created on first use by GetLogFile() and closed
// when the process ends. Every message is flushed at once, so the log is
// complete even when the program dies. Text is written as UTF-8 (the
// messages are plain ASCII).
#pragma once

#include <cstdio>

#include "misc/textlog.h"

class CLogFile final : public IZetTextLog
{
public:
    explicit CLogFile(const wchar_t* fileName);
    ~CLogFile() override;
    CLogFile(const CLogFile&) = delete;
    CLogFile& operator=(const CLogFile&) = delete;

    // printf-style with Windows wide-format meaning (%s takes a wide string).
    // Text beyond 511 characters is cut. Returns 0.
    int Write(const wchar_t* format, ...);
    // The text unformatted and uncut, flushed at once.
    void WriteText(const wchar_t* text) override;

    bool IsOpen() const { return m_pFile != nullptr; }

private:
    std::FILE* m_pFile = nullptr;
};

CLogFile& GetLogFile();
