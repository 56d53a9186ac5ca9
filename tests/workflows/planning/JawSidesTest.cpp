#include "printing/support/PrintedReport.h"
#include "scene/image/IVParImageSeg3D.h"
#include "workflows/planning/Planning.h"

#include <climits>

using enum ViewKind;

namespace {

/// A scan whose slices run from the feet up ("RAB") or from the head down ("RAT"), so that the frame of the
/// volume is left-handed in one and right-handed in the other; and an implant in the upper or the lower jaw.
struct Case {
    const char* orientation;
    bool upperJaw;
};

void PrintTo(const Case& given, std::ostream* out)
{
    *out << given.orientation << (given.upperJaw ? " upper" : " lower");
}

/// Plans an implant with the mouse in a cross-section, as a dentist does, and holds what the 3D view and the
/// stored implant show against where the patient's head is.
class JawSides : public Planning, public testing::WithParamInterface<Case> {
protected:
    static constexpr int kSlices = 64;
    static constexpr float kVoxel = 1;

    JawSides()
    {
        TestScan scan;
        scan.columns = scan.rows = 128;
        scan.pixelSize = kVoxel;
        scan.positions = TestScan::EvenPositions(kSlices, kVoxel);
        scan.orientation = GetParam().orientation;
        Open(scan);
    }

    /// Millimetres of the plan at a voxel: column, volume row and slice.
    [[nodiscard]] Vec3f ToPlan(Vec3f voxel) const
    {
        return Doc().GetObjectAxis().GetMatrix().ApplyInverse(Doc().GetImageAxis().GetMatrix().Apply(voxel));
    }
    [[nodiscard]] Vec3f ToVoxel(Vec3f plan) const
    {
        return Doc().GetImageAxis().GetMatrix().ApplyInverse(Doc().GetObjectAxis().GetMatrix().Apply(plan));
    }
    /// Towards the patient's head, in the plan, of unit length.
    [[nodiscard]] Vec3f Up() const
    {
        const float slicesUp = GetParam().orientation[2] == 'B' ? 1 : -1;
        return Normalized(ToPlan({0, 0, slicesUp}) - ToPlan({}));
    }

    /// Every vertex of a part lies on the axis between `from` and `to` millimetres from p1, within its
    /// radius.
    static void ExpectAlongAxis(const IVSTLBased& part, Vec3f p1, Vec3f axis, float from, float to,
                                float radius)
    {
        constexpr float kTolerance = 0.2f * kVoxel;
        const MTriangleMesh& mesh = part.GetMesh();
        ASSERT_GT(mesh.GetVertexCount(), 0U);
        float least = to;
        float most = from;
        for (const CMeshVertex& vertex : mesh.GetVertices()) {
            const Vec3f offset = Vec3FromIntPoint(vertex) / static_cast<float>(kUnitsPerMillimetre) - p1;
            const float along = Dot(offset, axis);
            least = std::min(least, along);
            most = std::max(most, along);
            EXPECT_LE(Length(offset - along * axis), radius + kTolerance);
        }
        EXPECT_NEAR(least, from, kTolerance);
        EXPECT_NEAR(most, to, kTolerance);
    }

    /// The height of a letter at the edge of a pane, or -1.
    [[nodiscard]] int LabelY(ViewKind pane, const std::string& label)
    {
        (void)Picture(pane);
        const IVParImageSeg3D* shown = Pane(pane).GetShownSlice();
        const auto spot = std::ranges::find(shown->hotSpots, label, &MHotSpot::label);
        return spot == shown->hotSpots.end() ? -1 : (spot->rect.top + spot->rect.bottom) / 2;
    }

    /// Whether a pixel near the point has that hue, as the shaded solids and the lines have.
    bool ShowsHueNear(const QImage& picture, QPoint at, int hue, int reach = 2)
    {
        for (int y = at.y() - reach; y <= at.y() + reach; ++y) {
            for (int x = at.x() - reach; x <= at.x() + reach; ++x) {
                const QColor pixel = picture.pixelColor(x, y);
                if (picture.rect().contains(x, y) && pixel.saturation() > 100 && pixel.value() > 60
                    && std::abs(pixel.hue() - hue) < 15)
                    return true;
            }
        }
        return false;
    }
};

/// Where the strongly coloured pixels of that hue lie, in the columns given or in all.
struct HueSpot {
    double meanY = 0;
    int left = INT_MAX;
    int right = -1;
};
HueSpot FindHue(const QImage& picture, int hue, int fromColumn = 0, int toColumn = INT_MAX)
{
    HueSpot spot;
    int count = 0;
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = std::max(fromColumn, 0); x <= std::min(toColumn, picture.width() - 1); ++x) {
            const QColor pixel = picture.pixelColor(x, y);
            if (pixel.saturation() > 100 && pixel.value() > 60 && std::abs(pixel.hue() - hue) < 15) {
                spot.meanY += y;
                spot.left = std::min(spot.left, x);
                spot.right = std::max(spot.right, x);
                ++count;
            }
        }
    }
    spot.meanY /= std::max(count, 1);
    return spot;
}

constexpr int kYellow = 60;
constexpr int kGreen = 120;

