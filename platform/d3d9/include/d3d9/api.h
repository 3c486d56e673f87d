// Export marker of the d3d9 stand-in library. Only the factory functions are
// exported: the interfaces are abstract classes reached through their vtables.
#pragma once

#if defined(D3D9_STANDIN_BUILD)
#define D3D9_API __attribute__((visibility("default")))
#else
#define D3D9_API
#endif
