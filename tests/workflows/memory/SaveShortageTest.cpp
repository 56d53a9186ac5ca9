#include "controls/MCtrlList.h"
#include "project/files/MProjectRecord.h"
#include "shell/import/MThumbnailGrid.h"
#include "shell/support/Workstation.h"
#include "workflows/memory/FailingAllocator.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QEvent>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <unistd.h>
#include <vector>

namespace {

using testing::AnyOf;
using testing::Contains;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::Not;
using testing::StartsWith;

/// What the program that a test starts is given: the project to open, the command, and the number of the
/// allocation that fails in it (0 only counts them).
constexpr const char* kProjectVariable = "VELONMARK_SHORTAGE_PROJECT";
constexpr const char* kCommandVariable = "VELONMARK_SHORTAGE_COMMAND";
constexpr const char* kFailAtVariable = "VELONMARK_SHORTAGE_AT";
/// How the program says how many allocations the command made.
constexpr std::string_view kCountLine = "allocations counted: ";

/// Keeps the toolkit from painting while it lives, but for the thumbnails of Organize Images, which the
/// program draws itself: the toolkit's own allocations as it paints are no part of the commands, and it
/// cannot pass on an exception from them.
class ThumbnailsPaintedAlone : public QObject {
public:
    ThumbnailsPaintedAlone() { qApp->installEventFilter(this); }
    ThumbnailsPaintedAlone(const ThumbnailsPaintedAlone&) = delete;
    ThumbnailsPaintedAlone& operator=(const ThumbnailsPaintedAlone&) = delete;
    ~ThumbnailsPaintedAlone() override { qApp->removeEventFilter(this); }

private:
    bool eventFilter(QObject* target, QEvent* event) override
    {
        return event->type() == QEvent::Paint && !dynamic_cast<MThumbnailGrid*>(target->parent());
    }
};

/// The commands, worked as a user does, on a project that is open with changes that are not saved: its
/// masks thresholded again and its view mirrored.
class ShortageCommands : public Workstation {
protected:
    void Change()
    {
        Menu("Segmentation > Thresholding");
        Type(Find<QAbstractSpinBox>(Bar(PropertyBar::Threshold), "Min"), "2200\n");
        Click(Bar(PropertyBar::Threshold), "Apply");
        Send(Command::MirrorAxialView);
        ASSERT_TRUE(Doc().IsModified());
    }

    /// Gives the command as its menu item does, with the allocations of at least `bytes` counted from where
    /// the command begins, and the one numbered `failAt` failing.
    void FaultyCommand(Command command, size_t failAt, size_t bytes)
    {
        FailingAllocator::Arm(failAt, bytes);
        Frame().SendCommand(command);
        m_counted = FailingAllocator::Disarm();
        Settle();
    }

    /// File > Organize Images takes the first image out of the project, after a backup of it as it is in
    /// the window. A dialog that a failure leaves open is left with Cancel or No.
    void OrganizeWithBackup(size_t failAt, size_t bytes)
    {
        dialogs.savesPictures = false;
        const ThumbnailsPaintedAlone painted;
        dialogs.Expect("Organize Images", [](QDialog& dialog) {
            Find<MCtrlList>(dialog).SelectRow(0);
            Sandbox::Current().answers = {Answer::Yes};
            Click(dialog, "Remove");
            Click(dialog, "Apply");
            if (dialog.isVisible())
                Click(dialog, "Cancel");
        });
        dialogs.Expect("Backup Project ?", [](QDialog& dialog) {
            Click(dialog, "Yes");
            if (dialog.isVisible())
                Click(dialog, "No");
        });
        FaultyCommand(Command::OrganizeImages, failAt, bytes);
    }

    size_t m_counted = 0;
};

/// How many allocations of a command fail at most, each in a run of its own; fewer under the address
/// sanitizer, whose programs start slowly.
#ifdef __SANITIZE_ADDRESS__
constexpr size_t kSamples = 25;
#else
constexpr size_t kSamples = 100;
#endif

/// Large enough that the test's own handling of the dialogs does not count.
constexpr size_t kDialogBytes = 4096;

/// A copy of a saved project for each run, and a program of its own for each run, as a failure that ended
/// the program would end the test too.
class SaveShortages : public ShortageCommands {
protected:
    SaveShortages()
        : m_saved(WriteSavedTestProject(BallScan(), TempPath("saved")))
    {
    }

    /// A new copy of the saved project.
    MPathName Copy()
    {
        const std::string folder = TempPath("run" + std::to_string(++m_runs));
        std::filesystem::copy(m_saved.GetDirectory(false), folder, std::filesystem::copy_options::recursive);
        return MPathName(folder + "/" + m_saved.GetFileName());
    }

    /// Runs the command in a program of its own, with that allocation failing: its output, and its exit
    /// status, which is 0 when all that it checks holds.
    ToolResult Run(const MPathName& project, const std::string& command, size_t failAt)
    {
        const std::string program = std::filesystem::read_symlink("/proc/self/exe").string();
        return RunTool("env",
                       {std::string(kProjectVariable) + "=" + project.GetFullPath(),
                        std::string(kCommandVariable) + "=" + command,
                        std::string(kFailAtVariable) + "=" + std::to_string(failAt), "TMPDIR=" + TempPath(),
                        "timeout", "--kill-after=5", "120", program, "--gtest_also_run_disabled_tests",
                        "--gtest_filter=ShortageChild.DISABLED_FailOneAllocation"});
    }

    [[nodiscard]] static size_t CountIn(const std::string& output)
    {
        const size_t at = output.find(kCountLine);
        return at == std::string::npos ? 0 : std::stoul(output.substr(at + kCountLine.size()));
    }

