#include "controls/MCtrlDirTree.h"
#include "controls/MCtrlList.h"
#include "core/feedback/MProgressMonitor.h"
#include "layers/jobs/JobFiles.h"
#include "layers/support/TestConversion.h"
#include "layers/support/TestParts.h"
#include "layers/supports/MTarnJob.h"
#include "scene/support/TestShapes.h"
#include "shell/app/CPelNTCommandLineInfo.h"
#include "shell/layers/MJobProcess.h"
#include "shell/support/Workstation.h"
#include "workflows/memory/FailingAllocator.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QImage>
#include <QListWidget>
#include <QTest>

#include <array>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <malloc.h>
#include <numeric>
#include <optional>
#include <sstream>
#include <stop_token>
#include <string_view>
#include <sys/resource.h>
#include <thread>
#include <unistd.h>

namespace {

using enum ViewKind;
using testing::Contains;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::Not;
using testing::StartsWith;

/// Large enough that only what grows with a slice, a mask or a model counts, and the window's own small
/// allocations never fail.
constexpr size_t kLargeBytes = 8192;
/// With the fault points of a command that makes more allocations than this, some between are left out.
constexpr size_t kMostFaultPoints = 120;
constexpr float kPixel = 0.5F;

/// Two blocks of bone, off the centre and of different sizes, in slices large enough that their buffers
/// count as large.
struct BlocksScan : TestScan {
    static constexpr Vec3d kInLarge{12, 12, 4};
    static constexpr Vec3d kInSmall{50, 40, 4};

    BlocksScan()
    {
        columns = 192;
        rows = 128;
        pixelSize = kPixel;
        positions = EvenPositions(16, kPixel);
        grey = [](Vec3d p) {
            if (p.z < 1.9 || p.z > 6.1)
                return kAirGrey;
            if (p.x > 6 && p.x < 20 && p.y > 6 && p.y < 22)
                return kBoneGrey;
            return p.x > 46 && p.x < 54 && p.y > 36 && p.y < 44 ? 2000 : kAirGrey;
        };
    }
};

/// How many pixels of two pictures of the same size differ; all of them when the sizes differ.
int64_t DifferingPixels(const QImage& picture, const QImage& expected)
{
    if (picture.size() != expected.size())
        return int64_t{expected.width()} * expected.height();
    int64_t differing = 0;
    for (int y = 0; y < expected.height(); ++y) {
        for (int x = 0; x < expected.width(); ++x)
            differing += picture.pixel(x, y) != expected.pixel(x, y) ? 1 : 0;
    }
    return differing;
}

/// One mask in use: its record but for the browser's selection, and its voxels as the runs of each row.
struct MaskState {
    int index = 0;
    std::array<MThresholds, MMaskInfo::kPairCount> thresholds;
    bool thresholded = false;
    bool visible = false;
    IVColor color;
    std::string name;
    /// Slice, row, first and last column, with touching runs joined.
    std::vector<std::array<int, 4>> runs;
    bool operator==(const MaskState&) const = default;
};

MaskState StateOf(const MMaskVolume& masks, int index)
{
    const MMaskInfo& info = masks.GetMask(index);
    MaskState state{index, info.thresholds, info.thresholded, info.visible, info.color, info.name, {}};
    const MaskBits bit = masks.GetMaskBit(index);
    const Vec3i extent = masks.GetExtent();
    for (int z = 0; z < extent.z; ++z) {
        for (int y = 0; y < extent.y; ++y) {
            for (const MMaskRun& run : masks.GetRow(y, z).GetRuns()) {
                if (!run.HasAny(bit))
                    continue;
                if (!state.runs.empty() && state.runs.back()[0] == z && state.runs.back()[1] == y
                    && state.runs.back()[3] + 1 == run.x0)
                    state.runs.back()[3] = run.x1;
                else
                    state.runs.push_back({z, y, run.x0, run.x1});
            }
        }
    }
    return state;
}

/// What a command that ran short must leave as it was.
struct ProjectState {
    std::vector<MaskState> masks;
    size_t objects = 0;
    bool operator==(const ProjectState&) const = default;
};

void PrintTo(const ProjectState& state, std::ostream* out)
{
    for (const MaskState& mask : state.masks) {
        *out << "mask " << mask.index << (mask.thresholded ? " thresholded" : " not thresholded");
        for (const MThresholds& pair : mask.thresholds)
            *out << " " << pair.low << " - " << pair.high;
        int64_t voxels = 0;
        for (const auto& run : mask.runs)
            voxels += run[3] - run[2] + 1;
        *out << ", " << voxels << " voxels in " << mask.runs.size() << " runs; ";
    }
    *out << state.objects << " objects";
}

class OutOfMemory : public Workstation {
protected:
    /// Projects are written while none is open.
    OutOfMemory()
        : m_original(WriteSavedTestProject(BlocksScan(), TempPath("original")))
    {
    }

