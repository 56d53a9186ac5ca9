#include "platform/FileSystem.h"
#include "platform/FolderLock.h"
#include "platform/MProcess.h"
#include "project/DocumentFixture.h"
#include "project/files/MProjectFile.h"
#include "project/files/MProjectRecord.h"
#include "scene/objects/IVPoint.h"
#include "scene/objects/meshes/IVSrf.h"
#include "workflows/segmentation/SegmentationFixture.h"

#include <QLabel>
#include <QLineEdit>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <optional>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

using testing::AllOf;
using testing::Contains;
using testing::ElementsAre;
using testing::EndsWith;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::Not;
using testing::SizeIs;
using testing::StartsWith;
using testing::UnorderedElementsAre;

/// Another window on the same project, in a process of its own. It does what it is given and then waits
/// until it is ended.
class OtherWindow {
public:
    explicit OtherWindow(const std::function<void()>& work)
    {
        int ready[2] = {};
        EXPECT_EQ(pipe(ready), 0);
        m_process = fork();
        if (m_process == 0) {
            close(ready[0]);
            // A window that hangs must not hang the test.
            alarm(120);
            work();
            const char done = 1;
            static_cast<void>(write(ready[1], &done, 1));
            pause();
            _exit(0);
        }
        close(ready[1]);
        char done = 0;
        if (read(ready[0], &done, 1) != 1) {
            int status = 0;
            waitpid(m_process, &status, 0);
            ADD_FAILURE() << "the other window ended with " << status;
            m_process = 0;
        }
        close(ready[0]);
    }
    OtherWindow(const OtherWindow&) = delete;
    OtherWindow& operator=(const OtherWindow&) = delete;
    ~OtherWindow() { End(); }

    [[nodiscard]] int GetProcess() const { return m_process; }

    /// As when it is killed, without closing anything.
    void End()
    {
        if (m_process <= 0)
            return;
        kill(m_process, SIGKILL);
        waitpid(m_process, nullptr, 0);
        m_process = 0;
    }

private:
    pid_t m_process = 0;
};

class SharedProject : public SegmentationFixture {
protected:
    static std::vector<std::string> ListedFiles(const MPathName& path)
    {
        return ReadListedFiles(path).value_or(std::vector<std::string>{"not a project file"});
    }

    /// A saved project with a model, open in this window, which lists the model while its triangles stay in
    /// its file until they are drawn; another window on the project then deletes the model and saves, and
    /// stays open. Returns the model's file name.
    std::string OpenAModelThatAnotherWindowDeletes(const MPathName& project,
                                                   std::optional<OtherWindow>& other)
    {
        Calculate3D({0});
        std::string model = Doc().GetProject().GetObjectEntries().back().fileName;
        EXPECT_TRUE(model.ends_with(".srs"));
        Menu("File > Save Project");
        Menu("File > Close Project");
        Open(project);
        EXPECT_EQ(All<IVSrf>().size(), 1U);
        other.emplace([&] {
            MProject theirs;
            if (!theirs.Read(project))
                _exit(2);
            theirs.LoadPolylines();
            const int index = theirs.FindObjectEntryByName(model);
            if (index < 0 || !theirs.RemoveObjectEntry(index, true) || !theirs.Write())
                _exit(3);
        });
        EXPECT_THAT(ListedFiles(project), Not(Contains(model)));
        // This window's project uses it.
        EXPECT_TRUE(IsFile(project.WithFileName(model).GetFullPath()));
        return model;
    }
};

