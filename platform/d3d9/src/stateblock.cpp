/*
 * Holds a state block's values and mask and delegates Capture and Apply to the device. The block
 * registers itself for its lifetime. CopyMasked moves only the states whose mask bits are set
 * between two full state records. Textures share the sampler index, and the vertex format moves as
 * one unit.
 */
#include "stateblock.h"

#include "device.h"

namespace d3d9
{

// Registration lasts until the destructor unregisters, so the device knows every live block.
StateBlock::StateBlock(Device& device) : DeviceChild(device)
{
    m_Device.Register(this);
}

StateBlock::~StateBlock()
{
    m_Device.Unregister(this);
}

HRESULT StateBlock::Capture()
{
    return m_Device.CaptureState(*this);
}

HRESULT StateBlock::Apply()
{
    return m_Device.ApplyState(*this);
}

void CopyMasked(const DeviceState& from, DeviceState& to, const StateMask& mask)
{
    for (unsigned i = 0; i < kRenderStates; ++i)
        if (mask.renderStates.test(i))
            to.renderStates[i] = from.renderStates[i];
    for (unsigned s = 0; s < kSamplers; ++s)
    {
        for (unsigned i = 0; i < kSamplerStates; ++i)
            if (mask.samplerStates[s].test(i))
                to.samplerStates[s][i] = from.samplerStates[s][i];
        // Texture bindings are indexed by sampler, so they are copied in the same loop under the
        // sampler's bit.
        if (mask.textures.test(s))
            to.textures[s] = from.textures[s];
    }
    for (unsigned s = 0; s < kStages; ++s)
        for (unsigned i = 0; i < kStageStates; ++i)
            if (mask.stageStates[s].test(i))
                to.stageStates[s][i] = from.stageStates[s][i];
    for (unsigned i = 0; i < kTransformSlots; ++i)
        if (mask.transforms.test(i))
            to.transforms[i] = from.transforms[i];
    for (unsigned i = 0; i < kStreams; ++i)
        if (mask.streams.test(i))
            to.streams[i] = from.streams[i];
    for (unsigned i = 0; i < kVertexConstants; ++i)
        if (mask.vertexConstants.test(i))
            to.vertexConstants[i] = from.vertexConstants[i];
    for (unsigned i = 0; i < kPixelConstants; ++i)
        if (mask.pixelConstants.test(i))
            to.pixelConstants[i] = from.pixelConstants[i];
    if (mask.material)
        to.material = from.material;
    if (mask.viewport)
        to.viewport = from.viewport;
    if (mask.scissor)
        to.scissor = from.scissor;
    // The FVF code and the declaration share one mask bit, so a block never restores one without
    // the other.
    if (mask.vertexFormat)
    {
        to.fvf = from.fvf;
        to.declaration = from.declaration;
    }
    if (mask.indices)
        to.indices = from.indices;
    if (mask.vertexShader)
        to.vertexShader = from.vertexShader;
    if (mask.pixelShader)
        to.pixelShader = from.pixelShader;
    if (mask.palette)
        to.currentPalette = from.currentPalette;
}

} // namespace d3d9
