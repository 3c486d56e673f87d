/*
 * Builds GL programs from program keys and keeps them in the cache's map. Find looks a key up and,
 * on a miss, generates GLSL from either the shader objects or the fixed-function key. It then
 * compiles both stages, links them, and caches uniform locations and sampler units. Failed builds
 * are stored too, with name 0, so they are reported once and not retried. Forget and Clear delete
 * the GL programs they drop.
 */
#include "programcache.h"

#include "ffprogram.h"
#include "gltable.h"
#include "shaders.h"

#include <cstdio>
#include <vector>

namespace d3d9
{

// Returns the shader name on success. On failure it fills `log` with the info log, deletes the
// shader and returns 0.
GLuint CompileStage(GLenum type, const std::string& source, std::string& log)
{
    const GLuint shader = gl.CreateShader(type);
    const char* text = source.c_str();
    gl.ShaderSource(shader, 1, &text, nullptr);
    gl.CompileShader(shader);
    GLint ok = GL_FALSE;
    gl.GetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok == GL_TRUE)
        return shader;
    GLint length = 0;
    gl.GetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
    // One extra zeroed byte means the buffer is terminated even when the reported length is 0.
    std::vector<char> text2(static_cast<std::size_t>(length) + 1, '\0');
    gl.GetShaderInfoLog(shader, length, nullptr, text2.data());
    log = text2.data();
    gl.DeleteShader(shader);
    return 0;
}

namespace
{

GLuint Link(GLuint vertex, GLuint fragment, std::string& log)
{
    const GLuint program = gl.CreateProgram();
    gl.AttachShader(program, vertex);
    gl.AttachShader(program, fragment);
    // The fragment output must be bound to colour 0 before linking; a binding made after
    // LinkProgram would not apply until the next link.
    gl.BindFragDataLocation(program, 0, "zet_color");
    gl.LinkProgram(program);
    GLint ok = GL_FALSE;
    gl.GetProgramiv(program, GL_LINK_STATUS, &ok);
    if (ok == GL_TRUE)
        return program;
    GLint length = 0;
    gl.GetProgramiv(program, GL_INFO_LOG_LENGTH, &length);
    std::vector<char> text(static_cast<std::size_t>(length) + 1, '\0');
    gl.GetProgramInfoLog(program, length, nullptr, text.data());
    log = text.data();
    gl.DeleteProgram(program);
    return 0;
}

// A vertex shader's outputs are not known from the key. In that case the fixed fragment half is
// told that all eight coordinate sets (0xFF) arrive, rather than the fixed vertex key's texOutputs
// mask.
std::unique_ptr<Program> Build(const ProgramKey& key, GLuint& bound)
{
    auto program = std::make_unique<Program>();
    const std::string vertexSource = key.vertexShader != nullptr
                                         ? ShaderVertexSource(key.vertexShader->Blob(), key.points != 0)
                                         : FixedVertexSource(key.vertex, key.points != 0);
    const std::string fragmentSource =
        key.pixelShader != nullptr
            ? ShaderPixelSource(key.pixelShader->Blob(), key.alphaFunc)
            : FixedFragmentSource(key.fragment, key.alphaFunc,
                                  key.vertexShader != nullptr ? 0xFFu : key.vertex.texOutputs);
    std::string log;
    const GLuint vertex = CompileStage(GL_VERTEX_SHADER, vertexSource, log);
    GLuint fragment = 0;
    // The fragment stage compiles only if the vertex stage did, so `log` holds the first failure.
    if (vertex != 0)
        fragment = CompileStage(GL_FRAGMENT_SHADER, fragmentSource, log);
    if (vertex != 0 && fragment != 0)
        program->name = Link(vertex, fragment, log);
    // The stages are deleted once linking is done. A linked program keeps working without them.
    if (vertex != 0)
        gl.DeleteShader(vertex);
    if (fragment != 0)
        gl.DeleteShader(fragment);
    // A failed program is still returned and cached with name 0, so Find answers null for this key
    // from then on without rebuilding.
    if (program->name == 0)
    {
        std::fprintf(stderr, "d3d9: a generated program does not build: %s\n", log.c_str());
        return program;
    }

    const GLuint p = program->name;
    program->wvp = gl.GetUniformLocation(p, "zet_wvp");
    program->wv = gl.GetUniformLocation(p, "zet_wv");
    program->screen = gl.GetUniformLocation(p, "zet_screen");
    program->point = gl.GetUniformLocation(p, "zet_point");
    program->pointScale = gl.GetUniformLocation(p, "zet_pointScale");
    program->lit = gl.GetUniformLocation(p, "zet_lit");
    program->pixel = gl.GetUniformLocation(p, "zet_pixel");
    program->tfactor = gl.GetUniformLocation(p, "zet_tfactor");
    program->alphaRef = gl.GetUniformLocation(p, "zet_alphaRef");
    program->vertexConstants = gl.GetUniformLocation(p, "zet_c");
    program->pixelConstants = gl.GetUniformLocation(p, "zet_pc");
    program->pointSizeState = gl.GetUniformLocation(p, "zet_pointSizeState");

    // Samplers are fixed to their stage's unit for the program's lifetime.
    gl.UseProgram(p);
    // UseProgram changed the bound program. Updating the caller's record keeps its notion of the
    // bound program true.
    bound = p;
    // Samplers zet_s0 to zet_s7 go to units 0 to 7. A sampler the code does not use has location
    // -1 and is skipped.
    for (int i = 0; i < 8; ++i)
    {
        const std::string name = "zet_s" + std::to_string(i);
        const GLint location = gl.GetUniformLocation(p, name.c_str());
        if (location >= 0)
            gl.Uniform1i(location, i);
    }
    const GLint palette = gl.GetUniformLocation(p, "zet_palette");
    if (palette >= 0)
        gl.Uniform1i(palette, static_cast<GLint>(kPaletteUnit));
    return program;
}

} // namespace

ProgramCache::~ProgramCache()
{
    Clear();
}

// Only a miss builds, and only then can `bound` change. A cached failure yields null on every
// call.
Program* ProgramCache::Find(const ProgramKey& key, GLuint& bound)
{
    auto found = m_Programs.find(key);
    if (found == m_Programs.end())
        found = m_Programs.emplace(key, Build(key, bound)).first;
    Program* program = found->second.get();
    return program->name != 0 ? program : nullptr;
}

// Drops every program whose key names the shader as its vertex or pixel half. Erase returns the
// next entry, so iteration continues safely.
void ProgramCache::Forget(const void* shader)
{
    for (auto it = m_Programs.begin(); it != m_Programs.end();)
    {
        if (it->first.vertexShader == shader || it->first.pixelShader == shader)
        {
            if (it->second->name != 0)
                gl.DeleteProgram(it->second->name);
            it = m_Programs.erase(it);
        }
        else
            ++it;
    }
}

void ProgramCache::Clear()
{
    for (auto& entry : m_Programs)
        if (entry.second->name != 0)
            gl.DeleteProgram(entry.second->name);
    m_Programs.clear();
}

} // namespace d3d9
