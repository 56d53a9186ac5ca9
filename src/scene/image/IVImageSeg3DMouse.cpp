/*
 * Turns mouse events and popup commands on a slice into seeds, drags, orientation changes and
 * notices. HitTest decides what lies under the pointer, and its code comes back in the events on
 * which SetCursor and OnLButtonDown act. A press on something that can be dragged fills m_drag,
 * which OnLButtonDrag feeds and OnLButtonUp ends. The hot spots of the parameter carry the clicked
 * letter from the hit test to ChangeOrientation, so their marks must survive until the command
 * runs.
 */
#include "core/feedback/Messages.h"
#include "core/geometry/Segments.h"
#include "core/notices/MUpdateInfo.h"
#include "scene/base/IVAxisOrient.h"
#include "scene/engine/IVEngine.h"
#include "scene/image/IVImageSeg3D.h"
#include "scene/image/MPanoramicCurveQuery.h"
#include "scene/image/SliceAnnotations.h"
#include "scene/image/SliceAxes.h"
#include "scene/image/drags/BrushDrags.h"
#include "scene/image/drags/LineDrags.h"
#include "scene/image/drags/MIndicatorDrag.h"
#include "scene/interaction/MPointerMover.h"
#include "scene/interaction/MPopupPresenter.h"

#include <algorithm>
#include <cctype>

namespace {

/// In pixels.
constexpr double kIndicatorReach = 3;

/// In the order of SliceHit.
constexpr Cursor kCursors[] = {Cursor::Unchanged,    Cursor::SizeAll, Cursor::Crosshair, Cursor::PaintBucket,
                               Cursor::PointingHand, Cursor::Hidden,  Cursor::UpArrow,   Cursor::Pencil};

// Upper case, like the keys of kSideNames; the letter is what ChangeOrientation writes into the
// orientation code.
constexpr std::pair<PopupCommand, char> kSideCommands[] = {
    {PopupCommand::OrientLeft, 'L'},     {PopupCommand::OrientRight, 'R'},
    {PopupCommand::OrientAnterior, 'A'}, {PopupCommand::OrientPosterior, 'P'},
    {PopupCommand::OrientTop, 'T'},      {PopupCommand::OrientBottom, 'B'}};

constexpr std::pair<char, const char*> kSideNames[] = {{'L', "Left"},      {'R', "Right"}, {'A', "Anterior"},
                                                       {'P', "Posterior"}, {'T', "Top"},   {'B', "Bottom"}};

const char* SideName(char letter)
{
    // The comparison is exact, so a lower-case letter ends as "unknown".
    const auto* const found = std::ranges::find(kSideNames, letter, &std::pair<char, const char*>::first);
    return found == std::end(kSideNames) ? "unknown" : found->second;
}

/// The letter that the image files give at a spot, seen from that spot; X where they give none.
char FileSideAt(const MOrientationCode& fileCode, const MHotSpot& spot)
{
    const char letter = fileCode[spot.axis];
    if (OppositeOrientationLetter(letter) == MOrientationCode::kUnknown)
        return MOrientationCode::kUnknown;
    // With L stored for the axis, an opposite spot gives R and the other one L.
    return spot.opposite ? OppositeOrientationLetter(letter) : static_cast<char>(std::toupper(letter));
}

/// Whether the image files give a letter at that axis that `proposed` does not keep.
bool Contradicts(const MOrientationCode& proposed, const MOrientationCode& fileCode, int axis)
{
    // Case does not count: a file letter R accepts r and rejects L. An axis without a known file
    // letter accepts anything.
    const char given = fileCode[axis];
    return OppositeOrientationLetter(given) != MOrientationCode::kUnknown
           && std::toupper(proposed[axis]) != std::toupper(given);
}

/// A side that the image files fix cannot be named otherwise: a wrong answer would mirror the patient.
bool KeepsFileSides(const MOrientationCode& proposed, const MOrientationCode& fileCode, const MHotSpot& spot)
{
    // What the files say of the clicked side comes first, since that is what was asked.
    if (Contradicts(proposed, fileCode, spot.axis)) {
        Informf("The image files say that this side of the images is %s.\nOnly a side that they leave open "
                "can be named here.",
                SideName(FileSideAt(fileCode, spot)));
        return false;
    }
    // Naming one side may displace a letter on another axis through the repair in
    // ChangeOrientation, so the other axes are compared as well.
    for (int axis = 0; axis < MOrientationCode::kSize; ++axis) {
        if (Contradicts(proposed, fileCode, axis)) {
            Informf("The image files give that side to another axis of the images.\nOnly a side that they "
                    "leave open can be named here.");
            return false;
        }
    }
    return true;
}

// Null both for a null pointer and for a parameter of another type, so callers need one test.
IVParImageSeg3D* AsSlice(IVPar* par)
{
    return dynamic_cast<IVParImageSeg3D*>(par);
}

SliceHit HitOf(const MMouseEvent& event)
{
    return static_cast<SliceHit>(event.hitCode);
}

bool ShowsOrientation(const IVParImageSeg3D& parameter)
{
    // A slice for which GetSliceAxes gives nothing has no letters, whatever its flags say.
    return (parameter.displayFlags & IVParImageSeg3D::kShowOrientation) && GetSliceAxes(parameter.kind);
}

bool HasPanoramicCurve()
{
    const MPanoramicCurveQuery* const query = MServiceSlot<MPanoramicCurveQuery>::Get();
    return query && query->HasPanoramicCurve();
}

} // namespace

