/*
 * Translates a parsed vs.1.x or ps.1.x program into GLSL text in one pass over its instructions,
 * all appended to m_Out. Run writes a version comment, then the zet_lit helper when a vertex
 * program needs it, then zet_main with its register declarations, then one statement per
 * instruction. Statement builds each right-hand side through Value, which reads operands through
 * Source and Register, and Constant for constant registers. It then applies the destination's
 * scale, saturate and write mask. The Emitter holds a reference to the program, so the program
 * must outlive it; EmitGlsl keeps both within one call.
 */
#include "glslemit.h"

#include <cstdio>
#include <string>
#include <string_view>

namespace d3dx
{
namespace
{
// Maps component numbers 0 to 3 to their letters, for both source swizzles and destination write
// masks.
constexpr char kComponents[] = "xyzw";

// %.9g keeps enough digits for a float to survive the round trip. ".0" is added only when the text
// has no point, exponent or 'n', so GLSL reads the literal as a float: 2.0f prints "2" and becomes
// "2.0", while "1e+10" is kept as it is.
std::string Float(float value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.9g", static_cast<double>(value));
    std::string out = text;
    if (out.find_first_of(".eEn") == std::string::npos)
        out += ".0";
    return out;
}

// open + inner + close, built by appending: GCC 12 at -O3 takes
// "(" + f() (an insert at the front of a temporary) for an overlapping copy
// and warns (-Wrestrict, a known false positive).
std::string Enclose(std::string_view open, std::string_view inner, std::string_view close)
{
    std::string out;
    out.reserve(open.size() + inner.size() + close.size());
    out += open;
    out += inner;
    out += close;
    return out;
}

class Emitter
{
public:
    explicit Emitter(const ShaderProgram& program) : m_Program(program) {}

    std::string Run()
    {
        const bool vertex = m_Program.kind == ShaderKind::Vertex;
        m_Out += vertex ? "// vs." : "// ps.";
        // Writes, for example, "// vs.1.1" followed by a newline.
        m_Out += std::to_string(m_Program.major) + "." + std::to_string(m_Program.minor) + "\n";
        Helpers();
        m_Out += "void zet_main()\n{\n";
        if (vertex)
        {
            // A vertex temp r0 to r11 is declared only when its bit in tempsUsed is set, and it
            // starts at zero so a read before any write is defined.
            for (int i = 0; i < 12; ++i)
                if ((m_Program.tempsUsed & (1u << i)) != 0)
                    m_Out += "    vec4 r" + std::to_string(i) + " = vec4(0.0);\n";
            if (m_Program.usesAddress)
                m_Out += "    ivec4 a0 = ivec4(0);\n";
            if (m_Program.writesFog)
                m_Out += "    vec4 zet_fog = vec4(0.0);\n";
        }
        else
        {
            // Only r1 is declared for a pixel program, because Register names pixel r0 zet_r0. t0
            // to t3 are always declared since the texture statements assign them.
            for (int i = 1; i < 2; ++i)
                if ((m_Program.tempsUsed & (1u << i)) != 0)
                    m_Out += "    vec4 r" + std::to_string(i) + " = vec4(0.0);\n";
            m_Out += "    vec4 t0 = vec4(0.0), t1 = vec4(0.0), t2 = vec4(0.0), t3 = vec4(0.0);\n";
        }
        for (const Instruction& instruction : m_Program.instructions)
            Statement(instruction);
        m_Out += "}\n";
        return m_Out;
    }

private:
    // Emits zet_lit at most once, ahead of zet_main, and only for a vertex program containing a
    // lit; the return after the first match stops a second copy.
    void Helpers()
    {
        if (m_Program.kind != ShaderKind::Vertex)
            return;
        for (const Instruction& instruction : m_Program.instructions)
            if (instruction.op == Opcode::Lit)
            {
                m_Out += "vec4 zet_lit(vec4 s)\n{\n"
                         "    float power = clamp(s.w, -128.0, 128.0);\n"
                         "    float specular = s.x > 0.0 ? pow(max(s.y, 0.0), power) : 0.0;\n"
                         "    return vec4(1.0, max(s.x, 0.0), specular, 1.0);\n}\n";
                return;
            }
    }

