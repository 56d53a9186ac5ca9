/*
 * Plays the mouse on a pane with one slice of a small scan and checks the hits, the notices sent
 * and what changes in masks, slices and orientation. A voxel is turned into a pixel of the slice
 * last shown, so a test calls Show for its slice before it clicks there. The fixture itself stands
 * in for the popup menu and for the query about a panoramic curve, through two service slots. What
 * a tool does is read from the pane's notices, from the volume and from the painted pixels. The
 * last test computes a profile from a plain buffer, without pane or mouse.
 */
#include "core/MServiceSlot.h"
#include "imaging/pixels/MStridedView.h"
#include "render/support/Pictures.h"
#include "scene/image/BlockScan.h"
#include "scene/image/IVImageProfile.h"
#include "scene/image/MPanoramicCurveQuery.h"
#include "scene/interaction/MPopupPresenter.h"
#include "scene/support/SlicePane.h"
#include "segmentation/support/TestMasks.h"
#include "support/Sandbox.h"

#include <QImage>

#include <gmock/gmock.h>

namespace {

struct ImageMouse : testing::Test, MPopupPresenter, MPanoramicCurveQuery {
    std::optional<PopupCommand> ShowPopup(NoticeSender, const MPopupMenu&, MPoint) override
    {
        // The pointer leaves the spot on its way to the item.
        (void)pane.Hit({200, 100}, MouseToolId::Selection);
        return choice;
    }
    bool HasPanoramicCurve() const override { return hasCurve; }

    SliceHit HitAt(Vec3f voxel, MouseToolId tool)
    {
        return static_cast<SliceHit>(pane.Hit(pane.GetPixelOf(voxel), tool).hitCode);
    }
    bool Drag(MouseToolId tool, std::initializer_list<Vec3f> voxels, MMouseKeys keys = {})
    {
        std::vector<MPoint> pixels;
        for (const Vec3f voxel : voxels)
            pixels.push_back(pane.GetPixelOf(voxel));
        return pane.Drag(tool, pixels, keys);
    }
    // A new cut is added at the end of the scene. The cast to a reference throws if the last entry
    // is not a slice, so a wrong entry ends the test instead of being used.
    IVParImageSeg3D& GetLastSlice() const
    {
        return dynamic_cast<IVParImageSeg3D&>(*pane.scene.GetPar(pane.scene.GetCount() - 1));
    }

    SlicePane pane{MakeBlockScan(), {480, 400}};
    // The item that the next popup menu returns; while it is empty, the menu counts as closed
    // without a choice.
    std::optional<PopupCommand> choice;
    bool hasCurve = false;
    // The slots come last, so they are destroyed first, while the pane and the answers above them
    // still exist.
    MServiceSlot<MPopupPresenter> presenter{this};
    MServiceSlot<MPanoramicCurveQuery> query{this};
};

} // namespace

TEST_F(ImageMouse, EachToolGetsItsOwnAnswerButIndicatorsComeFirst)
{
    using enum MouseToolId;
    for (const auto& [tool, hit] : {std::pair{RegionGrow, SliceHit::RegionGrowSeed},
                                    {CavityFill, SliceHit::CavityFillSeed},
                                    {EditMask, SliceHit::PaintMask},
                                    {Profile, SliceHit::ProfileLine},
                                    {PickVolumePoint, SliceHit::CutLine},
                                    {Selection, SliceHit::None}}) {
        EXPECT_EQ(HitAt({10, 10, 10}, tool), hit);
        // The sagittal slice crosses here at column 24, and 0.2 of a voxel beside its line is near
        // enough. Column 60 is past the 48 columns, where no tool finds anything.
        EXPECT_EQ(HitAt({24.2F, 10, 10}, tool), SliceHit::Indicator);
        EXPECT_EQ(HitAt({60, 10, 10}, tool), SliceHit::None);
    }
    EXPECT_EQ(HitAt({24, 10, 10}, SelectImplant), SliceHit::None);
    // An indicator that is not shown cannot be hit either.
    pane.axial->displayFlags = 0;
    EXPECT_EQ(HitAt({24, 10, 10}, Selection), SliceHit::None);

    // In one layer of a sagittal slice the seed still goes to the document, which says that it cannot flood
    // there, rather than the click doing nothing.
    pane.Show(pane.sagittal);
    pane.GetMasks().SetGrowInMultipleLayers(false);
    EXPECT_EQ(HitAt({24, 5, 5}, RegionGrow), SliceHit::RegionGrowSeed);
    EXPECT_EQ(HitAt({24, 5, 5}, CavityFill), SliceHit::CavityFillSeed);
}

