// Turns a parsed vs.1.x or ps.1.x program into the GLSL body the d3d9
// stand-in compiles (see d3d9/shaderblob.h for the names the body may use).
#pragma once

#include <string>

#include "shaderprogram.h"

namespace d3dx
{

std::string EmitGlsl(const ShaderProgram& program);

} // namespace d3dx
