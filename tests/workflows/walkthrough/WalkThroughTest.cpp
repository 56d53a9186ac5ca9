#include "controls/MTipWnd.h"
#include "controls/QtValues.h"
#include "core/system/Directories.h"
#include "dental/nerves/IVNerve.h"
#include "phantom/PhantomScan.h"
#include "printing/support/PrintedReport.h"
#include "scene/image/IVParImageSeg3D.h"
#include "segmentation/masks/MMaskVolume.h"
#include "workflows/planning/Planning.h"

#include <filesystem>

namespace {

using enum ViewKind;
using testing::ElementsAre;
using testing::IsEmpty;
using testing::SizeIs;

constexpr ViewKind kPanes[] = {Axial, Panoramic, Sagittal, CrossSections};
constexpr int kThresholdMask = 0;
constexpr int kJawMask = 1;

/// Where a picture shows something.
struct Spot {
    QRect bounds;
    double meanX = 0;
    int count = 0;
};

/// Of the pixels in the colour of a mask, or of its model in 3D.
Spot FindColour(const QImage& picture, QColor colour, QRect within = {})
{
    Spot spot;
    double sumX = 0;
    const QRect area = within.isEmpty() ? picture.rect() : within & picture.rect();
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            const QColor pixel = picture.pixelColor(x, y);
            if (pixel.saturation() > 80 && pixel.value() > 60 && std::abs(pixel.hue() - colour.hue()) < 8) {
                spot.bounds |= QRect(x, y, 1, 1);
                sumX += x;
                ++spot.count;
            }
        }
    }
    spot.meanX = spot.count > 0 ? sumX / spot.count : 0;
    return spot;
}

/// The walk of a dentist through the program, from the scanner's files to the supports of a model, on the
/// jaw phantom. The parameter is the scanner's gantry tilt in degrees.
class WalkThrough : public Planning, public testing::WithParamInterface<double> {
protected:
    WalkThrough() { SetStartupDirectory(TempPath()); }
    ~WalkThrough() override { SetStartupDirectory(); }

    static PhantomOptions Options()
    {
        PhantomOptions options = PhantomOptions::Coarse(4);
        options.gantryTilt = GetParam();
        return options;
    }

    /// Where the imported volume holds a point of the patient. The volume keeps the rows of an image from the
    /// bottom up.
    [[nodiscard]] Vec3f VoxelOf(Vec3d patient) const
    {
        const Vec3d voxel = m_scan.GetVoxel(patient);
        return Vec3d{voxel.x, m_scan.GetOptions().rows - 1 - voxel.y, voxel.z}.As<float>();
    }
    [[nodiscard]] Vec3f ToPlan(Vec3d patient) const
    {
        return Doc().GetObjectAxis().GetMatrix().ApplyInverse(
            Doc().GetImageAxis().GetMatrix().Apply(VoxelOf(patient)));
    }
    [[nodiscard]] Vec3f OnArch(double along, double z, double outward = 0) const
    {
        return ToPlan(JawPhantom::ArchPoint({along, outward}, z));
    }
    /// The longest distance by which the plan may miss a point of the phantom.
    [[nodiscard]] float OneVoxel() const
    {
        const PhantomOptions& options = m_scan.GetOptions();
        return static_cast<float>(std::hypot(options.pixelSize, options.pixelSize, options.sliceDistance));
    }

    [[nodiscard]] QColor MaskColour(int mask) const { return ToQColor(Doc().GetMasks().GetMask(mask).color); }
    [[nodiscard]] int64_t CountVoxels(int mask) const { return Doc().GetMasks().CountVoxels(1U << mask); }
    [[nodiscard]] QPoint LabelCentre(ViewKind pane, const std::string& label) const
    {
        const IVParImageSeg3D* shown = Pane(pane).GetShownSlice();
        if (!shown)
            return {-1, -1};
        const auto spot = std::ranges::find(shown->hotSpots, label, &MHotSpot::label);
        if (spot == shown->hotSpots.end())
            return {-1, -1};
        return {(spot->rect.left + spot->rect.right) / 2, (spot->rect.top + spot->rect.bottom) / 2};
    }

