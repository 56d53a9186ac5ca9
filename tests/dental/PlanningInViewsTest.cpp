/*
 * Draws a dental plan of curves, cross-sections, implants and nerves over a synthetic volume, then
 * checks pixels, hit codes, menus and change notices. The fixture holds one pane, one plan axis
 * and one curve; plan points go through the axis into the scene and from there to pixels of the
 * view shown at that moment. Edits run through mouse strokes or popup commands, and many checks
 * read the last entry of the pane's notices, so a check must follow its edit directly. Name tests
 * draw a scene twice, without and with the name, and count the pixels that changed. The separate
 * tests at the start of the nerve and 3D groups need no fixture; they cover naming, records,
 * solids and threaded drawing.
 */
#include "core/system/ParallelParts.h"
#include "dental/PlanningDisplay.h"
#include "dental/ReformatSettings.h"
#include "dental/nerves/IVNerve.h"
#include "dental/reslices/IVParImageSeg3DReslice.h"
#include "dental/support/Records.h"
#include "dental/support/ScriptedPlanningDialogs.h"
#include "dental/support/TestPlan.h"
#include "framework/MFileChooser.h"
#include "meshes/solids/MeshSolids.h"
#include "render/context/MMemoryDC.h"
#include "render/support/Pictures.h"
#include "scene/objects/meshes/IVSTLData.h"
#include "scene/support/SceneMatchers.h"
#include "scene/support/SlicePane.h"
#include "scene/support/TestPane.h"
#include "support/Sandbox.h"

#include <QImage>

using testing::Contains;
using testing::ElementsAre;
using testing::Not;

namespace {

// In millimetres. The 256 columns of the volume at 0.5 mm cover the same 128 mm, so plan and scan
// coincide.
constexpr float kImageSize = 128;
constexpr float kPixelSize = 0.5f;
/// Of the axial slice that is shown at first; the slices are 1 mm apart.
constexpr float kSliceZ = 16;

/// A volume with an upright rod of bone where cross-section 12 of the narrow curve stands.
const MImageVolumeRef& GetRodVolume()
{
    // Built on the first call and then shared by the tests of this program, so a test must not
    // alter the volume.
    static const MImageVolumeRef volume = [] {
        // The rod's place is read from a reformatted curve instead of being written down, so it
        // follows the curve if TestCurve changes. It is copied out as a value because the
        // temporary curve ends with this statement.
        const Vec2d rod = TestCurve(kImageSize).Reformat().GetReslice(12)->GetCentre().XY().As<double>();
        TestScan scan{.columns = 256, .rows = 256, .pixelSize = kPixelSize};
        scan.positions = TestScan::EvenPositions(32, 1);
        // The scan counts from the centre of its first pixel, and the plan from its corner.
        scan.corner = {kPixelSize / 2, kPixelSize / 2};
        // The value is 2 on the rod's axis, 0 at 2 mm from it and negative beyond. Z does not
        // enter, so the rod runs through the full height of the volume.
        scan.grey = TestScan::Solid([=](Vec3d point) { return 2 - Length(point.XY() - rod); });
        return scan.MakeVolume();
    }();
    return volume;
}

class PlanningInViews : public testing::Test {
protected:
    // Sets the plan's axis before the object enters the scene and draws at once, so that pane.dc
    // already shows the object when a test copies the picture.
    void Add(const MRefHandle<IVObject>& object)
    {
        object->SetAxis(axis);
        pane.scene.AddEntry(object, object->CreateDefaultPar());
        pane.Draw();
    }
    /// Of a point of the plan.
    [[nodiscard]] MPoint PixelOf(Vec3f point) const
    {
        // The result holds for the view shown now. After a switch to another slice or section the
        // same point must be converted again.
        return pane.GetPixelOf(axis.GetRelativeMatrix(pane.scene).Apply(point));
    }
    // Returns the object's own answer, which is false when it refuses the command. No mouse event
    // is passed, so commands that need a place rely on an earlier hit.
    bool Command(IVObjectMouse& object, PopupCommand command)
    {
        return object.OnCommand(command, nullptr, pane.GetEngine());
    }
    // The texts keep their ampersands, so a test must look for "&Delete" and not "Delete".
    static std::vector<std::string> MenuOf(IVObjectMouse& object, int hitCode)
    {
        MPopupMenu menu;
        object.AddPopupItems(nullptr, menu, hitCode);
        std::vector<std::string> texts;
        for (const MPopupItem& item : menu.GetItems())
            texts.push_back(item.text);
        return texts;
    }
    // Redraws after the switch, so that PixelOf, Hit and the pictures taken next belong to the new
    // section.
    void ShowCrossSection(IVResliceSet& set, int index)
    {
        pane.grid.ShowResliceAndUpdate(set, index);
        pane.Draw();
    }