    /// A fresh copy of the saved project, in a folder of its own, for each run of a command.
    [[nodiscard]] MPathName NewCopy()
    {
        const std::string folder = TempPath("copy" + std::to_string(m_copies++));
        std::filesystem::copy(m_original.GetDirectory(false), folder,
                              std::filesystem::copy_options::recursive);
        return MPathName::Directory(folder).WithFileName(m_original.GetFileName());
    }

    [[nodiscard]] ProjectState State() const
    {
        ProjectState state;
        for (int mask = 0; mask < kMaskCount; ++mask) {
            if (Doc().GetMasks().GetMask(mask).inUse)
                state.masks.push_back(StateOf(Doc().GetMasks(), mask));
        }
        state.objects = Doc().GetObjects().size();
        return state;
    }

    [[nodiscard]] QPoint AxialPixel(Vec3d point)
    {
        return PixelAt(Axial, BlocksScan().ToVoxel(point).As<float>());
    }

    /// The axial pane's picture, drawn anew whole: the window is made wider and then narrow again, as when
    /// the user moves its edge, so that no picture from before a command stays.
    [[nodiscard]] QImage RedrawnPicture()
    {
        const QSize size = Frame().size();
        Frame().resize(size + QSize(16, 0));
        Settle();
        Frame().resize(size);
        Settle();
        return Picture(Axial);
    }

    /// The files of the project's folder, by name, but for the backups of a save.
    [[nodiscard]] static std::vector<std::string> FilesBeside(const MPathName& project)
    {
        std::vector<std::string> names;
        for (const auto& file : std::filesystem::directory_iterator(project.GetDirectory())) {
            if (file.path().extension() != ".bak")
                names.push_back(file.path().filename().string());
        }
        std::ranges::sort(names);
        return names;
    }

    /// Opens a new copy of the project, with one change that is not saved, after what `prepare` makes and
    /// saves. Returns its path.
    MPathName OpenWithUnsavedChange(const std::function<void()>& prepare = {})
    {
        // Not to save the change before.
        if (Frame().GetChildFrame() && Doc().IsModified())
            Sandbox::Current().answers.push_back(Answer::No);
        const MPathName project = NewCopy();
        Open(project);
        (void)TakeMessages();
        if (prepare) {
            prepare();
            Menu("File > Save Project");
            EXPECT_THAT(TakeMessages(), IsEmpty());
        }
        Send(Command::MirrorAxialView);
        EXPECT_TRUE(Doc().IsModified());
        return project;
    }

    /// Every allocation of the command fails in turn, small ones too, but for those of the toolkit itself;
    /// the window may run short after a command that went through.
    void FailEveryAllocation()
    {
        m_failsEveryAllocation = true;
        m_largeBytes = 1;
        m_windowMayRunShort = true;
        m_sparesToolkit = true;
    }

    /// Commands call this just before the user's last step, so that only the command's own allocations are
    /// counted, and not those of opening a menu or a dialog.
    void ArmFault() const { FailingAllocator::Arm(m_failAt, m_largeBytes, m_sparesToolkit); }
    /// Chooses the menu item with the fault armed.
    void FaultyMenu(const QString& path)
    {
        QAction& item = MenuItem(path);
        ArmFault();
        item.trigger();
        Settle();
    }

    /// The numbers of the large allocations to fail in a command that makes `count` of them: the first, the
    /// last and two between; or every one, where there are many the first and the last third of
    /// kMostFaultPoints and a third spread evenly between, which are steps of the same loops.
    [[nodiscard]] std::vector<size_t> FaultPoints(size_t count) const
    {
        if (!m_failsEveryAllocation)
            return {1, std::max<size_t>(1, count / 3), std::max<size_t>(1, 2 * count / 3), count};
        std::vector<size_t> points(std::min(count, kMostFaultPoints));
        std::iota(points.begin(), points.end(), 1);
        if (count > kMostFaultPoints) {
            const size_t third = kMostFaultPoints / 3;
            for (size_t k = 0; k < third; ++k) {
                points[third + k] = third + 1 + (count - 2 * third) * k / third;
                points[2 * third + k] = count - third + 1 + k;
            }
        }
        return points;
    }

