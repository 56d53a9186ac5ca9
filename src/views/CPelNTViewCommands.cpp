/*
 * Registers the commands of a pane and carries them out: choosing mouse tools, zooming, stepping
 * through slices, toggling overlays and going into and out of 3D mode. Each command gets a handler
 * and, where it matters, a function that reports whether it is available and checked. Tools are
 * selected through the controller, and the segmentation tools get a notice with the masks they
 * start from. The 3D commands share one count across all panes, by which the first pane to enter
 * may unload the images and the last to leave loads them again. Changes that reach beyond the
 * pane, such as overlays and 3D display options, go out as notices.
 */
#include "controls/frame/MBitmapMenu.h"
#include "core/MServiceSlot.h"
#include "core/feedback/MProgressMonitor.h"
#include "core/feedback/Messages.h"
#include "core/text/PersonName.h"
#include "project/CPeloryNTDoc.h"
#include "scene/image/IVParImageSeg3D.h"
#include "scene/notices/MaskToolNotices.h"
#include "scene/notices/ObjectNotices.h"
#include "scene/objects/meshes/IVSrf.h"
#include "views/CPelNTView.h"
#include "views/tools/IVLabelCreateTool.h"
#include "views/tools/ViewTools.h"

namespace {

/// The size of the buffer of an engine that is not in use.
constexpr int kIdleBufferSize = 4;

// Choosing one of these again while it is active returns to the tool before it.
constexpr std::pair<Command, MouseToolId> kToggledTools[] = {
    {Command::Zoom, MouseToolId::Zoom},
    {Command::MoveOnce, MouseToolId::MoveOnce},
    {Command::Move, MouseToolId::Move},
    {Command::Measure, MouseToolId::Measure},
    {Command::Profile, MouseToolId::Profile},
    {Command::SelectImplant, MouseToolId::SelectImplant},
    {Command::PolylineGrowing, MouseToolId::PolylineGrow},
    {Command::DrawPoint, MouseToolId::DrawPoint},
    {Command::DrawLine, MouseToolId::DrawLine},
    {Command::DrawCircle, MouseToolId::DrawCircle},
    {Command::DrawSphere, MouseToolId::DrawSphere},
    {Command::DrawPlane, MouseToolId::DrawPlane},
    {Command::DrawCylinder, MouseToolId::DrawCylinder},
    {Command::DrawCone, MouseToolId::DrawCone},
    {Command::DrawFreeformCurve, MouseToolId::DrawFreeformCurve},
};

// Choosing one of these again does not leave it, since the handler calls SelectTool() and not
// ToggleTool().
constexpr std::pair<Command, MouseToolId> kSelectedTools[] = {
    {Command::Selection, MouseToolId::Selection},
    {Command::DrawImplant, MouseToolId::DrawImplant},
    {Command::DrawNerve, MouseToolId::DrawNerve},
    {Command::ManualCrossSection, MouseToolId::DrawCrossSection},
};

struct EditMode {
    MaskDrawMode mode;
    Command command;
    Qt::Key key;
};

// Each row is used twice: AddSegmentationCommands() registers the command, and OnKeyUp() looks up
// the key.
constexpr EditMode kEditModes[] = {
    {MaskDrawMode::Draw, Command::EditMaskDraw, Qt::Key_D},
    {MaskDrawMode::Erase, Command::EditMaskErase, Qt::Key_E},
    {MaskDrawMode::Threshold, Command::EditMaskThreshold, Qt::Key_T},
};

constexpr std::pair<Command, int> kSliceSteps[] = {{Command::NextSlice, 1},
                                                   {Command::PreviousSlice, -1},
                                                   {Command::TenSlicesUp, 10},
                                                   {Command::TenSlicesDown, -10}};

constexpr std::pair<Command, OverlayBit> kOverlays[] = {
    {Command::TablePosition, OverlayBit::TablePosition},
    {Command::OrientationIndicators, OverlayBit::Orientation},
    {Command::SliceIndicators, OverlayBit::SliceIndicators},
};

// Tells the user the reason itself, so callers just return on false. The state is shared, so a
// pane in 2D is refused too while another one in 3D keeps the images unloaded.
bool CheckImagesForDrawing()
{
    if (!CPelNTView::AreImagesUnloadedFor3D())
        return true;
    Informf("Unable to go to drawing mode while the image data has been unloaded.\nPlease disable all 3D "
            "views and try again.");
    return false;
}

} // namespace

void CPelNTView::SelectTool(MouseToolId tool, MUpdateMouse&& notice)
{
    // A tool that the set of this pane lacks leaves the selection as it is.
    if (const MMouseTool* found = m_tools.Find(tool))
        GetController().SelectTool(*found, std::move(notice));
}