TEST_F(ImageMouse, ASeedLiesInTheSliceThatIsShown)
{
    for (const float position : {0.0F, 36.9F}) {
        pane.sagittal->SetOrientation(SliceKind::Sagittal, position);
        pane.Show(pane.sagittal);
        ASSERT_TRUE(Drag(MouseToolId::RegionGrow, {kInBlock}));
        const MUpdateInfo& seed = pane.notices.back();
        EXPECT_EQ(seed.code, NoticeCode::RegionGrowSeed);
        // The seed's column is the slice position cut to a whole voxel, 36 for 36.9, and not the
        // 37 of the voxel clicked. Only the row and slice come from the pointer.
        EXPECT_EQ(seed.GetParamFloat(1), std::trunc(position));
        EXPECT_NEAR(seed.GetParamFloat(2), 32, 0.2);
        EXPECT_NEAR(seed.GetParamFloat(3), 14, 0.2);
        EXPECT_EQ(seed.GetParam(4), 2);
    }
}

TEST_F(ImageMouse, AnIndicatorDragsItsSliceAsFarAsTheVolumeGoes)
{
    pane.Show(pane.coronal);
    // In the coronal view the sagittal slice is a line at column 24. Dropped at 7.3 it settles on
    // the whole column 7.
    ASSERT_TRUE(Drag(MouseToolId::Selection, {{24, 0, 3}, {7.3F, 0, 3}}));
    EXPECT_EQ(pane.image->GetSlicePlanePos(*pane.sagittal), 7);
    EXPECT_EQ(pane.GetColourAt({7.3F, 0, 3}), IVColor::White);
    EXPECT_EQ(pane.otherNotices, std::vector<std::string>{"MUpdateSlicePos"});

    // Slice 90 is far beyond the 20 slices, so the axial plane stops at the last, 19.
    ASSERT_TRUE(Drag(MouseToolId::Selection, {{30, 0, 10}, {30, 0, 90}}));
    EXPECT_EQ(pane.image->GetSlicePlanePos(*pane.axial), 19);
}

TEST_F(ImageMouse, ALabelChangesTheOrientationUntilThereIsACurve)
{
    const MOrientationCode& code = pane.image->GetImageVolume()->GetScanGeometry()->orientation;
    pane.axial->displayFlags = IVParImageSeg3D::kShowOrientation;
    const MPoint rightEdge{475, 200};
    choice = PopupCommand::OrientRight;
    // The letters name the side at which an axis starts. Right chosen for the right edge, where
    // columns end, means that they start at Left, so RAB becomes LAB.
    ASSERT_TRUE(pane.Drag(MouseToolId::Selection, {rightEdge}));
    EXPECT_EQ(code.GetText(), "LAB");
    // The volume counts its rows from the bottom while the files count from the top, so its second
    // letter is the opposite one, P for A.
    EXPECT_EQ(pane.image->GetAxisOrient()->GetOrientation().GetText(), "LPB");
    EXPECT_EQ(*pane.notices.back().GetParamData<MOrientationCode>(0), code);

    choice = PopupCommand::OrientTop;
    pane.Drag(MouseToolId::Selection, {{240, 4}});
    // Top for the rows takes the axis that the slices had with B. Two axes cannot share it, so the
    // third letter falls back to X, undecided.
    EXPECT_EQ(code.GetText(), "LTX");

    // The same click that worked before is now turned down with a message, and the code stays as
    // it was.
    hasCurve = true;
    pane.Drag(MouseToolId::Selection, {rightEdge});
    EXPECT_EQ(code.GetText(), "LTX");
    EXPECT_EQ(TakeMessages(),
              std::vector<std::string>{"Orientation cannot be changed after defining a panoramic curve."});
}

