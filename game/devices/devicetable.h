// The libraries the game loads its devices from: file names, export names
// and the texts of the message boxes that report a failure.
//
// The texts are shown exactly as they stand, slips included: the audio and
// physics rows name their library without the underscore, and the network
// row names a library other than the one it loads.
#pragma once

// One row per device, in the order of this enumeration.
enum class EDeviceRow
{
    Graphics,
    Generators,
    Input,
    Audio,
    Physics,
    AI,
    Network,
    UnitManager,
};

constexpr int kDeviceRowCount = 8;

struct SDeviceRow
{
    const char* libraryFile;
    const char* createExport;
    const char* releaseExport;
    const char* caption;
    const char* loadFailureText;
    const char* createFailureText;
};

const SDeviceRow& DeviceRow(EDeviceRow row);
