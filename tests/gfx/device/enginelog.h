// The engine text log of a test process, opened in a folder of its own so
// that tests can read what the code under test wrote to it.
//
// The log is process-wide and opened on first use relative to the current
// folder; EngineLog() makes that first use happen in a fresh folder with a
// "logs" subfolder, whatever folder the test is in at the time.
#pragma once

#include <unistd.h>

#include <filesystem>
#include <string>

#include "gfx/core/logfile.h"
#include "support/tempfolder.h"

namespace zet_test
{

inline const std::filesystem::path& EngineLogPath()
{
    static const std::filesystem::path path = []
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "zet-log-XXXXXX").string();
        const std::filesystem::path folder = mkdtemp(pattern.data());
        std::filesystem::create_directory(folder / "logs");
        const std::filesystem::path previous = std::filesystem::current_path();
        std::filesystem::current_path(folder);
        GetLogFile();
        std::filesystem::current_path(previous);
        return folder / "logs" / "Zet-Engine.log";
    }();
    return path;
}

// What the log gained since construction.
class LogTail
{
public:
    LogTail() : m_Start(ReadFile(EngineLogPath()).size()) {}
    std::string Text() const { return ReadFile(EngineLogPath()).substr(m_Start); }

private:
    std::size_t m_Start;
};

} // namespace zet_test
