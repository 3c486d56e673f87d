// Fuzz target of the shader blob reader behind CreateVertexShader and
// CreatePixelShader, and of the GLSL the device wraps around a blob's body:
// any bytes give a view that lies inside them, or a refusal.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "d3d9/shaderblob.h"
#include "ffprogram.h"

namespace
{
bool SameView(const d3d9blob::ShaderBlobView& a, const d3d9blob::ShaderBlobView& b)
{
    if (a.version != b.version || a.glsl != b.glsl || a.inputs.size() != b.inputs.size())
        return false;
    for (std::size_t i = 0; i < a.inputs.size(); ++i)
        if (a.inputs[i].reg != b.inputs[i].reg || a.inputs[i].usage != b.inputs[i].usage ||
            a.inputs[i].usageIndex != b.inputs[i].usageIndex)
            return false;
    return true;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    d3d9blob::ShaderBlobView view;
    if (!d3d9blob::Parse(data, size, view))
        return 0;

    // The view lies inside the bytes, behind the header and the input records.
    const auto* text = reinterpret_cast<const std::uint8_t*>(view.glsl.data());
    const std::size_t headerBytes =
        sizeof(d3d9blob::ShaderBlobHeader) + view.inputs.size() * sizeof(d3d9blob::ShaderBlobInput);
    if (view.totalBytes > size || view.totalBytes % 4 != 0 || view.inputs.size() > d3d9blob::kMaxInputs ||
        text != data + headerBytes || headerBytes + view.glsl.size() > view.totalBytes)
        __builtin_trap();
    for (const d3d9blob::ShaderBlobInput& input : view.inputs)
        if (input.reg >= d3d9blob::kMaxInputs)
            __builtin_trap();

    // The device reads a blob knowing only its address: given exactly the
    // bytes the header claims, it must read no further and see the same.
    const std::vector<std::uint8_t> exact(data, data + view.totalBytes);
    d3d9blob::ShaderBlobView device;
    if (!d3d9blob::Parse(exact.data(), device) || !SameView(view, device))
        __builtin_trap();

    // Built again, the program reads back unchanged.
    const std::vector<DWORD> rebuilt = d3d9blob::Build(view.version, view.inputs, view.glsl);
    d3d9blob::ShaderBlobView again;
    if (!d3d9blob::Parse(rebuilt.data(), rebuilt.size() * sizeof(DWORD), again) || !SameView(view, again))
        __builtin_trap();

    // The device's prelude ends with the body as written.
    const std::string source = d3d9blob::IsVertexVersion(view.version)
                                   ? d3d9::ShaderVertexSource(view, (size & 1) != 0)
                                   : d3d9::ShaderPixelSource(view, static_cast<unsigned>(size % 9));
    const std::string tail = std::string(view.glsl) + "\n";
    if (source.size() < tail.size() || source.compare(source.size() - tail.size(), tail.size(), tail) != 0)
        __builtin_trap();
    return 0;
}