    /// Among the pictures of the walk, for whoever looks at them.
    static void KeepForPeople(const std::string& file, const std::string& name)
    {
        std::filesystem::copy_file(file, ArtifactPath("walkthrough/" + name),
                                   std::filesystem::copy_options::overwrite_existing);
    }
    void Shoot(const QString& name) { SaveScreenshot(Frame(), QString("walkthrough/%1").arg(name)); }

    /// Imports the phantom's series through the window and opens the project, corrected for the tilt.
    void ImportAndOpen()
    {
        ASSERT_TRUE(WriteDicomSeries(m_scan, TempPath("series")));
        ImportImages(TempPath("series"));
        Open(MPathName(TempPath("Phantom Jaw.pat/Phantom Jaw.vpj")));
        if (GetParam() != 0) {
            auto& tilt = Find<QDialog>(Frame(), "Gantry Tilt Correction");
            Click(tilt, "OK");
        }
    }

    void ShowAxialAt(double z)
    {
        Pane(Axial).ScrollToSliceIndex(RoundTo(VoxelOf({0, 0, z}).z), true);
        Settle();
    }

    /// Thresholds bone, and grows the jaw into a mask of its own, which leaves the marker behind.
    void Segment()
    {
        Menu("Segmentation > Thresholding");
        Click(Bar(PropertyBar::Threshold), "Apply");
        Menu("Segmentation > Region Growing");
        ClickIn(Axial, At(Axial, OnArch(0, 25, BoneOutward(0, 25))));
        Click(Bar(PropertyBar::RegionGrow), "Close");
    }

    /// Where the body of the jaw is densest across the arch.
    static double BoneOutward(double along, double z)
    {
        double best = 0;
        double densest = -1e9;
        for (double outward = -6; outward <= 6; outward += 0.5) {
            const Vec3d point = JawPhantom::ArchPoint({along, outward}, z);
            const double density = JawPhantom::Column(point.XY()).DensityAt(z, 0);
            if (density > densest)
                std::tie(best, densest) = std::pair(outward, density);
        }
        return best;
    }

    /// The marker's width in the axial pane, with the measuring tool from one edge to the other.
    double MeasureMarker()
    {
        constexpr int kReach = 20;
        const QPoint expected = At(Axial, ToPlan(JawPhantom::kMarkerCentre));
        const Spot marker =
            FindColour(Picture(Axial), MaskColour(kThresholdMask),
                       {expected - QPoint(kReach, kReach), expected + QPoint(kReach, kReach)});
        EXPECT_GT(marker.count, 0);
        Menu("Tools > Measure");
        const int y = marker.bounds.center().y();
        DragIn(Axial, {marker.bounds.left(), y}, {marker.bounds.right() + 1, y});
        return Find<MTipWnd>(Pane(Axial)).text().remove("mm").toDouble();
    }

    /// Whether a pane that names the patient's left shows the marker nearer that label than the jaw.
    void ExpectMarkerTowardsLeft(ViewKind pane, QColor marker, QColor jaw)
    {
        const QImage picture = Picture(pane);
        const QPoint left = LabelCentre(pane, "L");
        const QPoint right = LabelCentre(pane, "R");
        ASSERT_GE(left.x(), 0);
        ASSERT_GE(right.x(), 0);
        const Spot markerSpot = FindColour(picture, marker);
        const Spot jawSpot = FindColour(picture, jaw);
        ASSERT_GT(markerSpot.count, 0);
        ASSERT_GT(jawSpot.count, 0);
        EXPECT_EQ(markerSpot.meanX > jawSpot.meanX, left.x() > right.x());
    }

    void DrawCurveAndReformat()
    {
        Menu("Reformat > Manual Panoramic Curve");
        std::vector<Vec3f> arch;
        for (double along = -72; along <= 72; along += 12)
            arch.push_back(OnArch(along, 30));
        ClickPolyline(Axial, arch);
        Menu("Reformat > Reformat Panoramic Curve");
    }

    /// Clicks the canal in one cross-section after the other. Returns the true points.
    std::vector<Vec3f> TraceNerve()
    {
        Menu("Planning > Draw Nerve");
        std::vector<Vec3f> canal;
        for (double along = 26; along <= 66; along += 8) {
            canal.push_back(ToPlan(JawPhantom::CanalPoint(JawPhantom::Side::Left, along)));
            ShowCrossSectionAt(canal.back());
            ClickIn(CrossSections, At(CrossSections, canal.back()),
                    along < 66 ? Qt::LeftButton : Qt::RightButton);
        }
        return canal;
    }

