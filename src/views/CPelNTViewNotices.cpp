/*
 * Brings one view into line with the notices about its document: its scene, its grid of engines,
 * its tools and its slider. OnUpdate sorts a notice by its class, and OnInfoNotice sorts the
 * general kind again by its code; the handlers change state and then ask for a redraw of the
 * passes concerned. The slices, masks and byte tables are shared with other panes, so several
 * handlers first look at the sender, the active flag, the kind of view or m_mode3D. Tool changes
 * have a fixed order: the old tool is wound up before the controller gets the new one.
 */
#include "controls/MCaptionSlider.h"
#include "dental/curve/IVDentalPolyline.h"
#include "dental/reslices/IVParImageSeg3DReslice.h"
#include "dental/reslices/IVResliceSetMultiPanoramic.h"
#include "dental/reslices/IVResliceSetReformat.h"
#include "project/CPeloryNTDoc.h"
#include "scene/image/IVImageProfile.h"
#include "scene/image/IVImageSeg3D.h"
#include "scene/image/MUpdateSlicePos.h"
#include "scene/notices/MaskToolNotices.h"
#include "scene/notices/ObjectNotices.h"
#include "views/CPelNTView.h"
#include "views/tools/IVLabelCreateTool.h"
#include "views/tools/ObjectTools.h"

namespace {

bool IsManipulation(MouseToolId tool)
{
    return tool == MouseToolId::RotateObject || tool == MouseToolId::MoveObject;
}

} // namespace

void CPelNTView::OnUpdate(MUpdateBase& notice)
{
    // A notice about another document stops here, so the handlers below need not look at the
    // target again.
    if (notice.GetTarget() != &m_document)
        return;

    // The chain ends at the first class that matches, so a class derived from another one tested
    // here has to come before its base. A notice of no listed class changes nothing.
    if (const auto* mouse = notice.DynCast<MUpdateMouse>()) {
        OnMouseNotice(*mouse);
    } else if (notice.IsKindOf<MUpdateSTLBased>()) {
        if (m_mode3D)
            m_scene.ShowLabelsOfModels();
        Redraw(DrawPass::Raster);
    } else if (const auto* init = notice.DynCast<MUpdateObjectManipulateInit>()) {
        // A manipulation runs through three notices: this one wraps the objects in transform
        // proxies, each step applies its transform to the proxies, and the end unwraps them.
        OnManipulateInit(*init);
    } else if (const auto* step = notice.DynCast<MUpdateObjectManipulate>()) {
        m_scene.ApplyTransformProxies(*step);
        Redraw(kAllPasses);
    } else if (const auto* end = notice.DynCast<MUpdateObjectManipulateEnd>()) {
        m_scene.UnwrapTransformProxies(*end);
        Redraw(kAllPasses);
    } else if (const auto* info = notice.DynCast<MUpdateInfo>()) {
        OnInfoNotice(*info);
    } else if (const auto* lookAt = notice.DynCast<MUpdateLookAt>()) {
        OnLookAtNotice(*lookAt);
    } else if (const auto* slicePos = notice.DynCast<MUpdateSlicePos>()) {
        OnSlicePosNotice(*slicePos);
    } else if (const auto* deleted = notice.DynCast<MUpdateDeleteTreeItem>()) {
        RemoveObject(deleted->GetItem());
    } else if (const auto* mirror = notice.DynCast<MUpdateMirror>()) {
        ApplyMirror(mirror->mirrored);
    }
}

// Winds up the tool that is being left before ActivateTool runs. Both the mask test and
// EndManipulation ask which tool is active, so after the activation they would see the new tool
// and leave the old one's traces on screen.
void CPelNTView::OnMouseNotice(const MUpdateMouse& notice)
{
    // A temporary change of tool keeps the brush picture and its outline. Otherwise they are
    // cleared on every slice of the document, not just on the one this view shows.
    if (IsToolActive(MouseToolId::EditMask) && !notice.temporary) {
        for (const MRefHandle<IVParImageSeg3D>& slice : m_document.GetImageParameters()) {
            slice->brushImage = {};
            slice->brush.ForgetOutline();
        }
        // This takes the outline of the brush away.
        Redraw();
    }
    EndManipulation(notice.tool);
    // A tool that this view ignores leaves its present tool active, but a notice marked as back
    // goes to the controller in either case.
    if (!IgnoresTool(notice.tool) || notice.back)
        GetController().ActivateTool(notice);

    // This follows the clearing at the top on purpose: when mask editing is chosen while it is
    // already active, the brush images are emptied first and set up again here. It also runs in a
    // view that ignores the tool.
    if (notice.IsKindOf<MUpdateMouseEdit>()) {
        for (const MRefHandle<IVParImageSeg3D>& slice : m_document.GetImageParameters())
            m_document.GetImageObject()->SetupBrushImage(*slice);
    } else if (notice.IsKindOf<MUpdateMouseThreshold>()) {
        GetMaskDisplay().shades = ShadesMode::ThresholdPreview;
        UpdateMaskColours();
    }
}

