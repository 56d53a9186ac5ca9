/*
 * Works the program's CAD commands through menus, clicks and dialogs, then checks the objects in
 * the scene, the messages shown and the files written. Most tests open a synthetic ball or rod
 * whose size is known, so that a fit or an export can be compared with plain geometry. Replies to
 * dialogs are queued before the command that opens them, since the command does not return while
 * its dialog waits. TakeMessages() empties the record, so each check covers what was shown since
 * the one before.
 */
#include "cad/support/IgesJudge.h"
#include "core/system/Directories.h"
#include "scene/objects/IVPoint.h"
#include "scene/objects/curves/IVCircle.h"
#include "scene/objects/freeform/IVNurbsCurve.h"
#include "scene/objects/freeform/IVNurbsSurface.h"
#include "scene/objects/meshes/IVSTLBased.h"
#include "scene/objects/solids/IVCone.h"
#include "scene/polylines/MLayerdBaseGlobal.h"
#include "scene/support/TestShapes.h"
#include "shell/cad/CFixtureTabDlg.h"
#include "shell/support/Workstation.h"

#include <QListWidget>
#include <QTest>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <ranges>

namespace {

using enum ViewKind;
using testing::AllOf;
using testing::ElementsAre;
using testing::EndsWith;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::Not;
using testing::StartsWith;
using testing::UnorderedElementsAre;

/// The lowest and highest y of the points of the piecewise linear curves (entity 106) of an IGES file.
std::pair<double, double> GetCurveYRange(const std::string& path)
{
    // Lines of an IGES file have 80 columns: the letter in column 73 names the section, and
    // parameter data fills the first 64. The pieces are joined before they are split at
    // semicolons, because a record may run over several lines.
    std::string parameters;
    std::istringstream lines(ReadText(path));
    for (std::string line; std::getline(lines, line);) {
        if (line.size() >= 80 && line[72] == 'P')
            parameters += line.substr(0, 64);
    }
    // Starts inside out, so that the first point sets both ends. A file without curves leaves it
    // that way and fails the caller's comparison.
    std::pair range{HUGE_VAL, -HUGE_VAL};
    std::istringstream records(parameters);
    for (std::string record; std::getline(records, record, ';');) {
        // Behind the last record there is only the padding of its line.
        if (record.find_first_not_of(' ') == std::string::npos)
            continue;
        std::vector<double> fields;
        std::istringstream values(record);
        for (std::string field; std::getline(values, field, ',');)
            fields.push_back(std::stod(field));
        EXPECT_EQ(fields.at(0), 106);
        // The fields are the entity number, the kind of tuple, the point count, and then x, y, z
        // for each point. The first y is therefore field 4, the next 7, then 10.
        for (size_t y = 4; y < fields.size(); y += 3)
            range = {std::min(range.first, fields[y]), std::max(range.second, fields[y])};
    }
    return range;
}

/// A binary STL file of these facets, each given by its three corners in millimetres, whose header counts
/// `count` facets.
void WriteStl(const std::string& path, const std::vector<std::array<Vec3f, 3>>& facets, uint32_t count)
{
    // The layout of binary STL: 80 bytes of header, a count of 4 bytes, then 50 bytes for each
    // facet, which are 12 for the normal, 36 for the corners and 2 for the attribute.
    std::string bytes(80, ' ');
    const auto add = [&](const void* data, size_t size) {
        bytes.append(static_cast<const char*>(data), size);
    };
    // Written as given, not taken from facets.size(), so that a test can make a header that
    // disagrees with its contents.
    add(&count, sizeof count);
    for (const auto& facet : facets) {
        // A zero normal says nothing, so a facet's direction rests on the order of its corners.
        const Vec3f normal{0, 0, 0};
        add(&normal, sizeof normal);
        for (const Vec3f& corner : facet)
            add(&corner, sizeof corner);
        const uint16_t attribute = 0;
        add(&attribute, sizeof attribute);
    }
    std::ofstream(path, std::ios::binary) << bytes;
}

// Adds scans of known shape to the workstation, and access to the one object that a command should
// have made.
class Cad : public Workstation {
protected:
    // Finds the single object of the class in the axial pane's scene. The expectation does not
    // stop the test; with no object, at() throws, which fails the test instead of reading past the
    // end.
    template <class Object>
    Object& Only()
    {
        const std::vector<Object*> objects = Pane(Axial).GetScene().GetObjectsOfClass<Object>();
        EXPECT_EQ(objects.size(), 1U);
        return *objects.at(0);
    }

