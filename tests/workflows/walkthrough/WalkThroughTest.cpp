#include "controls/MCtrlDirTree.h"
#include "controls/MCtrlList.h"
#include "controls/QtValues.h"
#include "core/system/Directories.h"
#include "dental/nerves/IVNerve.h"
#include "layers/support/LayerSurvey.h"
#include "phantom/PhantomScan.h"
#include "platform/FileSystem.h"
#include "printing/support/PrintedReport.h"
#include "scene/image/IVParImageSeg3D.h"
#include "segmentation/masks/MMaskVolume.h"
#include "workflows/planning/Planning.h"

#include <QListWidget>
#include <QTest>

#include <filesystem>

namespace {

using enum ViewKind;
using testing::ElementsAre;
using testing::IsEmpty;
using testing::SizeIs;

constexpr ViewKind kPanes[] = {Axial, Panoramic, Sagittal, CrossSections};
/// Thresholding fills the first mask with the jaw and the marker; region growing moves the marker out.
constexpr int kJawMask = 0;
constexpr int kMarkerMask = 1;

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
    WalkThrough() { SetDataDirectory(TempPath()); }

    static PhantomOptions Options()
    {
        PhantomOptions options = PhantomOptions::Coarse(4);
        options.gantryTilt = GetParam();
        return options;
    }

    /// Where the imported volume holds a point of the patient. The volume keeps the rows of an image from the
    /// bottom up, and the correction of a tilt moves those of each slice up by whole rows, as far as the
    /// slice lies higher in its own plane than the first.
    [[nodiscard]] Vec3f VoxelOf(Vec3d patient) const
    {
        const Vec3d voxel = m_scan.GetVoxel(patient);
        double row = m_scan.GetOptions().rows - 1 - voxel.y;
        if (GetParam() != 0) {
            const MImageVolume& volume = *Doc().GetProject().GetImageVolume();
            const Vec3d up = Normalized(m_scan.GetPosition(0, 0, 0) - m_scan.GetPosition(0, 1, 0));
            const auto shift = [&](int slice) {
                const double rise = Dot(m_scan.GetPosition(0, 0, slice) - m_scan.GetPosition(0, 0, 0), up);
                return volume.GetTiltTable()->GetShift(0, volume.GetTiltState())
                       + RoundTo(rise / m_scan.GetOptions().pixelSize);
            };
            const int below = static_cast<int>(std::floor(voxel.z));
            row += std::lerp(shift(below), shift(below + 1), voxel.z - below);
        }
        return Vec3d{voxel.x, row, voxel.z}.As<float>();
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
        std::filesystem::copy_file(
            file, ArtifactPath((GetParam() == 0 ? "walkthrough/" : "walkthrough/tilted/") + name),
            std::filesystem::copy_options::overwrite_existing);
    }
    void Shoot(const QString& name)
    {
        SaveScreenshot(Frame(),
                       GetParam() == 0 ? "walkthrough/" + name : QString("walkthrough/tilted/%1").arg(name));
    }

    /// Imports the phantom's series through the window and opens the project.
    void ImportAndOpen()
    {
        ASSERT_TRUE(WriteDicomSeries(m_scan, TempPath("series")));
        ImportImages(TempPath("series"));
        Open(MPathName(TempPath("Phantom Jaw.pat/Phantom Jaw.vpj")));
        // The image planes give the tilt and every side, so nothing is asked and no X is left.
        EXPECT_TRUE(Frame().SendCommand(Command::Selection));
        (void)Picture(Sagittal);
        EXPECT_TRUE(std::ranges::none_of(Pane(Sagittal).GetShownSlice()->hotSpots,
                                         [](const MHotSpot& spot) { return spot.label == "X"; }));
        ASSERT_LT(LabelCentre(Sagittal, "T").y(), LabelCentre(Sagittal, "B").y());
    }

    void ShowAxialThrough(Vec3d patient)
    {
        Pane(Axial).ScrollToSliceIndex(RoundTo(VoxelOf(patient).z), true);
        Settle();
    }

    /// Thresholds bone, and grows the marker into a mask of its own.
    void Segment()
    {
        Menu("Segmentation > Thresholding");
        Click(Bar(PropertyBar::Threshold), "Apply");
        Menu("Segmentation > Region Growing");
        ClickIn(Axial, At(Axial, ToPlan(JawPhantom::kMarkerCentre)));
        Click(Bar(PropertyBar::RegionGrow), "Close");
    }

