// Reads a screen grab in the X window dump format (what `xwd -root` writes):
// a big-endian header, a colour table, then rows of 24- or 32-bit pixels in
// the byte order the header names. Only the true-colour Z pixmaps an X
// server of 24-bit depth writes are accepted.
#pragma once

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace zet_test
{

class XwdImage
{
public:
    // False (and an empty image) for a file that is missing, truncated or
    // of another kind; Error() says why.
    bool Load(const std::string& path)
    {
        std::ifstream file(path, std::ios::binary);
        m_bytes.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
        if (m_bytes.size() < 100)
            return Fail("too short for a header");
        const std::uint32_t headerSize = Header(0), format = Header(2), depth = Header(3);
        m_width = Header(4);
        m_height = Header(5);
        m_lsbFirst = Header(7) == 0;
        m_bytesPerPixel = Header(11) / 8;
        m_stride = Header(12);
        const std::uint32_t colours = Header(19);
        if (format != 2 || depth != 24 || (m_bytesPerPixel != 3 && m_bytesPerPixel != 4))
            return Fail("not a 24-bit true-colour Z pixmap");
        m_offset = static_cast<std::uint64_t>(headerSize) + static_cast<std::uint64_t>(colours) * 12;
        if (m_stride < m_width * m_bytesPerPixel ||
            m_offset + static_cast<std::uint64_t>(m_stride) * m_height > m_bytes.size())
            return Fail("pixels missing");
        return true;
    }
    const std::string& Error() const { return m_error; }
    std::uint32_t Width() const { return m_width; }
    std::uint32_t Height() const { return m_height; }
    // 0x00RRGGBB; 0 outside the picture.
    std::uint32_t At(std::uint32_t x, std::uint32_t y) const
    {
        if (x >= m_width || y >= m_height)
            return 0;
        const std::size_t i = static_cast<std::size_t>(m_offset + static_cast<std::uint64_t>(y) * m_stride +
                                                       static_cast<std::uint64_t>(x) * m_bytesPerPixel);
        const std::uint8_t* p = &m_bytes[i];
        if (m_lsbFirst)
            return static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[1]) << 8 | p[0];
        const std::size_t skip = m_bytesPerPixel - 3;
        return static_cast<std::uint32_t>(p[skip]) << 16 | static_cast<std::uint32_t>(p[skip + 1]) << 8 |
               p[skip + 2];
    }

private:
    std::uint32_t Header(int field) const
    {
        const std::uint8_t* p = &m_bytes[static_cast<std::size_t>(field) * 4];
        return static_cast<std::uint32_t>(p[0]) << 24 | static_cast<std::uint32_t>(p[1]) << 16 |
               static_cast<std::uint32_t>(p[2]) << 8 | p[3];
    }
    bool Fail(const char* why)
    {
        m_error = why;
        m_bytes.clear();
        m_width = m_height = 0;
        return false;
    }

    std::vector<std::uint8_t> m_bytes;
    std::string m_error;
    std::uint32_t m_width = 0, m_height = 0, m_bytesPerPixel = 0, m_stride = 0;
    std::uint64_t m_offset = 0;
    bool m_lsbFirst = true;
};

} // namespace zet_test
