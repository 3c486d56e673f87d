/*
 * These tests drive the shader assembler with text from the test data directory and from inline
 * strings. They check the decoded inputs, write masks, modifiers, swizzles, relative addressing
 * and instruction line numbers, and that the GLSL emitter produces the device's entry point. Bad
 * text must fail with messages prefixed by the file name and line. The Assemble helper always
 * passes the name "test.sh", which is why expected messages read "test.sh(N)". Assembly continues
 * after a bad line, so every bad line gets its own message.
 */
#include <gtest/gtest.h>

#include <string>

#include "assembler.h"
#include "glslemit.h"
#include "support/tempfolder.h"

namespace
{
std::string DataFile(const char* name)
{
    // ZET_D3DX_TEST_DATA names the directory holding the test programs.
    return zet_test::ReadFile(std::string(ZET_D3DX_TEST_DATA) + "/" + name);
}

struct Result
{
    bool ok;
    std::string errors;
    d3dx::ShaderProgram program;
};

Result Assemble(const std::string& text)
{
    Result result;
    result.ok = d3dx::AssembleProgram(text, "test.sh", result.program, result.errors);
    return result;
}
} // namespace

TEST(Assembler, BaseTerrainProgramsAssemble)
{
    const Result vs = Assemble(DataFile("Base3T.vsh"));
    ASSERT_TRUE(vs.ok) << vs.errors;
    EXPECT_EQ(vs.program.kind, d3dx::ShaderKind::Vertex);
    ASSERT_EQ(vs.program.inputs.size(), 6u);
    // v0 position, v4 colour 0, v5..v8 texture coordinates 0..3.
    EXPECT_EQ(vs.program.inputs[0].reg, 0);
    EXPECT_EQ(vs.program.inputs[0].usage, 0);
    EXPECT_EQ(vs.program.inputs[1].reg, 4);
    EXPECT_EQ(vs.program.inputs[1].usage, 10);
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ(vs.program.inputs[2 + i].reg, 5 + i);
        EXPECT_EQ(vs.program.inputs[2 + i].usage, 5);
        EXPECT_EQ(vs.program.inputs[2 + i].usageIndex, i);
    }
    // 0xF sets bits 0 to 3.
    EXPECT_EQ(vs.program.texturesUsed, 0xFu);
    EXPECT_EQ(vs.program.highestConstant, 19);

    const Result ps = Assemble(DataFile("Base3T.psh"));
    ASSERT_TRUE(ps.ok) << ps.errors;
    EXPECT_EQ(ps.program.kind, d3dx::ShaderKind::Pixel);
    EXPECT_EQ(ps.program.definitions.size(), 3u);
    EXPECT_EQ(ps.program.instructions.size(), 10u);
    // The last instruction writes colour only: alpha keeps the lerp's value.
    EXPECT_EQ(ps.program.instructions.back().dest.mask, 0x7);
    // The GL side gets a body with the entry point the device calls.
    EXPECT_NE(d3dx::EmitGlsl(ps.program).find("void zet_main()"), std::string::npos);
}

TEST(Assembler, ModifiersAndSwizzlesParse)
{
    // The instructions are indexed tex t0 at 0, the mul at 1 and the mov with the '+' prefix at 2.
    // The '+' line still counts as its own instruction. _x2 gives scale 2, _sat saturate, a
    // leading minus negate and _bx2 the signed-scale modifier. .a replicates component 3 into all
    // four slots, and 1- gives the complement modifier.
    const Result ps = Assemble("ps.1.1\ntex t0\nmul_x2_sat r0.rgb, -t0_bx2, v0.a\n+mov r0.a, 1-v1\n");
    ASSERT_TRUE(ps.ok) << ps.errors;
    const d3dx::Instruction& mul = ps.program.instructions[1];
    EXPECT_TRUE(mul.dest.saturate);
    EXPECT_EQ(mul.dest.scale, 2);
    EXPECT_TRUE(mul.sources[0].negate);
    EXPECT_EQ(mul.sources[0].modifier, d3dx::SourceModifier::SignedScale);
    EXPECT_EQ(mul.sources[1].swizzle, (std::array<std::uint8_t, 4>{3, 3, 3, 3}));
    EXPECT_EQ(ps.program.instructions[2].sources[0].modifier, d3dx::SourceModifier::Complement);

    // dcl_position produces no instruction, so instructions[1] is the mov from c[a0.x + 4].
    const Result vs = Assemble("vs.1.1 // comment\ndcl_position v0\n/* block\ncomment */ mov a0.x, v0.x\n"
                               "mov oPos, c[a0.x + 4]\nmov oT0.xy, v0.yx\n");
    ASSERT_TRUE(vs.ok) << vs.errors;
    EXPECT_TRUE(vs.program.instructions[1].sources[0].relative);
    EXPECT_EQ(vs.program.instructions[1].sources[0].index, 4);
    EXPECT_EQ(vs.program.instructions[1].line, 5);
}