    /// The voxels of the marker at the bone threshold, as the phantom has them without noise.
    [[nodiscard]] int CountTrueMarkerVoxels() const
    {
        const PhantomOptions& options = m_scan.GetOptions();
        const double blur = 1.5 * std::max(options.pixelSize, options.sliceDistance);
        const Vec3d low = m_scan.GetVoxel(JawPhantom::kMarkerCentre - Vec3d{6, 6, 6});
        const Vec3d high = m_scan.GetVoxel(JawPhantom::kMarkerCentre + Vec3d{6, 6, 6});
        int count = 0;
        for (int slice = RoundTo(low.z); slice <= RoundTo(high.z); ++slice) {
            for (int row = RoundTo(low.y); row <= RoundTo(high.y); ++row) {
                for (int column = RoundTo(low.x); column <= RoundTo(high.x); ++column) {
                    const Vec3d point = m_scan.GetPosition(column, row, slice);
                    count +=
                        JawPhantom::Column(point.XY()).DensityAt(point.z, blur) >= JawPhantom::kBoneThreshold;
                }
            }
        }
        return count;
    }

    /// The width of a ball with as many voxels: the marker as thresholding sees it, wider than its true 6 mm
    /// by the blur of the scanner.
    [[nodiscard]] double TrueMarkerWidth() const
    {
        const PhantomOptions& options = m_scan.GetOptions();
        const double voxelVolume = options.pixelSize * options.pixelSize * options.sliceDistance;
        return 2 * std::cbrt(3 * CountTrueMarkerVoxels() * voxelVolume / (4 * std::numbers::pi));
    }

    /// The marker's width in the axial pane, with the measuring tool from one edge to the other.
    double MeasureMarker()
    {
        constexpr int kReach = 20;
        const QPoint expected = At(Axial, ToPlan(JawPhantom::kMarkerCentre));
        const Spot marker =
            FindColour(Picture(Axial), MaskColour(kMarkerMask),
                       {expected - QPoint(kReach, kReach), expected + QPoint(kReach, kReach)});
        EXPECT_GT(marker.count, 0);
        Menu("Tools > Measure");
        const int y = marker.bounds.center().y();
        return Measure(Axial, {marker.bounds.left(), y}, {marker.bounds.right() + 1, y});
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
        std::vector<Vec3f> arch;
        for (double along = -72; along <= 72; along += 12)
            arch.push_back(OnArch(along, 30));
        DrawCurveThrough(arch);
    }

    /// Clicks the canal in one cross-section after the other. Returns the true points.
    std::vector<Vec3f> TraceNerve()
    {
        std::vector<Vec3f> canal;
        for (double along = 26; along <= 66; along += 8)
            canal.push_back(ToPlan(JawPhantom::CanalPoint(JawPhantom::Side::Left, along)));
        ClickNerve(canal);
        return canal;
    }

    /// Of one mask, into a CLI file of that name beside the project.
    MPathName ConvertToLayers(int mask, const QString& name)
    {
        dialogs.Expect("LYF Wizard", [&](QDialog& wizard) {
            ClickCell(Find<MCtrlList>(wizard), mask, 0);
            Click(wizard, "Add");
            EditCell(Find<MCtrlList>(wizard, "Masks to Convert"), 0, 1, name);
            Click(wizard, "Next >");
            Click(wizard, "Next >");
            Click(wizard, "Finish");
        });
        Menu("File > LYF...");
        return Await(Doc().GetPathName().WithFileName(name.toStdString() + ".cli"));
    }

    const PhantomScan m_scan{Options()};
};

