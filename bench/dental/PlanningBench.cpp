#include "bench/imaging/BenchVolume.h"
#include "dental/support/TestPlan.h"
#include "render/support/Pictures.h"
#include "scene/support/SlicePane.h"

#include <benchmark/benchmark.h>

namespace {

constexpr MSize kPaneSize{900, 500};

/// The three slice views of a plan with a row of implants, without a window.
struct PlanningPanes {
    PlanningPanes()
    {
        const Vec3f size =
            axial.image->GetRelativeMatrix(IVAxis()).ApplyToBox(axial.image->GetBox3D()).GetSize();
        const IVAxisOrient axis = MakePlanningAxis(size.x);
        curve->SetNarrowParabola(size.x, size.x, axis);
        AddToAll(curve.curve);
        const float height = size.y / 2;
        for (int point = 1; point < curve->GetPointCount() - 1; ++point) {
            const Vec3f top = curve->GetPoint(point) + Vec3f{0, 0, height};
            implants.push_back(MakeImplant(top, top - Vec3f{0, 1, 12}));
            implants.back()->SetAxis(axis);
            AddToAll(implants.back());
        }
        panoramic.grid.ShowResliceSet(curve.BuildPanoramas());
        crossSections.grid.Regrid(5, 1);
        crossSections.grid.SetDC(&crossSections.dc);
        panoramic.grid.SetDC(&panoramic.dc);
        Reformat();
    }

    void AddToAll(const MRefHandle<IVObject>& object)
    {
        for (SlicePane* pane : {&axial, &panoramic, &crossSections})
            pane->scene.AddEntry(object, object->CreateDefaultPar());
    }

    void Reformat()
    {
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
    IVResliceSet* set = nullptr;
    std::vector<MRefHandle<IVCylImplant>> implants;
};

void Reformat(benchmark::State& state)
{
    PlanningPanes panes;
    for ([[maybe_unused]] auto command : state)
        panes.Reformat();
    SavePicture(panes.panoramic.dc, "planning-panoramic");
    SavePicture(panes.crossSections.dc, "planning-cross-sections");
}

void DragImplant(benchmark::State& state)
{
    PlanningPanes panes;
    IVCylImplant& implant = *panes.implants[panes.implants.size() / 2];
    float step = 1;
    for ([[maybe_unused]] auto release : state) {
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
        panes.curve->GetMultiPanoramicSet()->UpdatePoint(kPoint);
        panes.panoramic.grid.Refresh();
        panes.Draw();
    }
}

BENCHMARK(Reformat)->Unit(benchmark::kMillisecond);
BENCHMARK(DragImplant)->Unit(benchmark::kMillisecond);
BENCHMARK(DragCurvePoint)->Unit(benchmark::kMillisecond);

} // namespace