    /// Runs the command once to count its large allocations, then again with a failure at several of them.
    /// After each failure the user has been told, the project is as it was, and it saves with the change
    /// made before the command; or, with m_windowMayRunShort, nothing was said and the command is whole.
    /// `prepare` makes, before each run, what the command works on.
    void ExpectShortagesStopCleanly(const std::function<void()>& command,
                                    const std::function<void()>& tidy = {},
                                    const std::function<void()>& prepare = {})
    {
        const auto open = [&] { return OpenWithUnsavedChange(prepare); };
        open();
        const ProjectState untouched = State();
        m_failAt = 0;
        command();
        const size_t count = FailingAllocator::Disarm();
        ASSERT_GT(count, 0U);
        // Besides the questions that the command asks on its way.
        EXPECT_THAT(TakeMessages(), Not(Contains(StartsWith("Out of memory"))));
        if (tidy)
            tidy();
        const ProjectState done = State();
        if (m_changesMasks) {
            ASSERT_NE(done, untouched);
        }

        for (const size_t point : FaultPoints(count)) {
            SCOPED_TRACE(testing::Message() << "failing allocation " << point << " of " << count);
            const MPathName project = open();
            const ProjectState before = State();
            const QImage picture = m_comparesPicture ? RedrawnPicture() : QImage();
            const std::vector<std::string> filesBefore = FilesBeside(project);
            m_failAt = point;
            command();
            FailingAllocator::Disarm();
            if (tidy)
                tidy();
            // The first large allocation always comes; later ones may not, when an earlier step of the
            // command has used less.
            if (point == 1) {
                EXPECT_TRUE(FailingAllocator::HasFailed());
            }
            if (!FailingAllocator::HasFailed())
                continue;
            // Besides the questions that the command asks on its way.
            const std::vector<std::string> messages = TakeMessages();
            const bool stopped = std::ranges::any_of(
                messages, [](const std::string& message) { return message.starts_with("Out of memory - "); });
            // Where small allocations count, the window may have run short while it followed a command that
            // had gone through, and it draws again later: then the command is whole.
            if (!m_windowMayRunShort || stopped) {
                EXPECT_THAT(messages, Contains(StartsWith("Out of memory - ")).Times(1));
            }
            const ProjectState& expected = stopped ? before : done;
            EXPECT_EQ(State(), expected);
            // The pane draws the scan as before, not a picture without the images.
            if (m_comparesPicture && stopped) {
                EXPECT_EQ(DifferingPixels(RedrawnPicture(), picture), 0);
            }
            EXPECT_TRUE(Doc().IsModified());
            EXPECT_FALSE(theProgressMonitor.IsBusy());

            Menu("File > Save Project");
            EXPECT_THAT(TakeMessages(), IsEmpty());
            // No file of a model that was taken back.
            if (stopped) {
                EXPECT_EQ(FilesBeside(project), filesBefore);
            }
            Open(project);
            EXPECT_TRUE(Doc().GetProject().IsAxialMirrored());
            EXPECT_EQ(State(), expected);
        }
    }