TEST_F(ImageMouse, ALabelNamesOnlyASideThatTheFilesLeaveOpen)
{
    MScanGeometry& geometry = *pane.image->GetImageVolume()->GetScanGeometry();
    const MOrientationCode& code = geometry.orientation;
    pane.axial->displayFlags = IVParImageSeg3D::kShowOrientation;
    const MPoint rightEdge{475, 200};
    const MPoint topEdge{240, 4};
    struct Case {
        const char* files;
        PopupCommand side;
        const char* after;
        // Null where the choice is accepted or already true, so that no message may appear.
        const char* message;
        MPoint at;
    };
    const Case cases[] = {
        {"XAB", PopupCommand::OrientRight, "LAB", nullptr, rightEdge},
        {"RAB", PopupCommand::OrientLeft, "RAB", nullptr, rightEdge},
        // Naming the right edge Right would mirror the patient.
        {"RAB", PopupCommand::OrientRight, "RAB", "this side of the images is Left.", rightEdge},
        // Anterior at the right edge would take the rows' side away from them.
        {"XAB", PopupCommand::OrientAnterior, "RAB", "to another axis of the images.", rightEdge},
        // Right at the top edge clashes with both; what the files say of the clicked side is told.
        {"RAB", PopupCommand::OrientRight, "RAB", "this side of the images is Anterior.", topEdge},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(Sprintf("%s %d", test.files, static_cast<int>(test.side)));
        // Each case starts from the same code, as an accepted one changes it; an X in the files'
        // own code marks the side they leave open.
        geometry.orientation = "RAB";
        geometry.fileOrientation = test.files;
        pane.notices.clear();
        choice = test.side;
        ASSERT_TRUE(pane.Drag(MouseToolId::Selection, {test.at}));
        EXPECT_EQ(code.GetText(), test.after);
        const std::vector<std::string> messages = TakeMessages();
        if (test.message) {
            ASSERT_EQ(messages.size(), 1U);
            EXPECT_THAT(messages[0], testing::HasSubstr(test.message));
            // A refusal must also be silent towards the rest of the program: nobody may be told of
            // a change that did not happen.
            EXPECT_TRUE(std::ranges::none_of(pane.notices, [](const MUpdateInfo& notice) {
                return notice.code == NoticeCode::OrientationChanged;
            }));
        } else {
            EXPECT_THAT(messages, testing::IsEmpty());
        }
    }
}

TEST_F(ImageMouse, PaintsAndErasesUnderThePointerInEveryOrientation)
{
    MMaskVolume& masks = pane.GetMasks();
    masks.GetMaskForEdit(2);
    masks.SetCurrentMask(2);
    // Each voxel lies in the slice that its view shows, at column 24, row 20 or slice 10, and away
    // from the indicators, which would take the click.
    for (const auto& [parameter, voxel] : {std::pair{pane.axial, Vec3i{8, 30, 10}},
                                           {pane.coronal, {8, 20, 4}},
                                           {pane.sagittal, {24, 30, 4}}}) {
        pane.Show(parameter);
        ASSERT_TRUE(Drag(MouseToolId::EditMask, {voxel.As<float>()}));
        // Mask 2 is bit 2 of a voxel, so its value is 4. One click paints the brush of 3 x 3
        // voxels, one layer deep, centred on the pointer.
        EXPECT_EQ(masks.CountVoxels(4), 9);
        EXPECT_EQ(masks.GetMaskBounds(4)->GetCentre(), voxel);
        EXPECT_EQ(pane.GetColourAt(voxel.As<float>()), masks.GetMask().color);
        EXPECT_EQ(pane.notices.back().code, NoticeCode::DataModified);

        parameter->drawMode = MaskDrawMode::Erase;
        Drag(MouseToolId::EditMask, {voxel.As<float>()});
        EXPECT_EQ(masks.CountVoxels(4), 0);
    }
}

