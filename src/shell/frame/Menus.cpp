/*
 * Holds the menus, the toolbar order and the keyboard shortcuts as tables that pair a label or a
 * key with a Command; nothing here carries a command out. GetMainMenus chooses between the sets
 * with and without a project and joins the lists that the local functions return. Menus are built
 * anew at each call and belong to the caller, while the toolbar and the shortcuts are constant
 * arrays handed out as spans. A command may stand in several tables, so removing one means looking
 * through all of them.
 */
#include "shell/frame/Menus.h"

namespace {

using enum Command;
using Items = std::vector<MMenuItem>;

// clang-format off
Items FileItemsWithoutProject()
{
    // Commands that work on an open project, such as CloseProject and SaveProject, are left out.
    // PrintSetup is offered only in this list.
    return {
        {"&New Project...\tCtrl+N", NewProject},
        {"&Open Project...\tCtrl+O", OpenProject},
        kSeparator,
        {"&Import Images...", ImportImages},
        kSeparator,
        {"L&YF...", LyfModule},
        {"Ta&rn...", TarnModule},
        kSeparator,
        {"P&rint Setup...", PrintSetup},
    };
}

Items FileItems()
{
    // The letters after & differ within this list, so a new entry needs one that is not taken yet.
    // The text after a tab has to agree with kAccelerators: Ctrl+S stands in both, and a change
    // belongs in both.
    return {
        {"&New Project...\tCtrl+N", NewProject},
        {"&Open Project...\tCtrl+O", OpenProject},
        {"&Close Project", CloseProject},
        {"&Save Project\tCtrl+S", SaveProject},
        kSeparator,
        {"L&YF...", LyfModule},
        {"Ta&rn...", TarnModule},
        kSeparator,
        {"&Import Images...", ImportImages},
        {"Organi&ze Images...", OrganizeImages},
        {"&Load STL File..", LoadStlFile},
        kSeparator,
        {"Pro&ject Info...", ProjectInfo},
        {"&Print...", Print},
    };
}

Items ViewItems(bool withProject)
{
    Items items{{"&Toolbar", ToggleToolbar}, {"&Status Bar", ToggleStatusBar}};
    if (!withProject)
        return items;
    // Starts with a separator, since the two bar entries are already in the list. With a project
    // the menu has 21 entries, separators included: 2 from above and 19 from here, Indicators
    // counting as one.
    items.insert(items.end(), {
        kSeparator,
        {"Pr&oject Management", ToggleProjectManagement},
        {"&Visualization Properties", ToggleVisualizationProperties},
        {"Tool &Properties", ToggleToolProperties},
        kSeparator,
        {"Mirror Axial View", MirrorAxialView},
        {"&3D", View3D},
        {"Tr&ansparent mode", TransparentMode},
        kSeparator,
        {"&Indicators", {
            {"&Orientation", OrientationIndicators},
            {"Table &Position", TablePosition},
            {"Slice &Indicators", SliceIndicators},
        }},
        kSeparator,
        {"Z&oom", Zoom},
        {"Zoom in 25%", ZoomIn},
        {"Zoom out 25%", ZoomOut},
        {"&Unzoom", Unzoom},
        kSeparator,
        {"&Move", Move},
        {"Move &Once", MoveOnce},
        {"&Rotate", Rotate},
    });
    return items;
}

Items SegmentationItems()
{
    // Of the mask editing commands only EditMaskDraw has an entry; EditMaskErase and
    // EditMaskThreshold are reached through Ctrl+E and Ctrl+T in kAccelerators.
    return {
        {"&Thresholding", Thresholding},
        {"&Region Growing", RegionGrowing},
        {"Cavity &Fill", CavityFill},
        {"&Edit", EditMaskDraw},
        kSeparator,
        {"&Calculate Polylines", CalculatePolylines},
        {"&Update Polylines", UpdatePolylines},
        kSeparator,
        {"Calculate 3D", Calculate3D},
        {"&Label", Label},
    };
}

Items ReformatItems()
{
    return {
        {"Manual &Panoramic Curve", ManualPanoramicCurve},
        {"Automatic Panoramic Curve &Down", AutomaticCurveDown},
        {"Automatic Panoramic Curve &Up", AutomaticCurveUp},
        kSeparator,
        {"&Reformat Panoramic Curve", ReformatCurve},
        {"Cross-Section in point on Panoramic Curve", CrossSectionInPoint},
        {"Manual Cross-Section", ManualCrossSection},
        kSeparator,
        {"Hide  Reformat", HideReformat},
        {"Show Reformat", ShowReformat},
    };
}

Items PlanningItems()
{
    return {
        {"Select Implant", SelectImplant},
        kSeparator,
        {"Draw &Implant", DrawImplant},
        {"Draw Nerve", DrawNerve},
        kSeparator,
        {"Print Template Order", PrintTemplateOrder},
        kSeparator,
        {"Import Pl&anning...", ImportPlanning},
        {"Export Pla&nning...", ExportPlanning},
        {"Imp&ort Implants...", ImportImplants},
        {"E&xport Implants...", ExportImplants},
        kSeparator,
        {"Hide Implants", HideImplants},
        {"Show Implants", ShowImplants},
    };
}

Items CadItems()
{
    Items items{{"Polyline Growing", PolylineGrowing}, kSeparator};
    // Kept in a variable because begin and end must belong to the same vector; two calls would
    // give iterators into two different ones. The eight shape menus land between the separators,
    // so the menu has 12 entries.
    const Items shapes = GetShapeMenus();
    items.insert(items.end(), shapes.begin(), shapes.end());
    items.insert(items.end(), {kSeparator, {"Export all objects to &IGES...", ExportIges}});
    return items;
}

Items ToolsItems()
{
    return {
        {"&Selection", Selection},
        {"&Measure", Measure},
        kSeparator,
        {"P&rofile", Profile},
        {"3D &Histogram...", Histogram3D},
        kSeparator,
        {"&Gantry Tilt Correction...", GantryTiltCorrection},
    };
}

Items OptionsItems()
{
    // Offered with and without a project, so no entry may rely on one being open.
    return {
        {"&Preferences...", Preferences},
        {"Reformat Preferences...", ReformatPreferences},
        kSeparator,
        {"&Advanced SCSI...", AdvancedScsi},
        kSeparator,
        {"Edit Default Template Order", EditTemplateOrder},
    };
}

Items HelpItems()
{
    return {
        {"&General...", HelpGeneral},
        {"&Tutorial...", Tutorial},
        kSeparator,
        {"&Context Help", ContextHelp},
        kSeparator,
        {"&About...", About},
    };
}

// None parts the groups. It stands between groups only, so the list neither starts nor ends with
// it, and no two follow each other.
constexpr Command kToolbar[] = {
    OpenProject, SaveProject, Print, None,
    LyfModule, TarnModule, None,
    Selection, SelectImplant, Measure, None,
    ManualPanoramicCurve, AutomaticCurveDown, AutomaticCurveUp, ReformatCurve, ManualCrossSection,
    CrossSectionInPoint, DrawImplant, DrawNerve, None,
    Thresholding, RegionGrowing, EditMaskDraw, CavityFill, Label, CalculatePolylines, UpdatePolylines,
    PolylineGrowing, None,
    Zoom, Unzoom, ZoomIn, ZoomOut, None,
    Move, MoveOnce, Rotate, None,
    View3D, Calculate3D, None,
    DrawPoint, DrawLine, DrawCircle, DrawPlane, DrawSphere, DrawCylinder, None,
    GantryTiltCorrection, Profile, Histogram3D, None,
    ProjectInfo, HelpGeneral, ContextHelp, None,
    ToggleProjectManagement,
};

// Each key combination occurs once. Some commands, such as NextSlice, ToggleDrawErase and
// NextPane, are in no menu or toolbar list of this file, so their line here is their only entry in
// these tables.
constexpr MAccelerator kAccelerators[] = {
    {"Ctrl+N", NewProject},
    {"Ctrl+O", OpenProject},
    {"Ctrl+S", SaveProject},
    {"Ctrl+P", Print},
    {"Ctrl+R", RegionGrowing},
    {"Ctrl+D", EditMaskDraw},
    {"Ctrl+E", EditMaskErase},
    {"Ctrl+T", EditMaskThreshold},
    {"Ctrl+Up", NextSlice},
    {"Ctrl+Down", PreviousSlice},
    {"Ctrl+PgUp", TenSlicesUp},
    {"Ctrl+PgDown", TenSlicesDown},
    {"Ctrl+Space", ToggleDrawErase},
    {"F1", HelpGeneral},
    {"Shift+F1", ContextHelp},
    {"F6", NextPane},
    {"Shift+F6", PreviousPane},
};
// clang-format on

} // namespace