    MPathName m_original;
    int m_copies = 0;
    size_t m_failAt = 0;
    size_t m_largeBytes = kLargeBytes;
    bool m_comparesPicture = true;
    bool m_failsEveryAllocation = false;
    bool m_windowMayRunShort = false;
    bool m_sparesToolkit = false;
    /// Whether the command, where it goes through, changes what State() holds.
    bool m_changesMasks = false;
};

TEST_F(OutOfMemory, ThresholdingLeavesTheMaskAsItWas)
{
    // Every allocation, small ones too: the preview has changed the mask's record before any of them, and the
    // panes, the bars and the browser have their share of the command.
    FailEveryAllocation();
    // Where memory runs short for the notice that ends the preview's shading, the panes keep it until the
    // next change of the display modes: the mask is what counts here.
    m_comparesPicture = false;
    ExpectShortagesStopCleanly(
        [&] {
            Menu("Segmentation > Thresholding");
            Type(Find<QAbstractSpinBox>(Bar(PropertyBar::Threshold), "Min"), "2200\n");
            // Only the button's own work: what the toolkit allocates to deliver a click or to paint has no
            // part in the command.
            QAbstractButton& apply = Find<QAbstractButton>(Bar(PropertyBar::Threshold), "Apply");
            ArmFault();
            apply.click();
            FailingAllocator::Disarm();
            Settle();
            // Where memory ran short before the click could begin, the preview is still on: it is cancelled.
            if (!Bar(PropertyBar::Threshold).isHidden())
                Click(Bar(PropertyBar::Threshold), "Cancel");
            EXPECT_TRUE(Bar(PropertyBar::Threshold).isHidden());
        },
        {},
        [&] {
            // An upper threshold above the brightest grey value, which the bar shows lower, and a pair of the
            // brush that the mask's own thresholds would not give.
            ASSERT_GT(Doc().GetMasks().GetMask().thresholds[0].high, BlocksScan::kBoneGrey);
            Send(Command::EditMaskThreshold);
            EditCell(Find<MCtrlList>(Bar(PropertyBar::MaskDraw)), 2, 0, "2300");
            Send(Command::EditMaskThreshold);
            ASSERT_EQ(Doc().GetMasks().GetMask().thresholds[2].low, 2300);
        });
}

TEST_F(OutOfMemory, DuplicateMakesNoMaskThatIsNotWhole)
{
    FailEveryAllocation();
    ExpectShortagesStopCleanly([&] {
        QWidget& page = Page(BrowserPage::Masks);
        Find<MCtrlList>(page).SelectRow(0);
        QAbstractButton& duplicate = Find<QAbstractButton>(page, "Duplicate");
        ArmFault();
        duplicate.click();
        FailingAllocator::Disarm();
        Settle();
    });
}

TEST_F(OutOfMemory, ReversingTheTiltMovesTheImagesAndTheMasksTogetherOrNotAtAll)
{
    BlocksScan tilted;
    tilted.gantryTilt = 12.5;
    Open(WriteTestProject(tilted, TempPath("tilted")));
    auto& dialog = Find<QDialog>(Frame(), "Gantry Tilt Correction");
    QAbstractButton& reverse = Find<QAbstractButton>(dialog, "Reverse");
    const auto tilt = [&] { return Doc().GetProject().GetScanGeometry()->gantryTilt; };
    const auto shownTilt = [&] { return Shown(dialog, "Gantry Tilt").toFloat(); };
    const auto reverseWithFault = [&] {
        ArmFault();
        reverse.click();
        const size_t count = FailingAllocator::Disarm();
        Settle();
        return count;
    };
    const ProjectState upright = State();
    const QImage uprightPicture = Picture(Sagittal);
    const size_t count = reverseWithFault();
    ASSERT_GT(count, 0U);
    const ProjectState reversed = State();
    const QImage reversedPicture = Picture(Sagittal);
    ASSERT_NE(reversed, upright);
    Click(dialog, "Reverse");
    ASSERT_EQ(State(), upright);

    for (size_t point = 1; point <= count; ++point) {
        SCOPED_TRACE(testing::Message() << "failing allocation " << point << " of " << count);
        m_failAt = point;
        reverseWithFault();
        if (!FailingAllocator::HasFailed())
            continue;
        EXPECT_THAT(TakeMessages(), ElementsAre(StartsWith("Out of memory - ")));
        EXPECT_EQ(tilt(), 12.5F);
        EXPECT_EQ(shownTilt(), 12.5F);
        EXPECT_EQ(State(), upright);
        EXPECT_EQ(DifferingPixels(Picture(Sagittal), uprightPicture), 0);
        // And the next try goes through.
        Click(dialog, "Reverse");
        EXPECT_EQ(tilt(), -12.5F);
        EXPECT_EQ(State(), reversed);
        EXPECT_EQ(DifferingPixels(Picture(Sagittal), reversedPicture), 0);
        Click(dialog, "Reverse");
    }
    Click(dialog, "OK");
}

TEST_F(OutOfMemory, TheBrowsersMaskButtonsChangeTheMasksWholeOrNotAtAll)
{
    FailEveryAllocation();
    m_changesMasks = true;
    for (const QString button : {"Create", "Clear", "Delete"}) {
        SCOPED_TRACE(button.toStdString());
        ExpectShortagesStopCleanly(
            [&] {
                QWidget& page = Page(BrowserPage::Masks);
                Find<MCtrlList>(page).SelectRow(0);
                QAbstractButton& clicked = Find<QAbstractButton>(page, button);
                Sandbox::Current().answers.push_back(Answer::Yes);
                ArmFault();
                clicked.click();
                FailingAllocator::Disarm();
                Settle();
                // Not for a later question, where the one that it was for could not be asked.
                Sandbox::Current().answers.clear();
            },
            {},
            // The active mask cannot be deleted: a new one becomes the active one.
            [&] { Click(Page(BrowserPage::Masks), "Create"); });
    }
}

/// A stroke of the brush on the current mask, at a point in millimetres, in the slice of a pane that holds
/// it.
struct Stroke {
    ViewKind pane;
    Vec3d at;
    Command mode;
};

void PrintTo(const Stroke& stroke, std::ostream* out)
{
    *out << "pane " << static_cast<int>(stroke.pane) << " at " << stroke.at.x << ", " << stroke.at.y << ", "
         << stroke.at.z << (stroke.mode == Command::EditMaskErase ? ", erasing" : ", drawing");
}

TEST_F(OutOfMemory, ABrushStrokeChangesTheMaskWholeOrNotAtAll)
{
    FailEveryAllocation();
    m_changesMasks = true;
    // Axial strokes change whole rows of the volume, sagittal ones a column across them. The sagittal strokes
    // keep off the line of the axial slice.
    const Stroke strokes[] = {
        {Axial, BlocksScan::kInLarge, Command::EditMaskErase},
        {Axial, {30, 26, 4}, Command::EditMaskDraw},
        {Sagittal, {50, 26, 5.5}, Command::EditMaskDraw},
        {Sagittal, {50, 39, 5.5}, Command::EditMaskErase},
    };
    for (const Stroke& stroke : strokes) {
        SCOPED_TRACE(testing::PrintToString(stroke));
        const Vec3f voxel = BlocksScan().ToVoxel(stroke.at).As<float>();
        ExpectShortagesStopCleanly(
            [&] {
                // Each mode's command chooses the tool.
                Send(stroke.mode);
                Activate(stroke.pane);
                auto& canvas = Pane(stroke.pane).GetCanvas();
                const QPoint at = PixelAt(stroke.pane, voxel);
                MoveMouse(canvas, at);
                QTest::mousePress(&canvas, Qt::LeftButton, {}, at);
                // The mask changes as the button goes up.
                ArmFault();
                QTest::mouseRelease(&canvas, Qt::LeftButton, {}, at);
                FailingAllocator::Disarm();
                Settle();
            },
            // The panes show the masks as they did before the tool was chosen.
            [&] { Send(Command::Selection); },
            [&] {
                Pane(stroke.pane)
                    .ScrollToSliceIndex(RoundTo(stroke.pane == Sagittal ? voxel.x : voxel.z), true);
            });
    }
}

TEST_F(OutOfMemory, RegionGrowingLeavesBothMasksAsTheyWere)
{
    ExpectShortagesStopCleanly(
        [&] {
            Menu("Segmentation > Region Growing");
            Click(Bar(PropertyBar::RegionGrow), "Multiple Layer");
            ArmFault();
            ClickIn(Axial, AxialPixel(BlocksScan::kInSmall));
        },
        [&] { Click(Bar(PropertyBar::RegionGrow), "Close"); });
}

TEST_F(OutOfMemory, Calculate3DAddsNoModel)
{
    ExpectShortagesStopCleanly([&] {
        dialogs.Expect("Calculate 3D", [&](QDialog& dialog) {
            Find<QListWidget>(dialog).item(0)->setCheckState(Qt::Checked);
            Click(dialog, "High");
            ArmFault();
            Click(dialog, "Calculate");
            FailingAllocator::Disarm();
            // After a failure the dialog stays, so that another quality can be tried.
            if (dialog.isVisible())
                Click(dialog, "Cancel");
        });
        Menu("Segmentation > Calculate 3D");
    });
}

TEST_F(OutOfMemory, LoadStlFileAddsNoModel)
{
    ASSERT_TRUE(MakeTestBall({30, 20, 4}, 6)->SaveSTL(TempPath("ball.stl")));
    ExpectShortagesStopCleanly([&] {
        dialogs.ChooseFile(TempPath("ball.stl"));
        FaultyMenu("File > Load STL File..");
    });
}

TEST_F(OutOfMemory, ConvertLeavesTheOpenProjectAsItWas)
{
    const ToolResult written = RunPython("tests/workflows/memory/write_series.py", {TempPath("series")});
    ASSERT_EQ(written.status, 0) << written.output;
    ExpectShortagesStopCleanly([&] {
        dialogs.Expect("Import Images", [&](QDialog& dialog) {
            ASSERT_TRUE(Find<MCtrlDirTree>(dialog).SelectPath(MPathName::Directory(TempPath("series"))));
            Find<QListWidget>(dialog, "Source Files").selectAll();
            Click(dialog, "Add Auto");
            Click(dialog, "Minimal");
            ArmFault();
            Click(dialog, "Convert");
            FailingAllocator::Disarm();
            Click(dialog, "Close");
        });
        Menu("File > Import Images...");
    });
}

TEST_F(OutOfMemory, ReformatKeepsTheCrossSectionsThatItWouldReplace)
{
    m_largeBytes = 256;
    // The cross-sections that are kept come back without the mark of those that their pane shows.
    m_comparesPicture = false;
    ExpectShortagesStopCleanly(
        [&] {
            // Small allocations count here, but not those of the views as they paint afterwards.
            QAction& item = MenuItem("Reformat > Reformat Panoramic Curve");
            ArmFault();
            item.trigger();
            FailingAllocator::Disarm();
            Settle();
        },
        {},
        [&] {
            Menu("Reformat > Automatic Panoramic Curve Down");
            Menu("Reformat > Reformat Panoramic Curve");
        });
}

TEST_F(OutOfMemory, TheLayerWizardLeavesNoVolumesOfTheMasks)
{
    ExpectShortagesStopCleanly([&] {
        dialogs.Expect("LYF Wizard", [&](QDialog& wizard) {
            ClickCell(Find<MCtrlList>(wizard), 0, 0);
            Click(wizard, "Add");
            EditCell(Find<MCtrlList>(wizard, "Masks to Convert"), 0, 1, "out");
            Click(wizard, "Next >");
            Click(wizard, "Next >");
            // The masks are written once the wizard has closed.
            ArmFault();
            Click(wizard, "Finish");
        });
        Menu("File > LYF...");
    });
}

TEST_F(OutOfMemory, OpeningLeavesNoHalfOpenProject)
{
    const MPathName project = NewCopy();
    m_failAt = 0;
    dialogs.ChooseFile(project);
    FaultyMenu("File > Open Project...");
    const size_t count = FailingAllocator::Disarm();
    const ProjectState whole = State();
    for (const size_t point : FaultPoints(count)) {
        SCOPED_TRACE(testing::Message() << "failing allocation " << point << " of " << count);
        m_failAt = point;
        dialogs.ChooseFile(project);
        FaultyMenu("File > Open Project...");
        FailingAllocator::Disarm();
        if (!FailingAllocator::HasFailed())
            continue;
        EXPECT_THAT(TakeMessages(), ElementsAre(StartsWith("Out of memory - Open")));
        EXPECT_EQ(Frame().GetChildFrame(), nullptr);
        EXPECT_FALSE(theProgressMonitor.IsBusy());
        Open(project);
        EXPECT_EQ(State(), whole);
    }
}

TEST(OutOfMemoryInAJob, TheJobSaysSoInItsLogAndFails)
{
    ASSERT_TRUE(WriteMushroom(TempPath("part.cli"), 180000));
    MTarnParams supports;
    supports.inputs = {TempPath("part.cli")};
    supports.outputs = {TempPath("supports")};
    const struct {
        const char* flag;
        std::string job;
    } jobs[] = {
        {"/lyf", JobFileOf(*PrepareConversion(JobType::Stl, {TubeVolume(6)}).CreateJob())},
        {"/tarn", JobFileOf(*CreateTarnJob(supports))},
    };
    for (const auto& [flag, job] : jobs) {
        SCOPED_TRACE(flag);
        WriteText(TempPath("job"), job);
        const auto run = [flag] {
            testing::internal::CaptureStderr();
            const int status = MJobProcess().Run(CPelNTCommandLineInfo({flag, TempPath("job")}));
            return std::pair{status, testing::internal::GetCapturedStderr()};
        };
        FailingAllocator::Arm(0, kLargeBytes);
        EXPECT_EQ(run().first, static_cast<int>(JobStatus::Complete));
        const size_t count = FailingAllocator::Disarm();
        ASSERT_GT(count, 0U);

        for (const size_t point : {size_t{1}, count / 3, 2 * count / 3, count}) {
            SCOPED_TRACE(testing::Message() << "failing allocation " << point << " of " << count);
            FailingAllocator::Arm(point, kLargeBytes);
            const auto [status, log] = run();
            FailingAllocator::Disarm();
            if (!FailingAllocator::HasFailed())
                continue;
            EXPECT_EQ(status, static_cast<int>(JobStatus::FatalError));
            EXPECT_THAT(log, HasSubstr("Velonmark Dental: Warning: Out of memory - "));
        }
    }
}

/// The address space of this process, in bytes: what is mapped now, and the most that has ever been.
struct MappedSpace {
    size_t now = 0;
    size_t peak = 0;
};

/// Reads the system's figures without allocating, so that it may run beside a command that is running out.
MappedSpace ReadMappedSpace()
{
    std::array<char, 4096> text{};
    const int file = ::open("/proc/self/status", O_RDONLY | O_CLOEXEC);
    if (file < 0)
        return {};
    const ssize_t length = ::read(file, text.data(), text.size() - 1);
    ::close(file);
    const std::string_view status(text.data(), static_cast<size_t>(std::max<ssize_t>(length, 0)));
    const auto kilobytes = [&](std::string_view name) -> size_t {
        const size_t at = status.find(name);
        return at == std::string_view::npos ? 0 : std::strtoull(text.data() + at + name.size(), nullptr, 10);
    };
    return {kilobytes("VmSize:") * 1024, kilobytes("VmPeak:") * 1024};
}

/// Follows the mapped address space on a thread of its own, which allocates nothing once it runs, so that the
/// most that a command maps shows afterwards, also where the command gives it back before it ends.
class MAddressSpaceWatch {
public:
    MAddressSpaceWatch()
        : m_thread([this](const std::stop_token& stop) {
            while (!stop.stop_requested()) {
                Note(ReadMappedSpace().now);
                std::this_thread::sleep_for(std::chrono::microseconds(200));
            }
        })
    {
    }

