/*
 * Converts width and colour once, at construction, so the pen keeps them if the context changes
 * later.
 */
#include "render/context/MPen.h"

#include "render/context/MDeviceContext.h"

MPen::MPen(PenStyle penStyle, int penWidth, IVColor penColour, const MDeviceContext* context)
    : style(penStyle)
    , width(context ? context->PointsToLogical(penWidth) : penWidth)
    , colour(context ? context->MapColour(penColour) : penColour)
{
}