    /// The hidden files that nobody holds: what a save left that should have gone.
    [[nodiscard]] static std::vector<std::string> HiddenLeftovers(const MPathName& project)
    {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(project.GetDirectory(false))) {
            const std::string name = entry.path().filename().string();
            if (name.starts_with(".") && !MProjectRecord::IsRecordName(name))
                names.push_back(name);
        }
        return names;
    }

    /// Runs the command once to count its allocations, then fails each of them, or an even sample of
    /// kSamples, each in a program of its own, which must go on, tell the truth and save again
    /// (ShortageChild). A new window then opens the project with nothing to say, and `expect` judges it.
    void ExpectEveryShortageToEndNothing(const std::string& command, const std::function<void()>& expect)
    {
        const ToolResult counting = Run(Copy(), command, 0);
        ASSERT_EQ(counting.status, 0) << counting.output;
        const size_t count = CountIn(counting.output);
        ASSERT_GT(count, 10U) << counting.output;
        const size_t samples = std::min(count, kSamples);
        for (size_t sample = 1; sample <= samples; ++sample) {
            const size_t failAt = sample * count / samples;
            SCOPED_TRACE(testing::Message() << "allocation " << failAt << " of " << count);
            const MPathName project = Copy();
            const ToolResult run = Run(project, command, failAt);
            constexpr size_t kShownEnd = 4000;
            EXPECT_EQ(run.status, 0) << run.output.substr(
                run.output.size() > kShownEnd ? run.output.size() - kShownEnd : 0);
            Open(project);
            EXPECT_THAT(TakeMessages(), IsEmpty());
            EXPECT_THAT(HiddenLeftovers(project), IsEmpty());
            expect();
        }
        RecordProperty("allocations", static_cast<int>(count));
    }

    MPathName m_saved;
    int m_runs = 0;
};

TEST_F(SaveShortages, AFailedAllocationAnywhereInSaveProjectEndsNothingAndTheWindowSavesWholeAfterIt)
{
    // The window saved its changes at the latest on the second try.
    ExpectEveryShortageToEndNothing("save", [this] {
        EXPECT_TRUE(Doc().GetProject().IsAxialMirrored());
        EXPECT_FALSE(Doc().IsModified());
    });
}

TEST_F(SaveShortages, AFailedAllocationAnywhereInOrganizeImagesWithItsBackupEndsNothing)
{
    const size_t images = [this] {
        Open(Copy());
        return Doc().GetProject().GetImageFiles().size();
    }();
    ExpectEveryShortageToEndNothing("organize", [&, this] {
        // The project as it was organized, or as the window saved it.
        const size_t now = Doc().GetProject().GetImageFiles().size();
        EXPECT_TRUE(now == images - 1 || (now == images && Doc().GetProject().IsAxialMirrored())) << now;
    });
}

/// The program that SaveShortages starts. It opens the project, changes it, runs the command with one
/// allocation failing, and checks that the window went on and told the truth: saved, or not saved. It then
/// saves once more, which must succeed, and ends without tidying up.
using ShortageChild = ShortageCommands;

TEST_F(ShortageChild, DISABLED_FailOneAllocation)
{
    const char* project = std::getenv(kProjectVariable);
    const char* command = std::getenv(kCommandVariable);
    const char* failAt = std::getenv(kFailAtVariable);
    ASSERT_TRUE(project && command && failAt);
    Open(MPathName(project));
    ASSERT_NO_FATAL_FAILURE(Change());
    ASSERT_THAT(TakeMessages(), IsEmpty());
    const bool isSave = std::string_view(command) == "save";
    const Bytes before = ReadBytes(project);
    const size_t images = Doc().GetProject().GetImageFiles().size();
    if (isSave)
        // Of any size.
        FaultyCommand(Command::SaveProject, std::stoul(failAt), 1);
    else
        OrganizeWithBackup(std::stoul(failAt), kDialogBytes);
    std::printf("%s%zu\n", kCountLine.data(), m_counted);
    const std::vector<std::string> messages = TakeMessages();
    for (const std::string& message : messages)
        std::printf("said: %s\n", message.c_str());

    const bool isReplaced = ReadBytes(project) != before;
    const bool isOrganized =
        !isSave && Frame().GetChildFrame() && Doc().GetProject().GetImageFiles().size() == images - 1;
    if (isSave && !Doc().IsModified()) {
        // Saved: nothing says otherwise.
        EXPECT_TRUE(isReplaced);
        EXPECT_THAT(messages, Not(Contains(AnyOf(StartsWith("Out of memory"), StartsWith("Error saving"),
                                                 HasSubstr("not saved"), HasSubstr("may not be kept")))));
    } else if (!isSave && !Frame().GetChildFrame()) {
        // Organized, but the organized project could not be opened: the user is told, and it opens now.
        EXPECT_TRUE(isReplaced);
        EXPECT_THAT(messages, Contains(StartsWith("Out of memory - ")));
        Open(MPathName(project));
        EXPECT_THAT(TakeMessages(), IsEmpty());
    } else if (!isOrganized) {
        // Not saved, or not organized: the window is as it was, and the user is told.
        EXPECT_TRUE(Doc().IsModified());
        EXPECT_TRUE(Doc().GetProject().IsAxialMirrored());
        EXPECT_THAT(messages, Not(IsEmpty()));
    }
    // The same window saves, now that there is memory again.
    Menu("File > Save Project");
    EXPECT_THAT(TakeMessages(), IsEmpty());
    EXPECT_FALSE(Doc().IsModified());
    std::fflush(stdout);
    _exit(HasFailure() ? 1 : 0);
}

} // namespace