    // Opens a ball of 8 mm radius about (18, 12, 40) mm. The slices start at 30 mm and lie 0.5 mm
    // apart, so the centre is in slice 20 and some slices at both ends miss the ball.
    void OpenBall()
    {
        TestScan scan{.columns = 64, .rows = 56, .positions = TestScan::EvenPositions(44, 0.5f, 30)};
        scan.grey = TestScan::Ball({18, 12, 40}, 8);
        Open(scan);
        m_centre = scan.ToVoxel({18, 12, 40}).As<float>();
    }

    // Takes millimetres from the ball's centre, in its slice. Voxels are 0.5 mm wide, hence the
    // factor 2: 5 mm are 10 voxels. Needs OpenBall() first, which sets the centre.
    QPoint BesideCentre(float x, float y) { return PixelAt(Axial, m_centre + Vec3f{x, y, 0} * 2.0f); }

    /// The contours of a rod 8 mm across, in slices of 32 rows of 0.5 mm, go through the Polylines page into
    /// an IGES file. In the frame of a left-handed scan, y is mirrored about the height of the slices.
    void ExpectContoursExported(MOrientationCode orientation, bool mirrored)
    {
        TestScan scan{.positions = TestScan::EvenPositions(6, 1), .orientation = orientation};
        // The function is positive inside the rod and falls to 0 at 4 mm from its axis. The axis
        // lies at y = 5, away from the middle height of 8 mm, so that mirroring changes the range.
        scan.grey = TestScan::Solid([](Vec3d point) { return 4 - std::hypot(point.x - 14, point.y - 5); });
        Open(scan);
        CPeloryNTDoc& document = Doc();
        document.CalcPolylines(0);
        // Makes sure that the orientation code gives the handedness that the caller means to test;
        // otherwise the comparison below would prove nothing.
        ASSERT_EQ(IsRightHandedOrientation(document.GetPolylineAxis().GetOrientation()), !mirrored);
        MLayerdBaseGlobal& database = *document.GetCadDocument().GetPolylineDatabase();
        database.SetActiveSet(0);
        const auto [lowest, highest] =
            std::ranges::minmax(database.GetActiveSetFloatPoints().points | std::views::transform(&Vec3f::y));

        CProjectTab& polylines = Page(BrowserPage::Polylines);
        ClickCell(Find<QTreeWidget>(polylines), 0, 0);
        dialogs.ChooseFile(TempPath("contours.igs"));
        dialogs.Expect("IGES Filter", "OK");
        Click(polylines, "IGES Export");
        // Mirroring exchanges the two ends: a range of 1 to 9 mm becomes 16 - 9 = 7 to 16 - 1 =
        // 15. The highest point thus decides the lowest exported one.
        const double height = 32 * 0.5;
        const auto [exportedLowest, exportedHighest] = GetCurveYRange(TempPath("contours.igs"));
        EXPECT_NEAR(exportedLowest, mirrored ? height - highest : lowest, 1e-3);
        EXPECT_NEAR(exportedHighest, mirrored ? height - lowest : highest, 1e-3);
    }

    // The ball's centre in voxels, not millimetres.
    Vec3f m_centre;
};

} // namespace