void CPelNTView::ToggleTool(MouseToolId tool)
{
    if (IsToolActive(tool))
        GetController().DeselectTool();
    else
        SelectTool(tool);
}

void CPelNTView::AddToolCommand(Command command, MouseToolId tool, Handler handler)
{
    // The tool is looked up whenever the state is asked for, so the command is available only
    // while the set has the tool.
    AddCommand(command, std::move(handler), [this, tool] {
        return MCommandState{m_tools.Find(tool) != nullptr, IsToolActive(tool)};
    });
}

void CPelNTView::AddToolCommands()
{
    // The handler outlives the loop, so it takes a copy of the tool's id.
    for (const auto& [command, tool] : kToggledTools)
        AddToolCommand(command, tool, [this, id = tool] { ToggleTool(id); });
    for (const auto& [command, tool] : kSelectedTools)
        AddToolCommand(command, tool, [this, id = tool] { SelectTool(id); });
    AddToolCommand(Command::ManualPanoramicCurve, MouseToolId::DrawPanoramicCurve, [this] {
        // If the document refuses, the tool in use stays selected. The next command follows the
        // same pattern.
        if (m_document.MakeWayForPanoramicCurve())
            SelectTool(MouseToolId::DrawPanoramicCurve);
    });
    AddToolCommand(Command::CrossSectionInPoint, MouseToolId::CrossSectionOnCurve, [this] {
        if (m_document.CheckPanoramicCurve())
            SelectTool(MouseToolId::CrossSectionOnCurve);
    });
    // Does not go through AddToolCommand(), because it is available by mode: only in 3D.
    AddCommand(
        Command::Rotate, [this] { ToggleTool(MouseToolId::Rotate); },
        [this] {
            return MCommandState{m_mode3D, IsToolActive(MouseToolId::Rotate)};
        });
}

void CPelNTView::AddSegmentationCommands()
{
    using enum MouseToolId;
    AddToolCommand(Command::Thresholding, Threshold, [this] { OnThresholding(); });
    AddToolCommand(Command::RegionGrowing, RegionGrow,
                   [this] { OnFloodTool<MUpdateMouseRegGrow>(RegionGrow); });
    AddToolCommand(Command::CavityFill, CavityFill, [this] { OnFloodTool<MUpdateMouseCavity>(CavityFill); });
    // The three commands stand for one tool. While it is active all three are checked, and each of
    // them leaves it; the mode is changed by key instead.
    for (const EditMode& edit : kEditModes)
        AddToolCommand(edit.command, EditMask, [this, edit] { OnEditMask(static_cast<int>(edit.mode)); });
    AddToolCommand(Command::Label, Label, [this] { OnLabel(); });
    AddCommand(
        Command::ToggleDrawErase, [this] { MakeNotice(NoticeCode::ToggleDrawErase).Send(); },
        [this] {
            return MCommandState{true, IsToolActive(RegionGrow) || IsToolActive(EditMask)};
        });
    AddCommand(Command::UpdatePolylines, [this] { OnUpdatePolylines(); });
}

void CPelNTView::AddDisplayCommands()
{
    AddCommand(Command::ZoomIn, [this] { Zoom(kZoomInFactor); });
    AddCommand(Command::ZoomOut, [this] { Zoom(kZoomOutFactor); });
    AddCommand(Command::Unzoom, [this] { Unzoom(); });
    for (const auto& [command, step] : kSliceSteps)
        AddCommand(command, [this, by = step] {
            // Stops at slice number 0: ten down from 4 gives -6, which becomes 0. Each step counts
            // as the end of a scroll, so the other panes follow at once.
            ScrollToSliceNumber(std::max(0, m_grid.GetCentreSliceNumber() + by), true);
        });

    for (const auto& [command, overlay] : kOverlays) {
        AddCommand(
            command, [this, bit = overlay] { ToggleOverlay(bit); },
            [this, bit = static_cast<uint32_t>(overlay)] {
                return MCommandState{true, GetShownSlice() && (GetShownSlice()->displayFlags & bit) != 0};
            });
    }

    const auto getTilt = [this] { return m_document.GetProject().GetScanGeometry()->gantryTilt; };
    // Not available for a scan without tilt, nor while any pane is in 3D with the preference to
    // unload images on. The handler only asks for the dialog by notice, with the tilt as parameter
    // 0 and its origin flag as parameter 1.
    AddCommand(
        Command::GantryTiltCorrection,
        [this, getTilt] {
            MakeNotice(NoticeCode::GantryTilt)
                .SetSubCode(GantryTiltStep::ShowDialog)
                .SetParamFloat(0, getTilt())
                .SetParamInt(1, m_document.GetProject().GetScanGeometry()->tiltFromGeometry ? 1 : 0)
                .Send();
        },
        [getTilt] { return MCommandState{getTilt() != 0 && !(g_Unload2D && s_3D.viewCount > 0)}; });

    AddCommand(
        Command::View3D, [this] { m_mode3D ? Leave3DMode() : Enter3DMode(); },
        [this] {
            return MCommandState{true, m_mode3D};
        });
    const auto isTransparent = [this] { return m_par3D.renderMode == RenderMode::Transparent; };
    AddCommand(
        Command::TransparentMode,
        [this, isTransparent] {
            // Depth shading survives the change to transparent but not the change back:
            // isTransparent() is then true, so the second argument is false.
            SetDisplay3D(!isTransparent(), !isTransparent() && m_par3D.Has(IVParEngine::kDepthShading));
            SendDisplayOptions3D();
        },
        [this, isTransparent] {
            return MCommandState{m_mode3D, isTransparent()};
        });
}

