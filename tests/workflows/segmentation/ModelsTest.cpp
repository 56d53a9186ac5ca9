/*
 * Drives the workstation through its menus, pages, bars and dialogs, and checks where 3D models,
 * STL objects, implants and nerves lie and how they are coloured, listed and saved. A test
 * typically opens a scan, calculates a model from a mask or loads a cube from an STL file, acts on
 * it, and then compares the document with the lists or with the pixels of a pane. Answers to
 * dialogs are queued before the click or menu command that brings the dialog up. The helpers look
 * at the first solid of the document and the first row of a list, so the order in which objects
 * are made matters.
 */
#include "dental/implants/IVCylImplant.h"
#include "dental/nerves/IVNerve.h"
#include "meshes/support/MeshShapes.h"
#include "meshes/support/StlSurvey.h"
#include "phantom/PhantomScan.h"
#include "scene/image/IVParImageSeg3D.h"
#include "scene/objects/meshes/IVSTLLink.h"
#include "scene/objects/meshes/IVSrf.h"
#include "workflows/segmentation/SegmentationFixture.h"

#include <QColorDialog>

namespace {

using enum ViewKind;
using testing::ElementsAre;
using testing::HasSubstr;

class Models : public SegmentationFixture {
protected:
    // Looks the object up at each call, so after a project is reopened it gives the new document's
    // object. It needs a solid at index 0 that is an IVSTLBased; both calculated models and loaded
    // STL objects are reached this way.
    [[nodiscard]] IVSTLBased& Solid() const
    {
        return *Doc().GetCadDocument().GetSolids()[0].As<IVSTLBased>();
    }

    /// The middle of what the 3D view shows in the colour of a mask.
    [[nodiscard]] QPoint FindModel(int mask)
    {
        const int hue = ToQColor(Doc().GetMasks().GetMask(mask).color).hue();
        const QImage picture = Picture(Axial);
        QRect found;
        // Every second pixel in each direction is enough to locate a model and needs a quarter of
        // the lookups.
        for (int y = 0; y < picture.height(); y += 2) {
            for (int x = 0; x < picture.width(); x += 2) {
                // Hue is compared rather than the whole colour, because shading makes the same
                // surface lighter or darker.
                if (const QColor pixel = picture.pixelColor(x, y); std::abs(pixel.hue() - hue) < 5)
                    found |= QRect(x, y, 1, 1);
            }
        }
        EXPECT_FALSE(found.isEmpty()) << mask;
        return found.center();
    }