TEST_F(Cad, ACircleThroughThreeClicksReachesTheIgesFile)
{
    OpenBall();
    Menu("Torvix > Circle > Draw");
    // Points on one line define no circle. The three clicks must also be forgotten, or they would
    // mix with the next three.
    for (const float x : {-5, 0, 5})
        ClickIn(Axial, BesideCentre(x, 0));
    EXPECT_THAT(Pane(Axial).GetScene().GetObjectsOfClass<IVCircle>(), IsEmpty()) << "three points in a row";
    // Each point is 10 mm from the centre, as 6 and 8 are the legs of a right triangle with
    // hypotenuse 10.
    for (const Vec2f point : {Vec2f{10, 0}, Vec2f{-6, 8}, Vec2f{0, -10}})
        ClickIn(Axial, BesideCentre(point.x, point.y));

    // The circle that is exported below has thus been through the project's files.
    SaveAndReopen();
    // IGES has no entity for a cone: the export says that it was left out, as the Objects tab does.
    const auto cone = MakeRef<IVCone>();
    cone->SetGeometry({{20, 10, 40}, 3}, {{20, 10, 50}, 1});
    cone->SetName("Drill guide");
    Doc().AddNewObject(*cone);
    dialogs.ChooseFile(TempPath("all.igs"));
    Menu("Torvix > Export all objects to IGES...");
    // The length of a full circle over 2 pi is its radius. The circle is the first curve in the
    // file, as the cone adds none.
    EXPECT_NEAR(IgesContents(TempPath("all.igs")).curves.at(0).length / (2 * std::numbers::pi), 10, 0.1);
    EXPECT_THAT(TakeMessages(),
                ElementsAre("These objects cannot be written as IGES, and were left out:\nDrill guide"));
}

TEST_F(Cad, AClickCountsWhereItWasPressedOrDraggedOnTheImage)
{
    OpenBall();
    QWidget& canvas = Pane(Axial).GetCanvas();
    Menu("Torvix > Point > Draw");
    // A negative column lies left of the image, but still on the pane.
    const QPoint background = PixelAt(Axial, {-40, 28, m_centre.z});
    ClickIn(Axial, background);
    ASSERT_THAT(Pane(Axial).GetScene().GetObjectsOfClass<IVPoint>(), IsEmpty()) << "nothing is drawn there";
    const QPoint pressed = BesideCentre(-4, 0);
    // Press and release are sent apart, 8 mm from each other, to show which of the two places the
    // point takes.
    MoveMouse(canvas, pressed);
    QTest::mousePress(&canvas, Qt::LeftButton, {}, pressed);
    QTest::mouseRelease(&canvas, Qt::LeftButton, {}, BesideCentre(4, 0));
    Settle();
    // The point's position is in the coordinates of the object axis, so it needs that axis to be
    // turned into a pixel; the default would read it as voxels.
    EXPECT_EQ(PixelAt(Axial, Only<IVPoint>().GetPosition(), &Doc().GetObjectAxis()), pressed);

    // A curve counts no click that is let go over the background.
    Menu("Torvix > Freeform Curves > Draw");
    DragIn(Axial, BesideCentre(0, 5), background);
    ClickIn(Axial, BesideCentre(-5, 0));
    ClickIn(Axial, BesideCentre(5, 0));
    // The double click ends the curve where the last click was. Two control points mean that
    // neither it nor the drag to the background added one.
    QTest::mouseDClick(&canvas, Qt::LeftButton, {}, BesideCentre(5, 0));
    EXPECT_EQ(Only<IVNurbsCurve>().GetCurve().n_ctrl, 2);
}

