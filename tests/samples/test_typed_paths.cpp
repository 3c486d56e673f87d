// Paths users type on the command line, end to end: every program takes a
// plain Linux path in UTF-8, relative to the folder it was started in, and
// refuses with a reason a name the engine cannot spell.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "support/programrun.h"
#include "support/tempfolder.h"

namespace zet_test
{
namespace
{
namespace fs = std::filesystem;

const fs::path kBin = fs::path(TERRAINVIEW_PATH).parent_path();

// Runs a command in the current folder, standard error with the output.
SProgramRun Start(const std::string& program, const std::string& args)
{
    return RunCommand("env -u ZET_MSGBOX_ANSWER '" + program + "' " + args + " 2>&1");
}

// The names in the current folder, sorted.
std::vector<std::string> Listing()
{
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator("."))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

class TypedPaths : public ::testing::Test
{
protected:
    TempFolder m_folder;
};

TEST_F(TypedPaths, TerrainProgramsTakeRelativeAndUtf8Scripts)
{
    fs::create_directories("\xC3\x9Cmlaut");
    fs::copy_file(kBin / "Media/Terrain/t0001.ss", "\xC3\x9Cmlaut/Gel\xC3\xA4nde.ss");
    for (const char* program : {TERRAINVIEW_PATH, TERRAINEDIT_PATH})
    {
        const SProgramRun run =
            Start(program, "'\xC3\x9Cmlaut/Gel\xC3\xA4nde.ss' -headless -quitafterframe:2");
        EXPECT_EQ(run.exitCode, 0) << program << ": " << run.output;
        EXPECT_EQ(run.output.find("cannot load"), std::string::npos) << program << ": " << run.output;
    }
    // The default terrain's own script, named from the program's folder.
    const SProgramRun fromBin =
        RunCommand("cd '" + kBin.string() +
                   "' && ./terrainview Media/Terrain/t0001.ss -headless -quitafterframe:2 2>&1");
    EXPECT_EQ(fromBin.exitCode, 0) << fromBin.output;
    EXPECT_NE(fromBin.output.find("terrainview: showing Media/Terrain/t0001.ss"), std::string::npos)
        << fromBin.output;

    // A name without a Windows-1252 form is refused before anything starts.
    const SProgramRun refused = Start(TERRAINVIEW_PATH, "'\xE6\x97\xA5\xE6\x9C\xAC.ss' -headless");
    EXPECT_EQ(refused.exitCode, 2) << refused.output;
    EXPECT_NE(refused.output.find("outside Windows-1252"), std::string::npos) << refused.output;
}

TEST_F(TypedPaths, UnitArchivesWithUtf8Names)
{
    fs::copy_file(kBin.parent_path() / "media/units/walker.kxu", "\xC3\x9Cmlaut.kxu");
    const SProgramRun info = Start(UNITVIEW_PATH, "--info '\xC3\x9Cmlaut.kxu'");
    EXPECT_EQ(info.exitCode, 0) << info.output;
    EXPECT_NE(info.output.find("Prototype: Walker"), std::string::npos) << info.output;

    const SProgramRun resave =
        Start(UNITVIEW_PATH, "--resave '\xC3\x9Cmlaut.kxu' 'Einheit_\xC3\xA4\xC3\xB6\xC3\xBC.kxu'");
    EXPECT_EQ(resave.exitCode, 0) << resave.output;
    EXPECT_EQ(Listing(),
              (std::vector<std::string>{"Einheit_\xC3\xA4\xC3\xB6\xC3\xBC.kxu", "\xC3\x9Cmlaut.kxu"}))
        << "the new archive under the name typed, nothing else";
}

TEST_F(TypedPaths, PicturesGoWhereTheUserSaid)
{
    const std::string absolute = (m_folder.Path() / "Bild_\xC3\xA4.png").string();
    for (const std::string& out : {absolute, std::string("relativ_\xC3\xB6.png")})
    {
        const SProgramRun run = Start(ZET_SAMPLE_PATH, "-headless '--out=" + out + "'");
        EXPECT_EQ(run.exitCode, 0) << out << ": " << run.output;
        EXPECT_TRUE(fs::exists(out)) << out;
    }

    // The sweep's chart takes the screenshot path; it must get the same name
    // as the table, not a Windows-1252 reading of its UTF-8.
    const SProgramRun sweep = Start(VANDRA_PATH, "'--sweep=\xC3\x84rger' --counts=10,20,10 --frames=3");
    EXPECT_EQ(sweep.exitCode, 0) << sweep.output;
    EXPECT_EQ(Listing(), (std::vector<std::string>{"Bild_\xC3\xA4.png", "relativ_\xC3\xB6.png",
                                                   "\xC3\x84rger.csv", "\xC3\x84rger.png"}));
    const SProgramRun refused = Start(VANDRA_PATH, "'--sweep=\xE6\x97\xA5' --counts=10,20,10 --frames=3");
    EXPECT_EQ(refused.exitCode, 1) << refused.output;
    EXPECT_NE(refused.output.find("outside Windows-1252"), std::string::npos) << refused.output;
    EXPECT_EQ(refused.output.find("Sweep "), std::string::npos) << "refused before measuring";
}

} // namespace
} // namespace zet_test