    /// Four pixels to the millimetre.
    SlicePane pane{GetRodVolume(), {512, 512}};
    // Must stay declared before the curve, which is initialised from it.
    IVAxisOrient axis = MakePlanningAxis(kImageSize);
    TestCurve curve{kImageSize, axis};
};

/// To within a pixel of the pane.
MATCHER_P(IsAbout, point, "")
{
    *result_listener << "is at " << arg.x << ", " << arg.y << ", " << arg.z;
    // A pixel is 0.25 mm wide, so its diagonal is 0.25 * 1.414 = 0.354 mm; the limit lies just
    // above that.
    return Length(arg - point) < 0.36;
}

TEST_F(PlanningInViews, RodOnTheCurveIsCentredInItsCrossSectionWithTheImplantOnIt)
{
    IVResliceSet& set = curve.Reformat();
    IVReslice& section = *set.GetReslice(12);
    // The implant stands upright on the section's centre line, from 14 mm down to 5 mm above the
    // centre's height.
    const Vec3f top = section.GetCentre() + Vec3f{0, 0, 14};
    Add(MakeImplant(top, top - Vec3f{0, 0, 9}));
    ShowCrossSection(set, 12);
    SavePicture(pane.dc, "dental-cross-section");

    const MMaskImage8 levels = pane.image->GetSliceLevels(*section.GetImageParameter());
    // Collects the bright columns of one row. The middle between the first and the last of them is
    // the rod's centre, which must fall on the middle column to within one.
    std::vector<int> bone;
    for (int x = 0; x < levels.GetColumns(); ++x) {
        if (levels.GetRow(5)[x] > 100)
            bone.push_back(x);
    }
    ASSERT_FALSE(bone.empty());
    EXPECT_NEAR((bone.front() + bone.back()) / 2.0, (levels.GetColumns() - 1) / 2.0, 1);
    // One row for each of the 32 slices, which are 1 mm apart.
    EXPECT_EQ(levels.GetRows(), 32);

    EXPECT_NEAR(PixelOf(top).x, pane.GetEngine().GetOutputRect().GetWidth() / 2.0, 10);
    // P1 must appear on the left; a mirrored section would still pass the centring checks above.
    EXPECT_LT(PixelOf(section.GetP1()).x, PixelOf(section.GetP2()).x);
    EXPECT_EQ(pane.Hit(PixelOf(top), MouseToolId::SelectImplant).hitCode, IVCylImplant::kFirstPoint);
    // Another section of the same set replaces the first one. The implant does not reach it, so
    // the same point hits nothing, and the view count moves from section 12 to section 20.
    ShowCrossSection(set, 20);
    EXPECT_EQ(pane.Hit(PixelOf(top), MouseToolId::SelectImplant).hitCode, 0);
    EXPECT_EQ(section.GetViewCount(), 0);
    EXPECT_EQ(set.GetReslice(20)->GetViewCount(), 1);
}

TEST_F(PlanningInViews, PlaneOfAResliceIsCutToTheVolumeWithoutPassingItsEnd)
{
    // Points are in pixels of the volume, 256 to a side. The expected starts are held to 1..254
    // and the ends to 0..255. In the second case the line climbs 1 in 2, so it enters at x 1 with
    // y 10 + 6 / 2 = 13 and keeps (24, 12) to its end. In the fourth it is cut at x 255, which
    // leaves (10, -5). Lines wholly outside are moved to the border, and the half pixel of the
    // last case becomes a whole one.
    const struct {
        Vec3f p1, p2, origin, line;
    } kCases[] = {
        {{10, 10, 7}, {20, 10, 7}, {10, 10, 0}, {10, 0, 0}},
        {{-5, 10, 0}, {25, 25, 0}, {1, 13, 0}, {24, 12, 0}},
        {{40, 300, 0}, {40, 200, 0}, {40, 254, 0}, {0, -54, 0}},
        {{245, 20, 0}, {265, 10, 0}, {245, 20, 0}, {10, -5, 0}},
        {{10, -9, 0}, {-30, -9, 0}, {10, 1, 0}, {-10, 0, 0}},
        {{300, 9, 0}, {400, 9, 0}, {254, 9, 0}, {1, 0, 0}},
        {{9, 9, 0}, {8.5f, 9, 0}, {9, 9, 0}, {-1, 0, 0}},
    };
    IVReslice reslice;
    reslice.SetAxis(pane.image->GetAxis());
    const auto parameter = MakeRef<IVParImageSeg3DReslice>();
    // Reslice and parameter are reused from case to case, so nothing of an earlier cut may remain
    // in a later one.
    for (const auto& [p1, p2, origin, line] : kCases) {
        reslice.SetPoints(p1, p2);
        ASSERT_TRUE(parameter->AttachReslice(reslice, *pane.image, *pane.axial));
        EXPECT_THAT(parameter->plane.origin, IsAt(origin.x, origin.y, 0));
        EXPECT_THAT(parameter->plane.direction, IsAt(line.x, line.y, 0));
        // The plane covers the full height of 32 slices whatever z the points have.
        EXPECT_THAT(parameter->plane.size, IsAt(0, 0, 32));
    }

    // The parameter is still attached and follows without a new call. The line from -5 to 25 loses
    // its start at first; moved by 20 it runs from 15 to 45, lies wholly inside and is 30 long
    // again. A plane moved in its cut state would be only 24 long.
    reslice.SetPoints({-5, 10, 0}, {25, 10, 0});
    reslice.ApplyTransform(MTransform::Translation({20, 0, 0}));
    EXPECT_THAT(parameter->plane.direction, IsAt(30, 0, 0)) << "what was cut off comes back";
    // A line without length has no plane, so the reslice lets go of its parameter.
    reslice.SetPoints({5, 5, 5}, {5, 5, 5});
    EXPECT_FALSE(reslice.GetImageParameter());
    // This line also climbs, from z 5 to z 9. Attaching is refused, and the parameter is left with
    // no slice kind.
    reslice.SetPoints({5, 5, 5}, {9, 9, 9});
    EXPECT_FALSE(parameter->AttachReslice(reslice, *pane.image, *pane.axial));
    EXPECT_EQ(parameter->kind, SliceKind::None);
}

TEST_F(PlanningInViews, ImplantChangesOnlyWhenItsDragEnds)
{
    const auto implant = MakeImplant({30, 64, 20}, {36, 64, 8});
    Add(implant);
    pane.Show(pane.coronal);
    // The plain selection tool does not take hold of an implant, not even at the middle of its
    // body.
    EXPECT_EQ(pane.Hit(PixelOf({33, 64, 14}), MouseToolId::Selection).hitCode, 0);

    // A deep copy, since the pane goes on drawing into its own image.
    const QImage before = pane.dc.GetImage().copy();
    MMouseEvent event = pane.Hit(PixelOf({33, 64, 14}), MouseToolId::SelectImplant);
    ASSERT_EQ(event.hitCode, IVCylImplant::kBody);
    ASSERT_TRUE(implant->OnLButtonDown(event));
    // Two steps of 20 pixels are 40 pixels, or 10 mm at four pixels to the millimetre, which takes
    // x from 30 to 40.
    for (int step = 0; step < 2; ++step) {
        event.point.x += 20;
        implant->OnLButtonDrag(event);
    }
    // During the drag only the picture changes; the implant keeps its old ends until the button is
    // released.
    EXPECT_NE(pane.dc.GetImage(), before);
    EXPECT_THAT(implant->GetP1(), IsAt(30, 64, 20));
    implant->OnLButtonUp(event);
    // Releasing takes the drag's drawing away and does not redraw the implant, so the picture
    // equals the one from before although the implant has moved.
    EXPECT_EQ(pane.dc.GetImage(), before);
    EXPECT_THAT(implant->GetP1(), IsAt(40, 64, 20));
    EXPECT_THAT(implant->GetAbutment().GetBase(), IsAt(40, 64, 20));
    EXPECT_EQ(pane.notices.back().GetParamObject<IVCylImplant>(0), implant.Get());

    // Brings the picture up to date with the moved implant before the next stroke.
    pane.Draw();
    ASSERT_TRUE(
        pane.Drag(MouseToolId::SelectImplant, {PixelOf({46, 64, 8}), PixelOf({70, 64, 4})}, {.shift = true}));
    // With shift held the implant stays upright: the lower end takes the height of the stroke, 4,
    // but keeps the x of the top, 40, instead of going to 70.
    EXPECT_THAT(implant->GetP2(), IsAbout(Vec3f{40, 64, 4}));
    // Tighter than the pixel that IsAbout allows, to prove that x is taken from the top and not
    // from the mouse.
    EXPECT_NEAR(implant->GetP2().x, 40, 1e-3);

    // Switches the implant to inactive. From here on it refuses dragging, deleting and hiding, and
    // its menu no longer offers deletion.
    Command(*implant, PopupCommand::Active);
    EXPECT_FALSE(pane.Drag(MouseToolId::SelectImplant, {PixelOf({40, 64, 20}), {5, 5}}));
    EXPECT_FALSE(Command(*implant, PopupCommand::Delete));
    EXPECT_FALSE(Command(*implant, PopupCommand::Visible));
    EXPECT_THAT(MenuOf(*implant, IVCylImplant::kBody), Not(Contains("&Delete")));
}

TEST_F(PlanningInViews, ImplantIsMirroredInTheSagittalSlice)
{
    const auto implant = MakeImplant({30, 50, 20}, {31, 50, 8});
    Add(implant);
    pane.sagittal->SetOrientation(SliceKind::Sagittal, 50.7f);
    ASSERT_TRUE(Command(*implant, PopupCommand::MirrorAroundAP));
    const auto* const image = pane.notices.back().GetParamObject<IVCylImplant>(0);
    // An end at x 31 that arrives at 19 has its mirror at x 25, which is 50 pixels of 0.5 mm. The
    // fraction of the position 50.7 does not count; with it the end would come to 19.7.
    EXPECT_THAT(image->GetP2(), IsAt(19, 50, 8));
    // Mirroring changes the end points and leaves the matrix as it was.
    EXPECT_EQ(image->GetMatrix(), implant->GetMatrix());
}

TEST_F(PlanningInViews, CurveTellsWhichEditWasMade)
{
    Add(curve.curve);
    // Works from the curve as it is at the call, so it stays right after the edits below.
    const auto middleOf = [&](int segment) { return PixelOf(curve->PointOnSegment({segment, 0.5f})); };
    EXPECT_EQ(pane.Hit(middleOf(2), MouseToolId::SelectImplant).hitCode, 0);

    ASSERT_TRUE(pane.Drag(MouseToolId::Selection, {PixelOf(curve->GetPoint(0)), PixelOf({25, 95, 0})}));
    EXPECT_THAT(curve->GetPoint(0), IsAbout(Vec3f{25, 95, 0}));
    EXPECT_TRUE(pane.notices.back().HasSubCode(ObjectChange::CurvePointMoved));
    EXPECT_GT(curve->GetTotalLength(), 120);

    // Dragging a segment moves the curve as a whole: 12 pixels are 3 mm, so even point 4, which is
    // not on segment 2, moves by 3. The notice carries the shift as its second parameter.
    ASSERT_TRUE(pane.Drag(MouseToolId::Selection, {middleOf(2), middleOf(2) + MPoint{12, 0}}));
    EXPECT_THAT(curve->GetPoint(4), IsAt(67, 42.6667, 0));
    EXPECT_THAT(pane.notices.back().GetParamData<MTransform>(1)->GetTranslation(), IsAt(3, 0, 0));

    // Must be read before the point is added, because the new point divides this segment and the
    // numbers after it change.
    const Vec3f middle = curve->PointOnSegment({3, 0.5f});
    EXPECT_THAT(MenuOf(*curve, pane.Hit(middleOf(3), MouseToolId::Selection).hitCode),
                Contains("&Add Point"));
    // The command comes without a mouse event and uses the place of the hit made just before. The
    // new point in segment 3 takes index 3.
    ASSERT_TRUE(Command(*curve, PopupCommand::AddPoint));
    EXPECT_THAT(curve->GetPoint(3), IsAt(middle.x, middle.y, 0));
    EXPECT_EQ(pane.notices.back().GetParam(1), 3);

    // A stroke of one point is a plain click. It makes a set of five sections, and the middle one,
    // index 2, stands at the clicked place.
    ASSERT_TRUE(pane.Drag(MouseToolId::CrossSectionOnCurve, {middleOf(8)}));
    const auto* const set = pane.notices.back().GetParamObject<IVResliceSetReformat>(0);
    ASSERT_EQ(set->GetMemberCount(), 5);
    // The curve lies at z 0, and the new sections are centred at the height of the axial slice
    // shown.
    EXPECT_THAT(set->GetReslice(2)->GetCentre(),
                IsAbout(curve->PointOnSegment({8, 0.5f}) + Vec3f{0, 0, kSliceZ}));
}

TEST_F(PlanningInViews, OnlyAnActiveResliceIsDraggedAndTheLastOneTakesItsSetAlong)
{
    const auto reslice = MakeRef<IVReslice>();
    reslice->SetTurned({30, 60, 5}, 0);
    // The line reaches 50 mm from its centre, and its end is put at z 0 although the centre was
    // given at z 5.
    EXPECT_THAT(reslice->GetP1(), IsAt(30, 110, 0));
    Add(reslice);
    const auto set = MakeRef<IVResliceSetReformat>();
    set->AddMember(reslice);
    set->AttachParameters(*pane.image, *pane.axial);
    EXPECT_THAT(MenuOf(*reslice, IVReslice::kLine), Not(Contains("Look At &Nx1")));

    // The pixels are fixed before the first attempt, so the refused and the accepted drag make the
    // same stroke.
    const std::vector<MPoint> stroke{PixelOf(reslice->GetP2()), PixelOf({60, 80, 0})};
    EXPECT_FALSE(pane.Drag(MouseToolId::Selection, stroke));
    // The reslice starts inactive; this command switches it on, and only then is the stroke
    // accepted.
    Command(*reslice, PopupCommand::Active);
    ASSERT_TRUE(pane.Drag(MouseToolId::Selection, stroke));
    EXPECT_NEAR(reslice->GetTurnAngle(), 135, 0.5);
    // P1 stays at x 30 and P2 goes to x 60. The 30 mm between them are 60 pixels in the volume's
    // units, with P2 placed to within a pixel.
    EXPECT_NEAR(reslice->GetImageParameter()->plane.direction.x, 60, 0.6);

    // The set has no other member, so deleting this one removes the set as well. The count of 1
    // below shows that just the test's own handle still holds it.
    Command(*reslice, PopupCommand::Delete);
    EXPECT_EQ(pane.otherNotices.size(), 3u) << "the set, the reslice and its parameter";
    EXPECT_EQ(set->GetRefCount(), 1);
}

TEST_F(PlanningInViews, NerveIsEditedWhereItsPointsLieInTheSlice)
{
    const auto nerve = MakeRef<IVNerve>();
    // The first two points lie in the axial slice shown and the third 12 mm below it, so the third
    // cannot be hit there.
    nerve->SetPath({{20, 30, kSliceZ}, {40, 30, kSliceZ}, {60, 50, 4}});
    Add(nerve);
    EXPECT_EQ(pane.Hit(PixelOf({60, 50, 4}), MouseToolId::Selection).hitCode, 0);

    // Taken between two points, the nerve moves as a whole: 8 pixels are 2 mm, and x becomes 22,
    // 42 and 62. The second stroke takes the first point alone, 40 pixels or 10 mm back to 12. The
    // z of 0 in the stroke only serves to find the pixel; the points keep their heights.
    ASSERT_TRUE(
        pane.Drag(MouseToolId::Selection, {PixelOf({30, 30, 0}), PixelOf({30, 30, 0}) + MPoint{8, 0}}));
    ASSERT_TRUE(
        pane.Drag(MouseToolId::Selection, {PixelOf({22, 30, 0}), PixelOf({22, 30, 0}) - MPoint{40, 0}}));
    EXPECT_THAT(nerve->GetPath(), ElementsAre(IsAt(12, 30, kSliceZ), IsAt(42, 30, kSliceZ), IsAt(62, 50, 4)));
    // The box follows the edit. The tube leaves its first point along x and ends flat there, so
    // its thickness adds nothing on that side.
    EXPECT_NEAR(nerve->GetBox3D().min.x, 12, 0.01);

    // Removes the point dragged last, at x 12. With two points left no further one may be deleted,
    // and the menu stops offering it.
    EXPECT_TRUE(Command(*nerve, PopupCommand::DeletePoint));
    EXPECT_THAT(MenuOf(*nerve, IVTube::kPoint), Not(Contains("D&elete Point")));
    EXPECT_TRUE(Command(*nerve, PopupCommand::AddPoint));
    // Halfway between the remaining points (42, 30, 16) and (62, 50, 4).
    EXPECT_THAT(nerve->GetPath()[1], IsAt(52, 40, 10));
}

TEST_F(PlanningInViews, NervePointCanBeHitInADiagonalCrossSection)
{
    const auto nerve = MakeRef<IVNerve>();
    // Added once with an empty path; each pass below gives it a new one, and ShowCrossSection
    // redraws it.
    Add(nerve);
    // Both diagonals are tried, since the section's plane then leans one way and the other against
    // the axes.
    for (const float slope : {1.0f, -1.0f}) {
        curve->SetPoints({{50, 60, 0}, {70, 60 + 20 * slope, 0}});
        IVResliceSet& set = curve.Reformat();
        // The 0.1 mm in x moves the point slightly off the section's diagonal plane, so the hit
        // must allow for a small distance.
        const Vec3f point = set.GetReslice(5)->GetCentre() + Vec3f{0.1f, 0, 12};
        nerve->SetPath({point - Vec3f{9, 9 * slope, 0}, point, point + Vec3f{9, 9 * slope, 0}});
        ShowCrossSection(set, 5);
        EXPECT_EQ(pane.Hit(PixelOf(point), MouseToolId::Selection).hitCode, IVTube::kPoint) << slope;
    }
}

TEST(Nerve, HasItsOwnNameAndColoursAndIsCountedAsATube)
{
    // The counter goes on from tube to tube in the whole program, so the test measures it and does
    // not expect a fixed number. If this tube is number 5, the nerve uses up 6 and the next tube
    // is 7.
    const int tubesBefore = std::stoi(IVTube().GetName().substr(4));
    const IVNerve nerve;
    EXPECT_EQ(nerve.GetName().front(), 'N');
    EXPECT_EQ(IVTube().GetName(), "Tube" + std::to_string(tubesBefore + 2));
    EXPECT_EQ(nerve.GetColour(), IVColor(255, 128, 0, 16));
    EXPECT_EQ(nerve.GetBackColour(), IVColor(255, 64, 64, 16));
}

TEST(Nerve, RecordKeepsItsPropertiesAndItsTransformedPath)
{
    // Must exist before EditProperties is called, which takes its answer from the script instead
    // of a window.
    ScriptedPlanningDialogs dialogs;
    dialogs.tube = {true, "Left", 2, IVColor::Cyan};
    IVNerve nerve;
    nerve.SetPath({{1, 2, 3}, {1, 2, 9}});
    ASSERT_TRUE(nerve.EditProperties());
    nerve.ApplyTransform(MTransform::Translation({10, 0, 0}));

    const std::string record = WriteRecord(nerve);
    // The record ends this part with the number of points, 2, and their coordinates. Their x is
    // 11, so the shift by 10 is written into the path itself.
    EXPECT_THAT(record, testing::HasSubstr(FloatBytes({2, 0.02f}) + '\1' + LittleEndian(2)
                                           + FloatBytes({11, 2, 3, 11, 2, 9})));
    const auto read = ReadRecord<IVNerve>(record);
    EXPECT_EQ(read->GetName(), "Left");
    EXPECT_EQ(read->GetColour(), IVColor::Cyan);
    // The tube of 2 runs along z, so the box reaches 11 + 2 and 2 + 2 across it, while z stops at
    // the last point, 9.
    EXPECT_THAT(read->GetBox3D().max, IsAt(13, 4, 9));
}

TEST_F(PlanningInViews, ExportedPointsGoToTheChosenFileOrFailAloud)
{
    // Answers each request to save with the current path, so the test picks the target by changing
    // that member between two exports.
    struct Chooser : MFileChooser {
        std::string path = TempPath("points.txt");
        MPathArray ChooseToOpen(const MFileRequest&, bool) override { return {}; }
        std::optional<MChosenFile> ChooseToSave(const MFileRequest&) override { return MChosenFile{path}; }
    } chooser;
    const MServiceSlot<MFileChooser> offered(&chooser);

    curve->SetPoints({{1, 2, 3}});
    curve->ExportPoints();
    EXPECT_EQ(ReadText(chooser.path),
              "Polylines\npoint list polyline:\nnumber of points: 1\n0 1.000000 2.000000 3.000000\n");
    // The folder does not exist, so the file cannot be opened, and the message must name the path
    // together with the system's reason.
    chooser.path = TempPath("missing/points.txt");
    curve->ExportPoints();
    EXPECT_THAT(TakeMessages(),
                ElementsAre("Saving of file " + chooser.path + " failed !\nNo such file or directory"));
}

TEST_F(PlanningInViews, AxialSliceShowsTheWholePlanInItsColours)
{
    const auto nerve = MakeRef<IVNerve>();
    nerve->SetPath({{90, 110, kSliceZ}, {100, 100, kSliceZ}, {115, 105, kSliceZ}});
    const auto implant = MakeImplant({64, 100, 20}, {64, 100, 8});
    IVResliceSet& set = curve.Reformat();
    // Stands in for a view that shows this section; it is what gives section 0 its white line
    // below.
    set.GetReslice(0)->CountView(true);
    for (IVReslice* section : set.GetReslices())
        pane.scene.AddEntry(section, section->CreateDefaultPar());
    Add(curve.curve);
    Add(nerve);
    Add(implant);
    SavePicture(pane.dc, "dental-axial");

    // Looks at the 3 x 3 pixels around the point, from (-1, -1) at i = 0 to (1, 1) at i = 8, since
    // rounding may put a thin line one pixel aside.
    const auto isDrawnAt = [&](Vec3f point, IVColor colour) {
        for (int i = 0; i < 9; ++i) {
            if (pane.dc.GetPixel(PixelOf(point) + MPoint{i % 3 - 1, i / 3 - 1}).GetBGRValue()
                == colour.GetBGRValue())
                return true;
        }
        return false;
    };
    // A tenth of the section's length past P2, clear of the line between its two points.
    const auto beyondEnd = [&](int index) {
        const IVReslice& section = *set.GetReslice(index);
        return section.GetP2() + (section.GetP2() - section.GetP1()) * 0.1f;
    };
    // The same distance before P1, by reflection through the centre: on a line from 0 to 10,
    // beyondEnd is 11 and this is 2 * 5 - 11 = -1.
    const auto beforeStart = [&](int index) {
        return 2.0f * set.GetReslice(index)->GetCentre() - beyondEnd(index);
    };
    EXPECT_TRUE(isDrawnAt(curve->GetPoint(3), {255, 50, 255}));
    EXPECT_TRUE(isDrawnAt(beyondEnd(0), IVColor::White)) << "a view shows this one";
    // Section 15 is marked out there and section 17 is not.
    EXPECT_TRUE(isDrawnAt(beforeStart(15), {255, 50, 50}));
    EXPECT_FALSE(isDrawnAt(beforeStart(17), {255, 50, 50}));
    EXPECT_TRUE(isDrawnAt({64 - 1.9f, 100, 0}, {255, 255, 50}));
    EXPECT_TRUE(isDrawnAt({100, 100, 0}, {255, 128, 0}));
}

/// The pixels that a name adds to the pane, counted against the same name drawn alone.
TEST_F(PlanningInViews, ImplantNameShowsWholeBesideItsTopWhereverTheImplantStands)
{
    // Text is drawn on black in both, so the same pixels light up.
    const auto changedPixels = [](const QImage& image, const QImage* before) {
        // Without an earlier picture the pixels that are not black count; with one, those that
        // differ from it. Both pictures must have the same size.
        std::vector<MPoint> pixels;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const QRgb value = image.pixel(x, y);
                if (before ? value != before->pixel(x, y) : qGray(value) != 0)
                    pixels.push_back({x, y});
            }
        }
        return pixels;
    };
    struct Case {
        const char* name;
        Vec3f top;
        /// Of the name to the top, or 0 where it must only be inside.
        int side;
    };
    // The pane shows 128 mm. At x 124 only 16 pixels are left to the right, so the name must
    // change to the left side; at x 0.2 there is room on the right alone. The last case stands
    // near the end of y, where only the full pixel count matters.
    for (const Case& test :
         {Case{"First", {64, 64, 20}, 1}, Case{"First", {124, 64, 20}, -1}, Case{"12", {124.8f, 64, 20}, -1},
          Case{"First", {0.2f, 64, 20}, 1}, Case{"First", {64, 125.5f, 20}, 0}}) {
        SCOPED_TRACE(std::string(test.name) + " at " + std::to_string(test.top.x) + ", "
                     + std::to_string(test.top.y));
        MMemoryDC alone({200, 60});
        SelectMarkerStyle(alone, {IVColor::White}, {});
        alone.TextOut({20, 20}, test.name);
        const size_t expected = changedPixels(alone.GetImage(), nullptr).size();
        // Guards against a font that draws nothing, with which the comparison of counts would
        // prove nothing.
        ASSERT_GT(expected, 10u);

        const auto implant = MakeImplant(test.top, test.top - Vec3f{0, 0, 12});
        // The empty name gives a picture with the implant alone, so that what changes afterwards
        // is the name and nothing else.
        implant->SetName("");
        Add(implant);
        const QImage unnamed = pane.dc.GetImage().copy();
        implant->SetName(test.name);
        pane.Draw();
        const std::vector<MPoint> label = changedPixels(pane.dc.GetImage(), &unnamed);
        if (test.side < 0)
            SavePicture(pane.dc, "dental-implant-name-at-edge-" + std::string(test.name));
        // Add put the implant last. Without its removal the next case would be drawn with this
        // one's name still in the pane.
        pane.scene.RemoveEntry(static_cast<int>(pane.scene.GetEntries().size()) - 1);

        EXPECT_EQ(label.size(), expected) << "the whole name is shown";
        const MPoint top = PixelOf(test.top);
        for (const MPoint& pixel : label) {
            if (test.side != 0) {
                // The name must lie wholly on one side of the top, so a single pixel on the wrong
                // side ends the test.
                ASSERT_EQ(pixel.x > top.x, test.side > 0) << "at " << pixel.x << " beside " << top.x;
            }
        }
    }
}