TEST_F(Cad, FitsFindTheBallInItsPolylines)
{
    // The ball has no polylines yet, so the command must answer with a message and make no sphere.
    OpenBall();
    Menu("Torvix > Sphere > Fit on Polylines");
    EXPECT_THAT(TakeMessages(), ElementsAre(HasSubstr("no polylines")));
    Doc().CalcPolylines(0);

    dialogs.Expect("Select Polyline-set", "OK");
    Menu("Torvix > Sphere > Fit on Polylines");
    const IVSphere& sphere = Only<IVSphere>();
    EXPECT_NEAR(sphere.GetRadius(), 8, 0.25);
    // The two centres are in different coordinates, the sphere's own and voxels, so each goes
    // through its matrix before they are compared.
    EXPECT_LT(Length(sphere.GetMatrix().Apply(sphere.GetCentre())
                     - Doc().GetImageAxis().GetMatrix().Apply(m_centre)),
              0.25);

    // Twelve slices of 0.5 mm are 6 mm above the centre, where a ball of 8 mm radius has a section
    // of sqrt(64 - 36), about 5.29 mm.
    Pane(Axial).ScrollToSliceIndex(RoundTo(m_centre.z) + 12, true);
    dialogs.Expect("Select Polyline-set", "OK");
    Menu("Torvix > Circle > Fit on Polylines");
    EXPECT_NEAR(Only<IVCircle>().GetRadius(), std::sqrt(8 * 8 - 6 * 6), 0.25);
    EXPECT_THAT(TakeMessages(), IsEmpty());

    // Where a fit cannot be made, it says so and why, and adds nothing.
    Pane(Axial).ScrollToSliceIndex(0, true);
    dialogs.Expect("Select Polyline-set", "OK");
    Menu("Torvix > Circle > Fit on Polylines");
    EXPECT_THAT(TakeMessages(),
                ElementsAre("No circle could be fitted on the polyline set.\n"
                            "The polyline set has no polyline in the slice that the view shows."));
    // The one circle is that of the earlier fit.
    EXPECT_EQ(Pane(Axial).GetScene().GetObjectsOfClass<IVCircle>().size(), 1U);
}

TEST_F(Cad, FitsFindARodInItsPolylines)
{
    TestScan scan{.positions = TestScan::EvenPositions(12, 1)};
    // A rod of 4 mm radius that runs through all 12 slices, so each slice has one closed contour.
    scan.grey = TestScan::Solid([](Vec3d point) { return 4 - std::hypot(point.x - 14, point.y - 7); });
    Open(scan);
    Doc().CalcPolylines(0);

    dialogs.Expect("Select Polyline-set", "OK");
    Menu("Torvix > Cylinder > Fit on Polylines");
    EXPECT_NEAR(Only<IVCylinder>().GetRadius(), 4, 0.25);

    dialogs.Expect("Curve Fit Parameters", "OK");
    Menu("Torvix > Freeform Curves > Fit on Polylines");
    // One curve for each slice's contour.
    EXPECT_EQ(Doc().GetCadDocument().GetFreeformCurves().GetCount(), 12);

    dialogs.Expect("Surface Fit Parameters", "OK");
    Menu("Torvix > Freeform Surface > Fit on Polylines");
    // Any point of the surface should be as far from the rod's axis as its radius. The axis is
    // that of the cylinder fitted above, so the two fits are checked against each other.
    const Vec3d onSurface = *Only<IVNurbsSurface>().EvaluatePoint({0.3, 0.6});
    EXPECT_NEAR(Only<IVCylinder>().GetDistanceFromAxis(onSurface.As<float>()), 4, 0.25);

    CProjectTab& polylines = Page(BrowserPage::Polylines);
    ClickCell(Find<QTreeWidget>(polylines), 0, 0);
    dialogs.ChooseFile(TempPath("contours.igs"));
    dialogs.Expect("IGES Filter", "OK");
    Click(polylines, "IGES Export");
    double length = 0;
    for (const IgesContents::Curve& curve : IgesContents(TempPath("contours.igs")).curves)
        length += curve.length;
    // The mean length of a contour should be the rod's circumference, 2 x 4 x pi, about 25.1 mm.
    // The wide margin allows for outlines that follow a coarse voxel grid.
    EXPECT_NEAR(length / 12, 8 * std::numbers::pi, 2.5);

    // The Models page needs a surface to list before one can be exported.
    ASSERT_TRUE(Doc().MaskToSurface(0, QualityPreset::Low));
    CProjectTab& models = Page(BrowserPage::Models);
    ClickCell(Find<QTreeWidget>(models), 0, 0);
    dialogs.ChooseFile(TempPath("model.igs"));
    Click(models, "IGES export");
    // IGES writes a text as its length, an H and its characters, so this is a text of five
    // letters.
    EXPECT_THAT(ReadText(TempPath("model.igs")), HasSubstr("5HLTRIA;"));
    (void)Page(BrowserPage::Objects);
    SaveScreenshot(Frame(), "window/cad");
}