TEST_F(SharedProject, ASaveOverAnotherWindowsSaveAsksAndKeepsItsFileAndItsFilesAsTheBackup)
{
    const MPathName project = Open(BallScan());
    Calculate3D({0});
    const std::string ownModel = Doc().GetProject().GetObjectEntries().back().fileName;

    // Another window has opened the project too, adds a point and saves.
    std::string othersPoint;
    OtherWindow other([&] {
        MProject theirs;
        if (!theirs.Read(project))
            _exit(2);
        theirs.LoadPolylines();
        theirs.AddObjectEntry(MakeRef<IVPoint>());
        if (!theirs.Write())
            _exit(3);
    });
    for (const std::string& name : ListedFiles(project)) {
        if (name.ends_with(".miv") && name.starts_with("POINT"))
            othersPoint = name;
    }
    ASSERT_FALSE(othersPoint.empty());
    ASSERT_NE(othersPoint, ownModel);
    const Bytes theirFile = ReadBytes(project);

    // This window is asked before its save replaces the other's; No leaves everything as it is.
    Sandbox::Current().answers = {Answer::No};
    Menu("File > Save Project");
    EXPECT_THAT(TakeMessages(),
                ElementsAre(AllOf(StartsWith("The project file " + project.GetFullPath()
                                             + " has been changed on the disk since this window opened or "
                                               "saved it"),
                                  HasSubstr("kept as Backup of Patient.vpj."))));
    EXPECT_EQ(ReadBytes(project), theirFile);
    EXPECT_TRUE(Doc().IsModified());

    Sandbox::Current().answers = {Answer::Yes};
    Menu("File > Save Project");
    EXPECT_THAT(TakeMessages(), ElementsAre(StartsWith("The project file ")));
    EXPECT_FALSE(Doc().IsModified());
    EXPECT_THAT(ListedFiles(project), AllOf(Contains(ownModel), Not(Contains(othersPoint))));
    // The other's project is kept as a project of its own, and what it names is still there.
    const MPathName backup = project.WithFileName("Backup of Patient.vpj");
    EXPECT_THAT(ListedFiles(backup), Contains(othersPoint));
    EXPECT_TRUE(IsFile(project.WithFileName(othersPoint).GetFullPath()));

    // Saving again replaces only what this window saved itself, without a question.
    Calculate3D({0});
    Menu("File > Save Project");
    EXPECT_THAT(TakeMessages(), IsEmpty());

    // Opening either again removes nothing that either names.
    Menu("File > Close Project");
    Open(project);
    EXPECT_THAT(TakeMessages(), IsEmpty());
    EXPECT_EQ(All<IVSrf>().size(), 2U);
    Open(backup);
    EXPECT_THAT(TakeMessages(), IsEmpty());
    EXPECT_EQ(All<IVPoint>().size(), 1U);
    EXPECT_TRUE(IsFile(project.WithFileName(othersPoint).GetFullPath()));
}

/// Another window on the project: it sets the first mask's lower threshold, adds a point and saves.
void SaveInAnotherWindow(const MPathName& project, uint16_t low)
{
    OtherWindow other([&] {
        MProject theirs;
        if (!theirs.Read(project) || !theirs.ReadImages() || !theirs.ReadSegmentation())
            _exit(2);
        theirs.LoadPolylines();
        theirs.GetMaskVolume()->GetMaskForEdit(0).SetThresholds(low, 4095);
        theirs.AddObjectEntry(MakeRef<IVPoint>());
        if (!theirs.Write())
            _exit(3);
    });
}