bool IVImageSeg3D::IsOnVolume(const IVParImageSeg3D& parameter, const IVEngine& engine, Vec3f point) const
{
    // In an engine with an active object, only the slice it shows can be hit.
    if (engine.GetActiveObject() && engine.GetActiveParameter() != &parameter)
        return false;
    // The upper bound lies outside: with an end of 512, 511.9 is on the volume and 512 is not.
    const Vec3f end = GetBox3D().max;
    return point.x >= 0 && point.x < end.x && point.y >= 0 && point.y < end.y && point.z >= 0
           && point.z < end.z;
}

int IVImageSeg3D::HitTest(const MMouseEvent& event)
{
    IVParImageSeg3D* const parameter = AsSlice(event.par);
    return parameter ? static_cast<int>(FindHit(event, *parameter)) : kMiss;
}

// The active parameter splits the work: a slice that is not shown can only be hit on its indicator
// line, and the shown one only on its letters or with a tool.
SliceHit IVImageSeg3D::FindHit(const MMouseEvent& event, IVParImageSeg3D& parameter) const
{
    const IVPar* const shown = event.engine.GetActiveParameter();
    if (event.tool == MouseToolId::SelectImplant || !shown)
        return SliceHit::None;
    if (shown != &parameter) {
        // The shown slice is asked last, but a line that runs through one of its letters leaves the letter
        // to it: only the letter's own rectangle is taken from the line.
        IVParImageSeg3D* const shownSlice = AsSlice(event.engine.GetActiveParameter());
        if (shownSlice && IsOnOrientationLabel(event, *shownSlice, false))
            return SliceHit::None;
        return IsOnIndicator(event, parameter) ? SliceHit::Indicator : SliceHit::None;
    }

    // Letters are tested in pixels, so they need neither a depth nor a point on the volume.
    if (event.tool == MouseToolId::Selection)
        return IsOnOrientationLabel(event, parameter, true) ? SliceHit::OrientationLabel : SliceHit::None;
    // The order matters: the volume point is asked for only once the event is known to have a
    // depth.
    if (!event.HasDepth() || !IsOnVolume(parameter, event.engine, GetVolumePoint(event)))
        return SliceHit::None;
    return FindToolHit(event.tool, parameter);
}