TEST_P(WalkThrough, FromTheScannerToTheSupportsKeepsLengthsAndSides)
{
    ImportAndOpen();
    Shoot("opened");

    ShowAxialThrough(JawPhantom::kMarkerCentre);
    Segment();
    EXPECT_NEAR(CountVoxels(kMarkerMask), CountTrueMarkerVoxels(), CountTrueMarkerVoxels() / 10);
    Shoot("segmented");
    const QColor marker = MaskColour(kMarkerMask);
    const QColor jaw = MaskColour(kJawMask);
    ExpectMarkerTowardsLeft(Axial, marker, jaw);
    EXPECT_NEAR(MeasureMarker(), TrueMarkerWidth(), Options().pixelSize);
    Menu("Tools > Selection");

    // In 3D, seen from the front, the patient's left lies on the right, and from the left, in front.
    Calculate3D({kMarkerMask, kJawMask});
    Activate(Axial);
    Menu("View > 3D");
    Click(Bar(PropertyBar::Visual3D), "Front");
    Shoot("3d-front");
    EXPECT_GT(FindColour(Picture(Axial), marker).meanX, FindColour(Picture(Axial), jaw).meanX);
    Click(Bar(PropertyBar::Visual3D), "Left");
    Shoot("3d-left");
    Menu("View > 3D");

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

    // As the README says: right after drawing, and with Planning > Select Implant, a right click on the
    // implant opens its own menu; with the default tool, the pane's.
    const auto menuOnImplant = [&] {
        (void)Picture(CrossSections);
        dialogs.ExpectPopup({});
        ClickIn(CrossSections, At(CrossSections, top - Vec3f{0, 0, 4}), Qt::RightButton);
        return dialogs.popupItems;
    };
    const auto implantMenu =
        testing::IsSupersetOf({"Delete", "Properties", "Placement", "Active", "Visible"});
    EXPECT_THAT(menuOnImplant(), implantMenu);
    Menu("Tools > Selection");
    EXPECT_THAT(menuOnImplant(),
                testing::AllOf(testing::Contains("Unzoom"), testing::Not(testing::Contains("Placement"))));
    Menu("Planning > Select Implant");
    EXPECT_THAT(menuOnImplant(), implantMenu);
    Menu("Tools > Selection");

    SaveAndReopen();
    ASSERT_THAT(All<IVCylImplant>(), SizeIs(1));
    EXPECT_EQ(Get<IVNerve>().GetPath().size(), canal.size());
    ShowAxialThrough(JawPhantom::kMarkerCentre);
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
        const QImage page = pdf.Render(1, GetParam() == 0 ? "walkthrough" : "walkthrough-tilted", 100);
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
    KeepForPeople(TempPath("plan.dpl"), "plan.dpl");

    // Each layer file starts at its own corner. The marker's layers run from the first slice that holds it to
    // the last, and each end slice stands for the slab around it, so the stack and one slice between images
    // are as high as the ball is wide. In the jaw's layers the teeth behind the gap of the left molar stand
    // apart on the side of larger x, which is the side of the patient's left in the models (see the front
    // view).
    const LayerSurvey markerLayers(ConvertToLayers(kMarkerMask, "marker"));
    ASSERT_THAT(markerLayers.layers, testing::Not(IsEmpty())) << markerLayers.complaint;
    const double between = Options().sliceDistance * std::cos(GetParam() * kRadiansPerDegree);
    const double height = markerLayers.layers.back().z - markerLayers.layers.front().z + between;
    EXPECT_NEAR(height, TrueMarkerWidth(), between);

    const LayerSurvey jawLayers(ConvertToLayers(kJawMask, "jaw"));
    ASSERT_THAT(jawLayers.layers, testing::Not(IsEmpty())) << jawLayers.complaint;
    const auto teeth = std::ranges::min(jawLayers.layers, {}, [](const LayerSurvey::Layer& layer) {
        return std::abs(layer.z - (JawPhantom::kCrestHeight + 6));
    });
    std::vector<LayerSurvey::Contour> outlines;
    std::ranges::copy_if(teeth.contours, std::back_inserter(outlines),
                         [](const LayerSurvey::Contour& contour) { return contour.area > 0; });
    ASSERT_GE(outlines.size(), 2U);
    const auto [smallest, largest] = std::ranges::minmax(outlines, {}, &LayerSurvey::Contour::area);
    EXPECT_GT(smallest.centroid.x, largest.centroid.x);
    KeepForPeople(Doc().GetPathName().WithFileName("jaw.cli").GetFullPath(), "jaw.cli");
    // The bone has loose bits inside, and the ball's surface touches the grid in single edges.
    EXPECT_THAT(TakeMessages(),
                testing::Each(testing::StartsWith("This mask exists out of multiple parts.")));

    dialogs.Expect("Tarn - Support Generator Wizard", [&](QDialog& wizard) {
        ASSERT_TRUE(Find<MCtrlDirTree>(wizard).SelectPath(Doc().GetPathName().GetFolder()));
        auto& files = Find<QListWidget>(wizard);
        files.setCurrentItem(files.findItems("jaw.cli", Qt::MatchFixedString).value(0));
        Click(wizard, "Add");
        Click(wizard, "Next >");
        Click(wizard, "Finish");
    });
    Menu("File > Tarn...");
    const MPathName supportFile = Await(Doc().GetPathName().WithFileName("s_jaw.cli"));
    KeepForPeople(supportFile.GetFullPath(), "s_jaw.cli");
    const LayerSurvey supports(supportFile);
    EXPECT_THAT(supports.complaint, IsEmpty());
    EXPECT_TRUE(std::ranges::any_of(supports.layers,
                                    [](const LayerSurvey::Layer& layer) { return layer.hatchLength > 0; }));
    EXPECT_THAT(TakeMessages(), IsEmpty());
}

INSTANTIATE_TEST_SUITE_P(Tilts, WalkThrough, testing::Values(0.0, 15.0));

} // namespace
