/*
 * Connects the CAD commands of the main frame to their work: creating shapes by keyboard, fitting
 * them on polylines or on a surface, marking fixture points and exporting IGES. The fits on
 * polylines all run through FitOnPolylines, which checks for a set, shows the dialog, runs the fit
 * and announces each result with an ObjectAdded notice. The surface fits and fixture marks only
 * set up a mouse tool and toggle it in the active view. AddCadFeature registers everything, mostly
 * from tables.
 */
#include "core/feedback/MProgressMonitor.h"
#include "core/feedback/Messages.h"
#include "project/CPeloryNTDoc.h"
#include "scene/objects/IVPoint.h"
#include "scene/objects/curves/IVCircle.h"
#include "scene/objects/curves/IVLine.h"
#include "scene/objects/solids/IVPlane.h"
#include "scene/polylines/MLayerdBaseGlobal.h"
#include "shell/Features.h"
#include "shell/cad/CFixtureTabDlg.h"
#include "shell/cad/CObjectsTab.h"
#include "shell/cad/FitDialogs.h"
#include "shell/cad/IgesCommands.h"
#include "shell/cad/ShapeInfoDialogs.h"
#include "shell/frame/CMainFrame.h"
#include "views/CPelNTView.h"
#include "views/tools/shapes/ShapeTools.h"

namespace {

using Objects = std::vector<MRefHandle<IVObject>>;

// Only fits that need nothing beyond a set number belong in this table, since they share one
// member function signature. The circle also needs a slice number, and curves and surfaces need
// parameters, so these have handlers of their own.
constexpr struct {
    Command command;
    const char* shape;
    MRefHandle<IVObject> (CCadDocument::*fit)(int set, std::string* why) const;
} kPrimitiveFits[] = {
    {Command::FitLine, "Line", &CCadDocument::FitLine},
    {Command::FitSphere, "Sphere", &CCadDocument::FitSphere},
    {Command::FitPlane, "Plane", &CCadDocument::FitPlane},
    {Command::FitCylinder, "Cylinder", &CCadDocument::FitCylinder},
};

// The set count alone does not tell, because slots can be unused. A null database answers false,
// which lets FitOnPolylines dereference the database after this check.
bool HasSets(const MLayerdBaseGlobal* database)
{
    for (int slot = 0; database && slot < database->GetSetCount(); ++slot) {
        if (database->IsSetUsed(slot))
            return true;
    }
    return false;
}

template <class Dialog>
using FitFunction = std::function<Objects(const CCadDocument&, const Dialog&, std::string* why)>;

// Dialog must be constructible from the polyline database. The fit gets the accepted dialog and
// reads its values from it, and may write a reason into `why` for the warning.
template <class Dialog>
void FitOnPolylines(const char* shape, const FitFunction<Dialog>& fit)
{
    const CCadDocument& index = CPeloryNTDoc::GetActive()->GetCadDocument();
    if (!HasSets(index.GetPolylineDatabase())) {
        Informf("There are no polylines to fit on.\nPlease use Segmentation > Calculate Polylines first.");
        return;
    }
    Dialog dialog(*index.GetPolylineDatabase());
    if (!dialog.DoModal())
        return;

    std::string why;
    Objects objects;
    {
        // The block ends the progress task before any warning is shown or notice sent.
        const MProgressTask task("Fitting %s on Polyline Set", shape);
        objects = fit(index, dialog, &why);
    }
    // A fit for a single shape wraps its handle in a vector even when it is null, so a failure
    // arrives as one empty handle. Without this step empty() would be false and the loop below
    // would call through null.
    std::erase(objects, MRefHandle<IVObject>());
    if (objects.empty()) {
        Warnf("No %s could be fitted on the polyline set.\n%s", ToLower(shape).c_str(), why.c_str());
        return;
    }
    for (const MRefHandle<IVObject>& object : objects) {
        const MRefHandle<IVPar> par = object->CreateDefaultPar();
        MUpdateInfo(NoticeCode::ObjectAdded)
            .SetParamObject(0, object.Get())
            .SetParamObject(1, par.Get())
            .Send();
    }
}

void OnFitCircle()
{
    CPelNTView& view = *CPelNTView::GetActive();
    // Checked before any dialog opens, because the circle is fitted at the slice number of the
    // view's grid.
    if (!view.GetAxialSlice()) {
        Informf("You can only fit a circle in a XY view !");
        return;
    }
    // Capturing the view by reference is enough, since FitOnPolylines calls the fit before it
    // returns.
    FitOnPolylines<CSelectPolylineSetDlg>("Circle", [&](const auto& index, const auto& dialog, auto* why) {
        return Objects{index.FitCircle(dialog.GetSet(), view.GetGrid().GetCentreSliceNumber(), why)};
    });
}

void OnFitCurves()
{
    FitOnPolylines<CCurveFitParamsDlg>("Free Form Curve",
                                       [](const auto& index, const auto& dialog, auto* why) {
                                           // One polyline set can yield several curves, so
                                           // FitCurves already returns the whole vector and needs
                                           // no wrapping.
                                           return index.FitCurves(dialog.GetRequest(), dialog.GetSet(), why);
                                       });
}

void OnFitSurface()
{
    FitOnPolylines<CSurfaceFitParamsDlg>(
        "Free Form Surface", [](const auto& index, const auto& dialog, auto* why) {
            return Objects{index.FitSurface(dialog.GetRequest(), dialog.GetSet(), why)};
        });
}

template <class Object>
void CreateByKeyboard()
{
    // The document gets the object only after EditProperties answers true; otherwise the handle
    // releases it at the end of the statement.
    if (const auto object = MakeRef<Object>(); object->EditProperties())
        CPeloryNTDoc::GetActive()->AddNewObject(*object);
}

constexpr std::pair<Command, void (*)()> kCommands[] = {
    {Command::KeyboardPoint, CreateByKeyboard<IVPoint>},
    {Command::KeyboardLine, CreateByKeyboard<IVLine>},
    {Command::KeyboardCircle, CreateByKeyboard<IVCircle>},
    {Command::KeyboardSphere, CreateByKeyboard<IVSphere>},
    {Command::KeyboardPlane, CreateByKeyboard<IVPlane>},
    {Command::KeyboardCylinder, CreateByKeyboard<IVCylinder>},
    {Command::FitCircle, OnFitCircle},
    {Command::FitFreeformCurve, OnFitCurves},
    {Command::FitFreeformSurface, OnFitSurface},
    {Command::ExportIges, [] { OnExportIges(*CPeloryNTDoc::GetActive()); }},
};

// The commands keep a reference to the record, so it must live as long as they do.
void AddSurfaceFit(CMainFrame& frame, Command command, const MDynClassDesc& record)
{
    frame.AddCommand(
        command,
        [&record] {
            // The class is set on the tool type, not on one view, and goes in before the tool is
            // toggled.
            MSurfaceFitTool::SetClass(record);
            CPelNTView::GetActive()->ToggleTool(MouseToolId::FitOnSurface);
        },
        [&record] {
            // All surface fit commands share one mouse tool, so an active tool is not enough to
            // show a command as checked: the tool must also be set to this command's class.
            // Without a view the command is disabled and unchecked.
            const CPelNTView* view = CPelNTView::GetActive();
            return MCommandState{view != nullptr, view && view->IsToolActive(MouseToolId::FitOnSurface)
                                                      && MSurfaceFitTool::Fits(record)};
        });
}

void OnFixtureMark(int kind)
{
    MFixtureMarkTool::SetFixturePointKind(kind);
    // With 0, when no fixture tab is marking, the tool keeps the number it had.
    if (const int fixture = CFixtureTabDlg::GetMarkingFixture())
        MFixtureMarkTool::SetFixtureNumber(fixture);
    CPelNTView::GetActive()->ToggleTool(MouseToolId::DrawFixtureMark);
}

} // namespace

