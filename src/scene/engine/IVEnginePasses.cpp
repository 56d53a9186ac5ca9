/*
 * Repaints a pane in passes that build on each other. The active image goes into the buffer first,
 * because it fits the window and the viewport that the later passes use; raster objects and, on a
 * screen, the buffered lines are drawn over it. The buffer is then copied to the target and the
 * overlay is drawn on top. Each pass reports whether it was complete, and an incomplete one does
 * not stop those that follow.
 */
#include "scene/base/IVScene.h"
#include "scene/engine/IVEngine.h"

namespace {

bool DrawsIn(const IVScene::Entry& entry, DrawPass pass)
{
    return entry.IsShown() && HasPass(entry.object->GetKindMask(), pass);
}

} // namespace

// A pass runs when the engine's parameters allow it and it is also due.
bool IVEngine::Runs(DrawPass pass, DrawPass dirty) const
{
    return HasPass(m_parameters.passes, pass) && HasPass(dirty, pass);
}

DrawPass IVEngine::TakeDirtyPasses()
{
    // Reading clears the marks, so a second Draw() with no change in between has nothing to do.
    const DrawPass dirty = std::exchange(m_dirty, DrawPass::None);
    // A moved view point changes what every pass draws, whatever was marked.
    if (m_viewPoint && m_viewPoint->IsChanged()) {
        m_viewPoint->SetChanged(false);
        return kAllPasses;
    }
    // These three share the buffer, so they are drawn again together. When only the overlay is
    // due, the buffer keeps its content and is merely copied again beneath it.
    if (HasPass(dirty, DrawPass::Raster | DrawPass::Buffer2D | DrawPass::Image))
        return kAllPasses;
    if (HasPass(dirty, DrawPass::Overlay) && m_parameters.Has(IVParEngine::kPrinterCompatible))
        return dirty | DrawPass::Buffer2D;
    return dirty;
}

bool IVEngine::Draw()
{
    // Memory that was short when the pane took its size may be there now.
    if (m_missingBuffer)
        Resize(m_missingBuffer->width, m_missingBuffer->height);
    const DrawPass dirty = TakeDirtyPasses();
    if (dirty == DrawPass::None || m_viewport.IsEmpty())
        return true;

    UpdateMapping(MappingMode::Pixel);
    if (!m_scene || m_scene->GetCount() == 0) {
        DrawEmptyScene();
        return true;
    }

    const bool showsImage = Runs(DrawPass::Image, dirty) && HasActiveImage();
    // Having no image to draw counts as complete.
    bool complete = !showsImage || DrawActiveImage();
    // Drawing the image may have changed the window and the viewport, so the mapping is set again
    // before anything relies on it.
    UpdateMapping(MappingMode::Pixel);
    const bool reachesTarget = m_target && !m_parameters.Has(IVParEngine::kBufferOnly);
    if (reachesTarget && m_hasOutput && !m_parameters.Has(IVParEngine::kNoBackgroundFill))
        FillBackground(m_viewport);

    RebuildViewTransform(m_zoom);
    // The raster pass clears the buffer only when no image was drawn, since clearing would wipe
    // that image out.
    if (Runs(DrawPass::Raster, dirty))
        complete &= DrawRasterPass(!showsImage);
    if (Runs(DrawPass::Buffer2D, dirty) && ClassifyDC(m_target) == kScreenDC)
        complete &= DrawIntoBuffer();
    // The copy covers the target, so it has to come before the overlay.
    if (reachesTarget)
        Blit();
    m_buffer.ReleaseDC();
    if (reachesTarget)
        complete &= DrawOntoTarget(dirty);
    UpdateMapping(MappingMode::Pixel);
    return complete;
}

void IVEngine::DrawEmptyScene()
{
    if (m_target)
        m_target->FillSolidRect(m_target->GetClipBox(), m_background);
    // No depth of an earlier picture may outlast it.
    ResetDepth(kNoDepth);
}

// DrawActiveImage() relies on this test: it uses the view point and the active index without
// checking them.
bool IVEngine::HasActiveImage() const
{
    return GetActiveParameter() && m_viewPoint && !m_buffer.IsEmpty()
           && HasPass(GetActiveObject()->GetKindMask(), DrawPass::Image);
}

bool IVEngine::DrawActiveImage()
{
    const IVScene::Entry entry = m_scene->GetEntries()[m_activeIndex];
    SetObjectTransform(entry.matrix);
    const bool complete = entry.object->DrawImage(m_buffer, *this, entry.par.Get(), *m_viewPoint);

    // The image fits the window and the viewport to itself, and the passes that follow take that in.
    m_viewPoint->SetChanged(false);
    // Draw() holds the passes of this round in its own variable, so they still run. Only the marks
    // left by the fitting are dropped, which would otherwise cause another full repaint.
    m_dirty = DrawPass::None;
    return complete;
}

bool IVEngine::DrawRasterPass(bool clear)
{
    if (clear)
        m_rasterizer.Clear(MatchToRenderMode(m_background));
    bool complete = true;
    for (int i = 0; i < m_scene->GetCount(); ++i) {
        const IVScene::Entry entry = m_scene->GetEntries()[i];
        if (entry.IsShown()) {
            SetObjectTransform(entry.matrix, MappingMode::Buffer);
            complete &= entry.object->Draw(*this, entry.par.Get());
        }
    }
    // Works on the finished picture, so it waits until all objects are in it.
    FinishRasterPass();
    return complete;
}