    /// Runs `command` and returns the most address space that it mapped above what was mapped before it. The
    /// system's own peak is exact where it has risen; the watch sees the rest.
    size_t MeasureNeed(const std::function<void()>& command)
    {
        const MappedSpace before = ReadMappedSpace();
        m_most = before.now;
        command();
        const MappedSpace after = ReadMappedSpace();
        const size_t most = std::max({m_most.load(), after.now, after.peak > before.peak ? after.peak : 0});
        return most - before.now;
    }

private:
    void Note(size_t mapped)
    {
        size_t seen = m_most;
        while (mapped > seen && !m_most.compare_exchange_weak(seen, mapped)) {}
    }

    std::atomic<size_t> m_most = 0;
    std::jthread m_thread;
};

/// Limits the address space of this process, until the limit is lifted again.
class MAddressLimit {
public:
    explicit MAddressLimit(size_t bytes)
    {
        getrlimit(RLIMIT_AS, &m_original);
        rlimit limited = m_original;
        limited.rlim_cur = bytes;
        EXPECT_EQ(setrlimit(RLIMIT_AS, &limited), 0);
    }
    MAddressLimit(const MAddressLimit&) = delete;
    MAddressLimit& operator=(const MAddressLimit&) = delete;
    ~MAddressLimit() { setrlimit(RLIMIT_AS, &m_original); }

private:
    rlimit m_original{};
};

/// A scan whose volume takes a few tens of megabytes, with bone in small cubes beside the blocks, whose many
/// faces make a model of some millions of triangles: Calculate 3D then needs much more memory than the window
/// needs to paint itself.
struct LargeScan : BlocksScan {
    LargeScan()
    {
        columns = 512;
        rows = 384;
        positions = EvenPositions(96, kPixel);
        grey = [blocks = grey](Vec3d p) {
            const auto cell = [](double at) { return static_cast<int>(std::floor(at / 2)); };
            const bool inCubes = p.x > 220 && p.z > 16 && p.z < 32;
            return inCubes && (cell(p.x) + cell(p.y) + cell(p.z)) % 2 == 0 ? kBoneGrey : blocks(p);
        };
    }
};

/// The window paints itself whole, as it does after the message, while the limit holds.
void RepaintWindow()
{
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window->isVisible())
            (void)window->grab();
    }
}