// What an IGES file says of its entities: its directory and parameter lines, without the header that names
// the file and the hour.
std::string IgesEntities(const std::string& path)
{
    std::string entities;
    std::istringstream lines(ReadText(path));
    for (std::string line; std::getline(lines, line);) {
        // Sequence numbers stay in the lines, so two results are equal only if the entities match
        // in order and in every digit.
        if (line.size() >= 73 && (line[72] == 'D' || line[72] == 'P'))
            entities += line + "\n";
    }
    return entities;
}

// The name of a fitted surface is the user's as much as its shape: both come back from the project's files as
// they were, through any number of reopens, and so do those of the other kinds.
TEST_F(Cad, AFittedSurfaceKeepsItsNameAndItsShapeThroughSavesAndReopens)
{
    // The same kind of rod as above, with its axis at (14, 7) mm.
    TestScan scan{.positions = TestScan::EvenPositions(12, 1)};
    scan.grey = TestScan::Solid([](Vec3d point) { return 4 - std::hypot(point.x - 14, point.y - 7); });
    const MPathName project = Open(scan);
    // The handler runs while the dialog is open. It ticks the first entry of the list before it
    // confirms.
    dialogs.Expect("Create Polylines", [](QDialog& dialog) {
        Find<QListWidget>(dialog).item(0)->setCheckState(Qt::Checked);
        Click(dialog, "OK");
    });
    Menu("Segmentation > Calculate Polylines");
    Menu("Torvix > Polyline Growing");
    // The drag spans x 12 to 20 and y 1 to 8 mm, while the rod's outline spans x 10 to 18 and y 3
    // to 11. It therefore covers part of each contour rather than the whole ring.
    DragIn(Axial, PixelAt(Axial, scan.ToVoxel({12, 1, 5}).As<float>()),
           PixelAt(Axial, scan.ToVoxel({20, 8, 5}).As<float>()));
    CProjectTab& polylines = Page(BrowserPage::Polylines);
    ASSERT_THAT(ColumnTexts(Find<QTreeWidget>(polylines), 0), ElementsAre(testing::_, "Selection 1"));
    // Row 1 is the grown selection; the surface is fitted on that and not on the full set in row
    // 0.
    ClickCell(Find<QTreeWidget>(polylines), 1, 0);
    dialogs.Expect("Surface Fit Parameters", "OK");
    Click(polylines, "Fit Surface");
    // A second kind of object shows that names are numbered for each kind and that a renamed
    // neighbour is kept as well.
    dialogs.Expect("Cylinder info", [](QDialog& dialog) {
        Type(dialog, "radius", "2");
        Click(dialog, "OK");
    });
    Menu("Torvix > Cylinder > Keyboard");

    CProjectTab& objects = Page(BrowserPage::Objects);
    auto& list = Find<QTreeWidget>(objects);
    // Each the first of its kind in the project, whatever else the program has made.
    ASSERT_THAT(ColumnTexts(list, 0), ElementsAre("Cylinder 1", "Nurbs Surface 1"));
    // The cylinder is listed first although the surface was made before it, so row 0 is the
    // cylinder and row 1, which the exports below use, the surface.
    EditCell(list, 0, 0, "Pilot");
    // Selects the surface anew each time, since the export works on the selected row and a reopen
    // fills the list again.
    const auto exportSurface = [&](const std::string& name) {
        ClickCell(list, 1, 0);
        dialogs.ChooseFile(TempPath(name));
        Click(objects, "IGES export");
        return IgesEntities(TempPath(name));
    };
    // Taken before any save, as the reference for all later exports.
    const std::string fitted = exportSurface("fitted.igs");
    // 128 is the IGES number of a B-spline surface.
    ASSERT_THAT(fitted, HasSubstr("128,"));

    // Closes the project between saving and opening, so that what comes back is read from the
    // files and not left over in memory.
    const auto saveCloseAndReopen = [&] {
        Menu("File > Save Project");
        EXPECT_FALSE(Doc().IsModified());
        Menu("File > Close Project");
        Open(project);
    };
    // The first round saves the objects as they were made, the second as they were loaded, which
    // shows a loss that happens only when a loaded project is written again.
    for (int time = 0; time < 2; ++time) {
        saveCloseAndReopen();
        EXPECT_THAT(ColumnTexts(list, 0), ElementsAre("Pilot", "Nurbs Surface 1"));
    }
    SaveScreenshot(objects, "cad/objects page with the fitted surface after reopening");
    EXPECT_EQ(exportSurface("reopened.igs"), fitted);

    EditCell(list, 1, 0, "Kieferkamm");
    // A new name alone must count as a change to the project.
    EXPECT_TRUE(Doc().IsModified());
    saveCloseAndReopen();
    EXPECT_THAT(ColumnTexts(list, 0), ElementsAre("Pilot", "Kieferkamm"));
    SaveScreenshot(objects, "cad/objects page after reopening");
    // The rename leaves the exported entities as they were, to the letter.
    EXPECT_EQ(exportSurface("renamed.igs"), fitted);
}

