/*
 * Drives a grid of engines with made-up images and reslice series, and checks which slice a cell
 * shows, where it lies and what the controller hears. A Series hands out its members by slot, and
 * a Member counts how many slots hold it. The fixture is itself the controller that the grid
 * reports to, and each test calls Open before it uses the grid. MViewRect includes its last pixel,
 * while MRect does not.
 */
#include "render/support/Pictures.h"
#include "scene/base/IVScene.h"
#include "scene/engine/IVEngineLinkedArray.h"
#include "scene/image/IVParImageSeg3D.h"

#include <gmock/gmock.h>

using testing::ElementsAre;

namespace {

/// Every slice is white, and 100 by 60.
struct Images : IVObject, MSliceSource {
    Images() { SetKindMask(DrawPass::Image); }
    void ApplyTransform(const MTransform&) override {}
    bool DrawImage(MDib& buffer, IVEngine& engine, IVPar* par, IVViewPoint&) override
    {
        const IVPaletteRef& palette = par->DynCast<IVParImageSeg3D>()->GetPalette();
        palette->SetEntry(1, IVColor::White);
        engine.SetPalette(palette);
        std::fill(buffer.GetPixels().begin(), buffer.GetPixels().end(), 1);
        return true;
    }

    MSize GetSliceSize(IVParImageSeg3D&) const override { return {100, 60}; }
    MSliceSpacing GetSliceSpacing(IVParImageSeg3D&, MSize) const override { return {{1, 1}, pixelAspect}; }
    void FitViewPoint(IVViewPoint&, const IVParImageSeg3D&) const override {}
    void ViewPointForSlice(IVViewPoint&, const IVParImageSeg3D&, const MSliceExtent&) const override {}
    MSliceRange GetSliceRange(const IVParImageSeg3D&) const override { return {0, 99}; }
    int GetSlicePlanePos(const IVParImageSeg3D& par) const override { return TruncateTo(par.plane.origin.z); }
    // Two positions make one slice number: the slider's 7 is stored as 14, and 14 / 2 gives 7
    // again.
    int GetSliceNumber(const IVParImageSeg3D& par) const override { return GetSlicePlanePos(par) / 2; }
    void SetSliceIndex(IVParImageSeg3D& par, int index) const override { par.plane.origin.z = index; }
    void SetSliceNumber(IVParImageSeg3D& par, int number) const override { SetSliceIndex(par, 2 * number); }

    float pixelAspect = 1;
};

struct Series;

struct Member : IVParImageSeg3D, MResliceParameter {
    MResliceSeries* GetResliceSeries() override;
    // Balances the increment in TakeParameterForSlot.
    void ReleaseSlot() override { --shown; }
    void DetachReslice() override;
    std::optional<MResliceLabels> GetResliceLabels() const override { return {}; }

    Series* series = nullptr;
    int shown = 0;
};

/// Shows a run of members from the current one on.
struct Series : MResliceSeries {
    Series(GridKind gridKind, int count)
        : kind(gridKind)
    {
        while (std::ssize(members) < count)
            members.emplace_back(MakeRef<Member>())->series = this;
    }
    GridKind GetGridKind() const override { return kind; }
    int GetMemberCount() const override { return static_cast<int>(members.size() + subsets.size()); }
    MSliceRange GetIndexRange() const override { return {0, GetMemberCount() - 1}; }
    int GetCurrentIndex() const override { return current; }
    void SetCurrentIndex(int index) override { current = index; }
    MResliceSeries* GetCurrentSubset() override { return subsets.empty() ? nullptr : subsets[current]; }
    MResliceSeries* GetSuperset() override { return superset; }
    void AttachParameters(IVObject&, IVParImageSeg3D&) override {}
    MRefHandle<IVParImageSeg3D> TakeParameterForSlot(int slot, int) override
    {
        // Slots past the end wrap round: with 2 members and current 1, slot 1 gives (1 + 1) % 2 =
        // 0. The series must have members.
        const auto& member = members[(current + slot) % members.size()];
        ++member->shown;
        return member;
    }

    GridKind kind;
    int current = 0;
    std::vector<MRefHandle<Member>> members;
    std::vector<Series*> subsets;
    Series* superset = nullptr;
};

MResliceSeries* Member::GetResliceSeries()
{
    return series;
}

void Member::DetachReslice()
{
    // The temporary handle keeps this member alive while the series' handle to it is erased, which
    // may be the last other one.
    std::erase(series->members, MRefHandle<Member>(this));
}

class EngineGrid : public testing::Test, protected MEngineController {
protected:
    void ClearEngines() override { m_controlled.clear(); }
    void AddEngine(IVEngine& engine) override { m_controlled.push_back(&engine); }

