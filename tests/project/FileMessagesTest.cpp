/*
 * Checks that a failed write names the file and gives the system's reason. A table pairs each kind
 * of writing with a function that builds its expected messages, and the loop runs every row twice:
 * first with an injected fault that reports a full disk, then into a folder without write
 * permission. The exports that ask for a file get their path from SaveChooser, while the other
 * rows receive the same path as an argument. A last test covers a very long path.
 */
#include "core/MServiceSlot.h"
#include "dental/TextExport.h"
#include "framework/Command.h"
#include "framework/MFileChooser.h"
#include "platform/FileSystem.h"
#include "platform/MFileFaults.h"
#include "project/DocumentFixture.h"

#include <filesystem>
#include <functional>

using namespace testing;

namespace {

/// Answers every question for a file to save with one path.
struct SaveChooser : MFileChooser {
    MPathArray ChooseToOpen(const MFileRequest&, bool) override { return {}; }
    std::optional<MChosenFile> ChooseToSave(const MFileRequest&) override { return MChosenFile{path}; }

    MPathName path;
    // Offers this object as the file chooser while it lives, so an export gets the path without a
    // dialog.
    MServiceSlot<MFileChooser> slot{this};
};

using FileMessages = DocumentFixture;

TEST_F(FileMessages, SayWhichFileCouldNotBeWrittenAndWhy)
{
    Open(BallScan());
    // The expected messages are functions because the path and the reason differ between the two
    // runs of a row.
    const struct {
        const char* what;
        std::function<void(const MPathName&)> write;
        /// The messages for the file's path and the system's reason.
        std::function<std::vector<std::string>(const std::string&, const std::string&)> expected;
    } writes[] = {
        {"text export", [](const MPathName&) { ExportTextFile("cyl1", "1 2 3\n"); },
         [](const std::string& path, const std::string& reason) {
             return std::vector<std::string>{"Saving of file " + path + " failed !\n" + reason};
         }},
        {"implant export", [&](const MPathName&) { m_document->HandleCommand(Command::ExportImplants); },
         [](const std::string& path, const std::string& reason) {
             return std::vector<std::string>{"Opening Export file " + path + " failed !\n" + reason};
         }},
        {"3DD export", [&](const MPathName& path) { m_document->Export3dd(0, path, false); },
         [](const std::string& path, const std::string& reason) {
             // The step that fails reports the reason before the path, and the caller adds a
             // general message, so the order of the two matters.
             return std::vector<std::string>{"Unable to open 3D File.\n" + reason + ": " + path,
                                             "An error occured during 3DD creation !"};
         }},
        {"project save", [&](const MPathName& path) { m_document->OnSaveDocument(path); },
         [](const std::string& path, const std::string& reason) {
             return std::vector<std::string>{"Could not open the pelory project file '" + path + "' !\n"
                                                 + reason,
                                             "Error saving the project file !\n" + reason + ": " + path};
         }},
    };

    SaveChooser chooser;
    std::filesystem::create_directory(TempPath("locked"));
    // Mode 0555 lets everybody list and enter the folder, but create nothing in it.
    std::filesystem::permissions(TempPath("locked"), std::filesystem::perms(0555));
    for (const auto& [what, write, expected] : writes) {
        SCOPED_TRACE(what);
        chooser.path = TempPath("free/out");
        // Later rows find the folder already there, which create_directory does not treat as an
        // error.
        std::filesystem::create_directory(TempPath("free"));
        // Makes the first counted file step fail; disarming right after the write keeps the fault
        // away from the checks and the next row.
        FileFaults::Arm(1);
        write(chooser.path);
        FileFaults::Disarm();
        EXPECT_THAT(TakeMessages(),
                    ElementsAreArray(expected(chooser.path.GetFullPath(), "No space left on device")));

        chooser.path = TempPath("locked/out");
        {
            // The block limits the ordinary user to the write, since the superuser would get past
            // the folder's mode.
            const OrdinaryUser user;
            write(chooser.path);
        }
        EXPECT_THAT(TakeMessages(),
                    ElementsAreArray(expected(chooser.path.GetFullPath(), "Permission denied")));
        // Not even a temporary file may stay behind.
        EXPECT_THAT(ListFolder(TempPath("locked")), IsEmpty());
    }
}

TEST_F(FileMessages, KeepTheReasonAfterALongPath)
{
    SaveChooser chooser;
    // Each name stays below the usual limit of 255 bytes, so the write fails because the folder is
    // missing, not because a name is too long. Together they add 200 + 1 + 200 + 4 = 405
    // characters, and the reason after them must not be cut off.
    chooser.path = TempPath(std::string(200, 'a') + "/" + std::string(200, 'b') + ".txt");
    ExportTextFile("cyl1", "1 2 3\n");
    EXPECT_THAT(TakeMessages(), ElementsAre("Saving of file " + chooser.path.GetFullPath()
                                            + " failed !\nNo such file or directory"));
}

} // namespace
