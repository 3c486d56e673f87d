// What a user meets at the door of every program: --help names its keys and
// switches with the framework's; Escape in a real window (X input on a
// virtual display) leaves every sample; a display that is named but cannot
// be opened is an error that says so, never an invisible run.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "support/programrun.h"
#include "support/tempfolder.h"

namespace zet_test
{
namespace
{

struct SProgram
{
    const char* name;
    const char* path;
    // Texts --help must hold: a key or switch of the program's own, and the
    // framework's switches where the program has a window.
    std::vector<const char*> help;
    // The window title, for the programs Escape must end; null otherwise.
    const char* title;
};

const std::vector<SProgram>& Programs()
{
    static const std::vector<SProgram> programs = {
        {"particles", PARTICLES_PATH, {"space", "R ", "Escape", "-headless"}, "Zet-Engine: particles"},
        {"animation2d", ANIMATION2D_PATH, {"page up", "Escape", "-headless"}, "Zet-Engine: animation2d"},
        {"terrainview", TERRAINVIEW_PATH, {"W, S", "--eye X,Y,Z", "Escape", "-headless"}, "terrainview"},
        {"terrainedit",
         TERRAINEDIT_PATH,
         {"Laden", "SCRIPT.ss", "Escape", "-headless"},
         "Zet-Engine: terrainedit"},
        {"unitview", UNITVIEW_PATH, {"--info", "1 to 9", "Escape", "-headless"}, "unitview"},
        {"zet_sample", ZET_SAMPLE_PATH, {"--out=", "Escape", "-headless"}, "Zet-Engine sample"},
        {"Vandra", VANDRA_PATH, {"--sweep", "Escape", "keypad 0", "-headless"}, nullptr},
        {"heightmap", HEIGHTMAP_PATH, {"--recipe N", "--seed S", "--size N"}, nullptr},
        {"terrainbuild", TERRAINBUILD_PATH, {"--recipe N", "--seed S", "--sun X,Y,Z"}, nullptr},
    };
    return programs;
}

TEST(ProgramDoors, HelpNamesTheKeysAndSwitches)
{
    for (const SProgram& program : Programs())
    {
        const SProgramRun run = RunProgram(program.path, "--help");
        EXPECT_EQ(run.exitCode, 0) << program.name;
        for (const char* text : program.help)
            EXPECT_NE(run.output.find(text), std::string::npos)
                << program.name << " --help lacks " << text << ":\n"
                << run.output;
    }
}

TEST(ProgramDoors, EscapeLeavesEverySample)
{
    if (std::system("command -v xvfb-run xdotool >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "needs xvfb-run and xdotool";
    TempFolder folder;
    {
        // Each program in turn, started so that it would never end by
        // itself. Escape is pressed once its window is up, and again every
        // few seconds: a press while a terrain is still loading is not seen,
        // as a person would find and press again. A minute to be gone.
        std::ofstream script("escape.sh");
        script << "while [ $# -gt 0 ]; do\n"
                  "  \"$2\" -quitafterframe:1000000 >/dev/null 2>&1 &\n"
                  "  pid=$!\n"
                  "  w=$(timeout 60 xdotool search --sync --name \"$3\" | head -1)\n"
                  "  for i in $(seq 1 20); do\n"
                  "    sleep 3; kill -0 $pid 2>/dev/null || break\n"
                  "    xdotool key --window \"$w\" Escape 2>/dev/null\n"
                  "  done\n"
                  "  if kill -0 $pid 2>/dev/null; then echo \"$1 still running\"; kill $pid; wait $pid;\n"
                  "  else wait $pid; echo \"$1 exit $?\"; fi\n"
                  "  shift 3\n"
                  "done\n";
    }
    std::string args;
    std::vector<const SProgram*> samples;
    for (const SProgram& program : Programs())
        if (program.title != nullptr)
        {
            args += std::string(" '") + program.name + "' '" + program.path + "' '" + program.title + "'";
            samples.push_back(&program);
        }
    const SProgramRun run =
        RunProgram("timeout", "600 xvfb-run -a -s '-screen 0 1280x1024x24' sh escape.sh" + args);
    for (const SProgram* program : samples)
        EXPECT_NE(run.output.find(std::string(program->name) + " exit 0\n"), std::string::npos)
            << program->name << " did not end with Escape:\n"
            << run.output;
}

TEST(ProgramDoors, ADisplayThatCannotBeOpenedIsAnError)
{
    TempFolder folder;
    for (const char* program : {ZET_SAMPLE_PATH, PARTICLES_PATH, VANDRA_PATH})
    {
        const SProgramRun run = RunCommand("env -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER -u ZET_MSGBOX_ANSWER "
                                           "DISPLAY=:7391 timeout 60 '" +
                                           std::string(program) + "' -quitafterframe:3 2>&1");
        EXPECT_NE(run.exitCode, 0) << program << ":\n" << run.output;
        EXPECT_NE(run.exitCode, 124) << program << " ran on without a display";
        EXPECT_NE(run.output.find("The display \":7391\" cannot be opened"), std::string::npos)
            << program << ":\n"
            << run.output;
    }
}

} // namespace
} // namespace zet_test