TEST_F(SharedProject, TheCopyKeptOfAnotherWindowsSaveHoldsItsOwnSideFilesWhateverThisWindowSavesLater)
{
    const MPathName project = Open(BallScan());
    Calculate3D({0});
    Menu("File > Save Project");
    const auto lowOfFirstMask = [this] {
        return Doc().GetProject().GetMaskVolume()->GetMask(0).thresholds[0].low;
    };
    const auto setLowOfFirstMask = [this](uint16_t low) {
        Doc().GetProject().GetMaskVolume()->GetMaskForEdit(0).SetThresholds(low, 4095);
        Doc().SetModifiedFlag();
    };

    SaveInAnotherWindow(project, 800);
    const std::vector<std::string> theirNames = ListedFiles(project);
    std::map<std::string, Bytes> theirFiles;
    for (const std::string& name : theirNames)
        theirFiles[name] = ReadBytes(project.WithFileName(name));
    const auto isImage = [](const std::string& name) { return name.ends_with(".img"); };

    // This window's save over theirs keeps their file, with side files of its own where the two shared one.
    setLowOfFirstMask(2500);
    Sandbox::Current().answers = {Answer::Yes};
    Menu("File > Save Project");
    EXPECT_THAT(TakeMessages(), ElementsAre(HasSubstr("kept as Backup of Patient.vpj.")));
    const MPathName backup = project.WithFileName("Backup of Patient.vpj");
    const auto expectTheirs = [&] {
        const std::vector<std::string> kept = ListedFiles(backup);
        ASSERT_EQ(kept.size(), theirNames.size());
        const std::vector<std::string> ours = ListedFiles(project);
        for (size_t i = 0; i < kept.size(); ++i) {
            EXPECT_EQ(ReadBytes(project.WithFileName(kept[i])), theirFiles[theirNames[i]]) << kept[i];
            EXPECT_TRUE(isImage(kept[i]) || std::ranges::find(ours, kept[i]) == ours.end()) << kept[i];
        }
    };
    expectTheirs();
    EXPECT_THAT(ListedFiles(backup), AllOf(Contains("Segment2.sgd"), Contains("Polyline2.mcp")));

    // Later saves of this window leave the copy alone, and so does a backup of the project.
    setLowOfFirstMask(2600);
    Menu("File > Save Project");
    EXPECT_THAT(TakeMessages(), IsEmpty());
    const Bytes keptFile = ReadBytes(backup);
    dialogs.Expect("Organize Images", [](QDialog& dialog) {
        Find<MCtrlList>(dialog).SelectRow(0);
        Sandbox::Current().answers = {Answer::Yes};
        Click(dialog, "Remove");
        Click(dialog, "Apply");
    });
    dialogs.Expect("Backup Project ?", [&](QDialog& dialog) {
        auto& name = Find<QLineEdit>(dialog);
        EXPECT_EQ(name.text(), "Backup of Patient 2");
        Type(name, "Backup of Patient");
        Sandbox::Current().answers = {Answer::No};
        Click(dialog, "Yes");
        EXPECT_THAT(TakeMessages(),
                    ElementsAre(HasSubstr("remove all the existing segmentations and objects"),
                                "Backup of Patient.vpj already exists.\nDo you want to replace it?"));
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_EQ(name.text(), "Backup of Patient");
        Type(name, "Backup of Patient 2");
        Click(dialog, "Yes");
    });
    Menu("File > Organize Images...");
    EXPECT_THAT(TakeMessages(), IsEmpty());
    EXPECT_EQ(ReadBytes(backup), keptFile);
    expectTheirs();

    // Each opens as it was saved.
    Open(backup);
    EXPECT_THAT(TakeMessages(), IsEmpty());
    EXPECT_EQ(lowOfFirstMask(), 800);
    EXPECT_EQ(All<IVPoint>().size(), 1U);
    EXPECT_EQ(All<IVSrf>().size(), 1U);
    Open(project.WithFileName("Backup of Patient 2.vpj"));
    EXPECT_EQ(lowOfFirstMask(), 2600);
    EXPECT_EQ(All<IVPoint>().size(), 0U);
    EXPECT_EQ(All<IVSrf>().size(), 1U);
}

TEST_F(SharedProject, OrganizeImagesOverAnotherWindowsSaveAsksAsASaveDoes)
{
    const MPathName project = Open(BallScan());
    SaveInAnotherWindow(project, 800);
    const Bytes theirFile = ReadBytes(project);
    std::string theirPoint;
    for (const std::string& name : ListedFiles(project)) {
        if (name.starts_with("POINT"))
            theirPoint = name;
    }
    ASSERT_FALSE(theirPoint.empty());
    const size_t imageCount = Doc().GetProject().GetImageFiles().size();
    const auto organize = [&](Answer replace) {
        dialogs.Expect("Organize Images", [replace](QDialog& dialog) {
            Find<MCtrlList>(dialog).SelectRow(0);
            Sandbox::Current().answers = {Answer::Yes, replace};
            Click(dialog, "Remove");
            Click(dialog, "Apply");
        });
        dialogs.Expect("Backup Project ?", [](QDialog& dialog) { Click(dialog, "No"); });
        Menu("File > Organize Images...");
        EXPECT_THAT(TakeMessages(),
                    ElementsAre(HasSubstr("remove all the existing segmentations and objects"),
                                AllOf(StartsWith("The project file " + project.GetFullPath()
                                                 + " has been changed on the disk since this window opened "
                                                   "or saved it"),
                                      HasSubstr("kept as Backup of Patient.vpj."))));
    };

    // No writes nothing, and leaves this window's project open as it was.
    organize(Answer::No);
    EXPECT_EQ(ReadBytes(project), theirFile);
    EXPECT_FALSE(project.WithFileName("Backup of Patient.vpj").Exists());
    ASSERT_NE(CPeloryNTDoc::GetActive(), nullptr);
    EXPECT_EQ(Doc().GetProject().GetImageFiles().size(), imageCount);

    // Yes keeps the other window's save as a project of its own, and what it names.
    organize(Answer::Yes);
    const MPathName backup = project.WithFileName("Backup of Patient.vpj");
    EXPECT_THAT(ListedFiles(backup), Contains(theirPoint));
    EXPECT_EQ(Doc().GetProject().GetImageFiles().size(), imageCount - 1);
    EXPECT_THAT(ListedFiles(project), Not(Contains(theirPoint)));
    Open(backup);
    EXPECT_THAT(TakeMessages(), IsEmpty());
    EXPECT_EQ(Doc().GetProject().GetMaskVolume()->GetMask(0).thresholds[0].low, 800);
    EXPECT_EQ(All<IVPoint>().size(), 1U);
}