TEST_F(Cad, TheObjectsTabEditsHidesAndDeletes)
{
    OpenBall();
    // Makes a handler that fills in the radius and confirms, for both creating and editing. It
    // keeps the bare pointer, so the text must outlive the dialog; the literals below do.
    const auto typeRadius = [](const char* radius) {
        return [radius](QDialog& dialog) {
            Type(dialog, "radius", radius);
            Click(dialog, "OK");
        };
    };
    dialogs.Expect("Sphere Info", typeRadius("10"));
    Menu("Torvix > Sphere > Keyboard");
    CProjectTab& page = Page(BrowserPage::Objects);
    auto& list = Find<QTreeWidget>(page);
    EditCell(list, 0, 0, "Condyle");
    // Properties opens the same dialog as the creation did, and changes the radius from 10 to 4.
    dialogs.Expect("Sphere Info", typeRadius("4"));
    Click(page, "Properties");
    // Column 1 holds the switch for visibility, column 0 the name.
    ClickCell(list, 0, 1);
    EXPECT_FALSE(Only<IVSphere>().IsVisible());

    SaveAndReopen();
    EXPECT_THAT(ColumnTexts(list, 0), ElementsAre("Condyle"));
    EXPECT_EQ(Only<IVSphere>().GetRadius(), 4);
    // Delete works on the selected row, and the list is new after the reopen.
    ClickCell(list, 0, 0);
    Click(page, "Delete");
    EXPECT_EQ(list.topLevelItemCount(), 0);
    // Looks in another pane than Only() does, since an object has to vanish from every view.
    EXPECT_THAT(Pane(Sagittal).GetScene().GetObjectsOfClass<IVSphere>(), IsEmpty());
}

TEST_F(Cad, ContoursOfALeftHandedScanAreExportedMirroredAboutTheSliceHeight)
{
    ExpectContoursExported("RAB", true);
}

TEST_F(Cad, ContoursOfARightHandedScanAreExportedAsTheyLie)
{
    ExpectContoursExported("LAB", false);
}

