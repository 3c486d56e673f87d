// The README against the tree it describes: its layout table names every top
// folder, every program a user can start has its section and keys, every
// picture it shows exists, and no log lies in the repository.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>

namespace
{
namespace fs = std::filesystem;

const fs::path kSource = ZET_SOURCE_DIR;

std::string ReadText(const fs::path& path)
{
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

TEST(Readme, DescribesTheTreeAndEveryProgram)
{
    const std::string readme = ReadText(kSource / "README.md");
    ASSERT_FALSE(readme.empty());
    const std::string layout = readme.substr(readme.find("## Layout"));
    for (const auto& entry : fs::directory_iterator(kSource))
    {
        const std::string name = entry.path().filename().string();
        if (!entry.is_directory() || name[0] == '.' || name.rfind("build", 0) == 0)
            continue;
        EXPECT_NE(layout.find("`" + name + "/`"), std::string::npos)
            << "the layout table lacks " << name << "/";
    }
    EXPECT_EQ(layout.find("so far"), std::string::npos) << "a stale layout row";

    // Each program a user starts: how to start it, and Escape where it has a window.
    const struct
    {
        const char* program;
        bool window;
    } programs[] = {{"Vandra", true},      {"particles", true},   {"animation2d", true},
                    {"terrainview", true}, {"terrainedit", true}, {"unitview", true},
                    {"zet_sample", true},  {"heightmap", false},  {"terrainbuild", false}};
    for (const auto& p : programs)
    {
        const std::size_t at = readme.find("`build/run/bin/" + std::string(p.program));
        ASSERT_NE(at, std::string::npos) << "no section starts " << p.program;
        const std::size_t sectionEnd = readme.find("\n## ", at);
        const std::string section = readme.substr(at, sectionEnd - at);
        if (p.window)
        {
            EXPECT_NE(section.find("Escape"), std::string::npos) << p.program << "'s keys name no Escape";
        }
    }

    const std::regex picture(R"(!\[[^\]]*\]\(([^)]+)\))");
    int pictures = 0;
    for (std::sregex_iterator it(readme.begin(), readme.end(), picture), end; it != end; ++it, ++pictures)
        EXPECT_TRUE(fs::exists(kSource / (*it)[1].str())) << (*it)[1].str();
    EXPECT_GE(pictures, 7) << "the demo and each sample";
}

TEST(Readme, NoLogsInTheRepository)
{
    for (const auto& entry : fs::directory_iterator(kSource))
        EXPECT_NE(entry.path().extension(), ".log") << entry.path();
    const std::string ignored = ReadText(kSource / ".gitignore");
    EXPECT_NE(ignored.find("*.log"), std::string::npos);
}

} // namespace
