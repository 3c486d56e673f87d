// A parsed vs.1.x or ps.1.x program: what the assembler reads and the GLSL
// writer turns into a GL program. Register files and operand modifiers are
// those of the shader models; nothing here knows about GL.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace d3dx
{

enum class ShaderKind : std::uint8_t
{
    Vertex,
    Pixel,
};

enum class RegisterFile : std::uint8_t
{
    Temp,      // r#
    Input,     // v#: vertex attributes, or the pixel program's colour inputs
    Const,     // c#
    Texture,   // t#: pixel programs only
    Address,   // a0
    Position,  // oPos
    Fog,       // oFog
    PointSize, // oPts
    Colour,    // oD#
    TexCoord,  // oT#
};

enum class Opcode : std::uint8_t
{
    Nop,
    Mov,
    Add,
    Sub,
    Mul,
    Mad,
    Dp3,
    Dp4,
    Rcp,
    Rsq,
    Min,
    Max,
    Slt,
    Sge,
    Exp,
    Expp,
    Log,
    Logp,
    Lit,
    Dst,
    Frc,
    M4x4,
    M4x3,
    M3x4,
    M3x3,
    M3x2,
    Lrp,
    Cnd,
    Cmp,
    Tex,
    TexCoord,
    TexKill,
};

enum class SourceModifier : std::uint8_t
{
    None,
    Bias,        // r - 0.5
    SignedScale, // _bx2: 2 * (r - 0.5)
    Complement,  // 1 - r
    Times2,      // _x2
};

struct SourceOperand
{
    RegisterFile file = RegisterFile::Temp;
    std::uint16_t index = 0;
    // Component taken for each of x, y, z, w (0..3).
    std::array<std::uint8_t, 4> swizzle{0, 1, 2, 3};
    bool negate = false;
    SourceModifier modifier = SourceModifier::None;
    // c[a0.x + index]: relative constant addressing of vertex programs.
    bool relative = false;
};

struct DestOperand
{
    RegisterFile file = RegisterFile::Temp;
    std::uint16_t index = 0;
    std::uint8_t mask = 0xF; // bit 0 = x ... bit 3 = w
    bool saturate = false;
    // Result scale of pixel programs: 1 (none), 2 (_x2), 4 (_x4) or -2 (_d2,
    // halve).
    std::int8_t scale = 1;
};

struct Instruction
{
    Opcode op = Opcode::Nop;
    DestOperand dest;
    std::array<SourceOperand, 3> sources{};
    std::uint8_t sourceCount = 0;
    int line = 0;
};

// What a vertex program input register carries (dcl_usage), with the
// D3DDECLUSAGE numbers.
struct InputDeclaration
{
    std::uint16_t reg = 0;
    std::uint8_t usage = 0;
    std::uint8_t usageIndex = 0;
};

struct ConstantDefinition
{
    std::uint16_t index = 0;
    std::array<float, 4> value{};
};

struct ShaderProgram
{
    ShaderKind kind = ShaderKind::Vertex;
    std::uint8_t major = 1;
    std::uint8_t minor = 1;
    std::vector<Instruction> instructions;
    std::vector<InputDeclaration> inputs;
    std::vector<ConstantDefinition> definitions;
    // Bit per register of what the program reads or writes, for the GL side
    // to declare only what is used.
    std::uint32_t inputsUsed = 0;   // v#
    std::uint32_t texturesUsed = 0; // t# sampled (pixel) or oT# written (vertex)
    std::uint32_t coloursUsed = 0;  // oD# written (vertex) or v# read (pixel)
    std::uint32_t tempsUsed = 0;
    int highestConstant = -1;
    bool usesAddress = false;
    bool writesFog = false;
    bool writesPointSize = false;
};

} // namespace d3dx
