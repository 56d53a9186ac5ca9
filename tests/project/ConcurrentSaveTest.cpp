#include "core/MServiceSlot.h"
#include "platform/MFileFaults.h"
#include "project/FullProjectFixture.h"
#include "project/ProjectDialogs.h"
#include "project/files/MProjectFile.h"

#include <algorithm>
#include <csignal>
#include <functional>
#include <sys/wait.h>
#include <unistd.h>

using namespace testing;

namespace {

/// Stands in for the note that a save waits for another window's: the first time it is asked, it lets the
/// other window, which the test has stopped, go on with its save.
class ContinueOtherWhileWaiting : MSaveWaitDialog {
public:
    explicit ContinueOtherWhileWaiting(pid_t other)
        : m_other(other)
    {
    }
    [[nodiscard]] int GetTimesAsked() const { return m_asked; }

private:
    bool KeepWaiting(const MPathName&) override
    {
        if (m_asked++ == 0)
            kill(m_other, SIGCONT);
        return true;
    }
    void EndWaiting() override {}

    pid_t m_other;
    int m_asked = 0;
    MServiceSlot<MSaveWaitDialog> m_slot{this};
};

/// Stands in for the note that a save waits for another window's, and counts the times that it is asked;
/// the user cancels at once, so that a save that would wait does not.
class CancelWaiting : MSaveWaitDialog {
public:
    [[nodiscard]] int GetTimesAsked() const { return m_asked; }

private:
    bool KeepWaiting(const MPathName&) override
    {
        ++m_asked;
        return false;
    }
    void EndWaiting() override {}

    int m_asked = 0;
    MServiceSlot<MSaveWaitDialog> m_slot{this};
};

/// The user of a window in another process, who lets each question of that window wait: the process stops
/// while it is shown, and answers Yes once it is continued.
class StopAtEachQuestion : public MMessageHost {
    Answer ShowMessage(const std::string&, MMessageStyle) override
    {
        raise(SIGSTOP);
        return Answer::Yes;
    }
};

class ConcurrentSaves : public FullProjectFixture {
protected:
    void SetUp() override
    {
        FullProjectFixture::SetUp();
        m_old = Snapshot();
        m_oldLow = ShownLow();
    }

    /// What one window changes: the first mask's lower threshold, and a point of its own.
    void Change(int low, const std::string& pointFile) const
    {
        Threshold(low);
        AddPoint(pointFile);
    }

    void AddPoint(const std::string& pointFile) const
    {
        const auto point = MakeRef<IVPoint>();
        point->SetAxis(m_document->GetImageAxis());
        Notice(NoticeCode::ObjectAdded).SetParamObject(0, point.Get()).SetParamData(2, pointFile).Send();
        ASSERT_TRUE(m_document->IsModified());
    }

    [[nodiscard]] int ShownLow() const { return Masks().GetMask(0).thresholds[0].low; }

    [[nodiscard]] bool ShowsObject(const std::string& file) const
    {
        return m_document->GetProject().FindObjectEntryByName(file) >= 0;
    }

    /// Runs `work` in a child that stops before that step of it, and waits until it has stopped.
    [[nodiscard]] static pid_t StoppedAtStep(int step, const std::function<bool()>& work)
    {
        const pid_t other = fork();
        if (other == 0) {
            // Work that hangs must not hang the test.
            alarm(60);
            FileFaults::Arm(step, FileFaults::Action::Stop);
            _exit(work() ? 0 : 1);
        }
        int status = 0;
        EXPECT_EQ(waitpid(other, &status, WUNTRACED), other);
        EXPECT_TRUE(WIFSTOPPED(status)) << status;
        return other;
    }

    /// Lets the child that StoppedAtStep made go on, and true when it ends well.
    static bool Finishes(pid_t other)
    {
        kill(other, SIGCONT);
        int status = 0;
        return waitpid(other, &status, 0) == other && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }

    /// Opens the project while another window is stopped: it may wait for that window, which goes on then.
    /// The number of times that it was told to wait.
    int ReopenWhileStopped(pid_t other)
    {
        const ContinueOtherWhileWaiting waiting(other);
        Sandbox::Current().answers = {Answer::Yes};
        Reopen();
        TakeMessages();
        return waiting.GetTimesAsked();
    }

