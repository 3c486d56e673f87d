/*
 * Turns 1.x shader assembly text into a ShaderProgram and appends one "name(line): error: message"
 * line per problem to a caller's string. AssembleProgram binds an Assembler to the output program
 * and the error string. Run blanks comments and hands each source line, with its number, to
 * Statement. Statement handles the version line, def, dcl_ and instructions: it strips result
 * suffixes from the opcode, looks it up in kOpcodes, splits the operands, parses them through
 * ParseRegister, then CheckDest and CheckSources apply the model's rules and record register use
 * in the program. Errors set m_Failed, but assembly goes on with the next line, so one pass
 * reports every bad line. The m_Written, m_TexturesLoaded and m_SawArithmetic masks and flags
 * depend on statements arriving in source order.
 */
#include "assembler.h"

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <string>

namespace d3dx
{
namespace
{

// The cast to unsigned char keeps bytes above 127 out of the negative range that std::tolower does
// not accept.
std::string Lower(std::string_view text)
{
    std::string out(text);
    for (char& c : out)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// A register's name such as "v3". Built by appending: GCC 12 at -O3 takes
// "v" + std::to_string(n) (an insert at the front of a temporary) for an
// overlapping copy and warns (-Wrestrict, a known false positive).
std::string RegisterName(char file, unsigned index)
{
    std::string name(1, file);
    name += std::to_string(index);
    return name;
}

// Returns a view into the caller's storage, so the result must not outlive it. For example, "  r0
// \t" gives "r0".
std::string_view Trim(std::string_view text)
{
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front())))
        text.remove_prefix(1);
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back())))
        text.remove_suffix(1);
    return text;
}

// Comments become blanks so line numbers stay those of the source. A block
// comment keeps its line breaks.
std::string StripComments(std::string_view text)
{
    // Works on a copy. ';' and '//' blank the rest of the line but stop at the '\n'. An
    // unterminated block comment blanks everything to the end. Embedded zero bytes become spaces.
    // For example, "mov r0, v0 ; copy" keeps its length, with the comment turned to spaces.
    std::string out(text);
    for (std::size_t i = 0; i < out.size(); ++i)
    {
        if (out[i] == ';' || (out[i] == '/' && i + 1 < out.size() && out[i + 1] == '/'))
        {
            while (i < out.size() && out[i] != '\n')
                out[i++] = ' ';
        }
        else if (out[i] == '/' && i + 1 < out.size() && out[i + 1] == '*')
        {
            while (i < out.size() && !(out[i] == '*' && i + 1 < out.size() && out[i + 1] == '/'))
            {
                if (out[i] != '\n')
                    out[i] = ' ';
                ++i;
            }
            if (i < out.size())
                out[i] = ' ';
            if (i + 1 < out.size())
                out[i + 1] = ' ';
            ++i;
        }
        else if (out[i] == '\0')
            out[i] = ' ';
    }
    return out;
}

// sources counts the source operands only, since the destination is added on top when operands are
// counted. vertex and pixel say which program kinds accept the opcode.
struct OpcodeInfo
{
    const char* name;
    Opcode op;
    std::uint8_t sources;
    bool vertex;
    bool pixel;
};

// Searched by exact lowercase name once result suffixes are stripped. tex, texcoord and texkill
// list no sources, so they take exactly one operand, the t register they load.
constexpr OpcodeInfo kOpcodes[] = {
    {"nop", Opcode::Nop, 0, true, true},
    {"mov", Opcode::Mov, 1, true, true},
    {"add", Opcode::Add, 2, true, true},
    {"sub", Opcode::Sub, 2, true, true},
    {"mul", Opcode::Mul, 2, true, true},
    {"mad", Opcode::Mad, 3, true, true},
    {"dp3", Opcode::Dp3, 2, true, true},
    {"dp4", Opcode::Dp4, 2, true, true},
    {"rcp", Opcode::Rcp, 1, true, false},
    {"rsq", Opcode::Rsq, 1, true, false},
    {"min", Opcode::Min, 2, true, false},
    {"max", Opcode::Max, 2, true, false},
    {"slt", Opcode::Slt, 2, true, false},
    {"sge", Opcode::Sge, 2, true, false},
    {"exp", Opcode::Exp, 1, true, false},
    {"expp", Opcode::Expp, 1, true, false},
    {"log", Opcode::Log, 1, true, false},
    {"logp", Opcode::Logp, 1, true, false},
    {"lit", Opcode::Lit, 1, true, false},
    {"dst", Opcode::Dst, 2, true, false},
    {"frc", Opcode::Frc, 1, true, false},
    {"m4x4", Opcode::M4x4, 2, true, false},
    {"m4x3", Opcode::M4x3, 2, true, false},
    {"m3x4", Opcode::M3x4, 2, true, false},
    {"m3x3", Opcode::M3x3, 2, true, false},
    {"m3x2", Opcode::M3x2, 2, true, false},
    {"lrp", Opcode::Lrp, 3, false, true},
    {"cnd", Opcode::Cnd, 3, false, true},
    {"cmp", Opcode::Cmp, 3, false, true},
    {"tex", Opcode::Tex, 0, false, true},
    {"texcoord", Opcode::TexCoord, 0, false, true},
    {"texkill", Opcode::TexKill, 0, false, true},
};

