/*
 * Turns a path typed by the user into the engine's drive-letter form. A relative path is resolved
 * against the folder that was current when the library loaded, then normalized. Each folder name
 * is checked and re-encoded as Windows-1252 bytes behind a "C:" or "Z:" prefix. On failure the
 * functions return false and leave a sentence for the user in reason. The wide variant runs the
 * same conversion and then widens the 1252 result.
 */
#include "win32/userpath.h"

#include <filesystem>

#include "win32/codepage.h"
#include "win32/hostnames.h"
#include "win32/paths.h"

namespace
{
// Taken while the library is loaded: before main, so before any program
// makes its own folder current.
const bool g_startFolderTaken = !win32::StartFolder().empty();

// The 1252 bytes of one UTF-8 name; false when a character has none.
bool NameIn1252(const std::string& utf8, std::string& out)
{
    const std::wstring wide = win32::WideFromUtf8(utf8);
    // An empty name converts to no bytes and counts as a success.
    if (wide.empty())
    {
        out.clear();
        return true;
    }
    BOOL lossy = FALSE;
    // The output gets one byte per UTF-16 unit. A unit with no single 1252 byte fails, either
    // through the written count or through the lossy flag.
    out.assign(wide.size(), '\0');
    const int written = WideCharToMultiByte(CP_ACP, 0, wide.data(), static_cast<int>(wide.size()), out.data(),
                                            static_cast<int>(out.size()), nullptr, &lossy);
    return written == static_cast<int>(wide.size()) && lossy == FALSE;
}
} // namespace

namespace win32
{

const std::string& StartFolder()
{
    // As a function-local static, the folder is fixed by the first call, so later changes of the
    // current folder do not move it.
    static const std::string folder = CurrentHostFolder();
    return folder;
}

bool EnginePathFromUser(std::string_view typed, std::string& enginePath, std::string& reason)
{
    const std::string shown(typed);
    if (typed.empty())
    {
        reason = "an empty path names no file";
        return false;
    }
    if (!IsValidUtf8(typed))
    {
        reason = "the path \"" + Utf8FromWide(DisplayName(WideFromHostName(typed))) +
                 "\" is not UTF-8 text; the engine cannot name it";
        return false;
    }
    namespace fs = std::filesystem;
    // For example, "saves/a.sav" typed with start folder "/home/u/game" becomes
    // "/home/u/game/saves/a.sav". lexically_normal then removes "." and ".." without touching the
    // disk.
    fs::path absolute(shown);
    if (!absolute.is_absolute())
        absolute = fs::path(StartFolder()) / absolute;
    const std::string host = absolute.lexically_normal().string();

    const char drive = DriveOf(host);
    std::string_view rest = host;
    // On drive C, the data root's prefix is cut off so that the remainder starts below it.
    if (drive == 'C' && DataRoot() != "/")
        rest.remove_prefix(DataRoot().size());
    std::string out = drive == 'C' ? "C:" : "Z:";
    // The loop runs while at <= size so that a last name without a trailing slash is still taken.
    // Leading or repeated slashes yield empty names, which are skipped; for example "/a//b" gives
    // "\a\b".
    for (std::size_t at = 0; at <= rest.size();)
    {
        std::size_t next = rest.find('/', at);
        if (next == std::string_view::npos)
            next = rest.size();
        const std::string name(rest.substr(at, next - at));
        at = next + 1;
        if (name.empty())
            continue;
        std::string bytes;
        // The typed text is quoted as well only when it differs from the offending name.
        const std::string where = "the name \"" + name + "\"" + (name == shown ? "" : " in " + shown);
        if (name.find('\\') != std::string::npos)
        {
            reason = where + " holds a backslash, which the engine reads as a folder separator";
            return false;
        }
        if (!NameIn1252(name, bytes))
        {
            reason = where +
                     " has characters outside Windows-1252, the only ones the engine's file names can hold";
            return false;
        }
        out += '\\';
        out += bytes;
    }
    // When no name was appended, for the drive's root itself, "C:" or "Z:" gets a backslash so
    // that it names the root.
    if (out.size() == 2)
        out += '\\';
    enginePath = std::move(out);
    return true;
}

bool WideEnginePathFromUser(std::string_view typed, std::wstring& enginePath, std::string& reason)
{
    std::string narrow;
    if (!EnginePathFromUser(typed, narrow, reason))
        return false;
    enginePath = WideFrom1252(narrow);
    return true;
}

} // namespace win32
