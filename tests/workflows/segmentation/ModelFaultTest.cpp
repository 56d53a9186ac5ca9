#include "platform/LockedFile.h"
#include "platform/MFileFaults.h"
#include "project/ImageUnloading.h"
#include "scene/objects/meshes/IVSrf.h"
#include "workflows/segmentation/SegmentationFixture.h"

#include <QListWidget>

#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <map>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using enum ViewKind;
using testing::IsEmpty;
using testing::SizeIs;

/// Every file of a folder, hidden ones too, by name.
using FolderFiles = std::map<std::string, Bytes>;

/// What the program that a test kills is given: the project to open, and the step at which it is killed.
constexpr const char* kProjectVariable = "VELONMARK_FAULT_PROJECT";
constexpr const char* kStepVariable = "VELONMARK_FAULT_STEP";

/// The user's own files beside the project, and files with names of the program's kind that it did not
/// write. Whatever a model's calculation does, they stay as they are.
const std::map<std::string, std::string> kOthersFiles = {
    {"Notes.txt", "implant 36 after healing\n"},
    {"Green.stl", "solid made elsewhere\n"},
    {"ISRFST7.srs", "not a model\n"},
    {"Segment1 copy.sgd", "masks of a colleague\n"},
};

/// The command under test: Calculate 3D in a view in 3D, and then leaving 3D, which frees the meshes of the
/// models, with the images unloaded meanwhile.
class ModelCommand : public SegmentationFixture {
protected:
    void CalculateLow()
    {
        dialogs.Expect("Calculate 3D", [](QDialog& dialog) {
            Find<QListWidget>(dialog).item(0)->setCheckState(Qt::Checked);
            Click(dialog, "Low");
            Click(dialog, "Calculate");
        });
        Menu("Segmentation > Calculate 3D");
    }

    /// The command under test, on the open project.
    void CalculateAndLeave3D()
    {
        Activate(Axial);
        Menu("View > 3D");
        CalculateLow();
        Menu("View > 3D");
    }
};

/// The command on a project saved with one model. Calculate 3D does not save: after a fault or a kill
/// at any step, the folder must be as the last save left it, once the project has been opened again.
class ModelFaults : public ModelCommand {
protected:
    void SetUp() override
    {
        ModelCommand::SetUp();
        ASSERT_TRUE(g_Unload2D);
        m_project = Open(BallScan());
        CalculateLow();
        Menu("File > Save Project");
        Menu("File > Close Project");
        for (const auto& [name, text] : kOthersFiles)
            WriteText(m_project.WithFileName(name), text);
        m_old = Files();
        ASSERT_EQ(std::ranges::count_if(m_old, [](const auto& file) { return file.first.ends_with(".srs"); }),
                  2);
        ASSERT_THAT(Hidden(m_old), IsEmpty());
        ASSERT_THAT(TakeMessages(), IsEmpty());
    }

    [[nodiscard]] std::string Folder() const { return m_project.GetDirectory(false); }

    [[nodiscard]] FolderFiles Files() const
    {
        FolderFiles files;
        for (const auto& entry : std::filesystem::directory_iterator(Folder())) {
            if (entry.is_regular_file())
                files[entry.path().filename().string()] = ReadBytes(entry.path().string());
        }
        return files;
    }

    [[nodiscard]] static std::vector<std::string> Hidden(const FolderFiles& files)
    {
        std::vector<std::string> names;
        for (const auto& entry : files) {
            if (entry.first.starts_with("."))
                names.push_back(entry.first);
        }
        return names;
    }

    /// The names of the files that differ from those of the last save, where hidden files that this process
    /// holds, such as its window's record, are none of the folder's.
    [[nodiscard]] std::vector<std::string> ChangedFiles() const
    {
        FolderFiles now = Files();
        std::erase_if(now, [this](const auto& file) {
            return MLockedFile::IsHeldHere(m_project.WithFileName(file.first).GetFullPath());
        });
        std::vector<std::string> names;
        for (const auto& [name, bytes] : now) {
            if (const auto old = m_old.find(name); old == m_old.end() || old->second != bytes)
                names.push_back(name);
        }
        for (const auto& entry : m_old) {
            if (!now.contains(entry.first))
                names.push_back(entry.first + " (gone)");
        }
        return names;
    }

    /// Opened twice, each time as a document of its own, the project is the saved one, with its one model,
    /// and the folder holds the files of the last save as they were, and nothing else.
    void ExpectAsSaved()
    {
        for (const char* opening : {"first", "second"}) {
            SCOPED_TRACE(opening);
            Open(m_project);
            EXPECT_EQ(Doc().GetPathName(), m_project);
            EXPECT_THAT(All<IVSrf>(), SizeIs(1));
            EXPECT_FALSE(Doc().IsModified());
            EXPECT_THAT(TakeMessages(), IsEmpty());
            EXPECT_THAT(ChangedFiles(), IsEmpty());
            Menu("File > Close Project");
            EXPECT_THAT(TakeMessages(), IsEmpty());
        }
    }