struct UsageName
{
    const char* name;
    std::uint8_t usage;
};
// Maps the name after "dcl_" to the usage number stored in InputDeclaration. For example,
// dcl_texcoord1 becomes usage 5 with usage index 1.
constexpr UsageName kUsages[] = {
    {"position", 0}, {"blendweight", 1}, {"blendindices", 2}, {"normal", 3},     {"psize", 4},
    {"texcoord", 5}, {"tangent", 6},     {"binormal", 7},     {"tessfactor", 8}, {"positiont", 9},
    {"color", 10},   {"fog", 11},        {"depth", 12},       {"sample", 13},
};

// Register limits of the 1.x models.
struct Limits
{
    int temps, inputs, constants, textures;
};
// Counts of r, v, c and t registers per program kind. For example, pixel programs get r0 to r1 and
// c0 to c7, and vertex programs get r0 to r11 and c0 to c95.
Limits LimitsOf(ShaderKind kind, int minor)
{
    if (kind == ShaderKind::Vertex)
        return {12, 16, 96, 8};
    (void)minor;
    return {2, 2, 8, 4};
}

// Used for one assembly. It holds references to the caller's program and error string, and a view
// of the source name, so all three must outlive it.
class Assembler
{
public:
    Assembler(std::string_view name, ShaderProgram& program, std::string& errors)
        : m_Name(name), m_Program(program), m_Errors(errors)
    {
    }

    bool Run(std::string_view text)
    {
        // Clears any earlier contents, so the output describes only this text, even on failure.
        m_Program = ShaderProgram{};
        const std::string clean = StripComments(text);
        std::string_view rest = clean;
        int line = 0;
        while (!rest.empty() || line == 0)
        {
            ++line;
            const std::size_t end = rest.find('\n');
            std::string_view current = rest.substr(0, end);
            // With no newline left, substr(0, npos) already took the whole remainder as the
            // current line, so rest becomes empty.
            rest = end == std::string_view::npos ? std::string_view{} : rest.substr(end + 1);
            m_Line = line;
            Statement(Trim(current));
            if (rest.empty())
                break;
        }
        // This is skipped when another error was already reported, because every statement before
        // a version has already produced its own error.
        if (!m_SawVersion && !m_Failed)
        {
            m_Line = line;
            Error("missing version statement (vs.1.1 or ps.1.1)");
        }
        return !m_Failed;
    }

private:
    // Only records the error and marks the run as failed. Callers return right after it, and
    // assembly resumes on the next line.
    void Error(const std::string& message)
    {
        m_Failed = true;
        m_Errors += std::string(m_Name) + "(" + std::to_string(m_Line) + "): error: " + message + "\n";
    }