TEST_F(SharedProject, TwoProjectsOfAFolderThatChoseTheSameNamesForNewFilesBeforeEitherSavedKeepTheirOwn)
{
    const MPathName saved = WriteSavedTestProject(BallScan());
    const std::vector<std::string> images = ListedFiles(saved);
    // Two projects of the same images in one folder, neither with masks, polylines or points yet.
    const auto imagesOnly = [&](const std::string& name) {
        MProject project;
        project.SetPath(saved.WithFileName(name));
        for (const std::string& image : images) {
            if (image.ends_with(".img")) {
                EXPECT_TRUE(project.AddImageFileByName(saved.WithFileName(image)));
            }
        }
        EXPECT_TRUE(project.Write());
        return project.GetPath();
    };
    const MPathName ours = imagesOnly("Dr. Ruiz plan.vpj");
    const MPathName theirs = imagesOnly("Other.vpj");

    // This window gives its new masks and polylines a name, and so does another, which saves first.
    Open(ours);
    Doc().GetProject().GetMaskVolume()->GetMaskForEdit(0).SetThresholds(2500, 4095);
    Doc().SetModifiedFlag();
    SaveInAnotherWindow(theirs, 800);
    std::map<std::string, Bytes> theirFiles;
    for (const std::string& name : ListedFiles(theirs))
        theirFiles[name] = ReadBytes(theirs.WithFileName(name));
    ASSERT_EQ(
        std::ranges::count_if(theirFiles, [](const auto& file) { return !file.first.ends_with(".img"); }), 3);

    Menu("File > Save Project");
    EXPECT_THAT(TakeMessages(), IsEmpty());
    for (const auto& [name, bytes] : theirFiles)
        EXPECT_TRUE(ReadBytes(theirs.WithFileName(name)) == bytes) << name;
    for (const std::string& name : ListedFiles(ours)) {
        EXPECT_TRUE(name.ends_with(".img") || !theirFiles.contains(name)) << name;
    }

    Open(theirs);
    EXPECT_THAT(TakeMessages(), IsEmpty());
    EXPECT_EQ(Doc().GetProject().GetMaskVolume()->GetMask(0).thresholds[0].low, 800);
    EXPECT_EQ(All<IVPoint>().size(), 1U);
    Open(ours);
    EXPECT_THAT(TakeMessages(), IsEmpty());
    EXPECT_EQ(Doc().GetProject().GetMaskVolume()->GetMask(0).thresholds[0].low, 2500);
    EXPECT_EQ(All<IVPoint>().size(), 0U);
}

