/*
 * Drags the line that marks another view's slice and moves that slice with it. The pointer is
 * first put exactly on the line, because each move sets the slice to the pointer's coordinate.
 */
#include "scene/image/drags/MIndicatorDrag.h"

#include "scene/base/Drawing.h"
#include "scene/engine/IVEngine.h"
#include "scene/image/IVImageSeg3D.h"
#include "scene/image/IVParImageSeg3D.h"
#include "scene/image/MUpdateSlicePos.h"
#include "scene/interaction/MPointerMover.h"

MIndicatorDrag::MIndicatorDrag(IVImageSeg3D& image, const MMouseEvent& event,
                               const IVParImageSeg3D& parameter, int axis)
    : MSliceDrag(image)
    , m_axis(axis)
{
    Vec3f onLine = GetVolumePoint(event);
    onLine[axis] = parameter.plane.origin[axis];
    MovePointer(event.engine, ProjectToPixel(event.engine, onLine));
}

void MIndicatorDrag::Move(const MMouseEvent& event, IVParImageSeg3D& parameter)
{
    IVEngine& engine = event.engine;
    // The line belongs to a slice other than the one shown here; the shown slice can't be moved
    // this way.
    if (!engine.GetActiveParameter() || engine.GetActiveParameter() == &parameter)
        return;
    const auto last = static_cast<float>(m_image.GetSliceRange(parameter).last);
    parameter.plane.origin[m_axis] = std::clamp(GetVolumePoint(event)[m_axis], 0.0f, last);

    engine.Invalidate(DrawPass::Overlay);
    engine.Draw();
    // Sent after this pane has redrawn its own line.
    MUpdateSlicePos(engine, parameter.MakeHandle()).Send();
}
