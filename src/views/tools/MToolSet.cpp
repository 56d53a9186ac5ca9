/*
 * Builds the mouse tools of one pane and hands a controller those that suit its mode. The
 * constructor fills the map, keyed by the id that each tool reports, and the set keeps ownership.
 * OfferTo filters by two lists of ids, while AttachDocument reaches every tool, offered or not.
 */
#include "views/tools/MToolSet.h"

#include "views/MViewCanvas.h"
#include "views/tools/IVLabelCreateTool.h"
#include "views/tools/MMeasureTool.h"
#include "views/tools/ObjectTools.h"
#include "views/tools/ViewTools.h"
#include "views/tools/planning/IVCylImplantCreateTool.h"
#include "views/tools/planning/IVDentalPolylineCreateTool.h"
#include "views/tools/planning/IVResliceCreateTool.h"
#include "views/tools/planning/IVTubeCreateTool.h"
#include "views/tools/shapes/ShapeTools.h"

namespace {

using enum MouseToolId;

constexpr MouseToolId kPlainTools[] = {Selection, SelectImplant, Threshold,       RegionGrow,  CavityFill,
                                       EditMask,  Spare,         PickVolumePoint, PolylineGrow};
// The full list for 3D: a new tool stays out of 3D until its id is added here.
constexpr MouseToolId kToolsIn3D[] = {Selection, SelectImplant, Zoom,         MoveOnce,     Move,
                                      Rotate,    Measure,       FitOnSurface, RotateObject, MoveObject};
// Kept out of the other mode. Measure is only in the list above and so is offered in both;
// Threshold is in neither and is offered only outside 3D.
constexpr MouseToolId kToolsIn3DOnly[] = {Rotate, FitOnSurface};

} // namespace

MToolSet::MToolSet(MViewCanvas& pane)
{
    for (const MouseToolId id : kPlainTools)
        Add<MPlainMouseTool>(id);
    for (const MouseToolId id : {Profile, CrossSectionOnCurve})
        Add<MPlainMouseTool>(id, MMouseTool::Lifetime::OneShot);

    Add<IVPointCreateTool>();
    Add<IVLineCreateTool>();
    Add<IVCircleCreateTool>();
    Add<IVPlaneCreateTool>();
    Add<IVSphereCreateTool>();
    Add<IVCylinderCreateTool>();
    Add<IVConeCreateTool>();
    Add<IVNurbsCurveCreateTool>();
    Add<MFixtureMarkTool>();
    Add<MSurfaceFitTool>();

    Add<MZoomTool>();
    // One class under two ids, so neither replaces the other in the map.
    Add<MMoveTool>(MoveOnce, MMouseTool::Lifetime::OneShot);
    Add<MMoveTool>(Move, MMouseTool::Lifetime::Lasting);
    Add<MRotateTool>();
    Add<MMeasureTool>(pane);

    Add<IVCylImplantCreateTool>(pane);
    Add<IVResliceCreateTool>(pane);
    Add<IVDentalPolylineCreateTool>(pane);
    Add<IVNerveCreateTool>(pane);

    Add<IVObjectRotateTool>();
    Add<IVObjectMoveTool>();
    Add<IVLabelCreateTool>();
}

void MToolSet::OfferTo(MMouseController& controller, bool mode3D) const
{
    // Selection has the lowest id, and so becomes the active tool.
    for (const auto& [id, tool] : m_tools) {
        if (mode3D ? std::ranges::count(kToolsIn3D, id) > 0 : std::ranges::count(kToolsIn3DOnly, id) == 0)
            controller.AddTool(*tool);
    }
}

void MToolSet::AttachDocument(CPeloryNTDoc& document) const
{
    for (const auto& [id, tool] : m_tools)
        tool->AttachDocument(document);
}