TEST_F(PlanningInViews, ImplantNameStaysWholeInsideTheStripOfACrossSection)
{
    IVResliceSet& set = curve.Reformat();
    IVReslice& section = *set.GetReslice(12);
    // Shown before the implant exists, because the strip and the pixels used to place the implant
    // must be those of the section.
    ShowCrossSection(set, 12);
    const MViewRect strip = pane.GetEngine().GetOutputRect();
    // Along the section to a few pixels short of the strip's right edge.
    const Vec3f start = section.GetP1() + Vec3f{0, 0, 14};
    const Vec3f end = section.GetP2() + Vec3f{0, 0, 14};
    // The share of the section's length that ends 4 pixels before the right edge. With the start
    // at pixel 100, the end at 300 and the edge at 254 it is (254 - 4 - 100) / 200 = 0.75.
    const float along = float(strip.right - 4 - PixelOf(start).x) / float(PixelOf(end).x - PixelOf(start).x);
    const Vec3f top = start + along * (end - start);
    const auto implant = MakeImplant(top, top - Vec3f{0, 0, 9});
    implant->SetName("");
    Add(implant);
    ShowCrossSection(set, 12);
    const QImage unnamed = pane.dc.GetImage().copy();
    implant->SetName("First");
    pane.Draw();
    SavePicture(pane.dc, "dental-implant-name-in-strip");

    MMemoryDC alone({200, 60});
    SelectMarkerStyle(alone, {IVColor::White}, {});
    alone.TextOut({20, 20}, "First");
    int expected = 0;
    for (int y = 0; y < alone.GetImage().height(); ++y) {
        for (int x = 0; x < alone.GetImage().width(); ++x)
            expected += qGray(alone.GetImage().pixel(x, y)) != 0;
    }
    // A name cut off at the edge would leave too few pixels inside, and one that runs over it
    // would leave some outside, so both numbers are needed.
    int inside = 0;
    int outside = 0;
    for (int y = 0; y < unnamed.height(); ++y) {
        for (int x = 0; x < unnamed.width(); ++x) {
            if (pane.dc.GetImage().pixel(x, y) != unnamed.pixel(x, y))
                ++(strip.ToRect().Contains({x, y}) ? inside : outside);
        }
    }
    // Confirms that the top really came out close to the edge, within 8 pixels of it; elsewhere
    // the name would fit without effort.
    ASSERT_LT(PixelOf(top).x, strip.right);
    ASSERT_GT(PixelOf(top).x, strip.right - 8);
    EXPECT_EQ(inside, expected);
    EXPECT_EQ(outside, 0);
}

