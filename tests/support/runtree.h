// A private copy of the run tree for one test run: programs make their own
// folder current and write numbered screenshots and logs there, so runs of
// different tests side by side would share (and renumber) them.
#pragma once

#include <filesystem>
#include <system_error>

namespace zet_test
{

// What a copy does with the terrain media, the one large part of the tree.
enum class TerrainMedia
{
    // Left behind: the program draws no terrain.
    Leave,
    // Linked to the shared tree's media, which programs only read.
    Link,
};

// Copies the run tree the program folder bin lives in under into and
// answers the copy's program folder. Pictures and logs of earlier runs are
// left behind.
inline std::filesystem::path CopyRunTree(const std::filesystem::path& bin, const std::filesystem::path& into,
                                         TerrainMedia terrain = TerrainMedia::Leave)
{
    namespace fs = std::filesystem;
    const fs::path root = bin.parent_path();
    for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator(); ++it)
    {
        const fs::path relative = fs::relative(it->path(), root);
        std::error_code ignored; // files other runs remove meanwhile
        const fs::path name = it->path().filename();
        if (it->is_directory() && (name == "Screenshots" || name == "Terrain"))
        {
            it.disable_recursion_pending();
            if (name == "Terrain" && terrain == TerrainMedia::Link)
                fs::create_directory_symlink(it->path(), into / relative, ignored);
            continue;
        }
        if (it->is_directory())
            fs::create_directories(into / relative, ignored);
        else if (it->path().extension() != ".log" && it->path().extension() != ".html" &&
                 it->path().extension() != ".lock")
            fs::copy_file(it->path(), into / relative, ignored);
    }
    return into / fs::relative(bin, root);
}

} // namespace zet_test