void CPelNTView::AddViewPopupItems(MBitmapMenu& menu) const
{
    using enum Command;
    menu.AddItems({{"Zoom", Command::Zoom},
                   {"Unzoom", Command::Unzoom},
                   {"Move", Move},
                   {"Rotate", Rotate},
                   kSeparator});
    // In 3D the menu ends here, without the segmentation, drawing and indicator items, which
    // belong to slices.
    if (m_mode3D)
        return menu.AddItems({{"Modes", {{"Selection", Selection}, {"Measure", Measure}}}});

    menu.AddItems({
        {"Modes",
         {{"Selection", Selection},
          {"Threshold", Thresholding},
          {"Region Grow", RegionGrowing},
          {"Cavity Fill", CavityFill},
          {"Edit", EditMaskDraw},
          {"Measure", Measure}}},
        kSeparator,
        {"Draw",
         {{"Point", DrawPoint},
          {"Line", DrawLine},
          {"Circle", DrawCircle},
          {"Sphere", DrawSphere},
          {"Plane", DrawPlane},
          {"cylinder", DrawCylinder},
          {"FF Curve", DrawFreeformCurve}}},
        kSeparator,
        {"Indicators",
         {{"Orientation", OrientationIndicators},
          {"Table Position", TablePosition},
          {"Slice Indicators", SliceIndicators}}},
    });
}

void CPelNTView::Zoom(float factor)
{
    // In 3D the zoom belongs to the scene, in 2D to the view points of the grid's engines.
    if (m_mode3D)
        ZoomAboutCentre(m_scene, factor);
    else
        m_grid.ZoomAll(factor);
    Redraw();
}

void CPelNTView::Unzoom()
{
    if (m_mode3D)
        m_scene.FitViewToObjects();
    else
        m_grid.UpdateViewPoints();
    Redraw();
}

void CPelNTView::ToggleOverlay(OverlayBit bit)
{
    // Panes share image parameters, so this one toggles for all of them.
    std::set<IVParImageSeg3D*> slices;
    for (MView* view : m_document.GetViews()) {
        auto* pane = dynamic_cast<CPelNTView*>(view);
        // Slice indicators are toggled through the engines of this pane alone, the other overlays
        // through those of all panes.
        if (!pane || (pane != this && bit == OverlayBit::SliceIndicators))
            continue;
        for (const MRefHandle<IVEngineLinked>& engine : pane->m_grid.GetEngines())
            slices.insert(dynamic_cast<IVParImageSeg3D*>(engine->GetActiveParameter()));
    }
    // Engines that show no image slice have put a null into the set.
    slices.erase(nullptr);
    // The set holds each slice once. A slice shown by two engines would otherwise be flipped twice
    // and end up unchanged. Slices whose bits differed before still differ afterwards.
    for (IVParImageSeg3D* slice : slices)
        slice->displayFlags ^= static_cast<uint32_t>(bit);
    MakeNotice(NoticeCode::OverlayToggled).SetSubCode(bit).Send();
}

// True means the tool was active and has been left, which callers take as the whole command:
// choosing an active tool switches it off. It goes to the selection tool, not to the one before as
// in ToggleTool().
bool CPelNTView::LeaveTool(MouseToolId tool)
{
    if (!IsToolActive(tool))
        return false;
    SelectTool(MouseToolId::Selection);
    return true;
}