// Ends a manipulation unless the next tool carries it on. From RotateObject to MoveObject no end
// is sent and the base point is hidden; from MoveObject to RotateObject no end is sent and the
// point is shown; from either to Zoom the end is sent and the point is hidden.
void CPelNTView::EndManipulation(MouseToolId next)
{
    // The cast gives null both when no tool is active and when the active one is of another sort;
    // neither has anything to end.
    auto* tool = dynamic_cast<MManipulationTool*>(GetController().GetActiveTool());
    if (!tool)
        return;
    if (!IsManipulation(next))
        tool->SendEnd(this, &m_document);
    // The base point is the centre of a rotation, and shows only for that.
    m_scene.SetEntryVisible(m_scene.FindObjectByPointer(tool->GetBasePoint()),
                            next == MouseToolId::RotateObject);
    Redraw(kAllPasses);
}

// Tells which tools this view refuses. A 3D, axial or sagittal view refuses none; the other kinds
// refuse the list below, with Profile refused in the panoramic view alone.
bool CPelNTView::IgnoresTool(MouseToolId tool) const
{
    if (m_mode3D || m_kind == ViewKind::Axial || m_kind == ViewKind::Sagittal)
        return false;
    using enum MouseToolId;
    // The range test depends on the order of the enumerators in MouseToolId: a tool inserted
    // between PickVolumePoint and Rotate is refused here as well.
    return tool == Zoom || tool == EditMask || (tool >= PickVolumePoint && tool <= Rotate)
           || IsManipulation(tool) || (tool == Profile && m_kind == ViewKind::Panoramic);
}

void CPelNTView::OnManipulateInit(const MUpdateObjectManipulateInit& notice)
{
    m_scene.WrapInTransformProxies(notice);
    Redraw(kAllPasses);
    // Both tools get the notice, whichever is selected next, so the user can go from one to the
    // other without a new start. With ManipulationKind::None the objects are wrapped and the tools
    // attached, but the current tool stays.
    for (const MouseToolId id : {MouseToolId::RotateObject, MouseToolId::MoveObject})
        m_tools.Find<MManipulationTool>(id)->Attach(notice);
    if (notice.kind != ManipulationKind::None)
        GetController().SelectToolById(notice.kind == ManipulationKind::Rotate ? MouseToolId::RotateObject
                                                                               : MouseToolId::MoveObject);
}

void CPelNTView::OnInfoNotice(const MUpdateInfo& notice)
{
    switch (notice.code) {
    case NoticeCode::GreyWindowChanged:
        return OnGreyWindowNotice(notice);
    case NoticeCode::MaskThresholds:
        return OnThresholdNotice(notice);
    case NoticeCode::MaskTableChanged:
        return OnNewMaskNotice(notice);
    case NoticeCode::RegionGrowSeed:
    case NoticeCode::CavityFillSeed:
    case NoticeCode::DataModified:
    case NoticeCode::GreyRangeChanged:
        return Redraw(DrawPass::Image);
    case NoticeCode::BrushChanged:
        return OnBrushNotice(notice);
    case NoticeCode::ObjectAdded:
        return OnObjectAddedNotice(notice);
    case NoticeCode::ObjectChanged:
        return OnObjectChangedNotice(notice);
    case NoticeCode::ObjectDeleted:
        return RemoveObject(notice.GetParamObject(0));
    case NoticeCode::OverlayToggled:
        return Redraw();
    case NoticeCode::DisplayModes2D:
        return OnMaskDisplayModeNotice(notice);
    case NoticeCode::GantryTilt:
        return OnGantryTiltNotice(notice);
    case NoticeCode::ViewRotated:
        if (notice.IsFrom(this))
            Redraw();
        return;
    case NoticeCode::OrientationChanged:
        TakeSceneAxis();
        m_tools.AttachDocument(m_document);
        return Redraw(DrawPass::Raster);
    case NoticeCode::DisplayOptions3D:
        return On3DSettingsNotice(notice);
    case NoticeCode::StandardView:
        if (m_active) {
            m_scene.SetStandardView(static_cast<StandardView>(notice.GetParam(0)));
            // The view turns about its centre and keeps the user's zoom. Only a view that was fitted to
            // other objects, or to none, is fitted again: turning it about that centre could leave the shown
            // ones outside.
            if (m_mode3D && !m_scene.IsCentredOnShownObjects())
                m_scene.FitViewToObjects();
            Redraw();
        }
        return;
    case NoticeCode::ObjectVisibility:
        return OnVisibilityNotice(notice);
    default:
        return;
    }
}

