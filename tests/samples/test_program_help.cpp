// Every program the engine ships answers --help with its text and exit code
// 0, with or without other switches beside it. The framework's switches are
// part of each text, so --help goes through the framework's start-up too: a
// program that ended the process from in there destroyed its own objects
// after the libraries' and crashed on the way out.
#include <gtest/gtest.h>

#include <string>

#include "support/programrun.h"

namespace zet_test
{
namespace
{

struct SHelpCase
{
    const char* name;
    const char* path;
};

// Every shipped program with its path in the build, written by CMake.
constexpr SHelpCase kPrograms[] = {
#include "helpprograms.h"
};

TEST(ProgramHelp, EveryProgramPrintsItsHelpAndExitsWithZero)
{
    for (const char* extra : {"", "-headless"})
        for (const SHelpCase& program : kPrograms)
        {
            const SProgramRun run = RunProgram(program.path, std::string("--help ") + extra);
            EXPECT_EQ(run.exitCode, 0) << program.name << " --help " << extra << "\n" << run.output;
            EXPECT_GT(run.output.size(), 20u) << program.name << " printed no help";
            EXPECT_EQ(run.output.find("Screenshot written"), std::string::npos)
                << program.name << " ran instead of answering --help";
            // Nothing failed on the way out: no message box, no report.
            const SProgramRun errors = RunCommand("env -u ZET_MSGBOX_ANSWER '" + std::string(program.path) +
                                                  "' --help " + extra + " 2>&1 >/dev/null");
            EXPECT_EQ(errors.exitCode, 0) << program.name;
            EXPECT_EQ(errors.output, "") << program.name << " --help " << extra;
        }
}

} // namespace
} // namespace zet_test