TEST(Assembler, BadInputGivesLineNumberedErrors)
{
    struct Case
    {
        const char* text;
        const char* expected;
    };
    // Each expected string is a substring of the errors; some cases check only the message without
    // the file and line prefix. m4x4 from c94 would read rows c94 to c97.
    const Case cases[] = {
        {"ps.1.1\ntex t0\nfrob r0, t0\n", "test.sh(3): error: unknown instruction 'frob'"},
        {"ps.1.1\nmov r0, q5\n", "test.sh(2): error: invalid register 'q5'"},
        {"ps.1.1\nmov r0, c12\n", "test.sh(2): error: register 'c12' is out of range"},
        {"ps.1.1\nmov r7, v0\n", "test.sh(2): error: register 'r7' is out of range"},
        {"vs.1.1\ndcl_position v0\nmov oPos, t0\n", "register 't0' does not exist in vertex programs"},
        {"ps.1.1\nmov r0, r1\n", "test.sh(2): error: r1 is read before it is written"},
        {"ps.1.1\nmov r0, t0\n", "t0 is read before tex or texcoord loads it"},
        {"vs.1.1\nmov oPos, v0\n", "v0 is read without a dcl_ statement"},
        {"ps.1.1\nadd r0, v0\n", "'add' takes 3 operands, found 2"},
        {"ps.1.1\nmov r0.ax, v0\n", "invalid write mask"},
        {"ps.1.1\nmov r0, v0.q\n", "invalid swizzle"},
        {"ps.1.1\ndef c0, 1, x, 0, 0\n", "'x' is not a finite number"},
        {"mov r0, v0\n", "test.sh(1): error: version statement (vs.1.1 or ps.1.1) expected"},
        {"ps.2.0\n", "unsupported shader version 'ps.2.0'"},
        {"", "missing version statement"},
        {"ps.1.1\nmov c0, v0\n", "constant and input registers cannot be written"},
        {"ps.1.1\nmov r0, v0\ntex t0\n", "texture instructions must come before arithmetic"},
        {"vs.1.1\ndcl_position v0\nm4x4 oPos, v0, c94\n", "matrix rows run past the last constant register"},
        {"vs.1.1\ndcl_wobble v0\n", "unknown declaration 'dcl_wobble'"},
        {"ps.1.1\nmov r0, v0_frob\n", "invalid source modifier '_frob'"},
    };
    // Each case must fail and report its expected text.
    for (const Case& c : cases)
    {
        const Result result = Assemble(c.text);
        EXPECT_FALSE(result.ok) << c.text;
        EXPECT_NE(result.errors.find(c.expected), std::string::npos)
            << "text: " << c.text << "\nerrors: " << result.errors;
    }
}

TEST(Assembler, EveryBadLineIsReported)
{
    const Result result = Assemble("ps.1.1\nfoo r0\nmov r0, v0\nbar r1\n");
    EXPECT_FALSE(result.ok);
    EXPECT_NE(result.errors.find("(2): error"), std::string::npos);
    EXPECT_NE(result.errors.find("(4): error"), std::string::npos);
}
