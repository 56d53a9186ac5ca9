/*
 * Draws the base point as a cross in the overlay pass, at the pixel to which its position
 * projects.
 */
#include "scene/base/IVBasePoint.h"

#include "render/context/MDeviceContext.h"
#include "scene/base/Drawing.h"
#include "scene/parameters/IVParBasePoint.h"

M_REGISTER_CLASS(IVBasePoint, IVObject);

bool IVBasePoint::Draw2D(IVEngine& engine, IVPar* par, MDeviceContext& dc, DrawPass pass)
{
    const auto* look = dynamic_cast<const IVParBasePoint*>(par);
    // Another pass, or parameters of another kind, leave nothing to draw, which does not count as
    // a failure.
    if (!look || pass != DrawPass::Overlay)
        return true;
    const MSavedDC saved(dc);
    dc.SelectPen({look->marker.penStyle, look->marker.size, look->marker.colour});
    DrawCross(dc, ProjectToPixel(engine, m_position), look->marker.size);
    return true;
}

void IVBasePoint::CopyFrom(const MDynBase& source)
{
    IVObject::CopyFrom(source);
    if (const auto* other = source.DynCast<IVBasePoint>())
        m_position = other->m_position;
}
