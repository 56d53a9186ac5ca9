/*
 * Sets up a QPainter for one drawing operation and puts its state back at the end. For an image it
 * begins a painter of its own, otherwise it borrows the attached one. An empty clip leaves the
 * object without a painter, so callers test it before they draw.
 */
#include "render/context/MDeviceContextPainter.h"

#include <QPaintEngine>

namespace {

/// By truth table.
constexpr QPainter::CompositionMode kCompositionModes[] = {
    QPainter::RasterOp_ClearDestination,        QPainter::RasterOp_NotSourceAndNotDestination,
    QPainter::RasterOp_NotSourceAndDestination, QPainter::RasterOp_NotSource,
    QPainter::RasterOp_SourceAndNotDestination, QPainter::RasterOp_NotDestination,
    QPainter::RasterOp_SourceXorDestination,    QPainter::RasterOp_NotSourceOrNotDestination,
    QPainter::RasterOp_SourceAndDestination,    QPainter::RasterOp_NotSourceXorDestination,
    QPainter::CompositionMode_Destination,      QPainter::RasterOp_NotSourceOrDestination,
    QPainter::CompositionMode_SourceOver,       QPainter::RasterOp_SourceOrNotDestination,
    QPainter::RasterOp_SourceOrDestination,     QPainter::RasterOp_SetDestination,
};

} // namespace

MDeviceContext::Painter::Painter(const MDeviceContext& context, RasterOp operation)
{
    const MRect clip = context.GetDeviceClip();
    if (clip.IsEmpty())
        return;

    m_painter = context.m_image ? &m_own.emplace(context.m_image) : context.m_painter;
    m_painter->save();
    m_painter->setRenderHint(QPainter::Antialiasing, false);
    // A borrowed painter may come with a clip of its own, which stays in force.
    if (context.m_state.clip)
        m_painter->setClipRect(ToQRect(clip), m_painter->hasClipping() ? Qt::IntersectClip : Qt::ReplaceClip);
    // Paper cannot be read back, so there every operation copies.
    if (m_painter->paintEngine()->hasFeature(QPaintEngine::RasterOpModes))
        m_painter->setCompositionMode(kCompositionModes[TruthTableOf(operation)]);
}

MDeviceContext::Painter::~Painter()
{
    // Runs before `m_own` is destroyed, so a painter on an image is restored while it is still
    // active.
    if (m_painter)
        m_painter->restore();
}