void IVEngine::FinishRasterPass()
{
    // Transparent mode needs this step even without depth shading, and then gives 1 in place of
    // the stored minimum brightness.
    const bool shaded = m_parameters.Has(IVParEngine::kDepthShading);
    if (shaded || m_parameters.renderMode == RenderMode::Transparent) {
        const DepthShading& shading = m_depthShading.value;
        m_rasterizer.SetDepthShading(shaded ? shading.minimumBrightness : 1, shading.ramps);
        m_rasterizer.ApplyDepthShading();
    }
}

bool IVEngine::DrawIntoBuffer()
{
    // A context costs a copy of the buffer.
    const auto& entries = m_scene->GetEntries();
    const bool wanted = std::any_of(entries.begin(), entries.end(), [](const IVScene::Entry& entry) {
        return DrawsIn(entry, DrawPass::Buffer2D);
    });
    MDeviceContext* const context = wanted ? m_buffer.GetDC() : nullptr;
    // With no lines to draw or no context to be had, the pass counts as complete.
    if (!context)
        return true;

    // Turns the y axis upwards. In a buffer 480 high, y = 0 lands on row 479 and y = 479 on row 0.
    const MSize size{m_buffer.GetWidth(), m_buffer.GetHeight()};
    context->SetMapping({.windowExtent = size,
                         .viewportOrigin = {0, size.height - 1},
                         .viewportExtent = {size.width, -size.height}});
    return Draw2DPass(*context, DrawPass::Buffer2D);
}

bool IVEngine::DrawOntoTarget(DrawPass dirty)
{
    UpdateMapping(MappingMode::Pixel);
    const MSavedDC saved(*m_target);
    m_target->SelectPalette(m_palette);
    if (m_hasOutput)
        m_target->IntersectClipRect(m_viewport.ToRect());

    bool complete = true;
    // Paper is finer than the buffer, so there the lines are drawn directly.
    if (Runs(DrawPass::Buffer2D, dirty) && ClassifyDC(m_target) != kScreenDC)
        complete &= Draw2DPass(*m_target, DrawPass::Buffer2D);
    // Comes after the directly drawn lines, so that the overlay stays on top on paper as well.
    if (Runs(DrawPass::Overlay, dirty))
        complete &= Draw2DPass(*m_target, DrawPass::Overlay);
    return complete;
}

bool IVEngine::Draw2DPass(MDeviceContext& context, DrawPass pass)
{
    bool complete = true;
    for (int i = 0; i < m_scene->GetCount(); ++i) {
        const IVScene::Entry entry = m_scene->GetEntries()[i];
        if (DrawsIn(entry, pass)) {
            // Overlays are placed in pixels of the pane. Buffered lines keep the buffer's
            // coordinates, even when they go straight to paper.
            SetObjectTransform(entry.matrix,
                               pass == DrawPass::Overlay ? MappingMode::Pixel : MappingMode::Buffer);
            complete &= entry.object->Draw2D(*this, entry.par.Get(), context, pass);
        }
    }
    return complete;
}

// For a panorama, IVEngineLinkedArray::Draw() lends the engines one list of labels and writes it
// out after the last strip. Without such a list the name is written at once.
void IVEngine::WriteName(MDeviceContext& dc, MPaneLabels::Offer offer, MPoint position,
                         std::string_view name) const
{
    // What goes into the back buffer is not the pane's to write.
    if (m_paneLabels && &dc == m_target)
        m_paneLabels->Add(dc, offer, position, name);
    else
        dc.TextOutInClipBox(position, name);
}

void IVEngine::Blit()
{
    if (!m_target)
        return;
    const MSavedDC saved(*m_target);
    m_target->SetPixelMapping();

    const bool mirrored = m_parameters.Has(IVParEngine::kRowZeroAtTop);
    if (!m_hasOutput && !mirrored)
        return m_buffer.Draw(*m_target);
    const MViewRect& output = GetOutputRect();
    // A mirrored copy starts at the bottom and has a negative height: rows 0 to 99 become a start
    // of 99 and a height of -100. The source row is counted from the other end of the buffer, so a
    // bottom of 99 in a height of 480 gives 480 - 99 - 1 = 380.
    m_buffer.StretchDraw(*m_target,
                         {output.left, mirrored ? output.bottom : output.top, output.GetWidth(),
                          mirrored ? -output.GetHeight() : output.GetHeight()},
                         {m_bufferRect.left, m_buffer.GetHeight() - m_bufferRect.bottom - 1,
                          m_bufferRect.GetWidth(), m_bufferRect.GetHeight()});
}

void IVEngine::FillBackground(const MViewRect& keep)
{
    if (!m_target)
        return;
    const MSavedDC saved(*m_target);
    m_target->SetPixelMapping();

    const MRect all = m_target->GetClipBox();
    // An empty rectangle at the origin leaves nothing out: in a clip box from (0, 0) to (800, 600)
    // the last band alone then covers everything.
    const MRect kept = keep.IsEmpty() ? MRect() : keep.ToRect();
    // The bands above and below span the full width, and those at the sides only the height of the
    // kept part, so none overlap.
    for (const MRect& band :
         {MRect{all.left, all.top, all.right, kept.top}, MRect{all.left, kept.top, kept.left, kept.bottom},
          MRect{kept.right, kept.top, all.right, kept.bottom},
          MRect{all.left, kept.bottom, all.right, all.bottom}}) {
        if (!band.IsEmpty())
            m_target->FillSolidRect(band, m_background);
    }
}
