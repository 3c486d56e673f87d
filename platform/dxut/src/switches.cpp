/*
 * Parses command-line switches into DXUTSwitches and collects a message for each rejected one. A
 * single table lists every switch with its kind and help text. DXUTParseSwitches matches names
 * against that table, and Apply parses the value according to the kind. DXUTSwitchHelp builds the
 * usage text from the same table, so the parser and the help cannot list different switches.
 */
#include "dxut/switches.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace
{
// Window sizes beyond this are typing mistakes, not displays.
constexpr int kMaxSize = 16384;
// A fixed frame step longer than a minute makes no reproducible run either.
constexpr float kMaxFrameTime = 60.0f;

// Case folding covers ASCII A to Z only; any other byte must match exactly.
bool EqualsNoCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
    {
        char x = a[i];
        char y = b[i];
        if (x >= 'A' && x <= 'Z')
            x = static_cast<char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z')
            y = static_cast<char>(y - 'A' + 'a');
        if (x != y)
            return false;
    }
    return true;
}

bool ParseWhole(std::string_view text, int low, int high, int* out)
{
    int value = 0;
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    // from_chars accepts no leading '+' or whitespace, and the end check rejects trailing text:
    // "800px" fails, and so do values too large for an int.
    if (ec != std::errc() || ptr != end || value < low || value > high)
        return false;
    *out = value;
    return true;
}

bool ParseSeconds(std::string_view text, float* out)
{
    float value = 0.0f;
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    // isfinite rejects "inf" and "nan", which from_chars parses successfully; "0.5" and "1e-3"
    // pass.
    if (ec != std::errc() || ptr != end || !std::isfinite(value) || value <= 0.0f || value > kMaxFrameTime)
        return false;
    *out = value;
    return true;
}

enum class Kind
{
    Flag,
    Size,
    Frame,
    Seconds,
};

struct SwitchInfo
{
    std::string_view name;
    Kind kind;
    std::string_view help;
};

// The table order is the order of the help lines.
constexpr SwitchInfo kSwitches[] = {
    {"windowed", Kind::Flag, "create a windowed device whatever the program asks for"},
    {"width", Kind::Size, "back-buffer width in pixels (1 to 16384)"},
    {"height", Kind::Size, "back-buffer height in pixels (1 to 16384)"},
    {"quitafterframe", Kind::Frame, "close the window after frame N (N >= 1)"},
    {"constantframetime", Kind::Seconds,
     "advance time by S seconds every frame (0 < S <= 60), for reproducible runs"},
    {"screenshotafterframe", Kind::Frame,
     "take a screenshot through the normal screenshot path after frame N"},
    {"noerrormsgboxes", Kind::Flag, "report framework errors without message boxes"},
    {"headless", Kind::Flag,
     "no window on screen (automatic without a display); message boxes print to stderr"},
};

std::string Problem(std::string_view arg, std::string_view why)
{
    std::string text = "ignoring switch '";
    text += arg;
    text += "': ";
    text += why;
    return text;
}

void Apply(const SwitchInfo& info, std::string_view arg, bool hasValue, std::string_view value,
           DXUTSwitchParse& result)
{
    DXUTSwitches& s = result.switches;
    if (info.kind == Kind::Flag)
    {
        if (hasValue)
        {
            result.errors.push_back(Problem(arg, "takes no value"));
            return;
        }
        // A flag only ever sets its field to true; repeating a flag changes nothing.
        if (info.name == "windowed")
            s.windowed = true;
        else if (info.name == "noerrormsgboxes")
            s.noErrorMsgBoxes = true;
        else if (info.name == "headless")
            s.headless = true;
        return;
    }
    // "-width" and "-width:" both land here, while "-windowed:1" was rejected above.
    if (!hasValue || value.empty())
    {
        result.errors.push_back(Problem(arg, "needs a value after ':'"));
        return;
    }
    switch (info.kind)
    {
    case Kind::Size:
    {
        int n = 0;
        if (!ParseWhole(value, 1, kMaxSize, &n))
        {
            result.errors.push_back(Problem(arg, "expected a whole number of pixels from 1 to 16384"));
            return;
        }
        (info.name == "width" ? s.width : s.height) = n;
        return;
    }
    case Kind::Frame:
    {
        int n = 0;
        if (!ParseWhole(value, 1, std::numeric_limits<int>::max(), &n))
        {
            result.errors.push_back(Problem(arg, "expected a frame number of 1 or more"));
            return;
        }
        (info.name == "quitafterframe" ? s.quitAfterFrame : s.screenshotAfterFrame) = n;
        return;
    }
    case Kind::Seconds:
    {
        float seconds = 0.0f;
        if (!ParseSeconds(value, &seconds))
        {
            result.errors.push_back(Problem(arg, "expected seconds greater than 0 and at most 60"));
            return;
        }
        s.constantFrameTime = seconds;
        return;
    }
    // Flags returned at the top of Apply; this case only completes the switch over Kind.
    case Kind::Flag:
        break;
    }
}
} // namespace

DXUTSwitchParse DXUTParseSwitches(std::span<const std::string_view> args)
{
    DXUTSwitchParse result;
    for (std::string_view arg : args)
    {
        // "--help" and "-?" must match exactly, and "-help" in any case; the check comes before
        // the dash test, which would skip "--help".
        if (arg == "--help" || EqualsNoCase(arg, "-help") || arg == "-?")
        {
            result.switches.help = true;
            continue;
        }
        // Only single-dash switches are the framework's; everything else
        // (file names, the program's own "--options") is not ours to judge.
        if (arg.size() < 2 || arg[0] != '-' || arg[1] == '-')
            continue;
        // The switch "-Width:800" splits into the name "Width" and the value "800". Only the first
        // colon splits, so any later colon stays in the value.
        std::string_view body = arg.substr(1);
        const std::size_t colon = body.find(':');
        const bool hasValue = colon != std::string_view::npos;
        const std::string_view name = hasValue ? body.substr(0, colon) : body;
        const std::string_view value = hasValue ? body.substr(colon + 1) : std::string_view();
        // A name missing from the table is skipped without an error message, which leaves room for
        // the program's own single-dash switches.
        for (const SwitchInfo& info : kSwitches)
        {
            if (EqualsNoCase(name, info.name))
            {
                Apply(info, arg, hasValue, value, result);
                break;
            }
        }
    }
    return result;
}

DXUTSwitchParse DXUTParseSwitches(const std::vector<std::string>& args)
{
    // The views borrow each string in args and live only for the call.
    std::vector<std::string_view> views(args.begin(), args.end());
    return DXUTParseSwitches(std::span<const std::string_view>(views));
}

std::string DXUTSwitchHelp()
{
    std::string text = "Framework switches (-name or -name:value, any case):\n";
    for (const SwitchInfo& info : kSwitches)
    {
        std::string usage = "  -";
        usage += info.name;
        switch (info.kind)
        {
        case Kind::Flag:
            break;
        case Kind::Size:
        case Kind::Frame:
            usage += ":N";
            break;
        case Kind::Seconds:
            usage += ":S";
            break;
        }
        // Usage is padded to 28 columns so the help texts line up. The longest entry, "
        // -screenshotafterframe:N", is 25 characters, so each current entry is padded; the else
        // branch only matters for longer names.
        if (usage.size() < 28)
            usage.resize(28, ' ');
        else
            usage += ' ';
        text += usage;
        text += info.help;
        text += '\n';
    }
    text += "  --help                    print this text and exit\n";
    text += "Headless message boxes answer with their default button unless ZET_MSGBOX_ANSWER\n"
            "(yes, no, ok, cancel) names another.\n";
    return text;
}