    [[nodiscard]] int CountSteps(const std::function<bool()>& work) const
    {
        FileFaults::Arm(0);
        EXPECT_TRUE(work());
        const int steps = FileFaults::CountedSteps();
        FileFaults::Disarm();
        return steps;
    }

    void StartOver()
    {
        Close();
        Restore(m_old);
        Reopen();
        TakeMessages();
    }

    /// The project file names each of its files, and they are there; its masks and its own point are those
    /// of one save.
    static void ExpectSaveOf(const MPathName& path, int low, const std::string& ownPoint,
                             const std::string& othersPoint)
    {
        SCOPED_TRACE(path.GetFileName());
        const std::vector<std::string> listed = ReadListedFiles(path).value_or(std::vector<std::string>{});
        EXPECT_THAT(listed, AllOf(Contains(ownPoint), Not(Contains(othersPoint))));
        for (const std::string& name : listed)
            EXPECT_TRUE(IsFile(path.WithFileName(name).GetFullPath())) << name;
        MProject project;
        ASSERT_TRUE(project.Read(path) && project.ReadImages() && project.ReadSegmentation());
        EXPECT_EQ(project.GetMaskVolume()->GetMask(0).thresholds[0].low, low);
    }

    FolderBytes m_old;
    int m_oldLow = 0;
};

TEST_F(ConcurrentSaves, AWindowStoppedAtAnyStepOfItsSaveHoldsUpTheOthersSaveAndNeitherSaveIsLost)
{
    Change(1400, "Theirs.miv");
    FileFaults::Arm(0);
    ASSERT_TRUE(m_document->DoFileSave());
    const int steps = FileFaults::CountedSteps();
    FileFaults::Disarm();
    ASSERT_GT(steps, 10);

    for (int step = 1; step <= steps; ++step) {
        SCOPED_TRACE(Sprintf("the other window stopped at step %d of %d", step, steps));
        StartOver();
        const pid_t other = fork();
        ASSERT_GE(other, 0);
        if (other == 0) {
            // A save that hangs must not hang the test.
            alarm(60);
            Change(1400, "Theirs.miv");
            FileFaults::Arm(step, FileFaults::Action::Stop);
            _exit(m_document->DoFileSave() ? 0 : 1);
        }
        int status = 0;
        ASSERT_EQ(waitpid(other, &status, WUNTRACED), other);
        ASSERT_TRUE(WIFSTOPPED(status)) << status;

        // This window saves meanwhile: it waits for the other, and then asks before it replaces that save.
        Change(1500, "Ours.miv");
        Sandbox::Current().answers = {Answer::Yes};
        bool isSaved = false;
        int timesAsked = 0;
        {
            const ContinueOtherWhileWaiting waiting(other);
            isSaved = m_document->DoFileSave();
            timesAsked = waiting.GetTimesAsked();
        }
        kill(other, SIGCONT);
        ASSERT_EQ(waitpid(other, &status, 0), other);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
        EXPECT_GT(timesAsked, 0);
        EXPECT_TRUE(isSaved);
        EXPECT_THAT(TakeMessages(), ElementsAre(HasSubstr("has been changed on the disk")));

        ExpectSaveOf(m_path, 1500, "Ours.miv", "Theirs.miv");
        ExpectSaveOf(m_path.WithFileName("Backup of Patient.vpj"), 1400, "Theirs.miv", "Ours.miv");
    }
}

TEST_F(ConcurrentSaves, AWindowThatOpensWhileAnotherSavesAtAnyStepShowsOneWholeSaveAndItsSaveLosesNothing)
{
    const auto theirSave = [this] {
        Change(1400, "Theirs.miv");
        return m_document->DoFileSave();
    };
    const int steps = CountSteps(theirSave);
    ASSERT_GT(steps, 10);
    int waits = 0;
    for (int step = 1; step <= steps; ++step) {
        SCOPED_TRACE(Sprintf("the other window stopped at step %d of %d", step, steps));
        StartOver();
        const pid_t other = StoppedAtStep(step, theirSave);
        waits += ReopenWhileStopped(other) > 0 ? 1 : 0;
        EXPECT_TRUE(Finishes(other));
        const bool showsTheirs = ShowsObject("Theirs.miv");
        EXPECT_EQ(ShownLow(), showsTheirs ? 1400 : m_oldLow);

        // Whatever it showed, its own save keeps the other's: in the project, or in the backup of it that a
        // save over another window's keeps.
        AddPoint("Ours.miv");
        Sandbox::Current().answers = {Answer::Yes};
        ASSERT_TRUE(m_document->DoFileSave());
        TakeMessages();
        const std::vector<std::string> listed = ReadListedFiles(m_path).value_or(std::vector<std::string>{});
        const std::vector<std::string> backup = ReadListedFiles(m_path.WithFileName("Backup of Patient.vpj"))
                                                    .value_or(std::vector<std::string>{});
        EXPECT_THAT(listed, Contains("Ours.miv"));
        EXPECT_TRUE(std::ranges::count(listed, "Theirs.miv") + std::ranges::count(backup, "Theirs.miv") > 0);
    }
    // Stopped within its save, the other window holds up the open.
    EXPECT_GT(waits, steps / 2);
    RecordProperty("waits", waits);
}

TEST_F(ConcurrentSaves, WithoutLocksAWindowThatOpensOrSavesWhileAnotherSavesAtAnyStepNeverShowsOrMakesAMix)
{
    const FolderWithoutLocks withoutLocks;
    const auto theirSave = [this] {
        Change(1400, "Theirs.miv");
        return m_document->DoFileSave();
    };
    StartOver();
    const int steps = CountSteps(theirSave);
    ASSERT_GT(steps, 10);
    int refusedOpens = 0;
    int refusedSaves = 0;
    for (int step = 1; step <= steps; ++step) {
        SCOPED_TRACE(Sprintf("the other window stopped at step %d of %d", step, steps));
        StartOver();
        const pid_t other = StoppedAtStep(step, theirSave);

        // While the other is stopped, this window's save goes ahead only where it makes no mix with the
        // other's; nothing waits.
        Change(1500, "Ours.miv");
        Sandbox::Current().answers = {Answer::Yes};
        const bool isSaved = m_document->DoFileSave();
        TakeMessages();
        refusedSaves += isSaved ? 0 : 1;

        // A window that opens then shows one whole save, or says why it cannot.
        Close();
        bool isOpened = false;
        {
            const std::unique_ptr<CPeloryNTDoc> opened = OpenTestProject(m_path);
            isOpened = opened != nullptr;
            if (opened) {
                const bool showsTheirs = opened->GetProject().FindObjectEntryByName("Theirs.miv") >= 0;
                const bool showsOurs = opened->GetProject().FindObjectEntryByName("Ours.miv") >= 0;
                EXPECT_FALSE(showsTheirs && showsOurs);
                EXPECT_EQ(opened->GetMasks().GetMask(0).thresholds[0].low, showsTheirs ? 1400
                                                                           : showsOurs ? 1500
                                                                                       : m_oldLow);
                opened->OnCloseDocument();
            }
        }
        const std::vector<std::string> openMessages = TakeMessages();
        if (!isOpened) {
            ++refusedOpens;
            EXPECT_THAT(openMessages, Contains(AllOf(HasSubstr("cannot be opened now"),
                                                     HasSubstr("process " + std::to_string(other)))));
        }
        EXPECT_EQ(isSaved, isOpened);

        // Whichever went on last, its save is whole.
        EXPECT_TRUE(Finishes(other));
        const std::vector<std::string> listed = ReadListedFiles(m_path).value_or(std::vector<std::string>{});
        if (std::ranges::count(listed, "Ours.miv") > 0)
            ExpectSaveOf(m_path, 1500, "Ours.miv", "Theirs.miv");
        else
            ExpectSaveOf(m_path, 1400, "Theirs.miv", "Ours.miv");
    }
    // Stopped within its save, the other window holds up both.
    EXPECT_GT(refusedOpens, steps / 2);
    RecordProperty("refused opens", refusedOpens);
    RecordProperty("refused saves", refusedSaves);
}

/// A save that was killed after it had replaced side files of the project, before its commit: the folder
/// holds its new masks beside the old project file, until a window settles its journal.
class KilledSave : public ConcurrentSaves {
protected:
    void SetUp() override
    {
        ConcurrentSaves::SetUp();
        const int steps = CountSteps([this] { return Save(); });
        for (m_killedAt = steps - 1; m_killedAt > 0; --m_killedAt) {
            LeaveKilledSave();
            const FolderBytes left = Snapshot();
            if (left.at("Patient.vpj") == m_old.at("Patient.vpj") && left.at(kMasks) != m_old.at(kMasks))
                break;
        }
        ASSERT_GT(m_killedAt, 0);
    }

