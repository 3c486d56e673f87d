/*
 * Resolves every listed GL entry point by its gl-prefixed name through SDL_GL_GetProcAddress, then
 * probes the current context for S3TC support, the anisotropy ceiling and the largest point size.
 * The probes need the query functions from the list, so they run only after every entry has
 * loaded.
 */
#include "gltable.h"

#include <SDL2/SDL.h>

#include <cstring>

namespace d3d9
{

GlTable gl;

bool LoadGl(const char** missing)
{
// Each expansion returns false at the first missing name. Entries before it stay filled and later
// ones are left untouched.
#define D3D9_GL_LOAD(type, name)                                                                             \
    gl.name = reinterpret_cast<type>(SDL_GL_GetProcAddress("gl" #name));                                     \
    if (gl.name == nullptr)                                                                                  \
    {                                                                                                        \
        if (missing != nullptr)                                                                              \
            *missing = "gl" #name;                                                                           \
        return false;                                                                                        \
    }
    D3D9_GL_FUNCTIONS(D3D9_GL_LOAD)
#undef D3D9_GL_LOAD

    GLint count = 0;
    gl.GetIntegerv(GL_NUM_EXTENSIONS, &count);
    gl.s3tc = false;
    bool anisotropic = false;
    for (GLint i = 0; i < count; ++i)
    {
        const char* name =
            reinterpret_cast<const char*>(gl.GetStringi(GL_EXTENSIONS, static_cast<GLuint>(i)));
        if (name == nullptr)
            continue;
        if (std::strcmp(name, "GL_EXT_texture_compression_s3tc") == 0)
            gl.s3tc = true;
        if (std::strcmp(name, "GL_EXT_texture_filter_anisotropic") == 0 ||
            std::strcmp(name, "GL_ARB_texture_filter_anisotropic") == 0)
            anisotropic = true;
    }
    gl.maxAnisotropy = 1.0f;
    if (anisotropic)
        gl.GetFloatv(0x84FF /* GL_MAX_TEXTURE_MAX_ANISOTROPY */, &gl.maxAnisotropy);
    // Prefilled so that the 64 default survives if the query does not write the range.
    GLfloat range[2] = {1.0f, 64.0f};
    gl.GetFloatv(GL_POINT_SIZE_RANGE, range);
    gl.maxPointSize = range[1];
    // Drains every pending error, including any the probes above raised, so none is reported
    // against a later, unrelated GL call.
    while (gl.GetError() != GL_NO_ERROR)
    {
    }
    return true;
}

} // namespace d3d9
