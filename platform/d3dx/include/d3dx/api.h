// Export marker of the d3dx stand-in library. Only the D3DX entry points are
// exported; the objects they create are reached through their interfaces.
#pragma once

#if defined(D3DX_STANDIN_BUILD)
#define D3DX_API __attribute__((visibility("default")))
#else
#define D3DX_API
#endif
