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