    // Writes a box to an STL file, loads it through the page and leaves row 0 selected, even when
    // an earlier cube already has that row. The mesh coordinates are ten-thousandths of a
    // millimetre: 20000 to 120000 is 2 to 12 mm in x, so the cube has sides of 10 mm.
    void LoadCube()
    {
        IVSTLLink cube;
        AddBox(cube.GetMesh(), {20000, 30000, 0}, {120000, 130000, 100000});
        ASSERT_TRUE(cube.SaveSTL(TempPath("cube.stl")));
        dialogs.ChooseFile(TempPath("cube.stl"));
        Click(Page(BrowserPage::Stl), "Load...");
        List(BrowserPage::Stl).SelectRow(0);
    }
};

TEST_F(Models, AModelThatWasHiddenWhileTheHandednessChangedStillLiesOnItsMask)
{
    // A file of the user's that bears the model's name already lies beside the project.
    // Calculating the model must leave its content alone.
    const MPathName own = Open(BallScan()).WithFileName("Green.stl");
    WriteText(own, "mine");
    Calculate3D({0});
    EXPECT_EQ(ReadText(own), "mine");
    EXPECT_THAT(ColumnTexts(List(BrowserPage::Models), 3), ElementsAre("High"));

    // After reopening, the triangles are still in the model's file, so the handedness changes
    // below while the mesh is not in memory. Without this step the test would not cover a mesh
    // that is loaded after the change.
    SaveAndReopen();
    (void)Picture(Axial);
    const MRect leftLabel = Pane(Axial).GetShownSlice()->hotSpots[2].rect;
    dialogs.ExpectPopup("Right");
    ClickIn(Axial, {(leftLabel.left + leftLabel.right) / 2, (leftLabel.top + leftLabel.bottom) / 2});
    // Its triangles come out of the file where a pane enters 3D.
    Activate(CrossSections);
    Menu("View > 3D");
    ASSERT_TRUE(Solid().IsMeshLoaded());
    // The box is read only once the mesh is known to be loaded. Its width should be the ball's
    // diameter, twice kRadius.
    const Box3f box = Solid().GetBox3D();
    EXPECT_NEAR(box.max.x - box.min.x, 2 * BallScan::kRadius, 0.3);
    // The axial pane checks x and y and the sagittal one y and z, so together they cover all three
    // directions. The model's centre goes through the object axis and the ball's centre through
    // voxel coordinates; both must land within two pixels of each other.
    for (const ViewKind pane : {Axial, Sagittal}) {
        const QPoint model = PixelAt(pane, (box.min + box.max) * 0.5F, &Doc().GetObjectAxis());
        const QPoint voxel = PixelAt(pane, BallScan().ToVoxel(BallScan::kCentre).As<float>());
        EXPECT_LE((model - voxel).manhattanLength(), 2);
    }
}

TEST_F(Models, ModelImplantAndNerveLieOnTheVoxelsOfTheMask)
{
    struct Case {
        const char* code;
        float tilt;
    };
    // Two orientation codes are run upright, and then each with the gantry tilted, one by 10 and
    // the other by -10.
    for (const Case scanCase : {Case{"RAB", 0}, Case{"RAT", 0}, Case{"RAB", 10}, Case{"RAT", -10}}) {
        SCOPED_TRACE(scanCase.code);
        SCOPED_TRACE(scanCase.tilt);
        // A cube of three voxels a side around column 30, file row 9 and slice 12.
        TestScan scan;
        scan.orientation = scanCase.code;
        scan.gantryTilt = scanCase.tilt;
        // The point is in millimetres and voxels are half a millimetre apart: 15 / 0.5 is column
        // 30, 4.5 / 0.5 is row 9 and 6 / 0.5 is slice 12. The limit of 0.6 lets in the neighbours
        // at 0.5 but not those at 1.0, which makes three voxels a side.
        scan.grey = [](Vec3d p) {
            const bool inside =
                std::abs(p.x - 15) < 0.6 && std::abs(p.y - 4.5) < 0.6 && std::abs(p.z - 6) < 0.6;
            return inside ? TestScan::kBoneGrey : TestScan::kAirGrey;
        };
        Frame().SendCommand(Command::CloseProject);
        // The name is built from the code and the tilt, such as RAB0 or RAT-10, so that no case
        // writes over the project of another.
        Open(WriteSavedTestProject(scan, TempPath(Sprintf("%s%g", scanCase.code, scanCase.tilt))));
        Calculate3D({0});
        ASSERT_THAT(Doc().GetCadDocument().GetSolids(), testing::SizeIs(1));

        // The middle of the mask's voxels in slice 12.
        const MMaskVolume& masks = Doc().GetMasks();
        // Averages the indices of the voxels that carry the first mask's bit, over the slices from
        // first to last inclusive. An empty mask fails the expectation, and the divisor of at
        // least 1 then avoids a division by zero.
        const auto middleOfMask = [&](int first, int last) {
            Vec3d sum;
            int count = 0;
            for (int z = first; z <= last; ++z) {
                for (int y = 0; y < masks.GetExtent().y; ++y) {
                    for (int x = 0; x < masks.GetExtent().x; ++x) {
                        if ((masks.BitsAt({x, y, z}) & masks.GetMaskBit(0)) != 0) {
                            sum = sum + Vec3i{x, y, z}.As<double>();
                            ++count;
                        }
                    }
                }
            }
            EXPECT_GT(count, 0);
            return (sum / std::max(count, 1)).As<float>();
        };
        const std::optional<MMaskBox> bounds = masks.GetMaskBounds(masks.GetMaskBit(0));
        ASSERT_TRUE(bounds);
        // The middle of the whole mask's box is for comparison with the model, while the middle
        // within slice 12 is for the picture and the clicks. They can differ under tilt, where
        // rows shift from slice to slice.
        const Vec3f mask = (bounds->min + bounds->max).As<float>() / 2.0F;
        const Vec3f inSlice = middleOfMask(12, 12);
        const auto toVoxel = [&](const IVObject& object, Vec3f point) {
            return object.GetRelativeMatrix(Doc().GetImageAxis()).Apply(point);
        };

        // The slice shows the mask's voxels where they are.
        Activate(Axial);
        // The cube fills slices 11 to 13, so slice 2 gives the same view without it. The pixels
        // that differ between the two pictures are then those of the cube.
        Pane(Axial).ScrollToSliceIndex(2, true);
        const QImage empty = Picture(Axial);
        Pane(Axial).ScrollToSliceIndex(12, true);
        const QImage shown = Picture(Axial);
        const QPoint expected = PixelAt(Axial, inSlice);
        QRect cube;
        // Only 40 pixels to each side of the expected point are compared, so changes elsewhere in
        // the pane do not widen the box.
        for (int y = expected.y() - 40; y <= expected.y() + 40; ++y) {
            for (int x = expected.x() - 40; x <= expected.x() + 40; ++x) {
                if (shown.valid(x, y) && shown.pixel(x, y) != empty.pixel(x, y))
                    cube |= QRect(x, y, 1, 1);
            }
        }
        ASSERT_FALSE(cube.isEmpty());
        // QRect's last pixel is inside it, hence the half.
        const QPointF middle = QRectF(cube).center() - QPointF(0.5, 0.5);
        // The cube is three voxels wide, so a third of its width is the size of one voxel on the
        // screen. With 24 pixels a voxel takes 8, and the middle may be off by 0.15 * 8 = 1.2
        // pixels.
        const double voxelPixels = cube.width() / 3.0;
        EXPECT_NEAR(middle.x(), expected.x(), 0.15 * voxelPixels);
        EXPECT_NEAR(middle.y(), expected.y(), 0.15 * voxelPixels);

        // The model spans the mask's box. It is sheared exactly, while tilted slices move by whole rows.
        const Box3f box = Solid().GetBox3D();
        const Vec3f model = toVoxel(Solid(), (box.min + box.max) / 2.0F);
        EXPECT_NEAR(model.x, mask.x, 0.05);
        EXPECT_NEAR(model.y, mask.y, scanCase.tilt == 0 ? 0.05 : 1);
        EXPECT_NEAR(model.z, mask.z, scanCase.tilt == 0 ? 0.05 : 0.1);

        // Clicks on the middle of what the slice shows.
        Menu("Planning > Draw Implant");
        // The first click sets the implant's P1 in slice 12, which is the end compared below. The
        // second, in slice 14, completes the implant and brings up its properties.
        ClickIn(Axial, expected);
        Pane(Axial).ScrollToSliceIndex(14, true);
        dialogs.Expect("Implant Properties", "OK");
        ClickIn(Axial, expected);
        ASSERT_THAT(All<IVCylImplant>(), testing::SizeIs(1));
        const IVCylImplant& implant = *All<IVCylImplant>().back();
        Pane(Axial).ScrollToSliceIndex(12, true);
        Menu("Planning > Draw Nerve");
        ClickIn(Axial, expected);
        // More than the least step of 1 mm away, also where the tilt shortens the slice distance.
        Pane(Axial).ScrollToSliceIndex(15, true);
        // Slices 12 and 15 are 1.5 mm apart before tilt, while slice 14 would be just 1 mm away.
        // The right button sets the last point and ends the nerve.
        ClickIn(Axial, expected, Qt::RightButton);
        ASSERT_THAT(All<IVNerve>(), testing::SizeIs(1));
        const IVNerve& nerve = *All<IVNerve>().back();
        for (const Vec3f point :
             {toVoxel(implant, implant.GetP1()), toVoxel(nerve, nerve.GetPath().front())}) {
            // A click falls on a whole pixel, so it may miss by half a pixel, here turned into
            // voxels. At 8 pixels a voxel that allows 0.0625 + 0.01.
            EXPECT_NEAR(point.x, inSlice.x, 0.5 / voxelPixels + 0.01);
            EXPECT_NEAR(point.y, inSlice.y, 0.5 / voxelPixels + 0.01);
            EXPECT_NEAR(point.z, 12, 0.01);
        }
    }
}

TEST_F(Models, TheStandardViewsShowThePatientFromThatSide)
{
    Open(TwoBlockScan());
    Activate(Axial);
    Menu("Segmentation > Region Growing");
    ClickIn(Axial, AxialPixel(TwoBlockScan::kInSmall));
    Calculate3D({0});
    Calculate3D({1});
    Menu("View > 3D");

    // Seen from the front, the patient's left is on the right of the picture, so the small block,
    // grown into mask 1, lies right of the other. Seen from the left, the patient faces left, and
    // the small block, being in front, moves to that side.
    Click(Bar(PropertyBar::Visual3D), "Front");
    EXPECT_GT(FindModel(1).x(), FindModel(0).x());
    Click(Bar(PropertyBar::Visual3D), "Left");
    EXPECT_LT(FindModel(1).x(), FindModel(0).x());
}

TEST_F(Models, TheBarAndTheTabShareTransparencyAndVisibility)
{
    Open(TestScan::Jaw(PhantomOptions::Coarse(4)));
    Activate(Axial);
    Calculate3D({0});
    Menu("View > 3D");
    QWidget& bar = Bar(PropertyBar::Visual3D);
    MCtrlList& list = List(BrowserPage::Models);
    Click(bar, "Front");
    Click(bar, "Enable Transparency");
    // Each click on T goes one step on, and the list and the model's colour must follow together.
    // The number falls by 64 a step, from 248 to 120, so a lower value means a more transparent
    // model.
    for (const auto& [name, opacity] : {std::pair{"Opaque", 248}, {"Low", 184}, {"Medium", 120}}) {
        Click(bar, "T");
        EXPECT_THAT(ColumnTexts(list, 2), ElementsAre(name));
        EXPECT_EQ(Solid().GetColour().GetTransparency(), opacity);
    }

    list.SelectRow(0);
    dialogs.Expect("Color", [](QDialog& dialog) {
        dynamic_cast<QColorDialog&>(dialog).setCurrentColor({240, 225, 190});
        dialog.accept();
    });
    Click(Page(BrowserPage::Models), "Color");
    // The dialog sets only red, green and blue; the 120 left by the Medium step above must
    // survive.
    EXPECT_EQ(Solid().GetColour(), IVColor(240, 225, 190, 120));
    SaveScreenshot(Frame(), "jaw-model");

    // Hiding from the bar must clear the tick in the list. A hidden model refuses a change of
    // transparency with a message but can still be deleted, and with the last model gone the bar
    // drops its V button.
    Click(bar, "V");
    EXPECT_FALSE(list.GetCell(0, 1)->checked);
    ClickCell(list, 0, 2);
    EXPECT_THAT(TakeMessages(), ElementsAre(HasSubstr("must be visible")));
    Click(Page(BrowserPage::Models), "Delete");
    EXPECT_EQ(list.GetRowCount(), 0);
    EXPECT_TRUE(FindWidgets(bar, "V").empty());
}

TEST_F(Models, EachPageKeepsTheCustomColoursOfItsColourDialog)
{
    Open(BallScan());
    Calculate3D({0});
    LoadCube();
    // Gives the polylines page a row, as the calculation and the cube do for the other two; the
    // colour dialog is opened for a selected row.
    Doc().CalcPolylines(0);
    const QColor outside(10, 20, 30);
    QColorDialog::setCustomColor(0, outside);
    // Qt keeps one set of custom colours for the whole program. Slots 0 and 3 are noted here to
    // prove at the end that the pages put back what they found.
    const QColor outsideThird = QColorDialog::customColor(3);

    // Opens the dialog of a page, checks the custom colours that it shows, and adds one in slot 3.
    const auto colour = [this](BrowserPage page, std::vector<QColor> expected, QColor added) {
        List(page).SelectRow(0);
        dialogs.Expect("Color", [expected, added](QDialog& dialog) {
            for (size_t slot = 0; slot < expected.size(); ++slot)
                EXPECT_EQ(QColorDialog::customColor(static_cast<int>(slot)), expected[slot]) << slot;
            QColorDialog::setCustomColor(3, added);
            // The dialog is cancelled on purpose: the custom colour added in slot 3 must be kept
            // for the page even so.
            dialog.reject();
        });
        Click(Page(page), page == BrowserPage::Models ? "&Color" : "Color");
    };
    const QColor black(Qt::black);
    const QColor firstMask = ToQColor(Doc().GetMasks().GetMask(0).color);
    const QColor secondMask = ToQColor(Doc().GetMasks().GetMask(1).color);
    // Only three slots are checked in this first round. The second round also checks slot 3, where
    // each page must find its own addition: red, white or blue.
    colour(BrowserPage::Polylines, {firstMask, secondMask, ToQColor(Doc().GetMasks().GetMask(2).color)},
           Qt::red);
    colour(BrowserPage::Models, {black, black, black, black}, Qt::white);
    colour(BrowserPage::Stl, {black, black, black, black}, Qt::blue);
    // The mask colours stay those of the first project.
    Doc().GetMasks().GetMask(0).color = IVColor::Orange;
    colour(BrowserPage::Polylines,
           {firstMask, secondMask, ToQColor(Doc().GetMasks().GetMask(2).color), Qt::red}, Qt::red);
    colour(BrowserPage::Models, {black, black, black, Qt::white}, Qt::white);
    colour(BrowserPage::Stl, {black, black, black, Qt::blue}, Qt::blue);
    EXPECT_EQ(QColorDialog::customColor(0), outside);
    EXPECT_EQ(QColorDialog::customColor(3), outsideThird);
}

TEST_F(Models, ANerveIsRenamedAndHiddenFromItsRow)
{
    Open(BallScan());
    const auto nerve = MakeRef<IVNerve>();
    nerve->SetPath({{2, 3, 4}, {12, 8, 5}});
    Doc().AddNewObject(*nerve);
    MCtrlList& list = List(BrowserPage::Models);
    EditCell(list, 0, 0, "Left canal");
    ClickCell(list, 0, 1);
    EXPECT_FALSE(nerve->IsVisible());
    EXPECT_THAT(ColumnTexts(list, 0), ElementsAre("Left canal"));
    // The nerve was not calculated from a mask, so the column that names a model's quality preset
    // has none to show.
    EXPECT_THAT(ColumnTexts(list, 3), ElementsAre("Unknown"));
}

TEST_F(Models, QualityOptionsAreCheckedAndKeptForEachPreset)
{
    Open(BallScan());
    // Calculate without a ticked mask only brings a message and leaves the dialog open, so the
    // same handler can go on to the options. High must still be chosen there after the parameters
    // dialog closes.
    dialogs.Expect("Calculate 3D", [](QDialog& dialog) {
        Click(dialog, "Calculate");
        Click(dialog, "Options...");
        EXPECT_TRUE(Find<QAbstractButton>(dialog, "High").isChecked());
        Click(dialog, "Cancel");
    });
    dialogs.Expect("3D Generation Parameters", [](QDialog& dialog) {
        // Switching to another preset checks the number typed for the current one. 101 is refused,
        // so the dialog stays on Low; 7 is accepted and belongs to Low, as the reload below
        // confirms although the outer dialog is cancelled.
        for (const char* resolution : {"101", "7"}) {
            Type(Find<QLineEdit>(dialog), resolution);
            Click(dialog, "High");
        }
        Click(dialog, "OK");
    });
    Menu("Segmentation > Calculate 3D");
    EXPECT_THAT(TakeMessages(), ElementsAre(HasSubstr("select some masks"), HasSubstr("1 and 100")));
    MModelQuality low(QualityPreset::Low);
    low.Load();
    EXPECT_EQ(low.xyResolution, 7);
}

TEST_F(Models, AHiddenStlObjectIsStillMeasuredAndSavedWhole)
{
    Open(BallScan());
    LoadCube();
    ClickCell(List(BrowserPage::Stl), 0, 1);
    dialogs.Expect("STL Properties", [](QDialog& dialog) {
        EXPECT_EQ(Shown(dialog, "xmin"), "2.00");
        EXPECT_EQ(Shown(dialog, "ymax"), "13.00");
        EXPECT_EQ(Shown(dialog, "triangles"), "12");
        Click(dialog, "OK");
    });
    Click(Page(BrowserPage::Stl), "Properties");
    dialogs.ChooseFile(TempPath("copy.stl"));
    Click(Page(BrowserPage::Stl), "Save As...");

    const StlSurvey saved(TempPath("copy.stl"));
    EXPECT_EQ(saved.facets.size(), 12);
    // Ten millimetres cubed is 1000, and six faces of two triangles give the 12 facets. The last
    // check ensures that measuring and saving a hidden object does not leave its mesh in memory.
    EXPECT_NEAR(saved.volume, 1000, 0.01);
    EXPECT_FALSE(Solid().IsMeshLoaded());
}

TEST_F(Models, ChoosingAnotherStlObjectEndsTheMoveTool)
{
    Open(BallScan());
    LoadCube();
    LoadCube();
    QWidget& page = Page(BrowserPage::Stl);
    auto& move = Find<QAbstractButton>(page, "Move");
    auto& rotate = Find<QAbstractButton>(page, "Rotate");
    Click(page, "Move");
    ASSERT_TRUE(Pane(Axial).IsToolActive(MouseToolId::MoveObject));
    EXPECT_TRUE(move.isChecked());
    Click(page, "Rotate");
    EXPECT_TRUE(Pane(Axial).IsToolActive(MouseToolId::RotateObject));
    EXPECT_FALSE(move.isChecked());
    EXPECT_TRUE(rotate.isChecked());

    // LoadCube left row 0 selected, so row 1 is the other object. The tool must not pass over to
    // it: the pane returns to Selection and both buttons come up.
    List(BrowserPage::Stl).SelectRow(1);
    EXPECT_TRUE(Pane(Axial).IsToolActive(MouseToolId::Selection));
    EXPECT_FALSE(move.isChecked() || rotate.isChecked());
}

TEST_F(Models, MovingAnStlObjectIsAChangeThatIsSaved)
{
    Open(BallScan());
    LoadCube();
    // Saving first clears the modified flag, so that the flag found after the drag comes from the
    // move.
    Menu("File > Save Project");
    QWidget& page = Page(BrowserPage::Stl);
    Click(page, "Rotate");
    Click(page, "Move");
    const IVAxis* millimetres = &Doc().GetObjectAxis();
    // The drag starts at the cube's centre, (7, 8, 5), and goes 5 mm along x. The lower corner
    // therefore moves from x = 2 to 7 while y stays at 3, with 0.2 mm allowed because the mouse
    // moves in whole pixels.
    DragIn(Axial, PixelAt(Axial, {7, 8, 5}, millimetres), PixelAt(Axial, {12, 8, 5}, millimetres));
    SaveScreenshot(Frame(), "stl-move");
    // A second click on the active tool's button switches it off again.
    Click(page, "Move");
    EXPECT_TRUE(Pane(Axial).IsToolActive(MouseToolId::Selection));
    EXPECT_TRUE(Doc().IsModified());

    SaveAndReopen();
    ClickCell(List(BrowserPage::Stl), 0, 1);
    EXPECT_NEAR(Solid().GetBox3D().min.x, 7, 0.2);
    EXPECT_NEAR(Solid().GetBox3D().min.y, 3, 0.2);
}

} // namespace
