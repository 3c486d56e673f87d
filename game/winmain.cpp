// The game program's entry point.
//
// The engine expects to be started from the program's folder: its media
// paths ("..\\media\\Boid.png") and its "logs" folder are relative to it.
// The program therefore makes its own folder current first, so it runs the
// same from wherever the user starts it.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "game/game.h"
#include "game/sweepcommand.h"
#include "gfx/include/zetgfxdevice.h"
#include "win32/files.h"
#include "win32/headless.h"
#include "win32/library.h"
#include "win32/messagebox.h"

namespace
{
void MakeProgramFolderCurrent()
{
    char path[MAX_PATH] = {};
    const DWORD length = GetModuleFileNameA(nullptr, path, MAX_PATH);
    if (length == 0 || length >= MAX_PATH)
        return;
    char* lastSeparator = std::strrchr(path, '\\');
    if (lastSeparator == nullptr)
        return;
    *lastSeparator = '\0';
    SetCurrentDirectoryA(path);
}
} // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE /*previous*/, LPSTR commandLine, int /*showCommand*/)
{
    // A sweep's results go where the user asked, seen from where they were.
    std::error_code noFolder;
    const std::filesystem::path startFolder = std::filesystem::current_path(noFolder);
    MakeProgramFolderCurrent();

    const SGameSwitches switches = ParseGameSwitches(commandLine, win32::IsHeadless());
    if (switches.help)
        std::fputs(GameSwitchesHelp().c_str(), stdout);
    else if (switches.sweep)
        return RunSweepCommand(instance, switches, startFolder);

    CGame& game = CGame::Get();
    game.SetSwitches(switches);
    game.InitDevices(instance, switches.help);
    const bool windowMade = game.InitWindow();
    // The framework printed its switches after the game's and made no window.
    if (switches.help)
        return 0;
    if (!windowMade)
    {
        MessageBoxA(nullptr, "Zet-Engine konnte nicht initialisiert werden, Anwendung wird geschlossen.",
                    "Nerethal", MB_OK);
        return 1;
    }
    IZetGFXDevice* device = game.GetGFXDevice();
    device->MainLoop(nullptr);
    device->GetExitCode();
    return 0;
}

int main(int argc, char** argv)
{
    std::string commandLine;
    for (int i = 1; i < argc; ++i)
    {
        if (i > 1)
            commandLine += ' ';
        commandLine += argv[i];
    }
    const int result = WinMain(GetModuleHandleA(nullptr), nullptr, commandLine.data(), SW_SHOWDEFAULT);
    // The game hands its devices back here, while the libraries' own objects
    // still exist: at the very end of the process they would be gone first.
    CGame::Destroy();
    return result;
}