    // With a relative address, the index is offset by a0.x and clamped to 0..95, so an
    // out-of-range sum reads an end register. Otherwise the definitions are scanned from the back,
    // so the last def for an index wins and is inlined as a literal; any other index reads zet_c
    // (vertex) or zet_pc (pixel).
    std::string Constant(int index, bool relative) const
    {
        const bool vertex = m_Program.kind == ShaderKind::Vertex;
        if (relative)
            return "zet_c[clamp(a0.x + " + std::to_string(index) + ", 0, 95)]";
        // def overrides the constant the application set, as on the device.
        for (auto it = m_Program.definitions.rbegin(); it != m_Program.definitions.rend(); ++it)
            if (it->index == index)
                return "vec4(" + Float(it->value[0]) + ", " + Float(it->value[1]) + ", " +
                       Float(it->value[2]) + ", " + Float(it->value[3]) + ")";
        return (vertex ? "zet_c[" : "zet_pc[") + std::to_string(index) + "]";
    }

    // Maps a register file and index to a GLSL name. A pixel program's input v n reads the
    // interpolated colour zet_oD n clamped to 0..1, and relative only affects constants. A file
    // value outside the switch yields vec4(0.0).
    std::string Register(RegisterFile file, int index, bool relative = false) const
    {
        const bool vertex = m_Program.kind == ShaderKind::Vertex;
        const std::string n = std::to_string(index);
        switch (file)
        {
        case RegisterFile::Temp:
            return !vertex && index == 0 ? std::string("zet_r0") : "r" + n;
        case RegisterFile::Input:
            return vertex ? "zet_v" + n : "clamp(zet_oD" + n + ", 0.0, 1.0)";
        case RegisterFile::Const:
            return Constant(index, relative);
        case RegisterFile::Texture:
            return "t" + n;
        case RegisterFile::Address:
            return "a0";
        case RegisterFile::Position:
            return "zet_oPos";
        case RegisterFile::Fog:
            return "zet_fog";
        case RegisterFile::PointSize:
            return "zet_oPts";
        case RegisterFile::Colour:
            return "zet_oD" + n;
        case RegisterFile::TexCoord:
            return "zet_oT" + n;
        }
        return "vec4(0.0)";
    }

    // The order is swizzle, then modifier, then negate. For example, c2 with swizzle wwww, Bias
    // and negate becomes "(-((zet_c[2]).wwww - 0.5))". An identity swizzle adds nothing.
    std::string Source(const SourceOperand& source) const
    {
        std::string text = Register(source.file, source.index, source.relative);
        if (source.swizzle != std::array<std::uint8_t, 4>{0, 1, 2, 3})
        {
            text = "(" + text + ").";
            for (std::uint8_t c : source.swizzle)
                text += kComponents[c];
        }
        switch (source.modifier)
        {
        case SourceModifier::None:
            break;
        case SourceModifier::Bias:
            text = "(" + text + " - 0.5)";
            break;
        case SourceModifier::SignedScale:
            text = "(2.0 * (" + text + " - 0.5))";
            break;
        case SourceModifier::Complement:
            text = "(1.0 - " + text + ")";
            break;
        case SourceModifier::Times2:
            text = "(2.0 * " + text + ")";
            break;
        }
        if (source.negate)
            text = "(-" + text + ")";
        return text;
    }

    // The scalar a scalar instruction reads: the replicated component, or w
    // when the source names none.
    std::string Scalar(const SourceOperand& source) const
    {
        // For example, r1.y arrives as swizzle yyyy, is written "(r1).yyyy", and ".x" of that
        // picks the y value.
        const bool replicated = source.swizzle != std::array<std::uint8_t, 4>{0, 1, 2, 3};
        return Enclose("(", Source(source), replicated ? ").x" : ").w");
    }

