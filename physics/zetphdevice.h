// The physics device: a placeholder with a life-cycle log and a zip archive
// self-test, loaded at run time from the library Zet_PH.
//
// Ownership: the library owns the device; callers keep the interface pointer
// and hand it back through the release export. The slot order of the
// operations is binding: callers in other deliverables use the virtual table.
#pragma once

#include "win32/types.h"

class IZetPHDevice
{
public:
    virtual ~IZetPHDevice() {}
    // Runs the archive self-test; always 0.
    virtual HRESULT Init() = 0;
    // Writes the shutdown lines and closes the log; the result of closing it.
    virtual HRESULT Shutdown() = 0;
};

// The library's exports, looked up by name after loading. The module handle
// is the library's own.
using PFN_CreatePhysicsDevice = int (*)(void* module, IZetPHDevice** device);
using PFN_ReleasePhysicsDevice = int (*)(IZetPHDevice** device);