std::vector<MMenuItem> GetShapeMenus()
{
    // Static, so that the text stays valid after the return even where an item keeps only the
    // pointer.
    static constexpr char kFit[] = "&Fit on Polylines";
    // Items is spelled out for the sub-menu with one entry, since bare double braces round a
    // single pair could also be read as one item in extra braces.
    return {
        {"Point", {{"&Draw", DrawPoint}, {"&KeyBoard", KeyboardPoint}}},
        {"&Line", {{kFit, FitLine}, {"&Draw", DrawLine}, {"&Keyboard", KeyboardLine}}},
        {"&Circle", {{kFit, FitCircle}, {"&Draw", DrawCircle}, {"&Keyboard", KeyboardCircle}}},
        {"Sphere", {{kFit, FitSphere}, {"&Draw", DrawSphere}, {"&Keyboard", KeyboardSphere}}},
        {"Plane", {{kFit, FitPlane}, {"&Draw", DrawPlane}, {"&KeyBoard", KeyboardPlane}}},
        {"Cylinder", {{kFit, FitCylinder}, {"&Draw", DrawCylinder}, {"&Keyboard", KeyboardCylinder}}},
        {"Freeform Curves", {{kFit, FitFreeformCurve}, {"&Draw", DrawFreeformCurve}}},
        {"Freeform Surface", Items{{kFit, FitFreeformSurface}}},
    };
}

// Gives 4 menus without a project (File, View, Options, Help) and 9 with one.
std::vector<MMenuItem> GetMainMenus(bool withProject)
{
    Items menus{{"&File", withProject ? FileItems() : FileItemsWithoutProject()},
                {"&View", ViewItems(withProject)}};
    // Added before Options and Help, so that these two stay at the end in both cases.
    if (withProject) {
        menus.insert(menus.end(), {{"&Segmentation", SegmentationItems()},
                                   {"&Reformat", ReformatItems()},
                                   {"P&lanning", PlanningItems()},
                                   {"Tor&vix", CadItems()},
                                   {"&Tools", ToolsItems()}});
    }
    menus.insert(menus.end(), {{"&Options", OptionsItems()}, {"&Help", HelpItems()}});
    return menus;
}

std::span<const Command> GetToolbarCommands()
{
    // The array lives as long as the program, so the span stays valid for the caller.
    return kToolbar;
}

std::span<const MAccelerator> GetAccelerators()
{
    return kAccelerators;
}
