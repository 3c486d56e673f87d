// The description unitview --info prints: a unit archive read by the unit
// library's own reader, without a device (frame sizes come from the file).
#pragma once

#include <cstdio>
#include <string>

// Prints the prototype in windowsPath to out; false (nothing printed) when
// the archive cannot be read.
bool PrintUnitInfo(const std::string& windowsPath, std::FILE* out);