TEST_F(SharedProject, OpeningAProjectThatAnotherRunningWindowHoldsSaysSo)
{
    const MPathName project = WriteSavedTestProject(BallScan());
    const auto records = [&] {
        std::vector<std::string> found;
        for (const std::string& name : ListFolder(project.GetDirectory())) {
            if (MProjectRecord::IsRecordName(name))
                found.push_back(name);
        }
        return found;
    };
    // The other window has written a model ahead of its save; a file of the same manner of name that no
    // window wrote lies beside it.
    const MPathName othersModel = project.WithFileName("ISRFST99.srs");
    const MPathName nobodys = project.WithFileName("ISRFST98.srs");
    WriteBytes(nobodys, Bytes{2});
    OtherWindow other([&] {
        // Still held when the process is killed.
        auto* record = new MProjectRecord;
        if (!record->Take(project))
            _exit(1);
        WriteBytes(othersModel, Bytes{1});
        record->Note(othersModel);
    });
    ASSERT_THAT(records(), SizeIs(1));
    const std::string othersRecord = records()[0];

    const std::string said = Sprintf("The project %s is open in another window (process %d on %s).",
                                     project.GetFullPath().c_str(), other.GetProcess(), HostName().c_str());
    Sandbox::Current().answers = {Answer::No};
    Open(project);
    EXPECT_THAT(TakeMessages(), ElementsAre(StartsWith(said)));
    EXPECT_EQ(CPeloryNTDoc::GetActive(), nullptr);

    // Both windows keep a record then, and saving here removes nothing of the other's.
    Sandbox::Current().answers = {Answer::Yes};
    Open(project);
    EXPECT_THAT(TakeMessages(), ElementsAre(StartsWith(said)));
    ASSERT_NE(CPeloryNTDoc::GetActive(), nullptr);
    EXPECT_THAT(records(), SizeIs(2));
    Menu("File > Save Project");
    EXPECT_TRUE(IsFile(othersModel.GetFullPath()));
    Menu("File > Close Project");
    EXPECT_THAT(records(), ElementsAre(othersRecord));

    // Once the other has gone, its record goes without a word, and so does what it wrote; the file that no
    // record names stays.
    other.End();
    Open(project);
    EXPECT_THAT(TakeMessages(), IsEmpty());
    ASSERT_THAT(records(), SizeIs(1));
    EXPECT_NE(records()[0], othersRecord);
    EXPECT_FALSE(IsFile(othersModel.GetFullPath()));
    EXPECT_TRUE(IsFile(nobodys.GetFullPath()));
    const std::string own = ReadWholeFile(project.WithFileName(records()[0]).GetFullPath()).value_or("");
    EXPECT_THAT(
        own, AllOf(HasSubstr(Sprintf("window %d ", CurrentProcessId())), HasSubstr("project Patient.vpj\n")));
    Menu("File > Close Project");
    EXPECT_THAT(records(), IsEmpty());
}

TEST_F(SharedProject, AnotherWorkstationThatOpensAnotherProjectOfTheFolderLeavesEverythingOfThisWindow)
{
    const MPathName saved = WriteSavedTestProject(BallScan());
    // This window's project has a name that is no project file name, and there is no backup of it.
    const MPathName project = saved.WithFileName("Dr. Ruiz plan");
    std::filesystem::rename(saved.GetFullPath(), project.GetFullPath());
    std::filesystem::remove(saved.WithExtension(".bak").GetFullPath());
    const std::string folder = project.GetDirectory(false);
    // Another user's project of the same images, in the same folder.
    const MPathName others = project.WithFileName("Patient.vpj");
    {
        MProject theirs;
        theirs.SetPath(others);
        for (const std::string& name : ListedFiles(project)) {
            if (name.ends_with(".img")) {
                ASSERT_TRUE(theirs.AddImageFileByName(project.WithFileName(name)));
            }
        }
        ASSERT_TRUE(theirs.Write());
    }
    const auto isHeldByOther = [&] {
        for (const std::string& name : ListFolder(folder)) {
            const std::string text = ReadWholeFile(folder + "/" + name).value_or("");
            if (name.starts_with(".Patient.vpj.")
                || (name.starts_with('.') && text.find("project Patient.vpj\n") != std::string::npos))
                return true;
        }
        return false;
    };

    // So that a folder that may not be written is one.
    const OrdinaryUser user;
    for (const bool isRecordWritable : {true, false}) {
        SCOPED_TRACE(isRecordWritable ? "with a record" : "without a record");
        if (!isRecordWritable)
            chmod(folder.c_str(), 0555);
        Open(project);
        chmod(folder.c_str(), 0755);
        const std::vector<std::string> told = TakeMessages();
        if (isRecordWritable)
            EXPECT_THAT(told, IsEmpty());
        else
            EXPECT_THAT(told,
                        ElementsAre(HasSubstr("other windows will not know that this project is open.")));
        // A model, whose file is written at once.
        Calculate3D({0});
        const size_t models = All<IVSrf>().size();
        const std::string model = Doc().GetProject().GetObjectEntries().back().fileName;
        ASSERT_TRUE(IsFile(project.WithFileName(model).GetFullPath()));

        // The workstation in a process of its own opens the other project, and this window saves.
        MProcess other;
        ASSERT_TRUE(other.Start({.program = BinPath("velonmark-dental"),
                                 .arguments = {"/dde", others.GetFullPath()},
                                 .outputFile = TempPath("other.log")}));
        for (int waited = 0; waited < 300 && !isHeldByOther() && other.IsRunning(); ++waited)
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        ASSERT_TRUE(isHeldByOther()) << ReadWholeFile(TempPath("other.log")).value_or("");
        // Opening clears away leftovers right after it takes the record; give it time to do so.
        std::this_thread::sleep_for(std::chrono::seconds(2));
        EXPECT_TRUE(IsFile(project.WithFileName(model).GetFullPath()));
        Menu("File > Save Project");
        EXPECT_THAT(TakeMessages(), IsEmpty());
        other.Terminate();
        other.Wait();

        Menu("File > Close Project");
        Open(project);
        EXPECT_THAT(TakeMessages(), IsEmpty());
        EXPECT_EQ(All<IVSrf>().size(), models);
        EXPECT_THAT(ListedFiles(project), Contains(model));
        Menu("File > Close Project");
    }
}

