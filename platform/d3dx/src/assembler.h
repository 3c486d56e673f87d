// The shader assembler: vs.1.0/vs.1.1 and ps.1.0 to ps.1.3 text into a
// ShaderProgram. Errors carry the source name and line, one per line of text,
// in the form "name(line): error: message".
#pragma once

#include <string>
#include <string_view>

#include "shaderprogram.h"

namespace d3dx
{

// False when the text has errors; errors then holds every error found (the
// assembler goes on after a bad line so one run reports them all).
bool AssembleProgram(std::string_view text, std::string_view sourceName, ShaderProgram& out,
                     std::string& errors);

} // namespace d3dx