    void Statement(std::string_view text)
    {
        if (text.empty())
            return;
        if (text.front() == '+')
        {
            // Co-issue marks a pair the hardware ran together; the writes of a
            // pair cover different channels, so running them in order is the
            // same.
            text = Trim(text.substr(1));
        }
        // The opcode is the text up to the first blank, lowercased, and the operands are the
        // trimmed remainder. For example, "MUL_x2 r0, r1, t0" gives "mul_x2" and "r0, r1, t0".
        std::size_t split = 0;
        while (split < text.size() && !std::isspace(static_cast<unsigned char>(text[split])))
            ++split;
        const std::string word = Lower(text.substr(0, split));
        const std::string_view operands = Trim(text.substr(split));

        // The minor version comes from the last character: "ps.1.3" gives 3, and "vs_1_1" gives 1.
        if (word == "vs.1.0" || word == "vs.1.1" || word == "vs_1_1" || word == "ps.1.0" ||
            word == "ps.1.1" || word == "ps.1.2" || word == "ps.1.3" || word == "ps_1_1" ||
            word == "ps_1_2" || word == "ps_1_3")
        {
            // Refuses a second version line, and a version line after any def, dcl or instruction.
            if (m_SawVersion || m_SawInstruction)
                return Error("version statement must come first and only once");
            m_SawVersion = true;
            m_Program.kind = word[0] == 'v' ? ShaderKind::Vertex : ShaderKind::Pixel;
            m_Program.major = 1;
            m_Program.minor = static_cast<std::uint8_t>(word.back() - '0');
            if (!operands.empty())
                Error("unexpected text after the version");
            return;
        }
        // Before the version, "vs.2.0" is reported as an unsupported version, while any other word
        // asks for the version line.
        if (!m_SawVersion)
        {
            if (word.size() >= 2 && (word.starts_with("vs") || word.starts_with("ps")))
                return Error("unsupported shader version '" + word + "'");
            return Error("version statement (vs.1.1 or ps.1.1) expected before '" + word + "'");
        }
        // Also set for def and dcl, so a version line after them is refused.
        m_SawInstruction = true;

        if (word == "def")
            return Definition(operands);
        if (word.starts_with("dcl"))
            return Declaration(word, operands);

        // Opcode with result modifiers: mul_x2_sat and so on.
        std::string base = word;
        DestOperand modifiers;
        // Peels suffixes from the right. "mul_x2_sat" sets saturate, then scale 2, leaving "mul".
        // "_pp" is accepted and has no effect, and "_d2" is stored as scale -2. An unknown suffix
        // stops the peeling, so the lookup then fails on it.
        for (;;)
        {
            const std::size_t underscore = base.rfind('_');
            if (underscore == std::string::npos)
                break;
            const std::string suffix = base.substr(underscore + 1);
            if (suffix == "sat")
                modifiers.saturate = true;
            else if (suffix == "x2")
                modifiers.scale = 2;
            else if (suffix == "x4")
                modifiers.scale = 4;
            else if (suffix == "d2")
                modifiers.scale = -2;
            else if (suffix == "pp")
            {
            }
            else
                break;
            base.resize(underscore);
        }
        // Opcode names are unique in the table, so at most one entry matches.
        const OpcodeInfo* info = nullptr;
        for (const OpcodeInfo& candidate : kOpcodes)
            if (base == candidate.name)
                info = &candidate;
        if (info == nullptr)
            return Error("unknown instruction '" + word + "'");
        const bool vertex = m_Program.kind == ShaderKind::Vertex;
        if ((vertex && !info->vertex) || (!vertex && !info->pixel))
            return Error("instruction '" + base + "' is not allowed in " + (vertex ? "vertex" : "pixel") +
                         " programs");
        // Any of _x2, _x4 or _d2 is refused here, while _sat stays allowed in vertex programs.
        if (vertex && modifiers.scale != 1)
            return Error("result scale modifiers are for pixel programs only");
        if (info->op == Opcode::Cmp && m_Program.minor < 2)
            return Error("cmp needs ps.1.2 or later");
        if (info->op == Opcode::Dp4 && !vertex && m_Program.minor < 2)
            return Error("dp4 needs ps.1.2 or later in pixel programs");

        // The operand count is the destination plus the sources, and zero for nop. For example,
        // mad takes 4: "mad r0, v0, c0, c1".
        std::vector<std::string_view> parts = SplitOperands(operands);
        const std::size_t wanted = info->op == Opcode::Nop ? 0 : 1u + info->sources;
        if (parts.size() != wanted)
            return Error("'" + base + "' takes " + std::to_string(wanted) + " operands, found " +
                         std::to_string(parts.size()));

        Instruction instruction;
        instruction.op = info->op;
        instruction.line = m_Line;
        instruction.sourceCount = info->sources;
        if (wanted == 0)
        {
            m_Program.instructions.push_back(instruction);
            return;
        }
        // ParseDest sets only the register and write mask, so the result modifiers taken from the
        // opcode are copied in afterwards, before CheckDest.
        if (!ParseDest(parts[0], instruction.dest))
            return;
        instruction.dest.saturate = modifiers.saturate;
        instruction.dest.scale = modifiers.scale;
        if (!CheckDest(instruction))
            return;
        // A failed parse has already reported its error, so returning just drops this instruction.
        for (std::size_t i = 0; i < info->sources; ++i)
            if (!ParseSource(parts[1 + i], instruction.sources[i]))
                return;
        if (!CheckSources(instruction))
            return;
        m_Program.instructions.push_back(instruction);
    }

