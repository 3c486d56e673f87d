// The runtime version check: asks the setup library for the installed
// runtime and offers to install the one the engine was made for.
#include <cstdio>
#include <cstring>
#include <string>

#include "dsetup/dsetup.h"
#include "units/kxdev.h"
#include "win32/library.h"
#include "win32/messagebox.h"

namespace
{
// Exact values getVersion must report for the check to pass; any other pair, a higher one
// included, leads to the install prompt.
constexpr DWORD kRequiredVersion = 0x40009;
constexpr DWORD kRequiredRevision = 904;

const char* const kMissingText =
    "dsetup.dll could not be found.  In order to use the DirectSetup API, copy the entire contents of the "
    "\\Redist folder from the DirectX SDK into the same folder as this sample.  See the documenation and "
    "source for further details.";

// Entry points of the setup library; usable only when all three were found.
struct SSetupBinding
{
    HMODULE module = nullptr;
    PFN_DirectXSetupSetCallback setCallback = nullptr;
    PFN_DirectXSetupGetVersion getVersion = nullptr;
    PFN_DirectXSetupA setup = nullptr;

    bool Available() const { return setCallback != nullptr && getVersion != nullptr && setup != nullptr; }
};

// Bound on the first call; later calls with the same name reuse the module
// (a library that could not be loaded is looked for again).
SSetupBinding& Binding(const char* setupLibrary)
{
    static SSetupBinding binding;
    static std::string boundName;
    static bool tried = false;
    if (!tried || boundName != setupLibrary || binding.module == nullptr)
    {
        tried = true;
        boundName = setupLibrary;
        // Reset before loading, so pointers from a previous module never survive a reload.
        binding = SSetupBinding{};
        binding.module = LoadLibraryA(setupLibrary);
        if (binding.module != nullptr)
        {
            binding.setCallback =
                reinterpret_cast<PFN_DirectXSetupSetCallback>(GetProcAddress(binding.module, "DirectXSetupSetCallback"));
            binding.getVersion =
                reinterpret_cast<PFN_DirectXSetupGetVersion>(GetProcAddress(binding.module, "DirectXSetupGetVersion"));
            binding.setup = reinterpret_cast<PFN_DirectXSetupA>(GetProcAddress(binding.module, "DirectXSetupA"));
        }
    }
    return binding;
}

// Maps setup result codes to messages; codes not listed, including 0 and 1 which the caller
// handles itself, give nullptr and no message box.
const char* SetupResultText(int result)
{
    switch (result)
    {
    case -14:
        return "Installation is newer than one being installed";
    case -11:
    case -9:
    case -8:
    case -7:
        return "Some undefined error";
    case -6:
    case -5:
        return "Not enough disk space";
    case -2:
        return "Some needed source data not found";
    case -1:
        return "Bad windows version";
    default:
        return nullptr;
    }
}
} // namespace

// Returns 1 when the reported version matches, or after an install attempt whatever its outcome; 0
// when the user declines or the library is missing. A missing library shows the missing-library
// box before the prompt and again after a yes.
int CheckRuntimeVersion(HWND window, const char* setupLibrary)
{
    SSetupBinding& binding = Binding(setupLibrary);
    DWORD version = 0, revision = 0;
    bool known = false;
    if (binding.Available())
        known = binding.getVersion(&version, &revision) != 0;
    else
        MessageBoxA(window, kMissingText, "Error", MB_ICONINFORMATION);
    if (known && version == kRequiredVersion && revision == kRequiredRevision)
        return 1;

    if (MessageBoxA(window, "Falsche DirectX Version! Wollen Sie die ben\xF6tigte installieren?",
                    "DirectX Verion Error", MB_YESNO | MB_ICONWARNING) != IDYES)
        return 0;
    if (!binding.Available())
    {
        MessageBoxA(window, kMissingText, "Error", MB_ICONINFORMATION);
        return 0;
    }
    // The setup source folder is the executable's own folder: the path is cut at its last
    // backslash, after a path filling all 260 chars is forced to end in a zero.
    char folder[260] = {};
    GetModuleFileNameA(nullptr, folder, sizeof(folder));
    folder[sizeof(folder) - 1] = '\0';
    if (char* cut = std::strrchr(folder, '\\'))
        *cut = '\0';
    const int result = binding.setup(window, folder, DSETUP_DIRECTX);
    if (result == 0 || result == 1)
    {
        // The version is asked again so the box shows what is installed after setup.
        binding.getVersion(&version, &revision);
        char text[128];
        std::snprintf(text, sizeof(text), "Installation was succesfull\nVersion: 0x%08lX\nRevision: %ld",
                      static_cast<unsigned long>(version), static_cast<long>(revision));
        MessageBoxA(window, text, "DirectX Setup", MB_OK);
    }
    else if (const char* message = SetupResultText(result))
        MessageBoxA(window, message, "DirectX Setup", MB_OK);
    return 1;
}
