// Linked GL programs, cached by the key of the state that generated them.
// Programs live until the device dies (or the shaders they came from do);
// the number of distinct keys an engine produces is small.
#pragma once

#include "programkey.h"

#include <GL/glcorearb.h>

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>

namespace d3d9
{

// Groups of uniforms that change together; the device counts changes per
// group and a program uploads a group when its count moved on.
enum UniformGroup : unsigned
{
    kUniformTransforms,
    kUniformViewport,
    kUniformPoint,
    kUniformColours,
    kUniformVertexConstants,
    kUniformPixelConstants,
    kUniformGroups
};

struct Program
{
    GLuint name = 0;
    GLint wvp = -1, wv = -1, screen = -1, point = -1, pointScale = -1, lit = -1, pixel = -1;
    GLint tfactor = -1, alphaRef = -1, vertexConstants = -1, pixelConstants = -1, pointSizeState = -1;
    std::uint64_t seen[kUniformGroups] = {};
};

class ProgramCache
{
public:
    ProgramCache() = default;
    ~ProgramCache();
    ProgramCache(const ProgramCache&) = delete;
    ProgramCache& operator=(const ProgramCache&) = delete;

    // The program for a key, built on first use; null when it does not
    // compile (the failure is remembered, and the reason written to stderr).
    // Building binds the new program: `bound` tracks the bound GL program.
    Program* Find(const ProgramKey& key, GLuint& bound);
    void Forget(const void* shader);
    void Clear();
    // Drops the records without GL calls (the context is going with them).
    void Abandon() { m_Programs.clear(); }
    std::size_t Size() const { return m_Programs.size(); }

private:
    std::unordered_map<ProgramKey, std::unique_ptr<Program>, ProgramKeyHash> m_Programs;
};

// Compiles one stage; 0 on failure with the compiler's text in `log`.
GLuint CompileStage(GLenum type, const std::string& source, std::string& log);

} // namespace d3d9