    // Splits at commas outside square brackets. Blank text gives no parts, and "r0, ,v0" gives
    // three parts with an empty middle one, which later fails to parse as a register.
    static std::vector<std::string_view> SplitOperands(std::string_view text)
    {
        std::vector<std::string_view> parts;
        if (Trim(text).empty())
            return parts;
        int depth = 0;
        std::size_t start = 0;
        // i runs up to size() inclusive, so the last operand is pushed when the end is reached.
        for (std::size_t i = 0; i <= text.size(); ++i)
        {
            if (i < text.size() && text[i] == '[')
                ++depth;
            else if (i < text.size() && text[i] == ']')
                --depth;
            if (i == text.size() || (text[i] == ',' && depth == 0))
            {
                parts.push_back(Trim(text.substr(start, i - start)));
                start = i + 1;
            }
        }
        return parts;
    }

    // Register name and number ("r1", "oPos", "oT3", "a0"), case-insensitive.
    bool ParseRegister(std::string_view text, RegisterFile& file, std::uint16_t& index,
                       std::string_view& rest)
    {
        // Splits a run of letters from the digits that follow. "oT3" gives "ot" and 3, and "oPos"
        // gives "opos" with no number. At most four digits are accepted, so atoi stays small and
        // the index fits in 16 bits before the range check.
        std::size_t letters = 0;
        while (letters < text.size() && std::isalpha(static_cast<unsigned char>(text[letters])))
            ++letters;
        const std::string name = Lower(text.substr(0, letters));
        std::size_t digits = letters;
        while (digits < text.size() && std::isdigit(static_cast<unsigned char>(text[digits])))
            ++digits;
        int number = -1;
        if (digits > letters)
        {
            if (digits - letters > 4)
                return Error("register number too large in '" + std::string(text) + "'"), false;
            number = std::atoi(std::string(text.substr(letters, digits - letters)).c_str());
        }
        rest = text.substr(digits);
        const bool vertex = m_Program.kind == ShaderKind::Vertex;
        struct Named
        {
            const char* name;
            RegisterFile file;
            bool numbered;
        };
        static constexpr Named kNames[] = {
            {"r", RegisterFile::Temp, true},    {"v", RegisterFile::Input, true},
            {"c", RegisterFile::Const, true},   {"t", RegisterFile::Texture, true},
            {"a", RegisterFile::Address, true}, {"opos", RegisterFile::Position, false},
            {"ofog", RegisterFile::Fog, false}, {"opts", RegisterFile::PointSize, false},
            {"od", RegisterFile::Colour, true}, {"ot", RegisterFile::TexCoord, true},
        };
        for (const Named& candidate : kNames)
        {
            // Whether the register has a number must match the table, so "r" alone or "opos1"
            // falls through to "invalid register".
            if (name != candidate.name || candidate.numbered != (number >= 0))
                continue;
            file = candidate.file;
            index = static_cast<std::uint16_t>(number < 0 ? 0 : number);
            const Limits limits = LimitsOf(m_Program.kind, m_Program.minor);
            // The default limit of 1 means a0, oPos, oFog and oPts exist only with index 0. For
            // example, "a1" is out of range.
            int limit = 1;
            bool allowed = true;
            switch (file)
            {
            case RegisterFile::Temp:
                limit = limits.temps;
                break;
            case RegisterFile::Input:
                limit = limits.inputs;
                break;
            case RegisterFile::Const:
                limit = limits.constants;
                break;
            case RegisterFile::Texture:
                allowed = !vertex;
                limit = limits.textures;
                break;
            case RegisterFile::Address:
                allowed = vertex;
                break;
            case RegisterFile::Colour:
                allowed = vertex;
                limit = 2;
                break;
            case RegisterFile::TexCoord:
                allowed = vertex;
                limit = 8;
                break;
            // Covers oPos, oFog and oPts, which are output registers of vertex programs only.
            default:
                allowed = vertex;
                break;
            }
            if (!allowed)
                return Error("register '" + std::string(text.substr(0, digits)) + "' does not exist in " +
                             (vertex ? "vertex" : "pixel") + " programs"),
                       false;
            // For example, "r2" in a pixel program fails against a limit of 2 and reports "r0 to
            // r2"… the message reads "(r0 to r1)".
            if (index >= limit)
                return Error("register '" + std::string(text.substr(0, digits)) + "' is out of range (" +
                             name + "0 to " + name + std::to_string(limit - 1) + ")"),
                       false;
            return true;
        }
        return Error("invalid register '" + std::string(text.substr(0, digits)) + "'"), false;
    }

