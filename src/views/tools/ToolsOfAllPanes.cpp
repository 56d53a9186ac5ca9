/*
 * Builds the one shared record on the first call.
 */
#include "views/tools/ToolsOfAllPanes.h"

MToolsOfAllPanes& ToolsOfAllPanes()
{
    static MToolsOfAllPanes shared;
    return shared;
}