void CPelNTView::UpdateMaskColours()
{
    for (IVParImageSeg2D* parameter : m_scene.GetImageParameters())
        parameter->UpdateMaskColours(m_document.GetMasks(), *m_document.GetProject().GetGreyTable());
    Redraw(DrawPass::Image);
}

void CPelNTView::OnGreyWindowNotice(const MUpdateInfo& notice)
{
    // Without parameter 0 the new window concerns the active view alone; with it, inactive views
    // follow too.
    if (!notice.HasParam(0) && !m_active)
        return;
    const MGreyTable& greyTable = *m_document.GetProject().GetGreyTable();
    const MGreyRange window = m_document.GetProject().GetContrastWindow();
    const std::pair levels(greyTable.ToDisplay(window.low), greyTable.ToDisplay(window.high));

    // Another pane may have set the shared parameters already, so they do not tell whether this one is stale.
    bool changed = std::exchange(m_contrast, levels) != levels;
    // Example: two panes show levels 0 to 100 and the window becomes 20 to 80. The first pane sets
    // the shared tables. The second finds them at 20 to 80 already, but its own m_contrast still
    // held 0 to 100, so changed is true and it redraws as well.
    for (IVParImageSeg2D* parameter : m_scene.GetImageParameters()) {
        MByteTable& table = parameter->GetByteTable();
        if (std::pair(table.GetInputLow(), table.GetInputHigh()) != levels) {
            table.SetRamp(levels.first, levels.second);
            changed = true;
        }
    }
    // UpdateMaskColours ends in a redraw of the image pass itself, so the other branch is needed
    // just for the plain case.
    if (changed && IsToolActive(MouseToolId::Threshold))
        UpdateMaskColours();
    else if (changed)
        Redraw(DrawPass::Image);
}

void CPelNTView::OnThresholdNotice(const MUpdateInfo& notice)
{
    MMaskInfo& mask = m_document.GetMasks().GetMask();
    const MThresholds shown{ToGreyValue(notice.GetParam(0)), ToGreyValue(notice.GetParam(1))};
    // A preview passes the mask's own thresholded flag back, so that it stays as it was, and
    // returns early to keep the tool active. The other steps go on to leave the tool; a cancel
    // first puts back the thresholds and the flag that the notice carries.
    if (notice.HasSubCode(ThresholdStep::Preview)) {
        mask.SetPreviewThresholds(shown, mask.thresholded);
        return UpdateMaskColours();
    }
    if (notice.HasSubCode(ThresholdStep::Cancel))
        mask.SetPreviewThresholds(shown, notice.GetParam(2) == 1);
    LeaveTool(MouseToolId::Threshold);
}

void CPelNTView::OnNewMaskNotice(const MUpdateInfo& notice)
{
    const bool showsOnSlices =
        !notice.HasSubCode(MaskChange::ThresholdsEdited) && !notice.HasSubCode(MaskChange::SelectionChanged);
    if (showsOnSlices && !m_mode3D && !notice.IsFrom(this))
        UpdateMaskColours();
}

void CPelNTView::OnBrushNotice(const MUpdateInfo& notice)
{
    if (notice.IsFrom(this) || !IsToolActive(MouseToolId::EditMask))
        return;
    for (const MRefHandle<IVParImageSeg3D>& slice : m_document.GetImageParameters()) {
        // Shape and Mode are separate bits and one notice may set both, hence two independent
        // tests. Parameters 0 to 3 are read for the shape, 4 and 5 for the mode.
        if (notice.HasSubCodeBit(BrushChange::Shape)) {
            slice->brush.SetSameWidthAndHeight(notice.GetParam(3) == 1);
            slice->brush.SetShape(notice.GetParam(1), notice.GetParam(2),
                                  static_cast<BrushShape>(notice.GetParam(0)));
        }
        if (notice.HasSubCodeBit(BrushChange::Mode)) {
            slice->drawMode = static_cast<MaskDrawMode>(notice.GetParam(4));
            slice->thresholdPair = notice.GetParam(5);
        }
    }
}