void CPelNTView::OnThresholding()
{
    if (!CheckImagesForDrawing() || LeaveTool(MouseToolId::Threshold))
        return;
    // The notice holds only the address of this local copy, so the pointer is good no longer than
    // this call.
    const MMaskInfo mask = m_document.GetMasks().GetMask();
    MUpdateMouseThreshold notice;
    notice.mask = &mask;
    SelectTool(MouseToolId::Threshold, std::move(notice));
}

// Serves region growing and cavity filling, which differ here only in the class of their notice.
// The definition is visible in this file alone, so other files cannot instantiate it.
template <class Notice>
void CPelNTView::OnFloodTool(MouseToolId tool)
{
    if (LeaveTool(tool))
        return;
    MMaskTable& masks = m_document.GetMasks();
    // A source other than the current mask is replaced by it, and the result goes to a new mask:
    // with source 2 and current mask 3, the source becomes 3. If they agree already, the target
    // chosen earlier is kept.
    if (masks.GetSourceMask() != masks.GetCurrentMask()) {
        masks.SetSourceMask(masks.GetCurrentMask());
        masks.SetTargetMask(kNewMask);
    }
    masks.ValidateSourceMask();
    masks.ValidateTargetMask();

    Notice notice;
    // Read from the table only after both masks have been validated there.
    notice.sourceMask = static_cast<uint16_t>(masks.GetSourceMask());
    notice.targetMask = static_cast<uint16_t>(masks.GetTargetMask());
    SelectTool(tool, std::move(notice));
}

void CPelNTView::OnEditMask(int mode)
{
    if (!CheckImagesForDrawing() || LeaveTool(MouseToolId::EditMask))
        return;
    MUpdateMouseEdit notice;
    // Points at the entry in the mask table itself, unlike the copy in OnThresholding().
    notice.mask = &m_document.GetMasks().GetMask();
    notice.mode = mode;
    // Without a mask in use the tool before stays selected and the user is told what to do.
    if (notice.mask->inUse)
        SelectTool(MouseToolId::EditMask, std::move(notice));
    else
        Informf("There is no active mask present in this project !\nActivate a mask in the Mask Dialog and "
                "try again.");
}

void CPelNTView::OnPointerLeft()
{
    if (!IsToolActive(MouseToolId::EditMask))
        return;
    for (const MRefHandle<IVEngineLinked>& engine : m_grid.GetEngines()) {
        if (auto* slice = dynamic_cast<IVParImageSeg3D*>(engine->GetActiveParameter()))
            slice->brush.ForgetOutline();
    }
    // The outline lies only on the picture of the pane.
    Redraw();
}

void CPelNTView::OnKeyUp(int key)
{
    // The keys work only while the edit tool is active and a slice is shown; at other times they
    // are ignored here.
    const IVParImageSeg3D* slice = GetShownSlice();
    if (!IsToolActive(MouseToolId::EditMask) || !slice)
        return;
    if (key == Qt::Key_U)
        return OnUpdatePolylines();
    for (const EditMode& edit : kEditModes) {
        // The new mode travels as parameter 4. The threshold pair of the shown slice goes along
        // unchanged as parameter 5.
        if (key == edit.key)
            MakeNotice(NoticeCode::BrushChanged)
                .SetSubCode(BrushChange::Mode)
                .SetParamInt(4, static_cast<int>(edit.mode))
                .SetParamInt(5, slice->thresholdPair)
                .Send();
    }
}

void CPelNTView::OnUpdatePolylines()
{
    // Asked first, because GetAxialSlice() is null in 3D as well and the user would get the
    // message meant for the other 2D panes.
    if (m_mode3D)
        Informf("Impossible to update the contours in a 3D view\nPlease select a 2D XY view");
    else if (GetAxialSlice())
        m_document.EnsurePolylines(kCurrentMask, m_grid.GetCentreSlicePos());
    else
        Informf("Update of contours only possible if a XY view is active");
}

void CPelNTView::OnLabel()
{
    if (!GetAxialSlice()) {
        Informf("You can only create a label in an XY view");
        return;
    }
    if (IsToolActive(MouseToolId::Label))
        return GetController().DeselectTool();

    // The tool must be in the set here; AddToolCommand() offers the command only when it is.
    auto& tool = *m_tools.Find<IVLabelCreateTool>(MouseToolId::Label);
    MLabelValues proposed = tool.GetValues();
    proposed.text = ShownPersonName(m_document.GetProject().GetPatientName());
    proposed.maskIndex = m_document.GetMasks().GetCurrentMask();
    MLabelDialog* dialog = MServiceSlot<MLabelDialog>::Get();
    // With no dialog registered, the outcome is the same as when the user cancels: no label, and
    // the tool stays as it was.
    if (const std::optional<MLabelValues> chosen = dialog ? dialog->Edit(proposed) : std::nullopt) {
        // The colour is that of the mask chosen in the dialog, which need not be the current one
        // proposed above.
        tool.CreateLabel(*chosen, m_document.GetMasks().GetMask(chosen->maskIndex).color,
                         m_document.GetViewAxis());
        SelectTool(MouseToolId::Label);
    }
}