TEST_F(ImageMouse, ThresholdPaintingDecidesOnlyWithinTheStroke)
{
    MMaskVolume& masks = pane.GetMasks();
    masks.ClearBits(1);
    // Four voxels of air just left of the bone, which starts at column 34, are marked beforehand.
    // Only the last of them will lie under the brush.
    AddBox(masks, {{30, 32, 14}, {33, 32, 14}}, 1);
    pane.image->SetSliceIndex(*pane.axial, 14);
    pane.Draw();
    pane.axial->drawMode = MaskDrawMode::Threshold;
    // Columns 33 to 35, of which the first is air.
    Drag(MouseToolId::EditMask, {{34, 32, 14}});
    // Columns 30 to 32 are air but outside the stroke, so 3 voxels stay. Inside it, bone columns
    // 34 and 35 add 2 * 3 = 6, and column 33 is cleared.
    EXPECT_EQ(masks.CountVoxels(1), 3 + 6);
    EXPECT_EQ(masks.BitsAt({33, 32, 14}), 0U);
}

TEST_F(ImageMouse, OnlyControlResizesTheBrush)
{
    pane.Show(pane.coronal);
    MMaskBrush& brush = pane.coronal->brush;
    // Width and height have to be free of each other for the drag to give two different sizes.
    brush.SetSameWidthAndHeight(false);
    const auto before = ToVoxelArray(pane.GetMasks());
    // Six columns and two slices of travel are added to the brush of 3 x 3, which gives 9 x 5.
    // With Control held, no voxel is painted.
    Drag(MouseToolId::EditMask, {{10, 20, 4}, {16, 20, 6}}, {.control = true});
    EXPECT_EQ(ToVoxelArray(pane.GetMasks()), before);
    EXPECT_EQ(pane.notices.back().code, NoticeCode::BrushChanged);
    EXPECT_EQ(pane.notices.back().GetParam(1), 9);

    Drag(MouseToolId::EditMask, {{10, 20, 4}});
    EXPECT_EQ((MSize{brush.GetWidth(), brush.GetHeight()}), (MSize{9, 5}));
}

TEST_F(ImageMouse, TheBrushLeavesNoTrailAcrossARedraw)
{
    const auto hover = [&](Vec3f voxel) {
        return pane.image->SetCursor(pane.Hit(pane.GetPixelOf(voxel), MouseToolId::EditMask));
    };
    EXPECT_EQ(hover({10, 10, 10}), Cursor::Hidden);
    // A deep copy, since the pane goes on painting into its own image.
    const QImage withOneOutline = pane.dc.GetImage().copy();
    hover({14, 30, 10});
    EXPECT_NE(pane.dc.GetImage(), withOneOutline);
    // The redraw has already wiped the second outline. Trying to erase it once more at the next
    // move would leave marks, and the picture would differ from the one with a single outline.
    pane.Draw();
    hover({10, 10, 10});
    EXPECT_EQ(pane.dc.GetImage(), withOneOutline);
}

