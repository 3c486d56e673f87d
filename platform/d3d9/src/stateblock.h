// A recorded or captured set of device states. The mask says which states
// the block holds; Capture refreshes exactly those from the device and Apply
// sets exactly those on it.
#pragma once

#include "devicechild.h"
#include "devicestate.h"

namespace d3d9
{

class StateBlock final : public DeviceChild<IDirect3DStateBlock9>
{
public:
    explicit StateBlock(Device& device);
    ~StateBlock() override;

    HRESULT Capture() override;
    HRESULT Apply() override;

    DeviceState values;
    StateMask mask;

protected:
    bool Answers(REFIID riid) const override { return riid == IID_IDirect3DStateBlock9; }
};

// Copies the states the mask names.
void CopyMasked(const DeviceState& from, DeviceState& to, const StateMask& mask);

} // namespace d3d9
