/*
 * Turns the game's command line into an SGameSwitches. ParseGameSwitches splits the line at blanks
 * and looks at each token: "--name" tokens other than "--help" go to ParseLongSwitch for the sweep
 * settings, and it reads "-name" and "-name:value" itself. Values go through ParseWhole,
 * ParseSeconds or ParseWholeList, which take the whole text or nothing, so a refused value leaves
 * its default in force and the refusal goes to standard error. After the loop the field is copied
 * into the sweep settings. GameSwitchesHelp builds the matching help text from the method table.
 */
#include "game/gameswitches.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <climits>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace
{
// Differing lengths fail at once; the cast to unsigned char keeps tolower defined for bytes above
// 127.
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
    // from_chars accepts neither leading blanks nor '+', and it reports result_out_of_range past
    // int.
    const auto [stop, problem] = std::from_chars(text.data(), end, value);
    // stop != end refuses trailing text, so "12x" fails where a prefix parse would give 12; with
    // 10 to 500, "500" is taken and "501" is not.
    if (text.empty() || problem != std::errc() || stop != end || value < low || value > high)
        return false;
    out = value;
    return true;
}

// Seconds greater than 0 and at most a minute, as the framework's
// constant frame time takes them.
bool ParseSeconds(std::string_view text, float& out)
{
    float value = 0.0f;
    const char* end = text.data() + text.size();
    const auto [stop, problem] = std::from_chars(text.data(), end, value);
    // !(value > 0) also refuses NaN, which compares false, and an infinity fails the 60-second
    // bound.
    if (text.empty() || problem != std::errc() || stop != end || !(value > 0.0f) || value > 60.0f)
        return false;
    out = value;
    return true;
}

// "a,b" or "a,b,c": whole numbers from low to high, as many as out holds.
template <std::size_t N>
bool ParseWholeList(std::string_view text, int low, int high, int (&out)[N])
{
    // Values land here first, so out stays untouched unless every element is taken.
    int values[N] = {};
    for (std::size_t i = 0; i < N; ++i)
    {
        const bool last = i + 1 == N;
        const std::size_t comma = text.find(',');
        // Every element but the last must be followed by a comma, and the last must have none.
        // With N = 3, "10,500,10" gives 10, 500 and 10, while "10,500" fails at its last element
        // and "1,2,3,4" fails at the third.
        if (last != (comma == std::string_view::npos))
            return false;
        // For the last element comma is npos, so substr takes the rest of the text.
        if (!ParseWhole(text.substr(0, comma), low, high, values[i]))
            return false;
        if (!last)
            text = text.substr(comma + 1);
    }
    for (std::size_t i = 0; i < N; ++i)
        out[i] = values[i];
    return true;
}

void Refuse(std::string_view token, const char* why)
{
    // %.*s because a string_view need not end in a null.
    std::fprintf(stderr, "Vandra: %.*s: %s; ignored\n", static_cast<int>(token.size()), token.data(), why);
}

