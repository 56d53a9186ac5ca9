#include "project/files/MProjectRecord.h"
#include "scene/objects/meshes/IVSrf.h"
#include "workflows/segmentation/SegmentationFixture.h"

#include <filesystem>

namespace {

using enum ViewKind;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;

class ModelLifecycle : public SegmentationFixture {
protected:
    /// Where the 3D view shows something in the colour of a mask; empty when it shows nothing of it. Thin
    /// lines, such as an axis of the coordinate system, do not count.
    [[nodiscard]] QRect ModelArea(int mask)
    {
        constexpr int kReach = 3;
        const int hue = ToQColor(Doc().GetMasks().GetMask(mask).color).hue();
        const QImage picture = Picture(Axial);
        const auto isModel = [&](int x, int y) {
            return picture.rect().contains(x, y) && std::abs(picture.pixelColor(x, y).hue() - hue) < 5;
        };
        QRect found;
        for (int y = 0; y < picture.height(); y += 2) {
            for (int x = 0; x < picture.width(); x += 2) {
                if (isModel(x, y) && isModel(x - kReach, y) && isModel(x + kReach, y)
                    && isModel(x, y - kReach) && isModel(x, y + kReach))
                    found |= QRect(x, y, 1, 1);
            }
        }
        return found;
    }

    /// More than the few pixels of that colour that the pane shows without any model.
    [[nodiscard]] bool ShowsModel(int mask) { return ModelArea(mask).width() > kStrayPixels; }
    static constexpr int kStrayPixels = 20;

