#include "dental/PlanningDisplay.h"
#include "render/context/MMemoryDC.h"
#include "workflows/planning/Planning.h"

TEST_F(Planning, AnImplantOutsideWhatAPaneShowsLeavesNoMarkInIt)
{
    OpenPlainScan();
    AddNarrowCurve();
    Menu("Reformat > Reformat Panoramic Curve");
    // Zoomed in on the middle of the slice, far from the corner where the implant goes.
    Activate(ViewKind::Axial);
    for (int times = 0; times < 4; ++times)
        Menu("View > Zoom in 25%");
    ShowCrossSectionAt({64, 42.67f, 15});
    std::map<ViewKind, QImage> before;
    for (const ViewKind pane : {ViewKind::Axial, ViewKind::Panoramic, ViewKind::CrossSections})
        before[pane] = Picture(pane);

    // The planes of the panoramic strips and of the cross-sections run on beyond what their cells show, and
    // some of them meet it there.
    ImportImplants({{10, 118, 15}});
    ASSERT_EQ(All<IVCylImplant>().size(), 1U);
    for (const ViewKind pane : {ViewKind::Axial, ViewKind::Panoramic, ViewKind::CrossSections}) {
        SCOPED_TRACE(static_cast<int>(pane));
        EXPECT_EQ(Picture(pane), before[pane]);
    }
}

TEST_F(Planning, AnImplantNameNearTheEdgeOfAPanoramicStripStaysWholeInsideThatStrip)
{
    OpenPlainScan();
    AddNarrowCurve();
    Menu("Reformat > Reformat Panoramic Curve");
    const IVDentalPolyline& curve = Get<IVDentalPolyline>();
    IVEngineLinkedArray& strips = Pane(ViewKind::Panoramic).GetGrid();
    ASSERT_GT(strips.GetCount(), 3);
    const int strip = strips.GetCount() / 2;
    const MViewRect cell = strips.GetEngine(strip).GetOutputRect();

    // On the strip's segment, so near the strip's right edge that the name has no room on that side, but
    // with the whole implant inside the strip (a strip that shows part of an implant names it too).
    constexpr int kShort = 14;
    const auto pixelAlong = [&](float share) {
        return At(ViewKind::Panoramic, curve.PointOnSegment({strip + 1, share}) + Vec3f{0, 0, 15}, strip).x();
    };
    float share = 0.5f;
    for (float step = 0.25f; step > 1e-4f; step /= 2)
        share += pixelAlong(share) < cell.right - kShort ? step : -step;
    const Vec3f top = curve.PointOnSegment({strip + 1, share}) + Vec3f{0, 0, 15};
    ImportImplants({top});
    IVCylImplant& implant = Get<IVCylImplant>();
    implant.SetName("");
    Doc().SendObjectChanged(implant);
    const QImage unnamed = Picture(ViewKind::Panoramic);
    implant.SetName("First");
    Doc().SendObjectChanged(implant);
    const QImage named = Picture(ViewKind::Panoramic);

    int inside = 0;
    int outside = 0;
    for (int y = 0; y < named.height(); ++y) {
        for (int x = 0; x < named.width(); ++x) {
            if (named.pixel(x, y) != unnamed.pixel(x, y))
                ++(cell.ToRect().Contains({x, y}) ? inside : outside);
        }
    }
    ASSERT_NEAR(At(ViewKind::Panoramic, top, strip).x(), cell.right - kShort, 1);
    MMemoryDC alone({200, 60});
    SelectMarkerStyle(alone, {IVColor::White}, {});
    alone.TextOut({20, 20}, "First");
    int expected = 0;
    for (int y = 0; y < alone.GetImage().height(); ++y) {
        for (int x = 0; x < alone.GetImage().width(); ++x)
            expected += qGray(alone.GetImage().pixel(x, y)) != 0;
    }
    // A pixel of the name may fall on one of the white marks already there.
    EXPECT_NEAR(inside, expected, 3) << "the whole name is shown";
    EXPECT_EQ(outside, 0) << "and nothing of it in the next strip";
}
