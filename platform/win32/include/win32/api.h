// Export marker of the win32 stand-in library. Everything not marked stays
// hidden, so the library's surface is exactly what engine code may call.
#pragma once

#if defined(WIN32_STANDIN_BUILD)
#define WIN32_API __attribute__((visibility("default")))
#else
#define WIN32_API
#endif
