#include "core/MServiceSlot.h"
#include "core/feedback/MHeldMessages.h"
#include "platform/FolderLock.h"
#include "project/FullProjectFixture.h"
#include "project/ProjectDialogs.h"
#include "project/files/MProjectFile.h"
#include "project/files/MProjectSaveLock.h"

#include <functional>
#include <sys/wait.h>
#include <unistd.h>

using namespace testing;

namespace {

/// Seconds that a child waits for the lock before it counts as held up.
constexpr unsigned kHeldUp = 5;

/// Whether a save of another process would take the lock of the folder now, as a save does, within a few
/// seconds.
bool IsFolderFreeForSave(const MPathName& project)
{
    const pid_t child = fork();
    if (child == 0) {
        alarm(kHeldUp);
        const MProjectSaveLock lock(project);
        _exit(lock.GetState() == MProjectSaveLock::State::Held ? 0 : 1);
    }
    int status = 0;
    return waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

/// Whether another process may take the lock of the folder, exclusively, at once.
bool IsFolderLockFree(const MPathName& project)
{
    const pid_t child = fork();
    if (child == 0) {
        MFolderLock lock;
        _exit(lock.TryTake(project.GetDirectory(), MFolderLock::Mode::Exclusive) == MFolderLock::Result::Taken
                  ? 0
                  : 1);
    }
    int status = 0;
    return waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

/// Answers the question about missing files with Yes, after `meanwhile` has run the first time, and says
/// whether a save of another window could have gone on while it was asked.
class MissingFilesAnswer : MMissingFilesDialog {
public:
    MissingFilesAnswer(MPathName project, std::function<void()> meanwhile = {})
        : m_project(std::move(project))
        , m_meanwhile(std::move(meanwhile))
    {
    }

    std::vector<std::vector<std::string>> asked;
    bool wasFolderFree = true;

private:
    bool ConfirmMissingFiles(const MTextArray& fileNames) override
    {
        asked.emplace_back(fileNames.begin(), fileNames.end());
        wasFolderFree = wasFolderFree && IsFolderFreeForSave(m_project);
        if (m_meanwhile)
            std::exchange(m_meanwhile, {})();
        return true;
    }

    MPathName m_project;
    std::function<void()> m_meanwhile;
    MServiceSlot<MMissingFilesDialog> m_slot{this};
};

/// Records every message box and whether the folder's lock was free while it was up, and passes it on;
/// `meanwhile` runs while the first question is up.
class LockWatchingHost : MMessageHost {
public:
    explicit LockWatchingHost(MPathName project, std::function<void()> meanwhile = {})
        : m_project(std::move(project))
        , m_meanwhile(std::move(meanwhile))
        , m_next(SetMessageHost(this))
    {
    }
    ~LockWatchingHost() override { SetMessageHost(m_next); }

    /// The texts in order, each with "(locked)" before it when the lock was held while it was shown.
    std::vector<std::string> shown;

private:
    Answer ShowMessage(const std::string& text, MMessageStyle style) override
    {
        shown.push_back((IsFolderLockFree(m_project) ? "" : "(locked) ") + text);
        if (style.buttons != MessageButtons::Ok && m_meanwhile)
            std::exchange(m_meanwhile, {})();
        return m_next->ShowMessage(text, style);
    }

    MPathName m_project;
    std::function<void()> m_meanwhile;
    MMessageHost* m_next;
};

class OpenQuestions : public FullProjectFixture {
protected:
    void SetUp() override
    {
        FullProjectFixture::SetUp();
        const std::vector<std::string> listed = ReadListedFiles(m_path).value_or(std::vector<std::string>{});
        std::ranges::copy_if(listed, std::back_inserter(m_points),
                             [](const std::string& name) { return name.starts_with("POINT"); });
        ASSERT_EQ(m_points.size(), 2U);
        Close();
        m_whole = Snapshot();
    }

    [[nodiscard]] MPathName PathOf(const std::string& name) const { return m_path.WithFileName(name); }

    [[nodiscard]] bool Shows(const std::string& file) const
    {
        return m_document->GetProject().FindObjectEntryByName(file) >= 0;
    }

    /// Cuts the masks file in half, with a whole copy of it as its backup.
    void DamageMasks() const
    {
        const Bytes& masks = m_whole.at("Segment1.sgd");
        WriteBytes(PathOf("Segment1.bak"), masks);
        WriteBytes(PathOf("Segment1.sgd"),
                   Bytes(masks.begin(), masks.begin() + static_cast<ptrdiff_t>(masks.size() / 2)));
    }

    std::vector<std::string> m_points;
    FolderBytes m_whole;
};

TEST_F(OpenQuestions, AWindowThatAsksAboutMissingFilesHoldsUpNoOtherWindowsSave)
{
    std::filesystem::remove(PathOf(m_points[0]).GetFullPath());
    const MissingFilesAnswer answer(m_path);
    m_document = OpenTestProject(m_path);
    ASSERT_TRUE(m_document);
    EXPECT_THAT(answer.asked, ElementsAre(ElementsAre(m_points[0])));
    EXPECT_TRUE(answer.wasFolderFree);
    EXPECT_FALSE(Shows(m_points[0]));
    EXPECT_TRUE(Shows(m_points[1]));
    EXPECT_TRUE(m_document->IsModified());
}

TEST_F(OpenQuestions, WhatChangesWhileTheUserIsAskedIsLookedAtAgainAndAskedAboutAgain)
{
    const std::string& first = m_points[0];
    const std::string& second = m_points[1];
    const struct {
        const char* what;
        std::function<void()> meanwhile;
        std::vector<std::vector<std::string>> asked;
        bool showsFirst;
        bool showsSecond;
    } cases[] = {
        {"nothing", {}, {{first}}, false, true},
        {"the project file saved again as it was",
         [&] {
             const Bytes bytes = ReadBytes(m_path);
             std::filesystem::remove(m_path.GetFullPath());
             WriteBytes(m_path, bytes);
         },
         {{first}, {first}},
         false,
         true},
        {"the missing file back",
         [&] { WriteBytes(PathOf(first), m_whole.at(first)); },
         {{first}},
         true,
         true},
        {"another file gone",
         [&] { std::filesystem::remove(PathOf(second).GetFullPath()); },
         {{first}, {first, second}},
         false,
         false},
    };
    for (const auto& [what, meanwhile, asked, showsFirst, showsSecond] : cases) {
        SCOPED_TRACE(what);
        Restore(m_whole);
        std::filesystem::remove(PathOf(first).GetFullPath());
        const MissingFilesAnswer answer(m_path, meanwhile);
        m_document = OpenTestProject(m_path);
        ASSERT_TRUE(m_document);
        EXPECT_EQ(answer.asked, asked);
        EXPECT_EQ(Shows(first), showsFirst);
        EXPECT_EQ(Shows(second), showsSecond);
        // Only an answer to files that stay missing asks for a save.
        EXPECT_EQ(m_document->IsModified(), !showsFirst);
        TakeMessages();
        Close();
    }
}

TEST_F(OpenQuestions, EveryMessageOfTheReadIsShownInItsOrderOnlyOnceTheLockIsFree)
{
    // A point that cannot be read, masks that can be replaced by those of their backup, and polylines that
    // cannot be loaded, with a point missing.
    std::filesystem::remove(PathOf(m_points[0]).GetFullPath());
    WriteText(PathOf(m_points[1]), "not an object");
    const Bytes masks = m_whole.at("Segment1.sgd");
    WriteBytes(PathOf("Segment1.bak"), masks);
    WriteBytes(PathOf("Segment1.sgd"),
               Bytes(masks.begin(), masks.begin() + static_cast<ptrdiff_t>(masks.size() / 2)));
    WriteText(PathOf("Polyline1.mcp"), "no polylines");

    const LockWatchingHost host(m_path);
    const MissingFilesAnswer answer(m_path);
    Sandbox::Current().answers = {Answer::Yes};
    m_document = OpenTestProject(m_path);
    ASSERT_TRUE(m_document);
    EXPECT_THAT(answer.asked, ElementsAre(ElementsAre(m_points[0])));
    EXPECT_TRUE(answer.wasFolderFree);
    EXPECT_THAT(
        host.shown,
        ElementsAre(StartsWith("Could not read object file '" + PathOf(m_points[1]).GetFullPath()),
                    StartsWith("The masks file " + PathOf("Segment1.sgd").GetFullPath() + " is damaged"),
                    StartsWith("Could not load the '" + PathOf("Polyline1.mcp").GetFullPath())));
    EXPECT_EQ(m_document->GetProject().GetSegmentationFiles().names[0], "Segment1.sgd");
    EXPECT_GT(Masks().CountVoxels(kAllMasks), 0);
}

TEST_F(OpenQuestions, MasksThatChangeWhileTheUserIsAskedAreReadAgain)
{
    const struct {
        const char* what;
        bool isMended;
        int questions;
    } cases[] = {
        {"nothing", false, 1},
        {"the masks file mended", true, 1},
    };
    for (const auto& [what, isMended, questions] : cases) {
        SCOPED_TRACE(what);
        Restore(m_whole);
        DamageMasks();
        const LockWatchingHost host(m_path, [&, isMended] {
            if (isMended)
                WriteBytes(PathOf("Segment1.sgd"), m_whole.at("Segment1.sgd"));
        });
        Sandbox::Current().answers = {Answer::Yes};
        m_document = OpenTestProject(m_path);
        ASSERT_TRUE(m_document);
        EXPECT_EQ(std::ranges::count_if(
                      host.shown, [](const std::string& text) { return text.starts_with("The masks file"); }),
                  questions);
        // The masks of the backup, which the answer chose, ask for a save; those of the mended file do not.
        EXPECT_EQ(m_document->IsModified(), !isMended);
        EXPECT_GT(Masks().CountVoxels(kAllMasks), 0);
        TakeMessages();
        Close();
    }
}

TEST_F(OpenQuestions, AReadWhoseCallerHoldsMessagesIsReportedForAskingAboutMissingFiles)
{
    std::filesystem::remove(PathOf(m_points[0]).GetFullPath());
    const MissingFilesAnswer answer(m_path);
    Sandbox::Current().mayAskWhileHeld = true;
    {
        const MHeldMessages callers;
        MProject project;
        std::ignore = project.Read(m_path);
    }
    EXPECT_THAT(Sandbox::Current().questionsWhileHeld, ElementsAre("Remove Files From Project ?"));
}

} // namespace