    bool Save() const
    {
        Change(1400, "Theirs.miv");
        return m_document->DoFileSave();
    }

    /// Starts over and leaves the folder as the save killed at that step left it, and this program with no
    /// window, as if it had been killed too.
    void LeaveKilledSave()
    {
        StartOver();
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            alarm(60);
            FileFaults::Arm(m_killedAt, FileFaults::Action::Kill);
            _exit(Save() ? 0 : 1);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;
        m_document.reset();
    }

    static constexpr const char* kMasks = "Segment1.sgd";
    int m_killedAt = 0;
};

TEST_F(KilledSave, AWindowThatOpensWhileAnotherSettlesItAtAnyStepShowsTheLastSaveAndItsSaveLosesNothing)
{
    const auto settle = [this] { return MProject().Read(m_path); };
    ASSERT_NO_FATAL_FAILURE(LeaveKilledSave());
    const int steps = CountSteps(settle);
    ASSERT_GE(steps, 2);
    for (int step = 1; step <= steps; ++step) {
        SCOPED_TRACE(Sprintf("settling stopped at step %d of %d", step, steps));
        ASSERT_NO_FATAL_FAILURE(LeaveKilledSave());
        const pid_t settler = StoppedAtStep(step, settle);
        ReopenWhileStopped(settler);
        EXPECT_EQ(ShownLow(), m_oldLow);
        EXPECT_FALSE(ShowsObject("Theirs.miv"));

        // Its own save, of a point, keeps the last completed save's masks, whenever the other goes on.
        AddPoint("Ours.miv");
        ASSERT_TRUE(m_document->DoFileSave());
        TakeMessages();
        EXPECT_TRUE(Finishes(settler));
        Reopen();
        TakeMessages();
        EXPECT_EQ(ShownLow(), m_oldLow);
        EXPECT_TRUE(ShowsObject("Ours.miv"));
        const FolderBytes now = Snapshot();
        EXPECT_EQ(now.at(kMasks), m_old.at(kMasks));
        for (const auto& [name, bytes] : now)
            EXPECT_FALSE(name.starts_with(".velonmark-")) << name;
    }
}

TEST_F(ConcurrentSaves, AWindowWhoseSaveWaitsOnItsQuestionHoldsUpNoOtherSaveAndAsksAgainWhenTheFileChanged)
{
    // Another window has saved since both windows opened the project: each asks before it replaces that.
    WriteBytes(m_path, ReadBytes(m_path));
    const pid_t other = fork();
    ASSERT_GE(other, 0);
    if (other == 0) {
        alarm(60);
        Change(1400, "Theirs.miv");
        StopAtEachQuestion user;
        SetMessageHost(&user);
        _exit(m_document->DoFileSave() ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(other, &status, WUNTRACED), other);
    ASSERT_TRUE(WIFSTOPPED(status)) << status;

    // While the other window's question waits, this window saves, and need not wait.
    Change(1500, "Ours.miv");
    Sandbox::Current().answers = {Answer::Yes};
    bool isSaved = false;
    int timesWaited = 0;
    {
        const CancelWaiting waiting;
        isSaved = m_document->DoFileSave();
        timesWaited = waiting.GetTimesAsked();
    }
    EXPECT_TRUE(isSaved);
    EXPECT_EQ(timesWaited, 0);

    // The other window's user answers at last: that window finds the file changed once more, and asks again
    // before it replaces this window's save.
    int questions = 1;
    for (kill(other, SIGCONT); waitpid(other, &status, WUNTRACED) == other && WIFSTOPPED(status);
         kill(other, SIGCONT))
        ++questions;
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_EQ(questions, 2);
    ExpectSaveOf(m_path, 1400, "Theirs.miv", "Ours.miv");
    ExpectSaveOf(m_path.WithFileName("Backup of Patient 2.vpj"), 1500, "Ours.miv", "Theirs.miv");
}

} // namespace