void CPelNTView::OnObjectAddedNotice(const MUpdateInfo& notice)
{
    const MRefHandle<IVObject> object(notice.GetParamObject<IVObject>(0));
    if (!object)
        return;
    // A scene keeps one profile at most. The earlier ones have to go before the new one is added,
    // or this loop would find and remove that too.
    if (object->IsKindOf<IVImageProfile>()) {
        for (IVImageProfile* earlier : m_scene.GetObjectsOfClass<IVImageProfile>())
            RemoveObject(earlier->MakeHandle());
    }
    m_scene.AddObject(object, MRefHandle<IVPar>(notice.GetParamObject<IVPar>(1)));
    m_scene.ShowNewObject(*object, m_mode3D);

    if (object->IsKindOf<IVResliceSetMultiPanoramic>())
        GetController().SelectToolById(MouseToolId::Selection);
    if (auto* set = object.As<IVResliceSet>(); set && IsMeantFor(*set))
        ShowResliceSet(*set, set->GetCurrentIndex());
    Redraw(DrawPass::Raster);
}

void CPelNTView::OnObjectChangedNotice(const MUpdateInfo& notice)
{
    if (const auto* label = notice.GetParamObject<IVLabel>(0)) {
        // The search answers with the number of entries when it finds nothing, so an index below
        // the count is a hit. RemoveObject and OnVisibilityNotice rely on the same rule.
        if (const int index = m_scene.FindObjectByPointer(label); index < m_scene.GetCount())
            SetLabelColour(m_scene.GetPar(index), m_document.GetMasks().GetMask(label->GetMaskIndex()).color);
        if (m_mode3D)
            m_scene.ShowLabelsOfModels();
    } else if (const auto* curve = notice.GetParamObject<IVDentalPolyline>(0);
               curve && m_kind == ViewKind::Panoramic) {
        IVResliceSetMultiPanoramic* images = curve->GetMultiPanoramicSet();
        if (images && notice.HasSubCode(ObjectChange::CurveReshaped))
            ShowResliceSet(*images, images->GetCurrentIndex());
        m_grid.Refresh();
        m_grid.UpdateViewPoints();
    } else if (auto* reslice = notice.GetParamObject<IVReslice>(0);
               reslice && GetShownSlice() && GetShownSlice()->IsKindOf<IVParImageSeg3DReslice>()) {
        // A cross-section that was dragged has another picture, and may have another width.
        m_grid.Refresh();
        m_grid.UpdateViewPoints();
    }
    Redraw(DrawPass::Raster);
}

void CPelNTView::RemoveObject(const MDynHandle& object)
{
    // A cross-section is looked up as the pair of the volume image and its own parameter, because
    // the entry's object is the image; anything else is found by itself.
    const int index = object.As<IVParImageSeg3DReslice>()
                          ? m_scene.FindEntry(m_document.GetImageObject(), object)
                          : m_scene.FindObject(object);
    if (index == m_scene.GetCount()) {
        // It may be wrapped for a manipulation.
        if (m_scene.RemoveObject(object))
            Redraw(kAllPasses);
        return;
    }

    // The grid is asked first, since it may be showing the entry. The scene's entry is removed
    // here just when the grid knew none. If nothing is left on show, a sagittal view falls back to
    // the document's last image parameter, and other kinds get the empty scene, which
    // OnLookAtNotice later replaces.
    const auto removal = m_grid.RemoveEntry(index);
    if (removal == IVEngineLinkedArray::Removal::NoSuchEntry) {
        m_scene.RemoveEntry(index);
    } else if (removal == IVEngineLinkedArray::Removal::NothingShown && m_kind == ViewKind::Sagittal) {
        m_grid.GetEngine(0).SetActiveIndex(
            m_scene.FindEntry(m_document.GetImageObject(), m_document.GetImageParameters().back()));
        m_grid.UpdateViewPoints();
    } else if (removal == IVEngineLinkedArray::Removal::NothingShown) {
        m_grid.SetSceneAll(&m_emptyScene);
    }
    if (m_mode3D)
        m_scene.ShowLabelsOfModels();
    UpdateSlider();
    Redraw(kAllPasses);
}

