#include "game/gameswitches.h"

#include <cctype>
#include <charconv>
#include <climits>
#include <cstdio>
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

// A whole number from low to high and nothing else, as the framework reads
// its own switch values.
bool ParseWhole(std::string_view text, int low, int high, int& out)
{
    int value = 0;
    const char* end = text.data() + text.size();
    const auto [stop, problem] = std::from_chars(text.data(), end, value);
    if (text.empty() || problem != std::errc() || stop != end || value < low || value > high)
        return false;
    out = value;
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

        const bool hasValue = colon != std::string_view::npos;
        // A switch whose value is refused changes nothing: the framework
        // ignores it, and so must the game, or the two would disagree on
        // how the run ends.
        if (EqualsIgnoringCase(name, "headless"))
            switches.headless = switches.headless || !hasValue;
        else if (EqualsIgnoringCase(name, "quitafterframe"))
        {
            int frame = 0;
            if (ParseWhole(value, 1, INT_MAX, frame))
                switches.quitAfterFrame = true;
        }
        else if ((name == "-help" || EqualsIgnoringCase(name, "help") || name == "?") &&
                 !hasValue)
            switches.help = true;
        else if (EqualsIgnoringCase(name, "balls"))
        {
            int count = 0;
            if (ParseWhole(value, SGameSwitches::kMinBallCount, SGameSwitches::kMaxBallCount, count))
                switches.ballCount = count;
            else
                std::fprintf(stderr, "Vandra: -balls needs a whole number from %d to %d; ignored\n",
                             SGameSwitches::kMinBallCount, SGameSwitches::kMaxBallCount);
        }
    }
    return switches;
}

const char* GameSwitchesHelp()
{
    return "Vandra, the collision test bed. Its own switch:\n"
           "  -balls:N   start with N active balls (10 to 500, default 100)\n"
           "Headless without a valid -quitafterframe:N it runs three seconds, writes a screenshot\n"
           "and ends.\n"
           "Keys: Escape asks whether to quit; arrows and F1 to F8 tune the flock; the primary\n"
           "mouse button retargets it.\n\n";
}
