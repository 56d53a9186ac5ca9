/*
 * Plans an implant in a synthetic jaw with mouse clicks and measures the result against the jaw's
 * known geometry. Points come from JawPhantom in patient coordinates and pass through ToPlan, then
 * serve both as targets for the clicks and as expected values. The steps build on each other: the
 * curve gives the cross-sections in which the nerve and the implant are drawn.
 */
#include "dental/nerves/IVNerve.h"
#include "phantom/PhantomScan.h"
#include "workflows/planning/Planning.h"

using enum ViewKind;

namespace {

class JawPlanning : public Planning {
protected:
    JawPlanning() { Open(m_scan); }

    // The scan leads from the patient to a voxel, the image axis from there to the space it shares
    // with the object axis, and the inverse of the latter into the plan.
    [[nodiscard]] Vec3f ToPlan(Vec3d patient) const
    {
        const Vec3f voxel = m_scan.ToVoxel(patient).As<float>();
        return Doc().GetObjectAxis().GetMatrix().ApplyInverse(Doc().GetImageAxis().GetMatrix().Apply(voxel));
    }
    [[nodiscard]] Vec3f OnArch(double along, double z) const
    {
        return ToPlan(JawPhantom::ArchPoint({along, 0}, z));
    }

    /// Whether the outline of an active implant passes near the pixel.
    [[nodiscard]] bool HasYellowNear(ViewKind pane, QPoint at, int reach)
    {
        const QImage picture = Picture(pane).copy(at.x() - reach, at.y() - reach, 2 * reach, 2 * reach);
        for (int i = 0; i < picture.width() * picture.height(); ++i) {
            const QColor colour = picture.pixelColor(i % picture.width(), i / picture.width());
            // Red and green must be nearly equal and far above blue: (200, 200, 50) passes as 200
            // > 140, while a grey of 128 fails as 128 < 296.
            if (colour.red() > 2 * colour.blue() + 40 && std::abs(colour.red() - colour.green()) < 20)
                return true;
        }
        return false;
    }

    TestScan m_scan = TestScan::Jaw(PhantomOptions::Coarse(2));
};

TEST_F(JawPlanning, TheMissingToothIsPlannedWithTheMouse)
{
    std::vector<Vec3f> arch;
    for (double along = -72; along <= 72; along += 12)
        arch.push_back(OnArch(along, 40));
    DrawCurveThrough(arch);

    // The canal is found in one cross-section after the other.
    std::vector<Vec3f> canal;
    for (double along = 26; along <= 66; along += 8)
        canal.push_back(ToPlan(JawPhantom::CanalPoint(JawPhantom::Side::Left, along)));
    ClickNerve(canal);
    const std::vector<Vec3f>& path = Get<IVNerve>().GetPath();
    ASSERT_EQ(path.size(), canal.size());
    for (size_t i = 0; i < path.size(); ++i)
        EXPECT_THAT(path[i], IsNear(canal[i], 1.3f));

    const Vec3f top = OnArch(JawPhantom::kGapAlong, JawPhantom::kCrestHeight - 1);
    const IVCylImplant& implant = PlaceImplant(top);
    EXPECT_THAT(implant.GetP1(), IsNear(top, 1.3f));
    // PlaceImplant clicks only 8 mm below the top. The 10 mm come from the proposed fixture, so
    // the second click gives the direction and not the length.
    EXPECT_THAT(implant.GetEndPoint(), IsNear(top - Vec3f{0, 0, 10}, 1.3f));
    EXPECT_TRUE(implant.IsMadeInCrossSection());
    EXPECT_TRUE(Pane(Axial).IsToolActive(MouseToolId::SelectImplant));

    const Vec3f middle = (implant.GetP1() + implant.GetEndPoint()) / 2;
    const int slice = RoundTo(middle.z / (m_scan.positions[1] - m_scan.positions[0]));
    Pane(Axial).ScrollToSliceIndex(slice, true);
    Activate(Sagittal);
    Send(Command::View3D);
    std::ignore = Page(BrowserPage::Implants);
    SaveScreenshot(Frame(), "planning-jaw");
    for (const ViewKind pane : {Axial, CrossSections, Sagittal})
        EXPECT_TRUE(HasYellowNear(pane, At(pane, middle), 14)) << static_cast<int>(pane);

    Send(Command::View3D);
    Activate(Axial);
    const QImage panorama = Picture(Panoramic);
    SaveAndReopen();
    Pane(Axial).ScrollToSliceIndex(slice, true);
    SaveScreenshot(Frame(), "planning-jaw-reopened");
    EXPECT_EQ(Get<IVNerve>().GetPath().size(), canal.size());
    EXPECT_EQ(Picture(Panoramic), panorama);
    EXPECT_THAT(TakeMessages(), testing::IsEmpty());
}

} // namespace