/// How many pixels differ between two pictures of a pane, and the box around them.
struct Difference {
    int count = 0;
    // Stays null, with a width of 0, when nothing differs.
    QRect box;
};

// Walks over the size of the first picture, so the second must be at least as large.
Difference Compare(const QImage& now, const QImage& before)
{
    Difference difference;
    for (int y = 0; y < now.height(); ++y) {
        for (int x = 0; x < now.width(); ++x) {
            if (now.pixel(x, y) != before.pixel(x, y)) {
                ++difference.count;
                // Uniting a null rectangle with another gives the other, so the first differing
                // pixel starts the box.
                difference.box |= QRect(x, y, 1, 1);
            }
        }
    }
    return difference;
}

/// The pixels that a name lights up when it is written alone, in white on black.
Difference WriteAlone(const std::string& name, const MLogFont& font)
{
    MMemoryDC alone({200, 60});
    // Taken before the text is written, to serve as the empty picture in the comparison.
    const QImage black = alone.GetImage().copy();
    SelectMarkerStyle(alone, {IVColor::White}, font);
    alone.TextOut({20, 20}, name);
    return Compare(alone.GetImage(), black);
}

TEST_F(PlanningInViews, PanoramaOfManyStripsNamesANerveOnceAtItsFirstPointAndAnImplantOnce)
{
    ReformatSettings::Current().panoramicNumChildren = 1;
    // Set up as the panoramic pane is; the strips take it from the engine that is there.
    IVParEngine settings;
    settings.flags =
        IVParEngine::kPrinterCompatible | IVParEngine::kKeepAspect | IVParEngine::kNoBackgroundFill;
    pane.GetEngine().SetParameters(settings);
    pane.grid.ShowResliceAndUpdate(curve.BuildPanoramas(), 0);
    pane.grid.SetDC(&pane.dc);
    pane.Draw();
    const int strips = pane.grid.GetCount();
    // Leaves at least four strips between the two at the ends for the nerve to cross.
    ASSERT_GE(strips, 6);
    // Each strip has an engine with its own mapping, so PixelOf, which asks the pane's, cannot be
    // used here.
    const auto pixelIn = [&](int strip, Vec3f point) {
        const Vec3f inScene = axis.GetRelativeMatrix(pane.scene).Apply(point);
        return pane.grid.GetEngine(strip).GetSceneToOutput().Apply(inScene).XY().As<int>();
    };
    // Draws the object without and with its name and returns the difference. The object is taken
    // out again, so the next one starts from a pane without it.
    const auto nameAppears = [&](const auto& object, const std::string& name) {
        object->SetName("");
        Add(object);
        const QImage unnamed = pane.dc.GetImage().copy();
        object->SetName(name);
        pane.Draw();
        SavePicture(pane.dc, "dental-panorama-name-" + name);
        const Difference difference = Compare(pane.dc.GetImage(), unnamed);
        pane.scene.RemoveEntry(pane.scene.GetCount() - 1);
        return difference;
    };

    // Through the middle of every strip but the two at the ends, one way and the other.
    for (const bool backwards : {false, true}) {
        SCOPED_TRACE(backwards ? "drawn from the right" : "drawn from the left");
        std::vector<Vec3f> canal;
        // Segments count from 1, so strip n shows segment n + 1. With 6 strips the path has four
        // points, in the middles of segments 2 to 5.
        for (int strip = 1; strip < strips - 1; ++strip)
            canal.push_back(curve->PointOnSegment({strip + 1, 0.5f}) + Vec3f{0, 0, kSliceZ});
        if (backwards)
            std::ranges::reverse(canal);
        const auto nerve = MakeRef<IVNerve>();
        nerve->SetPath(canal);
        const Difference name = nameAppears(nerve, "N2");

        // Where the name crosses the nerve's own lines, some of its pixels were lit already.
        const Difference alone = WriteAlone("N2", {.height = kSmallLabelHeight});
        // A second copy of the name in another strip would stretch the box across the panorama.
        EXPECT_LE(name.box.width(), alone.box.width()) << "once";
        EXPECT_GT(name.count, alone.count * 3 / 4) << "whole";
        // Reversed, the path begins in the last strip but one, so the name must move there with
        // the first point.
        const MPoint first = pixelIn(backwards ? strips - 2 : 1, canal.front());
        EXPECT_NEAR(name.box.left(), first.x, 2) << "at the first point";
        EXPECT_NEAR(name.box.top(), first.y, 3);
    }

    // Standing where two strips meet, so that both show a part of it.
    const Vec3f top = curve->GetPoint(strips / 2) + Vec3f{0, 0, kSliceZ + 6};
    const auto implant = MakeImplant(top, top - Vec3f{0, 0, 12});
    // A name drawn by both strips would give about twice the count, far more than the 3 pixels
    // allowed.
    EXPECT_NEAR(nameAppears(implant, "First").count, WriteAlone("First", {}).count, 3) << "once";
}

