// What a sample answers to --help before the framework adds its own
// switches: how to start it, what it shows, its keys and its own switches.
// The sample asks for help in the framework's spellings ("--help", "-help"
// in any case, "-?"), so the two texts always come together.
#pragma once

#include <strings.h>

#include <string_view>

inline bool AsksForHelp(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i)
    {
        const std::string_view arg = argv[i];
        if (arg == "--help" || arg == "-?" || strcasecmp(argv[i], "-help") == 0)
            return true;
    }
    return false;
}