TEST_F(Cad, ACylinderIsFittedOnAnImportedSurface)
{
    OpenBall();
    const auto rod = MakeRef<IVCylinder>();
    // A rod of radius 5 along x from 4 to 28 mm, thus 24 mm long, at the height of the ball's
    // centre.
    rod->SetGeometry({4, 12, 40}, {28, 12, 40}, 5);
    rod->Rebuild(0.002f);
    ASSERT_TRUE(rod->SaveSTL(TempPath("rod.stl")));
    dialogs.ChooseFile(TempPath("rod.stl"));
    Menu("File > Load STL File..");
    Menu("View > 3D");

    Send(Command::FitCylinderOnSurface);
    // The click falls midway along the rod, at x = (4 + 28) / 2 = 16.
    ClickIn(Axial, PixelAt(Axial, {16, 12, 40}, &Doc().GetObjectAxis()));
    SaveScreenshot(Frame(), "window/surface-fit");
    EXPECT_THAT(TakeMessages(), IsEmpty());
    // The fit has to recover the rod's radius and also its length, although one click gave it
    // neither.
    EXPECT_NEAR(Only<IVCylinder>().GetRadius(), 5, 0.02);
    EXPECT_NEAR(Length(Only<IVCylinder>().GetEnd() - Only<IVCylinder>().GetStart()), 24, 0.05);
}

TEST_F(Cad, AFixtureIsBuiltSavedAndSurvivesAFailingProgram)
{
    // Puts a shell script in the place of the external fixture program; a second call replaces it.
    // The script first enters the folder of its argument, so that the plain names it uses are
    // found there.
    const auto installProgram = [](const std::string& script) {
        WriteText(TempPath("fxdriver"), "#!/bin/sh\ncd \"$(dirname \"$1\")\"\n" + script);
        std::filesystem::permissions(TempPath("fxdriver"), std::filesystem::perms::owner_all);
    };
    ASSERT_TRUE(MakeTestBall({10, 10, 40}, 3)->SaveSTL(TempPath("made.stl")));
    // This script delivers a finished mesh as its result and keeps a copy of its input, by which
    // the test sees what the program was given. It makes no result.fx2, which matters for the
    // export below.
    installProgram("cp made.stl fxst4.stl; cp \"$1\" stl.rpt; touch FRAME.3DA");
    WriteText(TempPath("script.txt"), "BUILD");
    MProfileFile configuration = OpenConfiguration();
    configuration.Set("QVD Settings", "script_file", TempPath("script.txt"));
    ASSERT_TRUE(configuration.Save());

    Frame().GetTabSet().AddPage(BrowserPage::Fixture2, new CFixtureTabDlg(2));
    OpenBall();
    CProjectTab& page = Page(BrowserPage::Fixture2);
    Click(page, "Build Fixture");
    // Building is refused while points are missing.
    EXPECT_THAT(TakeMessages(), ElementsAre("Please mark all necessary points first"));
    Click(page, "Entry");
    // Each point gets its own x, as many millimetres from the centre as its number, so that the
    // order can be read from the file later. The y alternates between 0 and 5.
    for (int kind = 0; kind < kFixturePointCount; ++kind) {
        Click(page, kFixturePoints[kind].buttonText);
        ClickIn(Axial, BesideCentre(static_cast<float>(kind), kind % 2 * 5.0f));
    }
    // Eight points make four cylinders, one for each pair.
    EXPECT_EQ(Pane(Axial).GetScene().GetObjectsOfClass<IVCylinderQvd>().size(), 4U);

    Click(page, "Swap Points");
    std::vector<int> order;
    std::istringstream lines(ReadText(TempPath("points.igs")));
    for (std::string line; std::getline(lines, line);) {
        // 116 is the IGES number of a point, and x follows it. The ball's centre is at x = 18, so
        // a point at 22 was the one numbered 22 - 18 = 4.
        if (line.starts_with("116,"))
            order.push_back(RoundTo(std::stod(line.substr(4))) - 18);
    }
    // The second and the third pair have changed places; the order within each pair is kept.
    EXPECT_THAT(order, ElementsAre(0, 1, 4, 5, 2, 3, 6, 7));

    SaveAndReopen();
    EXPECT_TRUE(Only<IVSTLLinkQvd>().swapped);
    EXPECT_THAT(ColumnTexts(Find<QTreeWidget>(page), 0),
                testing::IsSupersetOf({"Marker 3 - 2", "Fixture 2"}));
    // Drops what the steps before may have shown, so that the next check sees the export's message
    // alone.
    TakeMessages();
    dialogs.ChooseFile(TempPath("out.qvd"));
    Click(page, "Export");
    EXPECT_THAT(TakeMessages(), ElementsAre(testing::EndsWith(":\nresult.fx2\nNo such file or directory")));
    // The report is exported even though another file is missing. Its path must not end in a
    // slash, and the configured script follows on the next line.
    EXPECT_THAT(ReadText(TempPath("out.rpt")), testing::MatchesRegex("SETPATH /.*[^/]\r\nBUILD"));

    installProgram("exit 1");
    // A readable mesh lies there when the program fails. It must not be taken for the program's
    // result, whatever the case of its name.
    std::filesystem::copy(TempPath("made.stl"), TempPath("FXST4.STL"));
    const IVSTLLinkQvd* built = &Only<IVSTLLinkQvd>();
    Click(page, "Build Fixture");
    EXPECT_THAT(TakeMessages(), ElementsAre(HasSubstr("left no usable")));
    // The same address shows that the fixture built before was kept and not replaced.
    EXPECT_EQ(&Only<IVSTLLinkQvd>(), built);
}