    /// Into the gap of the left first molar, with the abutment that the library proposes.
    IVCylImplant& PlaceImplant(Vec3f top)
    {
        ShowCrossSectionAt(top);
        Menu("Planning > Draw Implant");
        ClickIn(CrossSections, At(CrossSections, top));
        dialogs.Expect("Implant Properties", "OK");
        ClickIn(CrossSections, At(CrossSections, top - Vec3f{0, 0, 8}));
        return Get<IVCylImplant>();
    }

    const PhantomScan m_scan{Options()};
};

TEST_P(WalkThrough, FromTheScannerToThePrintedPlanKeepsLengthsAndSides)
{
    ImportAndOpen();
    Shoot("opened");

    ShowAxialAt(JawPhantom::kMarkerCentre.z);
    Segment();
    // What the growing left behind is the marker ball alone.
    EXPECT_GT(CountVoxels(kJawMask), 100 * CountVoxels(kThresholdMask));
    Shoot("segmented");
    const QColor marker = MaskColour(kThresholdMask);
    const QColor jaw = MaskColour(kJawMask);
    ExpectMarkerTowardsLeft(Axial, marker, jaw);
    EXPECT_NEAR(MeasureMarker(), 2 * JawPhantom::kMarkerRadius, Options().pixelSize);
    Menu("Tools > Selection");

    DrawCurveAndReformat();
    const std::vector<Vec3f> canal = TraceNerve();
    const std::vector<Vec3f>& path = Get<IVNerve>().GetPath();
    ASSERT_EQ(path.size(), canal.size());
    for (size_t i = 0; i < path.size(); ++i)
        EXPECT_THAT(path[i], IsNear(canal[i], OneVoxel())) << i;

    const Vec3f top = OnArch(JawPhantom::kGapAlong, JawPhantom::kCrestHeight - 1);
    const IVCylImplant& implant = PlaceImplant(top);
    EXPECT_THAT(implant.GetP1(), IsNear(top, OneVoxel()));
    EXPECT_FALSE(implant.GetAbutment().GetSpec().GetBrand().empty());
    Shoot("planned");

    SaveAndReopen();
    ASSERT_THAT(All<IVCylImplant>(), SizeIs(1));
    EXPECT_EQ(Get<IVNerve>().GetPath().size(), canal.size());
    ShowAxialAt(JawPhantom::kMarkerCentre.z);
    Activate(Axial);
    for (const ViewKind pane : kPanes) {
        if (LabelCentre(pane, "L").x() >= 0)
            ExpectMarkerTowardsLeft(pane, marker, jaw);
    }
    Shoot("reopened");

    // On paper the marker lies on the same side of the jaw as on the screen.
    {
        PdfPrinter printer;
        PdfFile pdf{TempPath("report.pdf")};
        dialogs.ChooseFile(MPathName(pdf.path));
        dialogs.Expect("Print", "OK");
        Menu("File > Print...");
        const QImage page = pdf.Render(1, "walkthrough", 100);
        KeepForPeople(pdf.path, "report.pdf");
        EXPECT_GT(FindColour(page, marker).meanX, FindColour(page, jaw).meanX);
    }

    // The exported plan brings the implant back to where it was.
    dialogs.ChooseFile(TempPath("plan.dpl"));
    Menu("Planning > Export Planning...");
    Get<IVCylImplant>().MoveTo(OnArch(-JawPhantom::kGapAlong, JawPhantom::kCrestHeight - 1));
    EXPECT_THAT(TakeMessages(), IsEmpty());
    WillAnswer(Answer::No);
    dialogs.ChooseFile(TempPath("plan.dpl"));
    Menu("Planning > Import Planning...");
    EXPECT_THAT(TakeMessages(),
                ElementsAre(testing::StartsWith("This will delete all the current planning")));
    EXPECT_THAT(Get<IVCylImplant>().GetP1(), IsNear(top, OneVoxel()));
}

INSTANTIATE_TEST_SUITE_P(Tilts, WalkThrough, testing::Values(0.0));

} // namespace