TEST_F(SharedProject, AWindowThatIsRewritingItsRecordStillCountsAsHoldingTheProject)
{
    const MPathName project = WriteSavedTestProject(BallScan());
    OtherWindow other([&] {
        // Still held when the process is killed.
        auto* record = new MProjectRecord;
        if (!record->Take(project))
            _exit(1);
        // As the record is between being emptied and written again.
        for (const std::string& name : ListFolder(project.GetDirectory())) {
            if (MProjectRecord::IsRecordName(name))
                std::filesystem::resize_file(project.WithFileName(name).GetFullPath(), 0);
        }
    });

    Sandbox::Current().answers = {Answer::No};
    Open(project);
    EXPECT_THAT(TakeMessages(), ElementsAre(StartsWith("The project " + project.GetFullPath()
                                                       + " is open in another window.")));
    EXPECT_EQ(CPeloryNTDoc::GetActive(), nullptr);
}

TEST_F(SharedProject, NoWindowDeletesAFileThatAnotherWindowsProjectNamesAndASaveThatFindsOneGoneFails)
{
    const MPathName project = Open(BallScan());
    std::optional<OtherWindow> other;
    const std::string model = OpenAModelThatAnotherWindowDeletes(project, other);

    // Should the file go all the same, this window's save over the other's fails and says which file.
    std::filesystem::remove(project.WithFileName(model).GetFullPath());
    const Bytes theirFile = ReadBytes(project);
    Doc().SetModifiedFlag();
    Sandbox::Current().answers = {Answer::Yes};
    Menu("File > Save Project");
    EXPECT_THAT(TakeMessages(), ElementsAre(StartsWith("The project file "),
                                            AllOf(StartsWith("Error saving the project file !"),
                                                  HasSubstr(": " + model + "."))));
    EXPECT_TRUE(Doc().IsModified());
    EXPECT_EQ(ReadBytes(project), theirFile);
}

TEST_F(SharedProject, AFileThatAnotherWindowsSaveDroppedWhileThisWindowUsedItGoesOnceThisWindowCloses)
{
    const MPathName project = Open(BallScan());
    std::optional<OtherWindow> other;
    const std::string model = OpenAModelThatAnotherWindowDeletes(project, other);

    // Closed without saving, this window's project names it no more, nor does any other.
    Menu("File > Close Project");
    EXPECT_THAT(TakeMessages(), IsEmpty());
    EXPECT_FALSE(IsFile(project.WithFileName(model).GetFullPath()));
    for (const std::string& name : ListFolder(project.GetDirectory(false)))
        EXPECT_FALSE(name.starts_with(".")) << name;
    EXPECT_TRUE(ReadListedFiles(project));
}

