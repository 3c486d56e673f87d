// The audio device, loaded at run time from the library Zet_DA when it is
// present (playing sounds). The library is not part of this engine; the game
// only relies on the export pair and on the shutdown operation below.
//
// Ownership: the library owns the device; callers keep the interface pointer
// and hand it back through the release export. The slot order is binding:
// the shutdown operation sits in the third slot as on every device of the
// engine.
#pragma once

#include "win32/handles.h"
#include "win32/types.h"

class IZetDADevice
{
public:
    virtual ~IZetDADevice() {}
    virtual HRESULT Init() = 0;
    // Called once when the game ends.
    virtual HRESULT Shutdown() = 0;
};

// The library's exports (C linkage), looked up by the device loader. Both
// answer 2 for a filled (create) or empty (release) slot.
extern "C"
{
    using PFN_CreateAudioDevice = HRESULT (*)(HMODULE module, IZetDADevice** device);
    using PFN_ReleaseAudioDevice = HRESULT (*)(IZetDADevice** device);
}
