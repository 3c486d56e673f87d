// The include rules that keep the graphics library in floors and the game
// and the shared helpers apart from it:
//   gfx/include/   includes from gfx only gfx/include/
//   gfx/core/      from gfx only gfx/include/ and gfx/core/
//   gfx/<other>/   (one folder per subsystem) from gfx only gfx/include/,
//                  gfx/core/ and its own folder
//   gfx/device/    anything: it wires the subsystems together
//   game/          from gfx only gfx/include/
//   misc/          from the engine only misc/, so every library can link it
// Read from the source tree, so a crossing fails here naming file and line.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <string_view>
#include <vector>

namespace
{
namespace fs = std::filesystem;

// The engine's own top folders; an include naming any other first folder
// (win32/, d3d9/, a system header) is outside these rules.
const std::vector<std::string> kEngineFolders = {"game", "generators", "gfx",     "input",
                                                 "math", "misc",       "physics", "units"};

std::string FirstFolder(std::string_view path)
{
    const auto slash = path.find('/');
    return slash == std::string_view::npos ? std::string() : std::string(path.substr(0, slash));
}

// The folder below gfx/ that a path lies in ("core" for gfx/core/x.h).
std::string GfxFloor(std::string_view path)
{
    return FirstFolder(path.substr(4));
}

// Why file (a path from the source root) may not include included (as
// written in the include line), or empty when it may.
std::string RuleBroken(std::string_view file, std::string_view included)
{
    const std::string top = FirstFolder(included);
    if (std::find(kEngineFolders.begin(), kEngineFolders.end(), top) == kEngineFolders.end())
        return {};
    const std::string fileTop = FirstFolder(file);
    if (fileTop == "misc")
        return top == "misc" ? std::string() : "misc includes from the engine only misc/";
    if (top != "gfx")
        return {};
    const std::string to = GfxFloor(included);
    if (fileTop == "game")
        return to == "include" ? std::string() : "the game includes from gfx only gfx/include/";
    if (fileTop != "gfx")
        return {};
    const std::string from = GfxFloor(file);
    if (from == "device" || to == "include")
        return {};
    if (from == "include")
        return "gfx/include/ includes from gfx only gfx/include/";
    if (from == "core")
        return to == "core" ? std::string() : "gfx/core/ includes from gfx only gfx/include/ and gfx/core/";
    if (to == "core" || to == from)
        return {};
    return "a subsystem includes from gfx only gfx/include/, gfx/core/ and its own folder (only gfx/device/ "
           "knows every subsystem)";
}

TEST(IncludeRules, TheRulesCatchCrossings)
{
    struct Case
    {
        const char* file;
        const char* included;
        bool allowed;
    };
    const Case cases[] = {
        {"gfx/include/zetgfxdevice.h", "gfx/include/zetcamcontroller.h", true},
        {"gfx/include/zetgfxdevice.h", "gfx/core/logfile.h", false},
        {"gfx/include/zetgfxdevice.h", "d3d9/d3d9.h", true},
        {"gfx/core/screenshot.cpp", "gfx/include/zetgfxdevice.h", true},
        {"gfx/core/screenshot.cpp", "gfx/core/logfile.h", true},
        {"gfx/core/zet.cpp", "gfx/services/camfree.h", false},
        {"gfx/core/zet.cpp", "gfx/device/zet.h", false},
        {"gfx/services/spritemanager.cpp", "gfx/core/logfile.h", true},
        {"gfx/services/spritemanager.cpp", "gfx/services/texturemanager.h", true},
        {"gfx/services/spritemanager.cpp", "misc/draw2d/spritebatch.h", true},
        {"gfx/services/spritemanager.cpp", "gfx/device/zet.h", false},
        {"gfx/terrain/editor/terraineditor.cpp", "gfx/terrain/terrain.h", true},
        {"gfx/terrain/terrain.cpp", "gfx/services/texturemanager.h", false},
        {"gfx/device/zet.cpp", "gfx/services/spritemanager.h", true},
        {"gfx/device/zet.cpp", "gfx/terrain/terrain.h", true},
        {"game/game.cpp", "gfx/include/zetgfxdevice.h", true},
        {"game/balls/ballfield.cpp", "gfx/core/logfile.h", false},
        {"game/game.cpp", "units/kxdevice.h", true},
        {"misc/draw2d/spritebatch.cpp", "misc/dynamicvb.h", true},
        {"misc/draw2d/spritebatch.cpp", "gfx/core/logfile.h", false},
        {"misc/eventlogger.cpp", "game/game.h", false},
        {"misc/dynamicvb.cpp", "win32/debug.h", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RuleBroken(c.file, c.included).empty(), c.allowed) << c.file << " includes " << c.included;
}

TEST(IncludeRules, TheSourceTreeKeepsThem)
{
    const fs::path root = ZET_SOURCE_DIR;
    const std::regex includeLine(R"(^\s*#\s*include\s*[<"]([^>"]+)[>"])");
    std::vector<std::string> broken;
    int files = 0;
    for (const char* top : {"gfx", "game", "misc"})
    {
        ASSERT_TRUE(fs::is_directory(root / top)) << root / top;
        for (const auto& entry : fs::recursive_directory_iterator(root / top))
        {
            const std::string extension = entry.path().extension().string();
            if (!entry.is_regular_file() || (extension != ".h" && extension != ".cpp"))
                continue;
            ++files;
            const std::string file = fs::relative(entry.path(), root).generic_string();
            std::ifstream in(entry.path());
            std::string line;
            for (int number = 1; std::getline(in, line); ++number)
            {
                std::smatch match;
                if (!std::regex_search(line, match, includeLine))
                    continue;
                if (const std::string why = RuleBroken(file, match[1].str()); !why.empty())
                    broken.push_back(file + ":" + std::to_string(number) + ": includes \"" + match[1].str() +
                                     "\": " + why);
            }
        }
    }
    EXPECT_GT(files, 50) << "the walk found the sources";
    std::string report;
    for (const std::string& line : broken)
        report += line + "\n";
    EXPECT_TRUE(broken.empty()) << report;
}

} // namespace