    // Row n reads constant register sources[1].index + n with no relative address, swizzle or
    // modifier, so m4x4 with c4 dots against c4 through c7. The three-component form dots only
    // xyz.
    std::string MatrixRow(const Instruction& instruction, int row, bool threeComponents) const
    {
        const std::string vector = Source(instruction.sources[0]);
        const std::string rowText = Constant(instruction.sources[1].index + row, false);
        if (threeComponents)
            return "dot((" + vector + ").xyz, (" + rowText + ").xyz)";
        return "dot(" + vector + ", " + rowText + ")";
    }

    // Returns a vec4 expression; Statement parenthesises it. Scalar results are broadcast to all
    // four components, and any opcode not listed gives vec4(0.0).
    std::string Value(const Instruction& instruction) const
    {
        const auto s = [&](int i) { return Source(instruction.sources[i]); };
        switch (instruction.op)
        {
        case Opcode::Mov:
            return s(0);
        case Opcode::Add:
            return s(0) + " + " + s(1);
        case Opcode::Sub:
            return s(0) + " - " + s(1);
        case Opcode::Mul:
            return s(0) + " * " + s(1);
        case Opcode::Mad:
            return s(0) + " * " + s(1) + " + " + s(2);
        case Opcode::Dp3:
            return "vec4(dot((" + s(0) + ").xyz, (" + s(1) + ").xyz))";
        case Opcode::Dp4:
            return "vec4(dot(" + s(0) + ", " + s(1) + "))";
        case Opcode::Rcp:
            return "vec4(1.0 / " + Scalar(instruction.sources[0]) + ")";
        case Opcode::Rsq:
            // rsq and log take abs of their input, so a negative operand never reaches inversesqrt
            // or log2.
            return "vec4(inversesqrt(abs(" + Scalar(instruction.sources[0]) + ")))";
        case Opcode::Min:
            return "min(" + s(0) + ", " + s(1) + ")";
        case Opcode::Max:
            return "max(" + s(0) + ", " + s(1) + ")";
        case Opcode::Slt:
            return "vec4(lessThan(" + s(0) + ", " + s(1) + "))";
        case Opcode::Sge:
            return "vec4(greaterThanEqual(" + s(0) + ", " + s(1) + "))";
        case Opcode::Exp:
            return "vec4(exp2(" + Scalar(instruction.sources[0]) + "))";
        case Opcode::Expp:
        {
            const std::string x = Scalar(instruction.sources[0]);
            // expp builds 2^floor(x), fract(x), 2^x and 1.0 in one vector.
            return "vec4(exp2(floor(" + x + ")), fract(" + x + "), exp2(" + x + "), 1.0)";
        }
        case Opcode::Log:
        case Opcode::Logp:
            return "vec4(log2(abs(" + Scalar(instruction.sources[0]) + ")))";
        case Opcode::Lit:
            return "zet_lit(" + s(0) + ")";
        case Opcode::Dst:
            return "vec4(1.0, (" + s(0) + ").y * (" + s(1) + ").y, (" + s(0) + ").z, (" + s(1) + ").w)";
        case Opcode::Frc:
            return "fract(" + s(0) + ")";
        case Opcode::M4x4:
        case Opcode::M3x4:
        {
            const bool three = instruction.op == Opcode::M3x4;
            return "vec4(" + MatrixRow(instruction, 0, three) + ", " + MatrixRow(instruction, 1, three) +
                   ", " + MatrixRow(instruction, 2, three) + ", " + MatrixRow(instruction, 3, three) + ")";
        }
        case Opcode::M4x3:
        case Opcode::M3x3:
        {
            const bool three = instruction.op == Opcode::M3x3;
            // The unused fourth component is 0.0; ResultMask also keeps it from being written.
            return "vec4(" + MatrixRow(instruction, 0, three) + ", " + MatrixRow(instruction, 1, three) +
                   ", " + MatrixRow(instruction, 2, three) + ", 0.0)";
        }
        case Opcode::M3x2:
            return "vec4(" + MatrixRow(instruction, 0, true) + ", " + MatrixRow(instruction, 1, true) +
                   ", 0.0, 0.0)";
        case Opcode::Lrp:
            // mix(b, a, t) is t*a + (1-t)*b, so the first source weights the second against the
            // third, per component.
            return "mix(" + s(2) + ", " + s(1) + ", " + s(0) + ")";
        case Opcode::Cnd:
            // cnd tests only the w of the first source against 0.5 and picks a whole vector.
            return "((" + s(0) + ").w > 0.5 ? " + s(1) + " : " + s(2) + ")";
        case Opcode::Cmp:
            // cmp picks per component: the second source where the first is >= 0, else the third.
            return "mix(" + s(2) + ", " + s(1) + ", greaterThanEqual(" + s(0) + ", vec4(0.0)))";
        default:
            return "vec4(0.0)";
        }
    }

