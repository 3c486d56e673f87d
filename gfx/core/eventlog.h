// The graphics library's HTML event log, "Zet-Engine_Log.html": opened by the
// CreateGFXDevice export and closed by ReleaseGFXDevice. Messages logged
// while it is closed are dropped.
#pragma once

#include "misc/eventlogger.h"

// The library's one event log, created on first use, alive until the library
// is unloaded.
CEventLogger& GetEventLog();