// The long switches of the sweep, "--name" or "--name=value".
void ParseLongSwitch(std::string_view token, SGameSwitches& switches)
{
    const std::size_t equals = token.find('=');
    // "--frames=300" gives name "frames" and value "300"; the caller only sends tokens longer than
    // two characters that start with "--".
    const std::string_view name = token.substr(2, equals == std::string_view::npos ? token.size() - 2 : equals - 2);
    const bool hasValue = equals != std::string_view::npos;
    const std::string_view value = hasValue ? token.substr(equals + 1) : std::string_view();
    SSweepSettings& sweep = switches.sweepSettings;
    // A long name matching none of these branches is dropped without a message.
    if (name == "sweep")
    {
        // "--sweep=" is refused, but a bare "--sweep" keeps the default sweepOut.
        if (hasValue && value.empty())
            return Refuse(token, "needs a name after '='");
        switches.sweep = true;
        if (hasValue)
            switches.sweepOut = std::string(value);
    }
    else if (name == "with-sap")
    {
        // Sort and sweep is a method of its own now, measured by every sweep.
        Refuse(token, "every sweep measures sort and sweep now (choose methods with --methods=)");
    }
    else if (name == "methods")
    {
        // Keys separated by commas, each named once; all or nothing.
        std::vector<const SBroadPhaseMethod*> methods;
        std::string_view rest = value;
        // Without '=' the loop never runs and the switch is refused. An unknown or repeated key
        // breaks out, so "--methods=a,b,a" leaves the earlier list in force.
        while (hasValue)
        {
            const std::size_t comma = rest.find(',');
            const SBroadPhaseMethod* method = FindBroadPhaseMethod(rest.substr(0, comma));
            if (method == nullptr || std::find(methods.begin(), methods.end(), method) != methods.end())
                break;
            methods.push_back(method);
            if (comma == std::string_view::npos)
            {
                // Only reached once the last key is accepted.
                sweep.methods = std::move(methods);
                return;
            }
            rest = rest.substr(comma + 1);
        }
        const std::string why = "needs method names separated by commas, each once, from: " + BroadPhaseMethodKeys();
        Refuse(token, why.c_str());
    }
    else if (name == "frames")
    {
        // A missing value is empty text, which ParseWhole refuses.
        if (!ParseWhole(value, 1, SGameSwitches::kMaxSweepFrames, sweep.frames))
            Refuse(token, "needs a whole number of frames from 1 to 100000");
    }
    else if (name == "frame-time")
    {
        if (!ParseSeconds(value, sweep.frameTime))
            Refuse(token, "needs seconds greater than 0 and at most 60");
    }
    else if (name == "counts")
    {
        int counts[3] = {};
        // Reversed ranges are refused; STEP is bounded only by the same 1 to kMaxBalls range as
        // the counts.
        if (!ParseWholeList(value, 1, SSweepSettings::kMaxBalls, counts) || counts[1] < counts[0])
            return Refuse(token, "needs FIRST,LAST,STEP with 1 <= FIRST <= LAST <= 10000 and STEP >= 1");
        sweep.firstCount = counts[0];
        sweep.lastCount = counts[1];
        sweep.countStep = counts[2];
    }
}
} // namespace

SGameSwitches ParseGameSwitches(const char* commandLine, bool noDisplay)
{
    SGameSwitches switches;
    switches.headless = noDisplay;
    // A null command line reads as an empty one.
    const std::string_view line = commandLine != nullptr ? commandLine : "";
    std::size_t pos = 0;
    while (pos < line.size())
    {
        // Tokens are runs of characters other than space and tab.
        const std::size_t start = line.find_first_not_of(" \t", pos);
        if (start == std::string_view::npos)
            break;
        std::size_t end = line.find_first_of(" \t", start);
        if (end == std::string_view::npos)
            end = line.size();
        pos = end;
        const std::string_view token = line.substr(start, end - start);
        // Skips words that are not switches and a bare "-".
        if (token.size() < 2 || token[0] != '-')
            continue;
        // "--help" goes down the short path, where its name becomes "-help"; a bare "--" also goes
        // that way and matches nothing.
        if (token.size() > 2 && token[1] == '-' && token != "--help")
        {
            ParseLongSwitch(token, switches);
            continue;
        }
        const std::size_t colon = token.find(':');
        // "-field:800,600" gives name "field" and value "800,600"; without a colon the name is the
        // rest of the token.
        const std::string_view name =
            token.substr(1, colon == std::string_view::npos ? token.size() - 1 : colon - 1);
        const std::string_view value = colon == std::string_view::npos ? "" : token.substr(colon + 1);

        // -headless counts only without a value, and never clears the headless that noDisplay set.
        const bool hasValue = colon != std::string_view::npos;
        // A switch whose value is refused changes nothing: the framework
        // ignores it, and so must the game, or the two would disagree on
        // how the run ends.
        if (EqualsIgnoringCase(name, "headless"))
            switches.headless = switches.headless || !hasValue;
        else if (EqualsIgnoringCase(name, "quitafterframe"))
        {
            int frame = 0;
            // The frame number itself is discarded; only its validity is kept, as the framework
            // does its own counting.
            if (ParseWhole(value, 1, INT_MAX, frame))
                switches.quitAfterFrame = true;
        }
        else if ((name == "-help" || EqualsIgnoringCase(name, "help") || name == "?") &&
                 !hasValue)
            switches.help = true;
        else if (EqualsIgnoringCase(name, "balls"))
        {
            int count = 0;
            // The count is stored, and marked as given, only when it is in range.
            if (ParseWhole(value, SGameSwitches::kMinBallCount, SGameSwitches::kMaxBallCount, count))
            {
                switches.ballCount = count;
                switches.ballCountGiven = true;
            }
            else
                std::fprintf(stderr, "Vandra: -balls needs a whole number from %d to %d; ignored\n",
                             SGameSwitches::kMinBallCount, SGameSwitches::kMaxBallCount);
        }
        else if (EqualsIgnoringCase(name, "graph") && !hasValue)
            switches.showGraph = true;
        else if (EqualsIgnoringCase(name, "method"))
        {
            const SBroadPhaseMethod* method = FindBroadPhaseMethod(value);
            // A method marked for sweeps only cannot drive the interactive simulation, so it is
            // refused here.
            if (method != nullptr && method->drivesSimulation)
                switches.method = method;
            else
                std::fprintf(stderr, "Vandra: -method needs one of %s; ignored\n", BroadPhaseMethodKeys().c_str());
        }
        else if (EqualsIgnoringCase(name, "field"))
        {
            int size[2] = {};
            // Exactly two values are needed; "800" or "800,600,1" is refused.
            if (ParseWholeList(value, SGameSwitches::kMinFieldSize, SGameSwitches::kMaxFieldSize, size))
                switches.field = {static_cast<float>(size[0]), static_cast<float>(size[1])};
            else
                std::fprintf(stderr, "Vandra: -field needs W,H, whole numbers from %d to %d; ignored\n",
                             SGameSwitches::kMinFieldSize, SGameSwitches::kMaxFieldSize);
        }
    }
    // Copied after the loop, so the field a sweep uses is the last -field that was taken, or the
    // default.
    switches.sweepSettings.field = switches.field;
    return switches;
}

