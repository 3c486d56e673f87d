// Umbrella header of the win32 stand-in: what engine code gets from <windows.h>.
#pragma once

#include "win32/clock.h"
#include "win32/codepage.h"
#include "win32/crt.h"
#include "win32/debug.h"
#include "win32/handles.h"
#include "win32/types.h"