constexpr double kMegabyte = 1 << 20;

/// Runs a command under a limit of the address space that it cannot stay within. It runs once to bring in
/// what any run makes once, and once to measure what it maps above what is mapped before it; then under a
/// limit of half that above what is mapped, and, where the command still gets through (memory freed inside
/// the heap is used again without a new mapping), under half as much room again, down to none. `prepare` sets
/// up each run. Fails when no limit stops the command. The limit holds until the result goes.
class MLimitedRun {
public:
    MLimitedRun(MAddressSpaceWatch& watch, const std::string& name, const std::function<void()>& prepare,
                const std::function<void()>& command)
    {
        prepare();
        command();
        prepare();
        const size_t need = watch.MeasureNeed(command);
        EXPECT_THAT(TakeMessages(), Not(Contains(StartsWith("Out of memory"))));
        size_t room = need / 2;
        for (int run = 1;; ++run) {
            prepare();
            malloc_trim(0);
            const size_t mapped = ReadMappedSpace().now;
            m_limit.emplace(mapped + room);
            command();
            m_messages = TakeMessages();
            const bool stopped = std::ranges::any_of(m_messages, [](const std::string& message) {
                return message.starts_with("Out of memory - ");
            });
            // For the record of what was tried, on every machine.
            std::printf("address space: %s needs %.1f MB above %.1f MB mapped; run %d limited to %.1f MB "
                        "(%.1f MB of room): %s\n",
                        name.c_str(), static_cast<double>(need) / kMegabyte,
                        static_cast<double>(mapped) / kMegabyte, run,
                        static_cast<double>(mapped + room) / kMegabyte, static_cast<double>(room) / kMegabyte,
                        stopped ? "out of memory" : "got through");
            if (stopped)
                return;
            m_limit.reset();
            if (room == 0) {
                ADD_FAILURE() << name << " got through with no room above what was mapped; no limit stops it";
                return;
            }
            room = room > (size_t{1} << 20) ? room / 2 : 0;
        }
    }

