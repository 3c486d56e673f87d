// The one way files are written: a new file beside its name, renamed over it.
//
// Every file the engine, its programs and its tools write goes through here,
// so that no failure and no signal ever leaves a name half-written:
//  - the new content goes to a partial file in the same folder
//    ("name.<pid>-<n>.part"), created new (exclusive creation, never through
//    a link: a link of that name is an error, not a door to elsewhere);
//  - it is flushed and synced, then renamed over the name, and the folder is
//    synced so the rename itself survives a power cut. A link in place of
//    the name is replaced, never written through;
//  - on any failure the old file stays whole, the partial file is removed,
//    and Error() says which file and why ("Media/t.MTD: No space left on
//    device"), for the caller to tell its user. Partial files of the name
//    that a killed process left behind go at the next save of the name.
// A ReplacementSet does the same for files that belong together (a terrain's
// terrain file, page files and script): every new file is written and synced
// beside its name before the first old one is replaced, so a failure or a
// signal while writing leaves the old set whole. Only the renames are left
// at the end; catchable signals are held back while they run.
//
// Names here are Linux paths (callers convert Windows names with
// win32/paths.h first).
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "win32/api.h"

namespace win32
{

class WIN32_API ReplacementFile
{
public:
    explicit ReplacementFile(std::string hostPath);
    // Removes the partial file unless it was renamed into place.
    ~ReplacementFile();
    ReplacementFile(const ReplacementFile&) = delete;
    ReplacementFile& operator=(const ReplacementFile&) = delete;

    // False once anything failed; Error() says what.
    bool Ok() const { return m_error.empty(); }
    const std::string& Error() const { return m_error; }
    const std::string& Name() const { return m_name; }

    bool Write(const void* data, std::size_t size);
    bool Write(std::span<const std::uint8_t> bytes) { return Write(bytes.data(), bytes.size()); }
    // A buffered stream on the partial file, for writers that want one
    // (minizip, the image encoders). Finish() flushes and closes it: the
    // caller never closes it.
    std::FILE* Stream();

    // Flushes and syncs the new file, which still lies beside its name.
    bool Finish();
    // Finish(), then the rename over the name and the folder's sync.
    bool Commit();

private:
    friend class ReplacementSet;
    bool Fail(const std::string& what, int error);
    bool Rename();

    std::string m_name;
    std::string m_partial;
    int m_fd = -1;
    std::FILE* m_stream = nullptr;
    bool m_finished = false;
    bool m_committed = false;
    std::string m_error;
};

class WIN32_API ReplacementSet
{
public:
    ReplacementSet();
    ~ReplacementSet();
    ReplacementSet(const ReplacementSet&) = delete;
    ReplacementSet& operator=(const ReplacementSet&) = delete;

    // Writes and syncs one more file beside its name; nothing is replaced
    // yet. After the first failure every Add fails too (with the first
    // error), so a caller may add the whole set and check once.
    bool Add(const std::string& hostPath, std::span<const std::uint8_t> bytes);
    // Renames every file into place, in the order they were added (so the
    // file a load reads first is best added last).
    bool Commit();

    bool Ok() const { return m_error.empty(); }
    const std::string& Error() const { return m_error; }
    std::size_t Size() const { return m_files.size(); }

private:
    std::vector<std::unique_ptr<ReplacementFile>> m_files;
    std::string m_error;
};

// One file in one go.
WIN32_API bool ReplaceFileContents(const std::string& hostPath, std::span<const std::uint8_t> bytes,
                                   std::string* error = nullptr);

// A log opened for writing from its start without following a link: a link
// (or anything but a regular file) in its place is removed and a new file
// made. Null with errno set when it cannot be opened.
WIN32_API std::FILE* OpenLogFile(const std::string& hostPath);

// Test hooks, so tests can fail a write or stop a process at a chosen point
// without racing a timer.
namespace replace_testing
{
// Called after each file of a set has been written and synced beside its
// name (with that name), before the next; a test may raise a signal there.
using AfterPartHook = void (*)(const std::string& hostPath);
WIN32_API void SetAfterPartHook(AfterPartHook hook);
// Writes fail with ENOSPC once this many more bytes have been written; a
// negative count turns the limit off.
WIN32_API void SetWriteBudget(long long bytes);
} // namespace replace_testing

} // namespace win32