void CPelNTView::Enter3DMode()
{
    // This refusal and the next come before the count is raised, so a pane that stays in 2D leaves
    // the shared state alone.
    if (g_Unload2D && (IsToolActive(MouseToolId::Threshold) || IsToolActive(MouseToolId::EditMask))) {
        Informf("Unable to go to 3D mode when a 2D edit tool is selected\nand the option to unload the image "
                "data has been selected.\nPlease change the option or exit the 2D edit tool and try again.");
        return;
    }
    if (!m_document.CheckOrientation())
        return;
    // The assignment inside the condition is intended. It runs only for the first pane to enter,
    // so the preference at that moment holds until the last one leaves; a second pane raises the
    // count from 1 to 2 and unloads nothing.
    if (s_3D.viewCount++ == 0 && (s_3D.imagesUnloaded = g_Unload2D)) {
        const MProgressTask task("Unloading Images");
        m_document.GetProject().UnloadImages();
    }
    // Leaving 3D, or opening the project, may have left the triangles of shown models in their files.
    for (IVSrf* model : m_scene.GetObjectsOfClass<IVSrf>())
        m_document.RestoreModelMesh(*model);
    Setup3DMode();
    m_engine3D->SetBackgroundColour(s_3D.background);
    // Has to follow Setup3DMode(), since OnSize() picks the engine by mode. After an earlier stay
    // in 3D the engine still has its small idle buffer.
    OnSize(m_canvas->GetClientSize());
    SendDisplayOptions3D();
}

void CPelNTView::Leave3DMode()
{
    Setup2DMode();
    // With two panes in 3D, the first to leave takes the count from 2 to 1 and the images stay
    // unloaded. The flag is read and reset only when the count reaches 0.
    if (--s_3D.viewCount == 0 && std::exchange(s_3D.imagesUnloaded, false)) {
        const MProgressTask task("Re-Initialising 2D Mode");
        // The triangles go before the images come back, so that the two need not be in memory
        // together.
        UnloadModels();
        m_document.GetProject().EnsureImagesLoaded();
        // The other panes may have drawn themselves without the images.
        for (MView* view : m_document.GetViews()) {
            if (auto* pane = dynamic_cast<CPelNTView*>(view))
                pane->Redraw(DrawPass::Image);
        }
    }
    // Shrinks the 3D buffer while it is idle. The OnSize() below no longer reaches this engine,
    // because the pane is in 2D mode by now.
    m_engine3D->Resize(kIdleBufferSize, kIdleBufferSize);
    SetDisplay3D(false, false);
    OnSize(m_canvas->GetClientSize());
    // Must wait for 2D mode: any call made during 3D has cleared the mirror flag, as
    // GetAxialSlice() was null.
    ApplyMirror(m_document.GetProject().IsAxialMirrored());
    UpdateSlider();
    SendDisplayOptions3D();
}

void CPelNTView::UnloadModels()
{
    // Only to free memory: the models stay shown, and come back when a view enters 3D again.
    const std::vector<IVSrf*> models = m_scene.GetObjectsOfClass<IVSrf>();
    const MProgressPass pass(0, static_cast<double>(models.size()), "Unloading Surfaces");
    for (IVSrf* model : models) {
        m_document.FreeModelMesh(*model);
        pass.Step();
    }
}

void CPelNTView::SetDisplay3D(bool transparent, bool depthShading)
{
    m_par3D.renderMode = transparent ? RenderMode::Transparent : RenderMode::TrueColour;
    // The flags are built anew, so depth shading is lost unless the caller passes it in again.
    m_par3D.flags = IVParEngine::kKeepAspect | (depthShading ? IVParEngine::kDepthShading : 0);
    m_engine3D->SetParameters(m_par3D);
    m_engine3D->SetBackgroundColour(s_3D.background);
    Redraw(kAllPasses);
}

void CPelNTView::SendDisplayOptions3D()
{
    // Tells of this pane only, and also in 2D mode, when parameter 0 is 0. OnActivateView() sends
    // it too, so that listeners can follow the active pane.
    MakeNotice(NoticeCode::DisplayOptions3D)
        .SetParamInt(0, m_mode3D)
        .SetParamInt(1, m_par3D.renderMode == RenderMode::Transparent)
        .SetParamInt(2, m_par3D.Has(IVParEngine::kDepthShading))
        .Send();
}
