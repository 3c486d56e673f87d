// The few zip archive operations the engine needs, over minizip: a new
// archive of one file, and extraction into the current folder. Archive and
// file names are engine names (Windows meaning, Windows-1252), as the rest
// of the engine's files are.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

namespace zet_zip
{

// True for a name that can only mean a file in the current folder: not
// empty, not "." or "..", no folder separator of either kind and no drive.
bool IsPlainFileName(std::string_view name);

// Creates archive holding the bytes of file under itemName, stored without a
// password. The archive is written beside its name and renamed over it once
// complete, so whatever had the name before (a link included) is replaced,
// never written through, and stays as it was when writing fails. False when
// the file cannot be read or the archive cannot be written.
bool StoreFileInNewArchive(const char* archive, const char* file, const char* itemName);

// The same for bytes held in memory.
bool StoreBytesInNewArchive(const char* archive, const void* bytes, std::size_t size, const char* itemName);

// Reads the first item of archive into bytes, whatever its name (the name is
// never used as a path). False when the archive cannot be opened, holds no
// item, the item is larger than maxBytes, or it is damaged (a bad checksum
// included); bytes is then empty.
bool ReadFirstItem(const char* archive, std::vector<unsigned char>& bytes, std::size_t maxBytes);

// Extracts every item of archive whose name is a plain file name into a file
// of that name in the current folder, written and renamed into place as the
// archive is. Items with any other name are skipped, so an archive can never
// write outside the current folder, not even through a link. Returns the
// number of items written, or -1 when the archive cannot be opened.
int ExtractArchive(const char* archive);

} // namespace zet_zip
