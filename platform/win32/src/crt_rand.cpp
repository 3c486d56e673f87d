// The C runtime's random generator with the Windows sequence.
//
// The state is one process-wide 32-bit value held by this library, so every
// device library that links the stand-in shares it: the generators device
// reseeds it and the game's ball layout depends on what came before.
#include "win32/crt.h"

#include <cstdint>

namespace
{
std::uint32_t g_state = 1;
}

namespace crt
{

int rand()
{
    g_state = g_state * 214013u + 2531011u;
    return static_cast<int>((g_state >> 16) & 0x7FFFu);
}

void srand(unsigned int seed)
{
    g_state = seed;
}

} // namespace crt