    // Write-mask letters must strictly increase, so ".xz" and ".rgb" pass, while ".zx" and ".xx"
    // fail. The bits are x = 1, y = 2, z = 4 and w = 8, so ".xw" is 9. With no mask, dest.mask
    // keeps its default.
    bool ParseDest(std::string_view text, DestOperand& dest)
    {
        std::string_view rest;
        if (!ParseRegister(text, dest.file, dest.index, rest))
            return false;
        if (rest.empty())
            return true;
        if (rest.front() != '.')
            return Error("unexpected '" + std::string(rest) + "' after the result register"), false;
        const std::string mask = Lower(rest.substr(1));
        std::uint8_t bits = 0;
        int last = -1;
        for (char c : mask)
        {
            const int component = Component(c);
            if (component < 0 || component <= last)
                return Error("invalid write mask '." + mask + "'"), false;
            bits |= static_cast<std::uint8_t>(1 << component);
            last = component;
        }
        // Reached only for a bare "r0." with nothing after the dot.
        if (bits == 0)
            return Error("empty write mask"), false;
        dest.mask = bits;
        return true;
    }

    // Accepts both xyzw and rgba names for the four channels.
    static int Component(char c)
    {
        switch (c)
        {
        case 'x':
        case 'r':
            return 0;
        case 'y':
        case 'g':
            return 1;
        case 'z':
        case 'b':
            return 2;
        case 'w':
        case 'a':
            return 3;
        default:
            return -1;
        }
    }