TEST_F(SharedProject, ASaveWaitsWhileAnotherWindowSavesIntoTheFolderAndMayBeCancelled)
{
    const MPathName project = Open(BallScan());
    // The other window is in the middle of its save.
    OtherWindow other([&] {
        auto* lock = new MFolderLock;
        if (lock->TryTake(project.GetDirectory()) != MFolderLock::Result::Taken)
            _exit(1);
    });
    Doc().SetModifiedFlag();
    const Bytes before = ReadBytes(project);
    dialogs.Expect("Waiting for Another Save", [&](QDialog& dialog) {
        EXPECT_THAT(Find<QLabel>(dialog).text().toStdString(), HasSubstr(project.GetFullPath()));
        Click(dialog, "Cancel");
    });
    Menu("File > Save Project");
    EXPECT_THAT(TakeMessages(), IsEmpty());
    EXPECT_TRUE(Doc().IsModified());
    EXPECT_EQ(ReadBytes(project), before);

    // Once the other is done, the save goes through at once.
    other.End();
    Menu("File > Save Project");
    EXPECT_THAT(TakeMessages(), IsEmpty());
    EXPECT_FALSE(Doc().IsModified());
}

TEST_F(SharedProject, AnOpenWaitsWhileAnotherWindowSavesIntoTheFolderAndMayBeCancelled)
{
    const MPathName project = Open(BallScan());
    Menu("File > Close Project");
    ASSERT_FALSE(CPeloryNTDoc::GetActive());
    OtherWindow other([&] {
        auto* lock = new MFolderLock;
        if (lock->TryTake(project.GetDirectory()) != MFolderLock::Result::Taken)
            _exit(1);
    });
    dialogs.Expect("Waiting for Another Save", [&](QDialog& dialog) {
        EXPECT_THAT(
            Find<QLabel>(dialog).text().toStdString(),
            AllOf(HasSubstr(project.GetFullPath()), HasSubstr("opened as soon as that save is done")));
        Click(dialog, "Cancel");
    });
    Open(project);
    EXPECT_THAT(TakeMessages(), IsEmpty());
    EXPECT_FALSE(CPeloryNTDoc::GetActive());

    // Once the other is done, the project opens at once.
    other.End();
    Open(project);
    EXPECT_THAT(TakeMessages(), IsEmpty());
    ASSERT_TRUE(CPeloryNTDoc::GetActive());
    EXPECT_EQ(Doc().GetPathName(), project);
}

using MovedProject = SharedProject;

TEST_F(MovedProject, ASaveAfterTheFolderMovedMakesNoNewFolderAndAsksWhereToSave)
{
    const MPathName project = Open(BallScan());
    Calculate3D({0});
    const std::string folder = project.GetDirectory(false);
    const std::string moved = folder + " moved";
    std::filesystem::rename(folder, moved);
    Doc().SetModifiedFlag();
    dialogs.fileRequests.clear();

    // Cancelled where to save: nothing is saved anywhere.
    Menu("File > Save Project");
    EXPECT_FALSE(std::filesystem::exists(folder));
    EXPECT_TRUE(Doc().IsModified());
    EXPECT_THAT(TakeMessages(), ElementsAre(StartsWith("Could not open the pelory project file"),
                                            StartsWith("Error saving the project file !")));
    ASSERT_THAT(dialogs.fileRequests, SizeIs(1));
    EXPECT_EQ(dialogs.fileRequests[0].title, "Save Project As");

    // Where the folder went, the save is whole.
    const MPathName there = MPathName::Directory(moved).WithFileName(project.GetFileName());
    dialogs.ChooseFile(there);
    Menu("File > Save Project");
    TakeMessages();
    EXPECT_FALSE(std::filesystem::exists(folder));
    EXPECT_FALSE(Doc().IsModified());
    const std::vector<std::string> listed = ListedFiles(there);
    EXPECT_THAT(listed, Contains(EndsWith(".srs")));
    for (const std::string& name : listed)
        EXPECT_TRUE(IsFile(there.WithFileName(name).GetFullPath())) << name;
}

} // namespace