std::string GameSwitchesHelp()
{
    std::string methods;
    for (const SBroadPhaseMethod& method : BroadPhaseMethods())
    {
        // snprintf cuts a longer line short at 127 characters rather than overrun.
        char line[128];
        std::snprintf(line, sizeof(line), "               %-16s %s%s\n", method.key, method.name,
                      method.drivesSimulation ? "" : " (sweeps only)");
        methods += line;
    }
    // The + works because methods is a std::string, which joins the literals around it.
    return "Vandra, the collision test bed. Its own switches:\n"
           "  -balls:N   start with N active balls (10 to 500, default 100)\n"
           "  -field:W,H the field the balls move in (default 1000,700; 100 to 100000 each)\n"
           "  -graph     show the live graph of pass time and pair tests from the start\n"
           "  -method:NAME  the broad-phase method to start with (default rdc), one of:\n" +
           methods +
           "  --sweep[=OUT]  measure instead of playing: every ball count with every method,\n"
           "                 headless; writes OUT.csv and the chart OUT.png (OUT: sweep)\n"
           "  --frames=N     frames per count in a sweep (default 300)\n"
           "  --frame-time=S constant frame time of a sweep in seconds (default 1/60)\n"
           "  --counts=FIRST,LAST,STEP  the ball counts of a sweep (default 10,500,10; up to 10000)\n"
           "  --methods=A,B  the methods a sweep measures, by the names above (default all)\n"
           "Headless without a valid -quitafterframe:N it runs three seconds, writes a screenshot\n"
           "and ends.\n"
           "\n"
           "Keys:\n"
           "  Escape                 asks whether to quit\n"
           "  keypad 3               quits at once\n"
           "  Pause                  stops and restarts time\n"
           "  keypad 2               wireframe and solid fill\n"
           "  keypad 1, Alt+Enter    windowed and full screen\n"
           "  keypad 0               the settings dialog (window size, full screen, vertical sync)\n"
           "  G                      shows or hides the live graph\n"
           "  M                      switches to the next broad-phase method\n"
           "  arrows, F1 to F8       tune the flock; the primary mouse button retargets it\n\n";
}