TEST_P(JawSides, TheFixtureGoesIntoTheJawAndTheAbutmentTowardsTheTeeth)
{
    const Case given = GetParam();
    // A cross-section of a reformat along the arch, as the dentist plans in.
    constexpr int kSection = 12;
    AddNarrowCurve();
    Menu("Reformat > Reformat Panoramic Curve");
    Pane(CrossSections).ScrollToSliceIndex(kSection, true);
    const IVReslice& section = *Get<IVResliceSetReformat>().GetReslice(kSection);
    const Vec3f middle =
        section.GetCentre()
        + (kSlices / 2.0f - ToVoxel(section.GetCentre()).z) * (ToPlan({0, 0, 1}) - ToPlan({}));

    // In the upper jaw the dentist clicks the crest and then up into the maxilla; in the lower jaw, down.
    const float intoBone = given.upperJaw ? 1 : -1;
    const Vec3f top = middle - 6 * intoBone * Up();
    const Vec3f towardsApex = top + 8 * intoBone * Up();
    Menu("Planning > Draw Implant");
    const QPoint topPixel = At(CrossSections, top);
    const QPoint apexPixel = At(CrossSections, towardsApex);
    // The cross-section shows the head on the side where the sagittal pane names it: at the bottom when the
    // slices run from the head down.
    const bool headOnTop = LabelY(Sagittal, "T") < LabelY(Sagittal, "B");
    EXPECT_EQ(headOnTop, given.orientation[2] == 'B');
    EXPECT_EQ(apexPixel.y() < topPixel.y(), given.upperJaw == headOnTop);
    ClickIn(CrossSections, topPixel);
    dialogs.Expect("Implant Properties", "OK");
    ClickIn(CrossSections, apexPixel);

    // The stored axis goes from the crest into the bone, whatever the handedness of the scan.
    const IVCylImplant& implant = Get<IVCylImplant>();
    const float pixel =
        Length(towardsApex - top)
        / static_cast<float>(std::hypot(apexPixel.x() - topPixel.x(), apexPixel.y() - topPixel.y()));
    EXPECT_THAT(implant.GetP1(), IsNear(top, pixel));
    const Vec3f axis = *implant.GetAxisDirection();
    EXPECT_GT(Dot(axis, intoBone * Up()), 0.999f);

    // The fixture runs from p1 into the bone; the abutment and then the room for the crown the other way.
    const float fixture = implant.GetFixture().GetLength();
    const float abutment = implant.GetAbutment().GetSpec().GetLength();
    const float crown = implant.GetRestorativeSpace().GetLength();
    const float fixtureRadius =
        std::max(implant.GetFixture().GetTopDiameter(), implant.GetFixture().GetBottomDiameter()) / 2;
    ExpectAlongAxis(implant, implant.GetP1(), axis, 0, fixture, fixtureRadius);
    ExpectAlongAxis(implant.GetAbutment(), implant.GetP1(), axis, -abutment, 0,
                    implant.GetAbutment().GetSpec().GetDiameter() / 2);
    ExpectAlongAxis(implant.GetRestorativeSpace(), implant.GetP1(), axis, -abutment - crown, -abutment,
                    implant.GetRestorativeSpace().GetDiameter() / 2);

    // From the front, the fixture stands above its abutment in the upper jaw and below it in the lower, as in
    // the cross-section; the axis line reaches past the apex, and the handles sit on p1 and p2.
    Activate(Axial);
    Menu("View > 3D");
    Click(Bar(PropertyBar::Visual3D), "Front");
    Menu("View > Zoom out 25%");
    Menu("View > Zoom out 25%");
    const Vec3f p1 = implant.GetP1();
    const QPoint fixtureMiddle = At(Axial, p1 + fixture / 2 * axis);
    const QPoint crownMiddle = At(Axial, p1 - (abutment + crown / 2) * axis);
    // The line runs from 3 times p2 - p1 before p1 to as far again beyond p2.
    const QPoint beyondApex = At(Axial, p1 + (fixture + 1) * axis);
    EXPECT_EQ(fixtureMiddle.y() < crownMiddle.y(), given.upperJaw);
    const QImage picture = Picture(Axial);
    EXPECT_TRUE(ShowsHueNear(picture, fixtureMiddle, kYellow));
    EXPECT_TRUE(ShowsHueNear(picture, crownMiddle, kGreen));
    EXPECT_TRUE(ShowsHueNear(picture, beyondApex, kYellow, 1));
    for (const Vec3f handle : {implant.GetP1(), implant.GetP2()}) {
        const QPoint at = At(Axial, handle);
        EXPECT_EQ(picture.pixelColor(at), QColor(Qt::white)) << at.x() << ", " << at.y();
    }
    const QString name = QString("implant-%1-%2").arg(given.orientation, given.upperJaw ? "upper" : "lower");
    SaveScreenshot(Frame(), "planning/" + name);

    // Page 1 of the report shows the pane as the screen does.
    const PdfPrinter printer;
    const PdfFile pdf{TempPath("plan.pdf")};
    dialogs.ChooseFile(MPathName(pdf.path));
    dialogs.Expect("Print", "OK");
    Menu("File > Print...");
    const QImage page = pdf.Render(1, name.toStdString(), 100);
    // Only the implant's columns count: the yellow of the fixture, not that of the axes in the corner.
    const HueSpot crownOnPage = FindHue(page, kGreen);
    ASSERT_GE(crownOnPage.right, crownOnPage.left);
    const HueSpot fixtureOnPage = FindHue(page, kYellow, crownOnPage.left, crownOnPage.right);
    ASSERT_GE(fixtureOnPage.right, fixtureOnPage.left);
    EXPECT_EQ(fixtureOnPage.meanY < crownOnPage.meanY, given.upperJaw);
}

INSTANTIATE_TEST_SUITE_P(ScansAndJaws, JawSides,
                         testing::Values(Case{"RAB", true}, Case{"RAB", false}, Case{"RAT", true},
                                         Case{"RAT", false}),
                         [](const testing::TestParamInfo<Case>& info) {
                             return std::string(info.param.orientation)
                                    + (info.param.upperJaw ? "Upper" : "Lower");
                         });

} // namespace
