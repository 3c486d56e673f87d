// Shader assembler and its GLSL writer: any text either assembles or gives
// error lines.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "assembler.h"
#include "glslemit.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    d3dx::ShaderProgram program;
    std::string errors;
    if (d3dx::AssembleProgram(text, "fuzz", program, errors))
    {
        if (d3dx::EmitGlsl(program).find("void zet_main()") == std::string::npos)
            std::abort();
    }
    else if (errors.find("error:") == std::string::npos)
        std::abort();
    return 0;
}