bool IVImageSeg3D::IsOnOrientationLabel(const MMouseEvent& event, IVParImageSeg3D& parameter,
                                        bool markHit) const
{
    if (event.tool != MouseToolId::Selection || !ShowsOrientation(parameter))
        return false;
    // Places the spots afresh for the present pane; without a device context the last placement is
    // used.
    if (MDeviceContext* const dc = event.engine.GetDC())
        PlaceHotSpots(event.engine, parameter, *m_images, *dc);
    const MPoint pixel = GetPanePixel(event);
    bool hit = false;
    // The loop does not stop at a hit, so with markHit each spot is tested anew, and
    // ChangeOrientation later looks for a marked one. The plain rectangle test serves callers that
    // must leave the marks alone.
    for (MHotSpot& spot : parameter.hotSpots)
        hit |= markHit ? spot.HitTest(pixel) : spot.rect.Contains(pixel);
    return hit;
}

SliceHit IVImageSeg3D::FindToolHit(MouseToolId tool, const IVParImageSeg3D& parameter) const
{
    // A sagittal click in a single layer reaches the document too, which says that it cannot be done there.
    const bool canFlood = parameter.kind == SliceKind::Axial || parameter.kind == SliceKind::Coronal
                          || parameter.kind == SliceKind::Sagittal;
    switch (tool) {
    case MouseToolId::RegionGrow:
        return canFlood ? SliceHit::RegionGrowSeed : SliceHit::None;
    case MouseToolId::CavityFill:
        return canFlood ? SliceHit::CavityFillSeed : SliceHit::None;
    case MouseToolId::EditMask:
        // A stroke on a resampled plane could not be stored.
        return GetSliceAxes(parameter.kind) ? SliceHit::PaintMask : SliceHit::None;
    // Neither of these two lines needs a slice across an axis; a point on the volume is enough, as
    // tested in FindHit and again in BeginDrag.
    case MouseToolId::Profile:
        return SliceHit::ProfileLine;
    case MouseToolId::PickVolumePoint:
        return SliceHit::CutLine;
    default:
        return SliceHit::None;
    }
}

bool IVImageSeg3D::IsOnIndicator(const MMouseEvent& event, const IVParImageSeg3D& parameter) const
{
    const IVEngine& engine = event.engine;
    const IVParImageSeg3D* const shown = AsSlice(engine.GetActiveParameter());
    // The flag of the shown slice counts, as the line is drawn over that one.
    if (!shown || !(shown->displayFlags & IVParImageSeg3D::kShowIndicators))
        return false;
    const auto line = GetIndicatorLine(parameter, *shown);
    // Measured in device coordinates, so the reach stays the same at any zoom.
    return line
           && IsPointNearSegment2D(engine.WorldToDevice(line->from).XY(), engine.WorldToDevice(line->to).XY(),
                                   event.point.XY(), kIndicatorReach);
}

Cursor IVImageSeg3D::SetCursor(const MMouseEvent& event)
{
    IVParImageSeg3D* const parameter = AsSlice(event.par);
    // Guards the table of cursors; a code outside it also leaves the last hit code as it was.
    if (!parameter || event.hitCode < 0 || event.hitCode >= std::ssize(kCursors))
        return Cursor::Unchanged;
    parameter->lastHitCode = event.hitCode;
    // A drag shows the brush itself.
    if (HitOf(event) == SliceHit::PaintMask && !(m_drag && event.keys.left))
        ShowBrush(event.engine, parameter->brush, GetBrushCentre(event));
    return kCursors[event.hitCode];
}

bool IVImageSeg3D::OnLButtonDown(const MMouseEvent& event)
{
    // A drag left over from a press without a release is dropped here, and its End is not called.
    m_drag.reset();
    IVParImageSeg3D* const parameter = AsSlice(event.par);
    if (!parameter)
        return false;

    switch (HitOf(event)) {
    case SliceHit::RegionGrowSeed:
    case SliceHit::CavityFillSeed:
        SendSeed(event, *parameter);
        return true;
    case SliceHit::OrientationLabel:
        return OfferOrientations(event, *parameter);
    default:
        m_drag = BeginDrag(event, *parameter);
        return m_drag != nullptr;
    }
}

