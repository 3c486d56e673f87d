// A file system that fills up: a small tmpfs mounted on a fresh folder where
// the machine lets the test mount one (root, or a user namespace), for tests
// of what a full disk does to a save. Unmounted and removed afterwards.
#pragma once

#include <sys/mount.h>
#include <unistd.h>

#include <filesystem>
#include <string>

namespace zet_test
{

class SmallDisk
{
public:
    explicit SmallDisk(const std::filesystem::path& where, std::size_t bytes = 64 * 1024) : m_Path(where)
    {
        std::filesystem::create_directories(m_Path);
        const std::string options = "size=" + std::to_string(bytes);
        m_Mounted = ::mount("tmpfs", m_Path.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, options.c_str()) == 0;
    }
    ~SmallDisk()
    {
        if (m_Mounted)
            ::umount2(m_Path.c_str(), MNT_DETACH);
    }
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;

    bool Mounted() const { return m_Mounted; }
    const std::filesystem::path& Path() const { return m_Path; }

private:
    std::filesystem::path m_Path;
    bool m_Mounted = false;
};

} // namespace zet_test