void AddCadFeature(CMainFrame& frame)
{
    frame.AddPart<ShapeInfoDialogs>();
    frame.GetTabSet().AddPage(BrowserPage::Objects, new CObjectsTab);

    for (const auto& [command, handler] : kCommands)
        frame.AddCommand(command, handler, WhileProjectIsOpen);
    for (const auto& primitive : kPrimitiveFits) {
        // The reference to the table entry stays valid in the stored command because the table has
        // static storage.
        const auto fit = [&primitive](const CCadDocument& index, const CSelectPolylineSetDlg& dialog,
                                      std::string* why) {
            // The outer parentheses are needed, because a call binds more tightly than the .*
            // operator.
            return Objects{(index.*primitive.fit)(dialog.GetSet(), why)};
        };
        frame.AddCommand(
            primitive.command,
            [&primitive, fit] { FitOnPolylines<CSelectPolylineSetDlg>(primitive.shape, fit); },
            WhileProjectIsOpen);
    }
    AddSurfaceFit(frame, Command::FitPlaneOnSurface, IVPlane::Class());
    AddSurfaceFit(frame, Command::FitCylinderOnSurface, IVCylinder::Class());
    AddSurfaceFit(frame, Command::FitSphereOnSurface, IVSphere::Class());
    for (int kind = 0; kind < kFixturePointCount; ++kind)
        frame.AddCommand(
            kFixturePoints[kind].command, [kind] { OnFixtureMark(kind); }, WhileProjectIsOpen);
}
