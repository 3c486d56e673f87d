#include "game/gameswitches.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace
{
bool EqualsIgnoringCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}
} // namespace

SGameSwitches ParseGameSwitches(const char* commandLine, bool noDisplay)
{
    SGameSwitches switches;
    switches.headless = noDisplay;
    const std::string_view line = commandLine != nullptr ? commandLine : "";
    std::size_t pos = 0;
    while (pos < line.size())
    {
        const std::size_t start = line.find_first_not_of(" \t", pos);
        if (start == std::string_view::npos)
            break;
        std::size_t end = line.find_first_of(" \t", start);
        if (end == std::string_view::npos)
            end = line.size();
        pos = end;
        const std::string_view token = line.substr(start, end - start);
        if (token.size() < 2 || token[0] != '-')
            continue;
        const std::size_t colon = token.find(':');
        const std::string_view name =
            token.substr(1, colon == std::string_view::npos ? token.size() - 1 : colon - 1);
        const std::string_view value = colon == std::string_view::npos ? "" : token.substr(colon + 1);

        if (EqualsIgnoringCase(name, "headless"))
            switches.headless = true;
        else if (EqualsIgnoringCase(name, "quitafterframe"))
            switches.quitAfterFrame = true;
        else if (EqualsIgnoringCase(name, "-help") || EqualsIgnoringCase(name, "help") || name == "?")
            switches.help = true;
        else if (EqualsIgnoringCase(name, "balls"))
        {
            const std::string text(value);
            char* rest = nullptr;
            const long count = text.empty() ? 0 : std::strtol(text.c_str(), &rest, 10);
            if (text.empty() || *rest != '\0' || count < SGameSwitches::kMinBallCount ||
                count > SGameSwitches::kMaxBallCount)
                std::fprintf(stderr, "Vandra: -balls needs a whole number from %d to %d; ignored\n",
                             SGameSwitches::kMinBallCount, SGameSwitches::kMaxBallCount);
            else
                switches.ballCount = static_cast<int>(count);
        }
    }
    return switches;
}

const char* GameSwitchesHelp()
{
    return "Vandra, the collision test bed. Its own switch:\n"
           "  -balls:N   start with N active balls (10 to 500, default 100)\n"
           "Headless without -quitafterframe it runs three seconds, writes a screenshot and ends.\n"
           "Keys: Escape asks whether to quit; arrows and F1 to F8 tune the flock; the primary\n"
           "mouse button retargets it.\n\n";
}