TEST(ImplantIn3D, ShowsItsThreeSolidsInTheirColours)
{
    TestPane pane({300, 300});
    const auto implant = MakeImplant({0, 0, 0}, {-10, 0, 0});
    pane.Add(implant);
    pane.scene.FitViewToObjects();
    pane.Draw();
    pane.SavePicture("dental-implant.png");
    // Reads the colour at a place along the implant, 0.7 off its axis. The top is at x 0 and the
    // body runs to -10, so positive x lies beyond the top. Shading changes the brightness, hence
    // the checks compare colour channels by ratio.
    const auto colourAt = [&](float x) { return pane.dc.GetPixel(pane.GetPixelOf({x, 0.7f, 0})); };
    EXPECT_GT(std::min(colourAt(-6).red, colourAt(-6).green), 3 * colourAt(-6).blue);
    EXPECT_GT(colourAt(4).red, 3 * colourAt(4).green);
    EXPECT_GT(colourAt(15).green, 3 * colourAt(15).red);
}

/// A frame does not depend on how many cores draw it: not in a pixel, not in a depth.
TEST(ImplantIn3D, AFrameOnAllCoresEqualsTheFrameOnOne)
{
    struct Case {
        const char* name;
        RenderMode mode;
        uint32_t flags;
        uint8_t transparency;
    };
    const Case cases[] = {{"opaque", RenderMode::TrueColour, 0, 0},
                          {"transparent", RenderMode::Transparent, IVParEngine::kDepthShading, 128},
                          {"depth-shaded", RenderMode::TrueColour, IVParEngine::kDepthShading, 0}};

    // Fine enough to be shared out among the cores, where the implant's solids are drawn on one. The implant
    // goes through it off-centre, and the clip plane cuts both at a slant.
    const auto bone = MakeRef<IVSTLData>();
    // The mesh is in the library's own units; the axis set below scales it down to the millimetres
    // of the scene.
    MeshMakeSphere(bone->GetMesh(), 90'000, 20);
    // A coarser sphere might not be shared out at all, and the frames would then be equal for no
    // good reason.
    ASSERT_GT(bone->GetMesh().GetTriangleCount(), 20'000U);
    IVAxisOrient inMillimetres;
    inMillimetres.SetScale(Vec3f{1, 1, 1} / kUnitsPerMillimetre);
    bone->SetAxis(inMillimetres);
    const auto look = MakeRef<IVParSTLData>();
    look->faces = {.edge = IVColor::Green,
                   .frontDark = {40, 30, 20},
                   .frontBright = {250, 230, 190},
                   .backDark = IVColor::Navy,
                   .backBright = {90, 90, 250},
                   .flags = MFaceStyle::kTwoSided};
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        // Neither side can be divided evenly by 3 or 8, so parts of equal size would not fit the
        // frame.
        TestPane pane({331, 247});
        // The look is shared by the three cases, so the value must be set anew in each, also to
        // bring it back to opaque.
        look->faces.frontBright.SetTransparency(test.transparency);
        pane.scene.AddEntry(bone, look);
        pane.Add(MakeImplant({16, 3, 2}, {-9, 1, -1}));
        pane.scene.FitViewToObjects();
        pane.scene.SetRotation({-70, 10, 35});
        IVParEngine settings = pane.engine.GetParameters();
        settings.renderMode = test.mode;
        settings.flags |= test.flags;
        pane.engine.SetParameters(settings);
        IVParDepth depth;
        depth.minimumBrightness = 0.2f;
        pane.engine.SetParameter(depth);
        pane.Draw();
        // In the scene's millimetres, which the plane keeps for the objects that follow.
        IVParClip clip;
        clip.forced = true;
        clip.clip = {{0.3f, -0.4f, 1}, {2, 1, 0}};
        // Clears the object transform before the plane is set, so that the plane is read in scene
        // coordinates.
        pane.engine.SetObjectTransform({}, MappingMode::Buffer);
        pane.engine.SetParameter(clip);

        // Sets the number of threads, draws, and returns the picture with the depth of each pixel,
        // row by row. The picture is copied because the next frame draws over it.
        const auto frame = [&](int threads) {
            ParallelParts::SetThreadCount(threads);
            pane.Draw();
            std::vector<float> depths;
            for (int row = 0; row < pane.engine.GetBuffer().GetHeight(); ++row) {
                for (int column = 0; column < pane.engine.GetBuffer().GetWidth(); ++column)
                    depths.push_back(pane.engine.GetDepth(column, row));
            }
            return std::pair{pane.dc.GetImage().copy(), depths};
        };
        const auto [picture, depths] = frame(1);
        for (const int threads : {0, 3, 8}) {
            const auto [shared, sharedDepths] = frame(threads);
            EXPECT_TRUE(shared == picture) << threads << " threads";
            // Compares the bytes and not the values, so even a difference in the last bit of a
            // depth fails.
            EXPECT_TRUE(std::memcmp(sharedDepths.data(), depths.data(), depths.size() * sizeof(float)) == 0)
                << threads << " threads";
        }
        // The thread count is static and would otherwise stay at 8 for the next case and for later
        // tests.
        ParallelParts::SetThreadCount(0);
        pane.SavePicture(std::string("dental-cores-") + test.name + ".png");
    }
}

} // namespace