void CPelNTView::OnMaskDisplayModeNotice(const MUpdateInfo& notice)
{
    if (notice.HasSubCodeBit(DisplayModeChange::Shading))
        GetMaskDisplay().shades = static_cast<ShadesMode>(notice.GetParam(0));
    if (notice.HasSubCodeBit(DisplayModeChange::Masks))
        GetMaskDisplay().masks = static_cast<MasksMode>(notice.GetParam(1));
    UpdateMaskColours();
}

void CPelNTView::OnGantryTiltNotice(const MUpdateInfo& notice)
{
    // Opening the dialog has not changed any data yet. For the other steps the axes are taken
    // first, because the tools, the view points and the slider are brought up to date after them.
    if (notice.HasSubCode(GantryTiltStep::ShowDialog))
        return;
    // The correction changes the number of rows, and with it the axes.
    TakeSceneAxis();
    m_tools.AttachDocument(m_document);
    m_grid.Refresh();
    m_grid.UpdateViewPoints();
    UpdateSlider();
    Redraw(kAllPasses);
}

void CPelNTView::On3DSettingsNotice(const MUpdateInfo& notice)
{
    if (notice.IsFrom(this) || !m_active || !m_mode3D)
        return;
    // A notice without a colour in parameter 3 leaves the background as it is.
    if (const auto* colour = notice.GetParamData<IVColor>(3))
        s_3D.background = *colour;
    SetDisplay3D(notice.GetParam(1) != 0, notice.GetParam(2) != 0);
}

void CPelNTView::OnVisibilityNotice(const MUpdateInfo& notice)
{
    auto* object = notice.GetParamObject<IVObject>(0);
    if (!object)
        return;
    // The object's own flag is set before the search, so it changes even if this scene does not
    // hold the object. The entry then copies it.
    object->SetVisible(notice.GetParam(1) == 1);
    const int index = m_scene.FindObjectByPointer(object);
    if (index == m_scene.GetCount())
        return;
    m_scene.SetEntryVisible(index, object->IsVisible());
    if (m_mode3D)
        m_scene.ShowNewObject(*object, true);
    Redraw(DrawPass::Raster);
}

void CPelNTView::OnLookAtNotice(const MUpdateLookAt& notice)
{
    // The axial slice marks the cross-sections that are on show.
    if (GetAxialSlice())
        Redraw();
    if (auto* reslice = notice.object.As<IVReslice>())
        return OnLookAtResliceNotice(*reslice, notice.layout == MUpdateLookAt::Layout::WholeSet);

    const auto* slice = notice.object.As<IVParImageSeg3D>();
    // An ordinary slice is followed just by the view that sent the notice; cross-sections were
    // handled above without a look at the sender.
    if (!slice || slice->IsKindOf<IVParImageSeg3DReslice>() || !notice.IsFrom(this))
        return;
    // An empty centre can be what RemoveObject left behind. The real scene is put back and entry 0
    // made active before the wanted slice is shown.
    if (!m_grid.GetCentreActiveObject()) {
        m_grid.SetSceneAll(&m_scene);
        m_grid.GetCentreEngine()->SetActiveIndex(0);
    }
    m_grid.ShowImageParameter(*slice);
    m_grid.UpdateViewPoints();
    ApplyMirror(m_document.GetProject().IsAxialMirrored());
    UpdateSlider();
}

void CPelNTView::OnLookAtResliceNotice(IVReslice& reslice, bool wholeSet)
{
    // Chooses the view by the number of slices asked for: a whole set of 5 goes to the
    // CrossSections view, while a single slice, or a whole set with 1 member, goes to the Sagittal
    // view. Other views, and sets of another class, are left alone.
    auto* set = dynamic_cast<IVResliceSetReformat*>(reslice.GetSet());
    if (set
        && m_kind == (wholeSet && set->GetMemberCount() > 1 ? ViewKind::CrossSections : ViewKind::Sagittal))
        ShowResliceSet(*set, set->IndexOfDependant(reslice.MakeHandle()));
}

void CPelNTView::OnSlicePosNotice(const MUpdateSlicePos& notice)
{
    if (m_mode3D)
        return;
    // Just the engines that show the moved parameter have their image pass invalidated.
    for (const MRefHandle<IVEngineLinked>& engine : m_grid.GetEngines()) {
        if (engine->GetActiveParameter() == notice.parameter.As<IVPar>())
            engine->Invalidate(DrawPass::Image);
    }
    Redraw();
    // The sender says itself whether its slider should move; another view moves its slider if the
    // parameter is the one active at its centre.
    if (notice.IsFrom(this) ? notice.updateSlider : m_grid.IsCentreActiveParameter(notice.parameter))
        UpdateSlider();
}
