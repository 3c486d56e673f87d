// Runs one of the run tree's programs headless and reads what it leaves: its
// output, its exit code and the screenshot it says it wrote.
//
// The programs make their own folder current, so their screenshots land in
// the run tree; RunTreeLock keeps runs of different test programs from
// numbering screenshots at the same time.
#pragma once

#include <fcntl.h>
#include <stb/stb_image.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

namespace zet_test
{

struct SProgramRun
{
    int exitCode = -1;
    std::string output;
};

// Runs a shell command and gathers its standard output and exit code (-1
// when it did not exit by itself).
inline SProgramRun RunCommand(const std::string& command)
{
    SProgramRun run;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr)
        return run;
    char buffer[512];
    while (std::fgets(buffer, sizeof(buffer), pipe) != nullptr)
        run.output += buffer;
    const int status = pclose(pipe);
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

// Runs program with args, standard error dropped and no message-box answer
// inherited from the caller's environment.
inline SProgramRun RunProgram(const std::filesystem::path& program, const std::string& args)
{
    return RunCommand("env -u ZET_MSGBOX_ANSWER '" + program.string() + "' " + args + " 2>/dev/null");
}

// The path after "Screenshot written: " in a program's output; empty if none.
inline std::filesystem::path ScreenshotIn(const std::string& output)
{
    const std::string marker = "Screenshot written: ";
    const std::size_t at = output.find(marker);
    if (at == std::string::npos)
        return {};
    const std::size_t end = output.find('\n', at);
    return output.substr(at + marker.size(), end - at - marker.size());
}

// An RGBA picture read from a file.
struct SPicture
{
    int width = 0;
    int height = 0;
    std::unique_ptr<unsigned char, void (*)(void*)> pixels{nullptr, stbi_image_free};

    const unsigned char* At(int x, int y) const { return pixels.get() + (y * width + x) * 4; }
};

inline SPicture LoadPicture(const std::filesystem::path& path)
{
    SPicture picture;
    int channels = 0;
    picture.pixels.reset(stbi_load(path.c_str(), &picture.width, &picture.height, &channels, 4));
    return picture;
}

// An exclusive lock on a file in the run tree's program folder, held for
// the object's life.
class RunTreeLock
{
public:
    explicit RunTreeLock(const std::filesystem::path& bin)
    {
        m_File = open((bin / ".vandra-test.lock").c_str(), O_CREAT | O_RDWR, 0644);
        if (m_File >= 0 && flock(m_File, LOCK_EX) != 0)
        {
            close(m_File);
            m_File = -1;
        }
    }
    ~RunTreeLock()
    {
        if (m_File >= 0)
            close(m_File);
    }
    RunTreeLock(const RunTreeLock&) = delete;
    RunTreeLock& operator=(const RunTreeLock&) = delete;
    bool Held() const { return m_File >= 0; }

private:
    int m_File = -1;
};

} // namespace zet_test