TEST_F(ImageMouse, ACutLineMakesTheSliceThroughIt)
{
    // Each line passes the block, seen along the axis of the view. The last runs along a second axis.
    const std::tuple<MRefHandle<IVParImageSeg3D>, Vec3f, Vec3f> cuts[] = {
        {pane.axial, {7, 12, 10}, {43, 36, 10}},
        {pane.coronal, {7, 20, 4}, {43, 20, 16}},
        {pane.sagittal, {24, 7, 4}, {24, 37, 16}},
        {pane.sagittal, {24, 7, 14.2F}, {24, 38, 14.2F}}};
    for (const auto& [parameter, from, to] : cuts) {
        pane.Show(parameter);
        pane.otherNotices.clear();
        // The last point is outside the volume and must not pull the line's end to it: a line from
        // (7, 12) to (99, 99) would be at row 40 at column 37 and miss the block.
        ASSERT_TRUE(Drag(MouseToolId::PickVolumePoint, {from, to, {99, 99, 99}}));
        EXPECT_EQ(pane.otherNotices, std::vector<std::string>{"MUpdateLookAt"});
        // Lines and labels on the new slice could cover the pixels that are read below.
        GetLastSlice().displayFlags = 0;
        pane.Show(&GetLastSlice());
        // Bone is bright where the line meets the block, and the middle of the line is in air.
        // Both together show that the plane lies where it was drawn.
        EXPECT_GT(pane.GetColourAt({37.5, 32.5, 14.5}).green, 100);
        EXPECT_LT(pane.GetColourAt((from + to) / 2).green, 10);
    }

    // Nothing can be painted on a resampled plane, or cut from it; a click cuts nothing either.
    const int entries = pane.scene.GetCount();
    EXPECT_EQ(HitAt(kInBlock, MouseToolId::EditMask), SliceHit::None);
    // Drag still answers true, so the unchanged number of entries is what shows that no slice was
    // made.
    EXPECT_TRUE(Drag(MouseToolId::PickVolumePoint, {kInBlock, {5, 12, 14}}));
    pane.Show(pane.axial);
    EXPECT_TRUE(Drag(MouseToolId::PickVolumePoint, {kInBlock}));
    EXPECT_EQ(pane.scene.GetCount(), entries);
}

TEST_F(ImageMouse, AProfileSamplesItsLineAndShowsOnlyOnItsSlice)
{
    pane.image->SetSliceIndex(*pane.axial, 14);
    pane.Show(pane.axial);
    // A click has no length, and no profile is announced for it.
    Drag(MouseToolId::Profile, {kInBlock});
    EXPECT_TRUE(pane.notices.empty());

    Drag(MouseToolId::Profile, {{6, 32, 14}, {37, 32, 14}});
    ASSERT_EQ(pane.notices.size(), 2U);
    EXPECT_EQ(pane.notices[1].code, NoticeCode::ProfileDialog);
    const auto& values = pane.notices[1].GetParamObject<IVImageProfile>(0)->GetValues();
    // The number of samples does not depend on the length of the line, which covers 31 columns
    // here.
    ASSERT_EQ(values.size(), 512U);
    EXPECT_NEAR(values.front(), TestScan::kAirGrey, 9);
    EXPECT_NEAR(values.back(), TestScan::kBoneGrey, 9);
    // The first bone voxel, column 34, begins at 33.5, so 3.5 of the 31 columns are bone, about 58
    // samples.
    EXPECT_NEAR(std::ranges::count(values, values.back()), 512 * 3.5 / 31, 3);

    pane.Draw();
    SavePicture(pane.dc, "slice-profile");
    EXPECT_GT(CountPixels(pane.dc, IVColor::Red), 350);
    pane.image->SetSliceIndex(*pane.axial, 15);
    // The coronal slice gets the same number, 14, as the axial slice of the profile. The line must
    // stay away from it, so the kind of slice counts as well as the index.
    pane.image->SetSliceIndex(*pane.coronal, 14);
    for (const auto& other : {pane.axial, pane.coronal}) {
        pane.Show(other);
        EXPECT_EQ(CountPixels(pane.dc, IVColor::Red), 0);
    }
}

TEST(ImageProfile, SamplesOutsideTheSliceDoNotCount)
{
    MImageBuffer8 slice(2, 300);
    slice.Fill(255);
    slice.At(299, 1) = 51;
    IVImageProfile profile;
    // From column 10 to 521 there are 512 samples one column apart, so sample i is at column 10 +
    // i. Sample 289 reads the last column, 299, and sample 290 is the first one outside.
    profile.SetLine({10, 1, 0}, {521, 1, 0}, {}, {});
    profile.Compute(slice, {});
    // Grey 0 to 255 is spread over 0 to 4095, so 51 becomes 51 / 255 * 4095 = 819.
    EXPECT_EQ(profile.GetValues()[289], 819);
    EXPECT_EQ(profile.GetValues()[290], 1);
    // The samples outside hold 1, which would be the minimum if they were counted.
    EXPECT_EQ(profile.GetMinimum(), 819);
    EXPECT_EQ(profile.GetMaximum(), 4095);
}