    void Open(int columns, int rows)
    {
        m_scene.AddEntry(&m_images, &m_axial);
        m_grid.SetController(this);
        m_grid.SetGrid(columns, rows);
        m_grid.SetSceneAll(&m_scene);
        for (const auto& engine : m_grid.GetEngines()) {
            engine->SetPalette(m_axial.GetPalette());
            engine->SetActiveIndex(0);
        }
        m_grid.LayoutClient(400, 300);
    }

    // The images and the parameter stand before the scene and the grid, which hold handles to them
    // and so are destroyed first.
    Images m_images;
    IVParImageSeg3D m_axial;
    IVScene m_scene;
    std::vector<IVEngine*> m_controlled;
    IVEngineLinkedArray m_grid;
};

TEST_F(EngineGrid, CellsLoseAGapUnlessThereIsOnlyOne)
{
    m_images.pixelAspect = 0.5f;
    Open(2, 2);
    // A cell is 400 / 2 by 300 / 2, or 200 by 150. The gap leaves 190 by 143.
    EXPECT_EQ(m_grid.GetEngine(0).GetRequestedOutputRect(), (MViewRect{0, 0, 189, 142}));
    EXPECT_EQ(m_grid.GetEngineAt(1, 1).GetRequestedOutputRect(), (MViewRect{200, 150, 389, 292}));

    m_grid.Regrid(1, 1);
    m_grid.Refresh();
    // The aspect of 0.5 makes the slice 100 by 30. Four times that fills the width of 400 and
    // gives a height of 120, with no gap taken off.
    EXPECT_EQ(m_grid.GetEngine(0).GetOutputRect(), (MViewRect{0, 0, 399, 119}));
}

TEST_F(EngineGrid, ANewShapeKeepsTheCentreEngineAndTellsTheController)
{
    Open(1, 1);
    IVEngineLinked& original = m_grid.GetEngine(0);
    IVParEngine parameters;
    parameters.flags = IVParEngine::kRowZeroAtTop;
    original.SetParameters(parameters);
    original.SetBackgroundColour(IVColor::Navy);
    m_grid.AttachAll(this, nullptr);

    ASSERT_TRUE(m_grid.Regrid(5, 1));
    EXPECT_THAT(m_controlled,
                ElementsAre(&m_grid.GetEngine(0), testing::_, &original, testing::_, testing::_));
    // 5 / 2 = 2 is the centre column, so the old engine moves there and new ones grow on both
    // sides.
    EXPECT_EQ(original.GetColumn(), 2);
    const IVEngineLinked& added = m_grid.GetEngine(4);
    EXPECT_EQ(added.GetParameters().flags, parameters.flags);
    EXPECT_EQ(added.GetBackgroundColour(), IVColor::Navy);
    EXPECT_EQ(added.GetPalette(), m_axial.GetPalette());
    EXPECT_EQ(added.GetScene(), &m_scene);
    EXPECT_EQ(added.GetSender(), this);

    // The refused shape leaves the grid empty, and laying out and drawing must cope with that.
    EXPECT_FALSE(m_grid.Regrid(100'000, 100'000));
    EXPECT_THAT(m_controlled, testing::IsEmpty());
    m_grid.LayoutClient(10, 10);
    m_grid.Draw();
    EXPECT_EQ(m_grid.GetCentreEngineSlice(), MSliceRange());
}

TEST_F(EngineGrid, TheSliderMovesAPlainSlice)
{
    Open(1, 1);
    m_grid.Draw();
    m_grid.SetCentreSliceNumber(7);
    EXPECT_EQ(m_grid.GetCentreSlicePos(), 14);
    EXPECT_EQ(m_grid.GetCentreSliceNumber(), 7);
    EXPECT_EQ(m_grid.GetCentreEngineSlice(), (MSliceRange{0, 99}));
    EXPECT_TRUE(HasPass(m_grid.GetEngine(0).GetDirtyPasses(), DrawPass::Image));

    m_grid.GetEngine(0).SetActiveIndex(5);
    EXPECT_TRUE(m_grid.IsCentreActiveParameter(&m_axial));
}

TEST_F(EngineGrid, PanoramicStripsMeetAndTheSliderMovesThroughTheirSets)
{
    Open(20, 1);
    Series sets(GridKind::Plain, 0);
    Series inner(GridKind::Panoramic, 5);
    Series outer(GridKind::Panoramic, 2);
    sets.subsets = {&inner, &outer};
    inner.superset = outer.superset = &sets;

    m_grid.ShowResliceSet(sets);
    ASSERT_EQ(m_grid.GetCount(), 5);
    // Five strips share 400 pixels without gaps, 80 each, so strip 3 starts at 240. A slice of 100
    // by 60 is 48 high at that width.
    EXPECT_EQ(m_grid.GetEngine(3).GetOutputRect(), (MViewRect{240, 0, 319, 47}));
    EXPECT_EQ(m_grid.GetUsedRect(), (MViewRect{0, 0, 399, 47}));
    EXPECT_EQ(m_grid.GetCentreEngineSlice(), (MSliceRange{0, 1}));

    // The slider counts the two sets, not their members. Set 1 has 2 members, and the centre
    // column 2 / 2 = 1 shows the second.
    m_grid.SetCentreSliceIndex(1);
    EXPECT_EQ(m_grid.GetCount(), 2);
    EXPECT_EQ(m_grid.GetCentreSlicePos(), 1);
    EXPECT_TRUE(m_grid.IsCentreActiveParameter(outer.members[1]));
}

TEST_F(EngineGrid, CrossSectionsStandBetweenSeparatorsAndCountHowOftenTheyShow)
{
    Open(3, 1);
    Series series(GridKind::Reformat, 5);
    m_images.pixelAspect = 5;
    for (const auto& engine : m_grid.GetEngines()) {
        IVParEngine parameters;
        // The engines leave their background alone, so the lack of magenta below is owed to the
        // grid's own painting.
        parameters.flags |= IVParEngine::kNoBackgroundFill;
        engine->SetParameters(parameters);
    }
    m_grid.ShowReslice(series, 0);
    m_grid.SetCentreSliceIndex(2);
    std::vector<int> shown;
    for (const auto& member : series.members)
        shown.push_back(member->shown);
    // From index 2 the three slots take members 2, 3 and 4. Member 2 was shown before as well and
    // still counts 1, so its old slot was released.
    EXPECT_THAT(shown, ElementsAre(0, 0, 1, 1, 1));

    MMemoryDC pane({400, 300}, IVColor::Magenta);
    m_grid.SetDC(&pane);
    m_grid.Draw();
    SavePicture(pane, "engine-grid");
    // The aspect of 5 makes a slice 100 by 300, which fits the height at scale 1. Separators of 4
    // pixels stand between the cells, so the second starts at 104 and the drawing is 3 * 100 + 2 *
    // 4 = 308 wide.
    EXPECT_EQ(m_grid.GetEngine(1).GetOutputRect(), (MViewRect{104, 0, 203, 299}));
    EXPECT_EQ(BoundsOfDrawing(pane), (MRect{0, 0, 308, 300}));
    EXPECT_EQ(pane.GetPixel({102, 150}), IVColor(239, 239, 239));
    EXPECT_EQ(CountPixels(pane, IVColor::Magenta), 0);
}

TEST_F(EngineGrid, RemovingEntriesKeepsEveryEngineOnItsSlice)
{
    using enum IVEngineLinkedArray::Removal;
    Open(2, 1);
    Series series(GridKind::Reformat, 4);
    // A copy, because DetachReslice takes members out of the series.
    const auto members = series.members;
    m_grid.ShowReslice(series, 0);
    m_grid.ShowReslice(series, 1);

    EXPECT_EQ(m_grid.RemoveEntry(9), NoSuchEntry);
    EXPECT_EQ(m_grid.RemoveEntry(m_scene.FindEntry(&m_images, members[0])), Removed);
    // The grid shows members 1 and 2, with 2 in the centre. Dropping member 0 shifts the indexes
    // but must not change that.
    EXPECT_TRUE(m_grid.IsCentreActiveParameter(members[2]));
    EXPECT_EQ(m_grid.RemoveEntry(m_scene.FindEntry(&m_images, members[2])), SetShownAgain);
    // The series now holds members 1 and 3. From index 1 the second slot wraps round to the first
    // of them.
    EXPECT_TRUE(m_grid.IsCentreActiveParameter(members[1]));

    IVParImageSeg3D coronal;
    m_scene.AddEntry(&m_images, &coronal);
    m_grid.ShowImageParameter(coronal);
    EXPECT_EQ(m_scene.GetCount(), 2) << "a plain slice drops the entries of the reslices";
    for (const auto& engine : m_grid.GetEngines())
        EXPECT_EQ(engine->GetActiveParameter(), &coronal);

    EXPECT_EQ(m_grid.RemoveEntry(1), NothingShown);
    EXPECT_EQ(m_grid.GetKind(), GridKind::Plain);
    // The coronal parameter dies with the test body, before the scene, so no entry may still refer
    // to it. Without an entry for the images ShowReslice has nothing to show and returns 0.
    m_scene.RemoveAll();
    EXPECT_EQ(m_grid.ShowReslice(series, 0), 0);
}

} // namespace