    // Dimensions of the lit result: m4x3 and m3x3 give three, m3x2 two.
    static std::uint8_t ResultMask(const Instruction& instruction)
    {
        // For example, an m3x2 with mask 0xF writes only 0x3, so only x and y.
        switch (instruction.op)
        {
        case Opcode::M4x3:
        case Opcode::M3x3:
            return instruction.dest.mask & 0x7;
        case Opcode::M3x2:
            return instruction.dest.mask & 0x3;
        default:
            return instruction.dest.mask;
        }
    }

    // Texture opcodes write t n straight from zet_oT n and bypass the value path. Any other opcode
    // goes through Value, then scale, then saturate, then the write mask.
    void Statement(const Instruction& instruction)
    {
        const int line = instruction.line;
        const std::string n = std::to_string(instruction.dest.index);
        switch (instruction.op)
        {
        case Opcode::Nop:
            return;
        case Opcode::Tex:
            m_Out += "    t" + n + " = texture(zet_s" + n + ", zet_oT" + n + ".xy); // line " +
                     std::to_string(line) + "\n";
            return;
        case Opcode::TexCoord:
            m_Out += "    t" + n + " = vec4(clamp(zet_oT" + n + ".xyz, 0.0, 1.0), 1.0);\n";
            return;
        case Opcode::TexKill:
            m_Out += "    if (any(lessThan(zet_oT" + n + ".xyz, vec3(0.0)))) discard;\n";
            return;
        default:
            break;
        }
        std::string value = Enclose("(", Value(instruction), ")");
        const DestOperand& dest = instruction.dest;
        // Scale 2 and 4 multiply, -2 halves, and any other value leaves the result unscaled;
        // saturate clamps after scaling.
        if (dest.scale == 2)
            value = Enclose("(", value, " * 2.0)");
        else if (dest.scale == 4)
            value = Enclose("(", value, " * 4.0)");
        else if (dest.scale == -2)
            value = Enclose("(", value, " * 0.5)");
        if (dest.saturate)
            value = Enclose("clamp(", value, ", 0.0, 1.0)");

        const std::uint8_t mask = ResultMask(instruction);
        // A zero mask writes nothing at all.
        if (mask == 0)
            return;
        std::string components;
        // For example, mask 0x5 gives "xz".
        for (int i = 0; i < 4; ++i)
            if ((mask & (1 << i)) != 0)
                components += kComponents[i];
        const std::string comment = " // line " + std::to_string(line) + "\n";
        if (dest.file == RegisterFile::PointSize)
        {
            // Point size is a float, so it takes .x whatever the mask says.
            m_Out += "    zet_oPts = " + value + ".x;" + comment;
            return;
        }
        if (dest.file == RegisterFile::Address)
        {
            // vs.1.1 rounds towards minus infinity when loading a0.
            m_Out += "    a0." + components + " = ivec4(floor(" + value + "))." + components + ";" + comment;
            return;
        }
        const std::string target = Register(dest.file, dest.index);
        // A partial mask swizzles both sides so their sizes match: mask 0x3 writes "r0.xy =
        // (...).xy".
        if (mask == 0xF)
            m_Out += "    " + target + " = " + value + ";" + comment;
        else
            m_Out += "    " + target + "." + components + " = " + value + "." + components + ";" + comment;
    }

    const ShaderProgram& m_Program;
    std::string m_Out;
};
} // namespace

// A fresh Emitter per call means m_Out starts empty every time.
std::string EmitGlsl(const ShaderProgram& program)
{
    return Emitter(program).Run();
}

} // namespace d3dx