    /// What the user was told in the limited run.
    [[nodiscard]] const std::vector<std::string>& GetMessages() const { return m_messages; }

private:
    std::optional<MAddressLimit> m_limit;
    std::vector<std::string> m_messages;
};

// Run only by the next test, in a process of its own: the address space runs out for real there, also for the
// window and the pool's threads, which no test should share.
TEST_F(OutOfMemory, DISABLED_OpenCalculate3DAndThresholdingUnderAnAddressSpaceLimit)
{
    // Large blocks are mapped for themselves and given back when freed, so that what is mapped is what is
    // held, and freed memory cannot hide inside the heap.
    mallopt(M_MMAP_THRESHOLD, 128 << 10);
    mallopt(M_TRIM_THRESHOLD, 0);
    MAddressSpaceWatch watch;
    const MPathName project = WriteSavedTestProject(LargeScan(), TempPath("large"));
    const auto reopen = [&] {
        if (Frame().GetChildFrame() && Doc().IsModified())
            Sandbox::Current().answers.push_back(Answer::No);
        Open(project);
        Send(Command::MirrorAxialView);
        (void)TakeMessages();
    };

    {
        const MLimitedRun run(
            watch, "Open Project",
            [&] {
                if (Frame().GetChildFrame())
                    Menu("File > Close Project");
                (void)TakeMessages();
            },
            [&] {
                Open(project);
                RepaintWindow();
            });
        EXPECT_THAT(run.GetMessages(), ElementsAre(StartsWith("Out of memory - Open")));
        EXPECT_EQ(Frame().GetChildFrame(), nullptr);
    }

    reopen();
    const ProjectState before = State();
    const QImage picture = RedrawnPicture();
    {
        const MLimitedRun run(
            watch, "Apply of a threshold",
            [&] {
                reopen();
                Menu("Segmentation > Thresholding");
                Type(Find<QAbstractSpinBox>(Bar(PropertyBar::Threshold), "Min"), "2200\n");
            },
            [&] {
                Click(Bar(PropertyBar::Threshold), "Apply");
                RepaintWindow();
            });
        EXPECT_THAT(run.GetMessages(), ElementsAre(StartsWith("Out of memory - ")));
    }
    // Once the limit is lifted, since the voxels are copied to be compared.
    EXPECT_EQ(State(), before);
    // The room that stops this command is too little for the window to paint in; its panes draw the scan as
    // soon as there is memory again.
    EXPECT_EQ(DifferingPixels(RedrawnPicture(), picture), 0);

    {
        const MLimitedRun run(watch, "Calculate 3D at High", reopen, [&] {
            dialogs.Expect("Calculate 3D", [&](QDialog& dialog) {
                Find<QListWidget>(dialog).item(0)->setCheckState(Qt::Checked);
                Click(dialog, "High");
                Click(dialog, "Calculate");
                if (dialog.isVisible())
                    Click(dialog, "Cancel");
            });
            Menu("Segmentation > Calculate 3D");
            RepaintWindow();
        });
        EXPECT_THAT(run.GetMessages(), ElementsAre(StartsWith("Out of memory - ")));
        // What the command held has been given back, so that the panes draw the scan again while the limit
        // still holds: also once the threshold bar has made them smaller, and after it has gone.
        EXPECT_EQ(DifferingPixels(RedrawnPicture(), picture), 0);
        Menu("Segmentation > Thresholding");
        Click(Bar(PropertyBar::Threshold), "Cancel");
        EXPECT_EQ(DifferingPixels(RedrawnPicture(), picture), 0);
        EXPECT_THAT(TakeMessages(), IsEmpty());
    }
    EXPECT_EQ(State(), before);

    Menu("File > Save Project");
    EXPECT_THAT(TakeMessages(), IsEmpty());
    Open(project);
    EXPECT_TRUE(Doc().GetProject().IsAxialMirrored());
    EXPECT_EQ(State(), before);
}