    // Prefixes are taken in this order: negation, then "1-". So "-1-r0" negates the complement.
    // "1-" takes up the single modifier slot, so "1-r0_bias" is refused further down.
    bool ParseSource(std::string_view text, SourceOperand& source)
    {
        if (!text.empty() && text.front() == '-')
        {
            source.negate = true;
            text = Trim(text.substr(1));
        }
        if (text.size() >= 2 && text[0] == '1' && text[1] == '-')
        {
            source.modifier = SourceModifier::Complement;
            text = Trim(text.substr(2));
        }
        std::string_view rest;
        // Relative addressing: c[a0.x + n] or c[n + a0.x].
        if (text.size() > 1 && (text[0] == 'c' || text[0] == 'C') && Trim(text.substr(1)).starts_with("["))
        {
            // Spaces inside the brackets are dropped, so "a0.x + 5" becomes "a0.x+5" with offset
            // 5. For "5+a0.x", atoi stops at the '+' and also gives 5.
            const std::size_t open = text.find('['), close = text.find(']');
            if (close == std::string_view::npos || m_Program.kind != ShaderKind::Vertex)
                return Error("invalid relative address '" + std::string(text) + "'"), false;
            std::string inside = Lower(text.substr(open + 1, close - open - 1));
            std::string compact;
            for (char c : inside)
                if (!std::isspace(static_cast<unsigned char>(c)))
                    compact += c;
            int offset = 0;
            if (compact == "a0.x")
                offset = 0;
            else if (compact.starts_with("a0.x+"))
                offset = std::atoi(compact.c_str() + 5);
            else if (compact.ends_with("+a0.x"))
                offset = std::atoi(compact.c_str());
            else
                return Error("invalid relative address '" + std::string(text) + "'"), false;
            // The base offset must name an existing constant register, which is c0 to c95 in
            // vertex programs.
            if (offset < 0 || offset >= LimitsOf(m_Program.kind, m_Program.minor).constants)
                return Error("relative address offset out of range"), false;
            source.file = RegisterFile::Const;
            source.index = static_cast<std::uint16_t>(offset);
            source.relative = true;
            m_Program.usesAddress = true;
            rest = text.substr(close + 1);
        }
        else if (!ParseRegister(text, source.file, source.index, rest))
            return false;

        // Modifier and selector may come in either order: r0_bx2.a or r0.a_bx2.
        for (int round = 0; round < 2 && !rest.empty(); ++round)
        {
            if (rest.front() == '_')
            {
                std::size_t end = 1;
                while (end < rest.size() && std::isalnum(static_cast<unsigned char>(rest[end])))
                    ++end;
                const std::string name = Lower(rest.substr(1, end - 1));
                if (source.modifier != SourceModifier::None)
                    return Error("only one source modifier is allowed"), false;
                if (name == "bias")
                    source.modifier = SourceModifier::Bias;
                else if (name == "bx2")
                    source.modifier = SourceModifier::SignedScale;
                else if (name == "x2")
                    source.modifier = SourceModifier::Times2;
                else
                    return Error("invalid source modifier '_" + name + "'"), false;
                if (m_Program.kind == ShaderKind::Vertex)
                    return Error("source modifiers are for pixel programs only"), false;
                rest = rest.substr(end);
            }
            else if (rest.front() == '.')
            {
                std::size_t end = 1;
                while (end < rest.size() && std::isalpha(static_cast<unsigned char>(rest[end])))
                    ++end;
                const std::string swizzle = Lower(rest.substr(1, end - 1));
                // Only letters are taken, so ".x1" reads the swizzle "x" and leaves "1" to be
                // reported as unexpected text.
                if (swizzle.empty() || swizzle.size() > 4)
                    return Error("invalid swizzle '." + swizzle + "'"), false;
                for (std::size_t i = 0; i < 4; ++i)
                {
                    // A short swizzle repeats its last letter: ".xy" becomes x, y, y, y, and ".a"
                    // becomes w, w, w, w.
                    const int component = Component(swizzle[std::min(i, swizzle.size() - 1)]);
                    if (component < 0)
                        return Error("invalid swizzle '." + swizzle + "'"), false;
                    source.swizzle[i] = static_cast<std::uint8_t>(component);
                }
                rest = rest.substr(end);
            }
            else
                break;
        }
        if (!rest.empty())
            return Error("unexpected '" + std::string(rest) + "' in source operand"), false;
        return true;
    }

    // Also records that a pixel program has started arithmetic, and marks the destination as
    // written. Because Statement calls this before CheckSources, a register written by an
    // instruction already counts as written when its own sources are checked.
    bool CheckDest(const Instruction& instruction)
    {
        const DestOperand& dest = instruction.dest;
        const bool vertex = m_Program.kind == ShaderKind::Vertex;
        if (dest.file == RegisterFile::Const || dest.file == RegisterFile::Input)
            return Error("constant and input registers cannot be written"), false;
        if (dest.file == RegisterFile::Address && instruction.op != Opcode::Mov)
            return Error("the address register is written with mov only"), false;
        if (instruction.op == Opcode::Tex || instruction.op == Opcode::TexCoord ||
            instruction.op == Opcode::TexKill)
        {
            if (dest.file != RegisterFile::Texture)
                return Error("texture instructions take a t register"), false;
            // In a pixel program, every tex, texcoord and texkill must come before the first
            // arithmetic instruction.
            if (m_SawArithmetic)
                return Error("texture instructions must come before arithmetic instructions"), false;
        }
        else if (!vertex)
        {
            m_SawArithmetic = true;
            // From ps.1.1 on, arithmetic may write t registers. Such a write also counts as
            // loading them in MarkWritten.
            if (dest.file == RegisterFile::Texture && m_Program.minor < 1)
                return Error("t registers cannot be written by arithmetic in ps.1.0"), false;
        }
        MarkWritten(dest.file, dest.index, instruction.op);
        return true;
    }

