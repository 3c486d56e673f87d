/*
 * Holds the fixed table of the eight device libraries and hands each loader its row by enumeration
 * value. The rows point to string literals, so a returned reference stays valid for the whole run.
 */
#include "game/devices/devicetable.h"

namespace
{

// Row order has to follow EDeviceRow exactly, since DeviceRow indexes by the enumerator's value:
// swapping two rows would load one device's library under another's exports.
constexpr SDeviceRow kRows[kDeviceRowCount] = {
    {"Zet_DX.dll", "CreateGFXDevice", "ReleaseGFXDevice", "ZetEngine - error",
     "Loading Zet_DX.dll from lib failed.", "CreateGFXDevice() from lib failed."},
    {"Zet_GEN.dll", "CreateGENDevice", "ReleaseGENDevice", "ZetEngine - error",
     "Loading Zet_GEN.dll from lib failed.", "CreateGENDevice() from lib failed."},
    {"Zet_DI.dll", "CreateDIDevice", "ReleaseDIDevice", "ZetEngine - error",
     "Loading Zet_DI.dll from lib failed.", "CreateDIDevice() from lib failed."},
    {"Zet_DA.dll", "CreateAudioDevice", "ReleaseAudioDevice", "ZetEngine - error",
     "Loading ZetDA.dll from lib failed.", "CreateAudioDevice() from lib failed."},
    {"Zet_PH.dll", "CreatePhysicsDevice", "ReleasePhysicsDevice", "ZetEngine - error",
     "Loading ZetPH.dll from lib failed.", "CreatePhysicsDevice() from lib failed."},
    {"Zet_AI.dll", "CreateAIDevice", "ReleaseAIDevice", "Zet_AI - error",
     "Loading Zet_AI.dll from lib failed.", "CreateAIDevice() from lib failed."},
    {"Zet_WSN.dll", "CreateNetworkDevice", "ReleaseNetworkDevice", "Zet_Network - error",
     "Loading Zet_Network.dll from lib failed.", "CreateNetworkDevice() from lib failed."},
    {"KxDev.dll", "CreateKXDevice", "ReleaseKXDevice", "UnitManager - error",
     "Loading KxDev.dll from lib failed.", "CreateKXDevice() from lib failed."},
};

} // namespace

const SDeviceRow& DeviceRow(EDeviceRow row)
{
    // Graphics reads row 0 and UnitManager row 7; only the eight enumerators are valid arguments.
    return kRows[static_cast<int>(row)];
}
