// Zip archives made for a test straight through minizip, with whatever item
// names the test needs (names the engine's own writer would never use).
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <utility>

#include <zip.h>

namespace zet_test
{

// Writes a new archive at path with the items in order, deflated.
inline void WriteArchive(const char* path, std::initializer_list<std::pair<const char*, std::string>> items)
{
    zipFile zip = zipOpen(path, APPEND_STATUS_CREATE);
    ASSERT_NE(nullptr, zip);
    for (const auto& [name, bytes] : items)
    {
        ASSERT_EQ(ZIP_OK, zipOpenNewFileInZip(zip, name, nullptr, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                                              Z_DEFAULT_COMPRESSION));
        ASSERT_EQ(ZIP_OK, zipWriteInFileInZip(zip, bytes.data(), static_cast<unsigned>(bytes.size())));
        ASSERT_EQ(ZIP_OK, zipCloseFileInZip(zip));
    }
    ASSERT_EQ(ZIP_OK, zipClose(zip, nullptr));
}

} // namespace zet_test
