/*
 * Times what edits cost in a dental planning scene: reformatting along the jaw curve, moving an
 * implant and moving a curve point. PlanningPanes builds the scene in its constructor and enters
 * the curve and the implants in three slice panes. Each benchmark makes one such scene before its
 * loop, then repeats one edit and the redraw on it.
 */
#include "bench/imaging/BenchVolume.h"
#include "dental/support/TestPlan.h"
#include "phantom/PhantomScan.h"
#include "render/support/Pictures.h"
#include "scene/support/SlicePane.h"

#include <benchmark/benchmark.h>

namespace {

constexpr MSize kPaneSize{900, 500};

/// Along the middle of the phantom's jaw, from the corner of its images.
std::vector<Vec3f> TraceJaw()
{
    constexpr int kSteps = 4;
    constexpr double kStepLength = 17;
    const Vec3d corner = PhantomScan().GetPosition(0, 0, 0);
    std::vector<Vec3f> points;
    // Nine points, from -68 to 68 along the arch. Subtracting the corner moves them from the
    // phantom's coordinates to ones that start at the corner of the images.
    for (int step = -kSteps; step <= kSteps; ++step)
        points.push_back((JawPhantom::ArchPoint({step * kStepLength}, corner.z) - corner).As<float>());
    return points;
}

/// The three slice views of a plan with a row of implants, without a window.
struct PlanningPanes {
    PlanningPanes()
    {
        const TestScan& scan = GetBenchTestScan();
        const IVAxisOrient axis = MakePlanningAxis(static_cast<float>(scan.rows) * scan.pixelSize);
        curve->SetAxis(axis);
        curve->SetPoints(TraceJaw());
        AddToAll(curve.curve);
        const float height = (scan.positions.back() - scan.positions.front()) / 2;
        // The two end points of the curve get no implant, so nine points give seven.
        for (int point = 1; point < curve->GetPointCount() - 1; ++point) {
            // An implant starts half the scan's height above its curve point and ends 12 lower,
            // leaning by 1 in y.
            const Vec3f top = curve->GetPoint(point) + Vec3f{0, 0, height};
            implants.push_back(MakeImplant(top, top - Vec3f{0, 1, 12}));
            implants.back()->SetAxis(axis);
            AddToAll(implants.back());
        }
        IVParEngine sideBySide;
        sideBySide.flags |= IVParEngine::kPrinterCompatible | IVParEngine::kNoBackgroundFill;
        panoramic.GetEngine().SetParameters(sideBySide);
        crossSections.GetEngine().SetParameters(sideBySide);
        panoramic.grid.ShowResliceSet(curve.BuildPanoramas());
        crossSections.grid.Regrid(5, 1);
        crossSections.grid.SetDC(&crossSections.dc);
        panoramic.grid.SetDC(&panoramic.dc);
        // Comes last because it also draws: the curve, the engines, the grids and their drawing
        // contexts must be in place by then.
        Reformat();
    }

    void AddToAll(const MRefHandle<IVObject>& object)
    {
        // The scenes share the object but get display parameters of their own, so one move of an
        // implant shows in all three panes.
        for (SlicePane* pane : {&axial, &panoramic, &crossSections})
            pane->scene.AddEntry(object, object->CreateDefaultPar());
    }

    void Reformat()
    {
        // The old sections must leave the axial scene before the curve makes new ones, or they
        // would pile up with each call. The first call has none to remove.
        if (set) {
            for (IVReslice* section : set->GetReslices())
                axial.scene.RemoveObject(section);
        }
        crossSections.grid.ShowImageParameter(*crossSections.axial);
        set = &curve.Reformat();
        for (IVReslice* section : set->GetReslices())
            axial.scene.AddEntry(section, section->CreateDefaultPar());
        crossSections.grid.ShowResliceAndUpdate(*set, set->GetMemberCount() / 2);
        Draw();
    }

    void Draw()
    {
        for (SlicePane* pane : {&axial, &panoramic, &crossSections})
            pane->Draw();
    }

    SlicePane axial{GetBenchVolume(), kPaneSize};
    SlicePane panoramic{GetBenchVolume(), kPaneSize};
    SlicePane crossSections{GetBenchVolume(), kPaneSize};
    TestCurve curve;
    // Null until the first Reformat, then the set that the curve returned last.
    IVResliceSet* set = nullptr;
    std::vector<MRefHandle<IVCylImplant>> implants;
};

void Reformat(benchmark::State& state)
{
    PlanningPanes panes;
    for ([[maybe_unused]] auto command : state)
        panes.Reformat();
    // Saved after the loop, so that writing the pictures is not timed.
    SavePicture(panes.panoramic.dc, "planning-panoramic");
    SavePicture(panes.crossSections.dc, "planning-cross-sections");
}

void DragImplant(benchmark::State& state)
{
    PlanningPanes panes;
    IVCylImplant& implant = *panes.implants[panes.implants.size() / 2];
    float step = 1;
    for ([[maybe_unused]] auto release : state) {
        // The step changes sign on each pass, -1 and then +1, so the implant swings between two
        // places and does not drift out of the scan.
        implant.MoveTo(implant.GetP1() + Vec3f{step = -step, 0, 0});
        panes.Draw();
    }
}

void DragCurvePoint(benchmark::State& state)
{
    constexpr int kPoint = 3;
    PlanningPanes panes;
    std::vector<Vec3f> points = panes.curve->GetPoints();
    float step = 1;
    for ([[maybe_unused]] auto release : state) {
        points[kPoint].y += step = -step;
        panes.curve->SetPoints(points);
        // Follows SetPoints, so that the update finds the moved point, and precedes the refresh
        // that shows it.
        panes.curve->GetMultiPanoramicSet()->UpdatePoint(kPoint);
        panes.panoramic.grid.Refresh();
        panes.Draw();
    }
}

BENCHMARK(Reformat)->Unit(benchmark::kMillisecond);
BENCHMARK(DragImplant)->Unit(benchmark::kMillisecond);
BENCHMARK(DragCurvePoint)->Unit(benchmark::kMillisecond);

} // namespace