    // Checks the order of register use. An r register must be written before it is read. In pixel
    // programs, a t register must first be loaded by a texture instruction or written by
    // arithmetic.
    bool CheckSources(const Instruction& instruction)
    {
        for (std::size_t i = 0; i < instruction.sourceCount; ++i)
        {
            const SourceOperand& source = instruction.sources[i];
            const bool vertex = m_Program.kind == ShaderKind::Vertex;
            if (source.file == RegisterFile::Position || source.file == RegisterFile::Colour ||
                source.file == RegisterFile::TexCoord || source.file == RegisterFile::Fog ||
                source.file == RegisterFile::PointSize || source.file == RegisterFile::Address)
                return Error("output and address registers cannot be read"), false;
            if (source.file == RegisterFile::Temp && (m_Written & (1u << source.index)) == 0)
                return Error(RegisterName('r', source.index) + " is read before it is written"), false;
            if (!vertex && source.file == RegisterFile::Texture &&
                (m_TexturesLoaded & (1u << source.index)) == 0)
                return Error(RegisterName('t', source.index) + " is read before tex or texcoord loads it"),
                       false;
            MarkRead(source);
        }
        // Opcodes from M4x4 to M3x2 in enum order are the matrix instructions, whose second source
        // names the first of several constant rows.
        const bool matrix = instruction.op >= Opcode::M4x4 && instruction.op <= Opcode::M3x2;
        if (matrix)
        {
            const SourceOperand& rows = instruction.sources[1];
            // m4x4 and m3x4 use four rows, m4x3 and m3x3 use three, and m3x2 uses two. For
            // example, "m4x4 oPos, v0, c92" ends at c95 and passes, while c93 would need c96 and
            // fails.
            const int count = instruction.op == Opcode::M4x4 || instruction.op == Opcode::M3x4   ? 4
                              : instruction.op == Opcode::M4x3 || instruction.op == Opcode::M3x3 ? 3
                                                                                                 : 2;
            if (rows.file != RegisterFile::Const || rows.relative)
                return Error("matrix instructions take their rows from constant registers"), false;
            if (rows.index + count > LimitsOf(m_Program.kind, m_Program.minor).constants)
                return Error("matrix rows run past the last constant register"), false;
            // Counts the last row read. For example, c92 with four rows raises highestConstant to
            // 95.
            m_Program.highestConstant = std::max(m_Program.highestConstant, rows.index + count - 1);
        }
        return true;
    }

    // One bit per register index. m_Written and m_TexturesLoaded drive the read-before-write
    // checks. The program's *Used masks record which registers are in use. texturesUsed is set by
    // pixel texture instructions and by writes to oTn in vertex programs.
    void MarkWritten(RegisterFile file, std::uint16_t index, Opcode op)
    {
        switch (file)
        {
        case RegisterFile::Temp:
            m_Written |= 1u << index;
            m_Program.tempsUsed |= 1u << index;
            break;
        case RegisterFile::Texture:
            m_TexturesLoaded |= 1u << index;
            if (op == Opcode::Tex || op == Opcode::TexCoord || op == Opcode::TexKill)
                m_Program.texturesUsed |= 1u << index;
            break;
        case RegisterFile::Colour:
            m_Program.coloursUsed |= 1u << index;
            break;
        case RegisterFile::TexCoord:
            m_Program.texturesUsed |= 1u << index;
            break;
        case RegisterFile::Fog:
            m_Program.writesFog = true;
            break;
        case RegisterFile::PointSize:
            m_Program.writesPointSize = true;
            break;
        case RegisterFile::Address:
            m_Program.usesAddress = true;
            break;
        default:
            break;
        }
    }

    // A vertex program must declare each v register with dcl_ before it reads it. In pixel
    // programs, v registers are the colour inputs. A relative constant read can reach any
    // constant, so it raises highestConstant to the last register.
    void MarkRead(const SourceOperand& source)
    {
        if (source.file == RegisterFile::Input)
        {
            if (m_Program.kind == ShaderKind::Vertex)
            {
                m_Program.inputsUsed |= 1u << source.index;
                bool declared = false;
                for (const InputDeclaration& input : m_Program.inputs)
                    declared = declared || input.reg == source.index;
                if (!declared)
                    Error(RegisterName('v', source.index) + " is read without a dcl_ statement");
            }
            else
                m_Program.coloursUsed |= 1u << source.index;
        }
        else if (source.file == RegisterFile::Const)
        {
            const int last =
                source.relative ? LimitsOf(m_Program.kind, m_Program.minor).constants - 1 : source.index;
            m_Program.highestConstant = std::max(m_Program.highestConstant, last);
        }
    }