std::unique_ptr<MSliceDrag> IVImageSeg3D::BeginDrag(const MMouseEvent& event, IVParImageSeg3D& parameter)
{
    const SliceHit hit = HitOf(event);
    const IVPar* const shown = event.engine.GetActiveParameter();
    const auto axes = GetSliceAxes(parameter.kind);
    if (hit == SliceHit::Indicator && axes && shown && shown != &parameter)
        return std::make_unique<MIndicatorDrag>(*this, event, parameter, axes->across);
    // Must precede the plain stroke, whose condition also holds with Control down.
    if (hit == SliceHit::PaintMask && axes && event.keys.control)
        return std::make_unique<MBrushResizeDrag>(*this, event, parameter);
    if (hit == SliceHit::PaintMask && axes)
        return std::make_unique<MBrushStrokeDrag>(*this, event, parameter,
                                                  static_cast<MaskPlane>(axes->across));

    // Comes after the indicator, whose parameter is not the shown one and could fail this test for
    // that reason.
    if (!IsOnVolume(parameter, event.engine, GetVolumePoint(event)))
        return nullptr;
    if (hit == SliceHit::CutLine)
        return std::make_unique<MCutLineDrag>(*this, event);
    if (hit == SliceHit::ProfileLine)
        return std::make_unique<MProfileLineDrag>(*this, event);
    return nullptr;
}

void IVImageSeg3D::OnLButtonDrag(const MMouseEvent& event)
{
    if (IVParImageSeg3D* const parameter = AsSlice(event.par); parameter && m_drag)
        m_drag->Move(event, *parameter);
}

void IVImageSeg3D::OnLButtonUp(const MMouseEvent& event)
{
    // Moving the drag out empties m_drag before End runs, so nothing that End sets off can reach
    // it again through this object. It is destroyed on return even when the parameter is no slice.
    const std::unique_ptr<MSliceDrag> drag = std::move(m_drag);
    if (IVParImageSeg3D* const parameter = AsSlice(event.par); parameter && drag)
        drag->End(event, *parameter);
}

void IVImageSeg3D::SendSeed(const MMouseEvent& event, const IVParImageSeg3D& parameter) const
{
    // OnLButtonDown calls this for the two seed hits alone, so what is not a region seed is a
    // cavity seed.
    const Vec3f seed = GetVolumePoint(event);
    MUpdateInfo(event.engine.GetSender(), event.engine.GetTarget(),
                HitOf(event) == SliceHit::RegionGrowSeed ? NoticeCode::RegionGrowSeed
                                                         : NoticeCode::CavityFillSeed)
        .SetParamObject(0, m_masks.GetBody())
        .SetParamFloat(1, seed.x)
        .SetParamFloat(2, seed.y)
        .SetParamFloat(3, seed.z)
        .SetParamInt(4, static_cast<int>(parameter.kind))
        .Send();
}

bool IVImageSeg3D::OfferOrientations(const MMouseEvent& event, IVParImageSeg3D& parameter)
{
    if (!ShowsOrientation(parameter))
        return false;
    MPopupMenu menu;
    // The menu is replaced rather than extended, so the last spot that answers the click wins.
    for (MHotSpot& spot : parameter.hotSpots) {
        // In a tiny pane the spots overlap, and each would add the items again.
        if (MPopupMenu items; spot.OnClick(GetPanePixel(event), items))
            menu = std::move(items);
    }
    MPopupPresenter* const presenter = MServiceSlot<MPopupPresenter>::Get();
    if (menu.GetItems().empty() || !presenter)
        return false;

    // The pointer is tested again on its way through the menu, but the choice is for the spot of the click.
    const auto clicked = parameter.hotSpots;
    const auto command = presenter->ShowPopup(event.engine.GetSender(), menu, GetPanePixel(event));
    parameter.hotSpots = clicked;
    if (command)
        OnCommand(*command, &parameter, event.engine);
    // A menu closed without a choice still counts as a handled click.
    return true;
}