TEST(OutOfMemoryUnderALimit, OpenCalculate3DAndThresholdingStopCleanlyInAChildProcess)
{
#ifdef __SANITIZE_ADDRESS__
    GTEST_SKIP() << "the address sanitizer maps more address space than a limit that the test can set allows";
#endif
    // One heap for all threads: a heap of a thread of its own reserves its address space whole when it is
    // made, so that what it holds later would never meet a limit, and how many there are would follow the
    // cores. A child that hangs is ended, and fails the test.
    const ToolResult child = RunTool(
        "env",
        {"GLIBC_TUNABLES=glibc.malloc.arena_max=1", "timeout", "--kill-after=5", "120",
         std::filesystem::read_symlink("/proc/self/exe").string(), "--gtest_also_run_disabled_tests",
         "--gtest_filter=OutOfMemory.DISABLED_OpenCalculate3DAndThresholdingUnderAnAddressSpaceLimit"});
    // The toolkit's complaints about painting without memory come before what the test says.
    constexpr size_t kShownEnd = 6000;
    const std::string end =
        child.output.size() > kShownEnd ? child.output.substr(child.output.size() - kShownEnd) : child.output;
    EXPECT_EQ(child.status, 0) << end;
    EXPECT_TRUE(child.output.find("[  PASSED  ] 1 test.") != std::string::npos) << end;
    // The figures of each limit, in the log of every run.
    std::istringstream lines(child.output);
    for (std::string line; std::getline(lines, line);) {
        if (line.starts_with("address space: "))
            std::printf("%s\n", line.c_str());
    }
}

} // namespace