    /// Runs the command in a program of its own that is killed at that step, as a power cut would end it
    /// there. A run that takes fewer steps ends without tidying up, as a kill at its end would.
    void KilledAtStep(int step)
    {
        // A process of its own, since the toolkit's threads would not come along into a forked one.
        const std::string program = std::filesystem::read_symlink("/proc/self/exe").string();
        const std::string filter = "--gtest_filter=ModelFaultChild.DISABLED_CalculateAndLeave3D";
        const std::string project = std::string(kProjectVariable) + "=" + m_project.GetFullPath();
        const std::string killed = std::string(kStepVariable) + "=" + std::to_string(step);
        // Its sandbox lies in this test's, and goes with it.
        const std::string temporary = "TMPDIR=" + TempPath();
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // What it prints goes to a file of its own, to be read when a run fails.
            const int log = open(TempPath("killed.log").c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
            dup2(log, STDOUT_FILENO);
            dup2(log, STDERR_FILENO);
            execl("/usr/bin/env", "env", project.c_str(), killed.c_str(), temporary.c_str(), program.c_str(),
                  "--gtest_also_run_disabled_tests", filter.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE((WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
                    || (WIFEXITED(status) && WEXITSTATUS(status) == 0))
            << status;
    }

    /// The steps that the command takes on the disk, counted on a run without faults.
    int CountSteps()
    {
        Open(m_project);
        FileFaults::Arm(0);
        CalculateAndLeave3D();
        const int steps = FileFaults::CountedSteps();
        FileFaults::Disarm();
        EXPECT_THAT(All<IVSrf>(), SizeIs(2));
        EXPECT_THAT(TakeMessages(), IsEmpty());
        CloseWithoutSaving();
        return steps;
    }

    void CloseWithoutSaving()
    {
        const bool isModified = Doc().IsModified();
        Sandbox::Current().answers = {Answer::No};
        Menu("File > Close Project");
        Sandbox::Current().answers.clear();
        EXPECT_EQ(TakeMessages(), isModified ? std::vector<std::string>{"Save changes to Patient.vpj ?"}
                                             : std::vector<std::string>{});
    }

    void Restore() const
    {
        for (const auto& entry : std::filesystem::directory_iterator(Folder()))
            std::filesystem::remove(entry.path());
        for (const auto& [name, bytes] : m_old)
            WriteBytes(m_project.WithFileName(name), bytes);
    }

    MPathName m_project;
    FolderFiles m_old;
};

TEST_F(ModelFaults, AProgramKilledAtAnyStepOfCalculate3DAndLeaving3DLeavesTheLastSaveAndNothingElse)
{
    const int steps = CountSteps();
    ASSERT_GT(steps, 2);
    for (int step = 1; step <= steps + 1; ++step) {
        SCOPED_TRACE(Sprintf("killed at step %d of %d", step, steps));
        Restore();
        ASSERT_NO_FATAL_FAILURE(KilledAtStep(step));
        ExpectAsSaved();
    }
    RecordProperty("steps", steps);
}

TEST_F(ModelFaults, AFullDiskAtAnyStepOfCalculate3DAndLeaving3DKeepsTheWindowUsableAndTheFolderAsSaved)
{
    const int steps = CountSteps();
    for (int step = 1; step <= steps; ++step) {
        SCOPED_TRACE(Sprintf("full from step %d of %d", step, steps));
        Restore();
        Open(m_project);
        FileFaults::Arm(step);
        CalculateAndLeave3D();
        FileFaults::Disarm();
        EXPECT_FALSE(Doc().GetProject().AreImagesUnloaded());
        const std::vector<std::string> messages = TakeMessages();
        const std::vector<IVSrf*> models = All<IVSrf>();
        // Either the model was made, or a message says why not.
        EXPECT_TRUE(models.size() == 2 || !messages.empty()) << testing::PrintToString(messages);
        EXPECT_THAT(List(BrowserPage::Models).GetRowCount(), static_cast<int>(models.size()));

        // Once there is room again, every model is shown in 3D, the new one too, and 2D works as before.
        Menu("View > 3D");
        for (IVSrf* model : All<IVSrf>())
            EXPECT_TRUE(model->IsMeshLoaded());
        Menu("View > 3D");
        EXPECT_FALSE(Doc().GetProject().AreImagesUnloaded());
        EXPECT_THAT(TakeMessages(), IsEmpty());
        CloseWithoutSaving();
        ExpectAsSaved();
    }
}

/// The program that KilledAtStep() starts: it opens the project, runs the command and ends without tidying
/// up.
using ModelFaultChild = ModelCommand;

TEST_F(ModelFaultChild, DISABLED_CalculateAndLeave3D)
{
    const char* project = std::getenv(kProjectVariable);
    const char* step = std::getenv(kStepVariable);
    ASSERT_TRUE(project && step);
    // A window that hangs must not hang the test.
    alarm(60);
    Open(MPathName(project));
    FileFaults::Arm(std::atoi(step), FileFaults::Action::Kill);
    CalculateAndLeave3D();
    _exit(All<IVSrf>().size() == 2 ? 0 : 1);
}

} // namespace