    // For example, "def c0, 1.0, 0.5, 0, 1" has five parts. strtof must consume the whole text, so
    // "1.0f" is refused, and isfinite refuses inf and nan. The register range comes from
    // ParseRegister, so pixel programs can define c0 to c7.
    void Definition(std::string_view operands)
    {
        std::vector<std::string_view> parts = SplitOperands(operands);
        if (parts.size() != 5)
            return Error("def takes a constant register and four numbers");
        RegisterFile file{};
        std::uint16_t index = 0;
        std::string_view rest;
        if (!ParseRegister(parts[0], file, index, rest))
            return;
        if (file != RegisterFile::Const || !rest.empty())
            return Error("def defines a c register");
        ConstantDefinition definition;
        definition.index = index;
        for (int i = 0; i < 4; ++i)
        {
            const std::string number(parts[1 + i]);
            char* end = nullptr;
            const float value = std::strtof(number.c_str(), &end);
            if (number.empty() || end != number.c_str() + number.size() || !std::isfinite(value))
                return Error("'" + number + "' is not a finite number");
            definition.value[i] = value;
        }
        m_Program.definitions.push_back(definition);
        // Raises the highest constant to include the defined register.
        m_Program.highestConstant = std::max<int>(m_Program.highestConstant, index);
    }

    // The usage comes from the word after "dcl_", and its trailing digits give the usage index.
    // "dcl_texcoord1" gives texcoord with index 1, while "dcl_position" gives index 0. A bare
    // "dcl" has no usage and is reported as unknown.
    void Declaration(const std::string& word, std::string_view operands)
    {
        if (m_Program.kind != ShaderKind::Vertex)
            return Error("dcl statements belong to vertex programs in the 1.x models");
        std::string usage = word.size() > 4 && word[3] == '_' ? word.substr(4) : std::string();
        int usageIndex = 0;
        while (!usage.empty() && std::isdigit(static_cast<unsigned char>(usage.back())))
        {
            std::size_t start = usage.size() - 1;
            while (start > 0 && std::isdigit(static_cast<unsigned char>(usage[start - 1])))
                --start;
            usageIndex = std::atoi(usage.c_str() + start);
            usage.resize(start);
        }
        const UsageName* found = nullptr;
        for (const UsageName& candidate : kUsages)
            if (usage == candidate.name)
                found = &candidate;
        // Usage indices above 15 are refused along with unknown usage names.
        if (found == nullptr || usageIndex > 15)
            return Error("unknown declaration '" + word + "'");
        RegisterFile file{};
        std::uint16_t index = 0;
        std::string_view rest;
        if (!ParseRegister(operands, file, index, rest))
            return;
        if (file != RegisterFile::Input)
            return Error("dcl declares a v register");
        // The only text allowed after the register is the full mask ".xyzw", in any case.
        if (!rest.empty() && Lower(rest) != ".xyzw")
            return Error("unexpected '" + std::string(rest) + "' after the declared register");
        // Each v register may be declared once. A second dcl for the same register is refused even
        // with a different usage.
        for (const InputDeclaration& input : m_Program.inputs)
            if (input.reg == index)
                return Error(RegisterName('v', index) + " is declared twice");
        m_Program.inputs.push_back({index, found->usage, static_cast<std::uint8_t>(usageIndex)});
    }

    // A view of the caller's source name, copied into every error line.
    std::string_view m_Name;
    ShaderProgram& m_Program;
    std::string& m_Errors;
    int m_Line = 0;
    bool m_Failed = false;
    bool m_SawVersion = false;
    bool m_SawInstruction = false;
    bool m_SawArithmetic = false;
    // Bit n is set once rn has been written.
    std::uint32_t m_Written = 0;
    // Bit n is set once tn has been loaded or written in a pixel program.
    std::uint32_t m_TexturesLoaded = 0;
};

} // namespace

// Returns false if any line had an error. errors is appended to, not cleared, and out is reset
// first and may hold partial results after a failure.
bool AssembleProgram(std::string_view text, std::string_view sourceName, ShaderProgram& out,
                     std::string& errors)
{
    Assembler assembler(sourceName, out, errors);
    return assembler.Run(text);
}

} // namespace d3dx