TEST_F(Cad, StlFilesOfRepeatedFacetsAndHugeFansLoadAsTheMeshesTheyHold)
{
    OpenBall();
    constexpr size_t kCopies = 80'000;
    constexpr size_t kFanTriangles = 200'000;
    const std::array<Vec3f, 3> facet{Vec3f{10, 10, 38}, Vec3f{14, 10, 38}, Vec3f{10, 15, 39}};
    // Identical facets should collapse into one triangle with three vertices.
    WriteStl(TempPath("copies.stl"), std::vector(kCopies, facet), kCopies);
    // A disc of triangles round one vertex, every one seen from above counter-clockwise.
    std::vector<std::array<Vec3f, 3>> fan;
    const Vec3f hub{20, 12, 40};
    const auto rim = [&](size_t i) {
        // The remainder makes the last rim point the very same number as the first. Otherwise
        // rounding could leave a gap, and one vertex too many.
        const double angle = 2 * std::numbers::pi * static_cast<double>(i % kFanTriangles) / kFanTriangles;
        return hub
               + Vec3f{static_cast<float>(8 * std::cos(angle)), static_cast<float>(8 * std::sin(angle)), 0};
    };
    for (size_t i = 0; i < kFanTriangles; ++i)
        fan.push_back({hub, rim(i), rim(i + 1)});
    // The hub belongs to all 200,000 triangles, so the loader has to cope with a vertex of that
    // many neighbours.
    WriteStl(TempPath("fan.stl"), fan, kFanTriangles);
    // Four whole facets behind a count that only an unsigned reading takes for more than there are.
    WriteStl(TempPath("overcounted.stl"), std::vector(4, facet), 0xFFFF'FFFF);

    for (const char* name : {"copies.stl", "fan.stl"}) {
        dialogs.ChooseFile(TempPath(name));
        Menu("File > Load STL File..");
    }
    EXPECT_THAT(TakeMessages(), IsEmpty());
    std::vector<std::pair<size_t, size_t>> sizes;
    for (const IVSTLBased* model : Pane(Axial).GetScene().GetObjectsOfClass<IVSTLBased>())
        sizes.emplace_back(model->GetMesh().GetTriangleCount(), model->GetMesh().GetVertexCount());
    // The fan has one rim vertex for each triangle, plus the hub. The order in which the scene
    // lists the two models does not matter.
    EXPECT_THAT(sizes, UnorderedElementsAre(std::pair{size_t{1}, size_t{3}},
                                            std::pair{kFanTriangles, kFanTriangles + 1}));

    // Read as a signed number, the count would be -1 and the file might seem empty. The message
    // must name the file and give another reason than that.
    dialogs.ChooseFile(TempPath("overcounted.stl"));
    Menu("File > Load STL File..");
    EXPECT_THAT(TakeMessages(),
                ElementsAre(AllOf(HasSubstr("overcounted.stl"), Not(HasSubstr("no facets")))));
}