    /// The files of the project's folder, by name.
    [[nodiscard]] std::vector<std::string> FilesBeside(const MPathName& project) const
    {
        std::vector<std::string> names;
        // The record that the window keeps of the project is no file of the project.
        for (const auto& file : std::filesystem::directory_iterator(project.GetDirectory())) {
            if (!MProjectRecord::IsRecordName(file.path().filename().string()))
                names.push_back(file.path().filename().string());
        }
        std::ranges::sort(names);
        return names;
    }
};

TEST_F(ModelLifecycle, EachEntryInto3DShowsTheModelsThatWereShownFittedAsTheFirst)
{
    Open(BallScan());
    Calculate3D({0});
    Activate(Axial);
    Menu("View > 3D");
    const QRect first = ModelArea(0);
    ASSERT_TRUE(ShowsModel(0));

    Menu("View > 3D");
    Menu("View > 3D");
    EXPECT_EQ(ModelArea(0), first);
    SaveScreenshot(Frame(), "model-on-second-entry-into-3d");
    for (const char* side : {"Back", "Right", "Bottom"}) {
        Click(Bar(PropertyBar::Visual3D), side);
        EXPECT_GT(ModelArea(0).width(), first.width() / 2) << side;
    }
}

TEST_F(ModelLifecycle, TheDirectionButtonsShowTheModelsFittedWhateverTheViewWasFittedTo)
{
    Open(BallScan());
    Calculate3D({0});
    MCtrlList& models = List(BrowserPage::Models);
    Activate(Axial);
    Menu("View > 3D");
    const QRect fitted = ModelArea(0);

    // Entered with the model hidden, the view is fitted to nothing; then the model is shown.
    Menu("View > 3D");
    ClickCell(models, 0, 1);
    Menu("View > 3D");
    ClickCell(models, 0, 1);
    for (const char* side : {"Back", "Right", "Bottom"}) {
        Click(Bar(PropertyBar::Visual3D), side);
        const QRect shown = ModelArea(0);
        EXPECT_NEAR(shown.width(), fitted.width(), fitted.width() / 20) << side;
        EXPECT_NEAR(shown.center().x(), fitted.center().x(), fitted.width() / 20) << side;
        EXPECT_NEAR(shown.center().y(), fitted.center().y(), fitted.width() / 20) << side;
    }
    SaveScreenshot(Frame(), "model-from-below");
}

TEST_F(ModelLifecycle, TheDirectionButtonsKeepTheZoomOfAViewFittedToTheShownModels)
{
    Open(BallScan());
    Calculate3D({0});
    Activate(Axial);
    Menu("View > 3D");
    const QRect fitted = ModelArea(0);
    Menu("View > Zoom in 25%");
    const QRect zoomed = ModelArea(0);
    ASSERT_GT(zoomed.width(), fitted.width() * 6 / 5);

    // The ball looks the same from every side, so only the zoom and the centre can change its picture.
    for (const char* side : {"Back", "Right", "Bottom"}) {
        Click(Bar(PropertyBar::Visual3D), side);
        const QRect shown = ModelArea(0);
        EXPECT_NEAR(shown.width(), zoomed.width(), zoomed.width() / 20) << side;
        EXPECT_NEAR(shown.center().x(), zoomed.center().x(), zoomed.width() / 20) << side;
        EXPECT_NEAR(shown.center().y(), zoomed.center().y(), zoomed.width() / 20) << side;
    }
    SaveScreenshot(Frame(), "zoomed-model-from-below");
}

TEST_F(ModelLifecycle, AModelStaysAsTheUserLeftItWhenItsTrianglesAreFreed)
{
    Open(TwoBlockScan());
    Activate(Axial);
    Menu("Segmentation > Region Growing");
    ClickIn(Axial, AxialPixel(TwoBlockScan::kInSmall));
    Calculate3D({0});
    Calculate3D({1});
    Menu("View > 3D");
    ClickCell(List(BrowserPage::Models), 1, 1);
    ASSERT_FALSE(ShowsModel(1));
    Menu("View > 3D");
    EXPECT_THAT(ColumnTexts(List(BrowserPage::Models), 0), ElementsAre("Green", "Yellow"));
    EXPECT_TRUE(List(BrowserPage::Models).GetCell(0, 1)->checked);
    EXPECT_FALSE(List(BrowserPage::Models).GetCell(1, 1)->checked);
    Menu("View > 3D");
    EXPECT_TRUE(ShowsModel(0));
    EXPECT_FALSE(ShowsModel(1));
    Menu("View > 3D");

    // A reopened project keeps its models in their files until a view enters 3D.
    SaveAndReopen();
    Activate(Axial);
    EXPECT_TRUE(List(BrowserPage::Models).GetCell(0, 1)->checked);
    Menu("View > 3D");
    EXPECT_TRUE(ShowsModel(0));
    Menu("View > 3D");
    EXPECT_FALSE(Doc().IsModified());
}

TEST_F(ModelLifecycle, AbortLeavesTheProjectAsItWas)
{
    const MPathName project = Open(TwoBlockScan());
    Activate(Axial);
    Menu("Segmentation > Region Growing");
    ClickIn(Axial, AxialPixel(TwoBlockScan::kInSmall));
    Menu("File > Save Project");
    const std::vector<std::string> before = FilesBeside(project);

    // With two masks ticked, Abort also spares the second one, whether it comes while the surface is
    // calculated or while its model is smoothed.
    const struct {
        const char* pass;
        int percent;
        const char* screenshot;
    } aborts[] = {{"Calculating Surface", 1, "abort-in-calculate-3d"},
                  {"Smoothing Surface", 0, "abort-in-smoothing"}};
    for (const auto& [pass, percent, screenshot] : aborts) {
        AbortAt(pass, percent, screenshot);
        Calculate3D({0, 1});
        ASSERT_TRUE(AbortedAt().has_value()) << pass;
        EXPECT_LT(*AbortedAt(), 100) << pass;
        EXPECT_THAT(All<IVSrf>(), IsEmpty()) << pass;
        EXPECT_THAT(List(BrowserPage::Models).GetRowCount(), 0) << pass;
        EXPECT_EQ(FilesBeside(project), before) << pass;
        EXPECT_FALSE(Doc().IsModified()) << pass;
        EXPECT_THAT(TakeMessages(), IsEmpty()) << pass;
    }

    // The next calculation is not hindered.
    Calculate3D({0});
    ASSERT_EQ(All<IVSrf>().size(), 1U);
    Menu("File > Save Project");
    std::vector<std::string> added;
    std::ranges::set_difference(FilesBeside(project), before, std::back_inserter(added));
    ASSERT_EQ(added.size(), 1U);
    EXPECT_TRUE(MPathName(added[0]).HasExtension(".srs")) << added[0];
}

TEST_F(ModelLifecycle, AbortInTheConversionOfMasksToSurfacesLeavesNoFile)
{
    const MPathName project = Open(TwoBlockScan());
    Activate(Axial);
    Menu("Segmentation > Region Growing");
    ClickIn(Axial, AxialPixel(TwoBlockScan::kInSmall));
    Menu("File > Save Project");
    const std::vector<std::string> before = FilesBeside(project);

    // Each mask has its placeholder volume file while the wizard lists it.
    dialogs.Expect("LYF Wizard", [](QDialog& wizard) {
        Find<MCtrlList>(wizard).selectAll();
        Click(wizard, "Add");
        Choose(wizard, "Output Format", "STL Files (*.STL)");
        Click(wizard, "Next >");
        Click(wizard, "Finish");
    });
    AbortAt("Calculating Surface", 30, "abort-in-surface-conversion");
    Menu("File > LYF...");
    ASSERT_TRUE(AbortedAt().has_value());
    EXPECT_EQ(FilesBeside(project), before);
    EXPECT_THAT(TakeMessages(), IsEmpty());
}

TEST_F(ModelLifecycle, ABackupBesideTheProjectKeepsTheFileOfAModelThatTheProjectNeverSaved)
{
    const MPathName project = Open(BallScan());
    Calculate3D({0});
    dialogs.Expect("Organize Images", [](QDialog& dialog) {
        Find<MCtrlList>(dialog).SelectRow(0);
        Sandbox::Current().answers = {Answer::Yes};
        Click(dialog, "Remove");
        Click(dialog, "Apply");
    });
    dialogs.Expect("Backup Project ?", "Yes");
    Menu("File > Organize Images...");
    EXPECT_THAT(TakeMessages(), ElementsAre(HasSubstr("remove all the existing segmentations and objects")));

    // The reorganised project has no models, and the one that the backup names is still there.
    EXPECT_THAT(All<IVSrf>(), IsEmpty());
    Open(project.WithFileName("Backup of Patient.vpj"));
    ASSERT_EQ(All<IVSrf>().size(), 1U);
    Activate(Axial);
    Menu("View > 3D");
    EXPECT_TRUE(ShowsModel(0));
    EXPECT_THAT(TakeMessages(), IsEmpty());
}

TEST_F(ModelLifecycle, ClosingWithoutSavingRemovesOnlyTheFilesThatNoSavedProjectNames)
{
    const MPathName project = Open(BallScan());
    Calculate3D({0});
    Menu("File > Save Project");
    const std::vector<std::string> saved = FilesBeside(project);

    // A model that the saved project names is deleted, and another one made, but neither is saved.
    List(BrowserPage::Models).SelectRow(0);
    Click(Page(BrowserPage::Models), "Delete");
    Calculate3D({0});
    ASSERT_EQ(FilesBeside(project).size(), saved.size() + 1);
    TakeMessages();
    Sandbox::Current().answers = {Answer::No};
    Menu("File > Close Project");
    EXPECT_THAT(TakeMessages(), ElementsAre("Save changes to Patient.vpj ?"));
    EXPECT_EQ(FilesBeside(project), saved);

    // And the saved project still opens with its model.
    Open(project);
    EXPECT_EQ(All<IVSrf>().size(), 1U);
}

} // namespace
