/*
 * Hands out the library's one event logger, titled "Game Time", built on the first call.
 */
#include "gfx/core/eventlog.h"

CEventLogger& GetEventLog()
{
    static CEventLogger log("Game Time");
    return log;
}