bool IVImageSeg3D::AddPopupItems(IVPar*, MPopupMenu& menu, int hitCode)
{
    if (static_cast<SliceHit>(hitCode) == SliceHit::Indicator)
        menu.Add(PopupCommand::LookAt1x1, "&Look At 1x1");
    else if (static_cast<SliceHit>(hitCode) == SliceHit::OrientationLabel)
        menu.Add(PopupCommand::Delete, "&Delete");
    return true;
}

bool IVImageSeg3D::OnCommand(PopupCommand command, IVPar* par, IVEngine& engine)
{
    IVParImageSeg3D* const parameter = AsSlice(par);
    if (!parameter)
        return false;
    // For a side the result is that of ChangeOrientation, which is false when no spot with an axis
    // is marked.
    for (const auto& [sideCommand, side] : kSideCommands) {
        if (command == sideCommand)
            return ChangeOrientation(*parameter, engine, side);
    }
    if (command == PopupCommand::LookAt1x1)
        LookAt(*parameter, engine);
    else if (command == PopupCommand::Delete)
        RequestDelete(*parameter, engine);
    return command == PopupCommand::LookAt1x1 || command == PopupCommand::Delete;
}

// The notice names the image object and the slice; nothing is removed here.
void IVImageSeg3D::RequestDelete(IVParImageSeg3D& parameter, const IVEngine& engine)
{
    MUpdateInfo(engine.GetSender(), engine.GetTarget(), NoticeCode::ImageLinked)
        .SetParamObject(0, this)
        .SetParamObject(1, &parameter)
        .Send();
}

bool IVImageSeg3D::ChangeOrientation(IVParImageSeg3D& parameter, IVEngine& engine, char side)
{
    // True here, and after a refusal further down: the user has been told why, so the command
    // counts as handled.
    if (HasPanoramicCurve()) {
        Informf("Orientation cannot be changed after defining a panoramic curve.");
        return true;
    }
    const auto spot = std::ranges::find(parameter.hotSpots, true, &MHotSpot::hit);
    if (spot == parameter.hotSpots.end() || spot->axis == MHotSpot::kNoAxis)
        return false;

    // The reference reaches the geometry of the images themselves, so other slices of the same
    // images get the new code too.
    MScanGeometry& geometry = *m_images->GetScanGeometry();
    MOrientationCode proposed = geometry.orientation;
    // The code holds one letter per axis, so an answer for the opposite end is turned round: L
    // chosen there stores R.
    proposed[spot->axis] = spot->opposite ? OppositeOrientationLetter(side) : side;
    RepairOrientationLetter(proposed, spot->axis);
    // The check runs on a copy and after the repair, so a refused answer leaves the geometry
    // untouched.
    if (!KeepsFileSides(proposed, geometry.fileOrientation, *spot))
        return true;
    MOrientationCode& code = geometry.orientation;
    code = proposed;
    if (IVAxisOrient* const axis = GetAxisOrient()) {
        // The axis object takes the second letter reversed. Only this copy is changed; the
        // geometry and the notice keep the code unreversed.
        MOrientationCode ofVolume = code;
        ofVolume[1] = OppositeOrientationLetter(code[1]);
        axis->SetOrientation(ofVolume);
    }

    // The letters belong to the overlay pass, so the picture of the volume is not invalidated.
    engine.Invalidate(DrawPass::Overlay);
    engine.Draw();
    MUpdateInfo(engine.GetSender(), engine.GetTarget(), NoticeCode::OrientationChanged)
        .SetParamData(0, code)
        .Send();
    return true;
}
