/*
 * Makes brushes that are hollow or filled, with the colour mapped by a context if one is given.
 */
#include "render/context/MBrush.h"

#include "render/context/MDeviceContext.h"

MBrush::MBrush(IVColor brushColour, const MDeviceContext* context)
    : colour(context ? context->MapColour(brushColour) : brushColour)
{
}

MBrush MBrush::Hollow()
{
    MBrush brush;
    brush.hollow = true;
    return brush;
}
