// Each user's settings are that user's: what the program changes goes to the user's copy, and the files
// beside the program stay as they were installed.

#include "controls/MCtrlDirTree.h"
#include "core/system/Directories.h"
#include "dental/ReformatSettings.h"
#include "dental/library/CImplantLibrary.h"
#include "import/readers/RawLayout.h"
#include "platform/FileSystem.h"
#include "platform/Folders.h"
#include "printing/dialogs/MPrinterSettings.h"
#include "project/CPeloryNTDoc.h"
#include "segmentation/model/MModelQuality.h"
#include "workflows/planning/Planning.h"

#include <QGroupBox>
#include <QRegularExpression>

#include <filesystem>

using namespace testing;
namespace fs = std::filesystem;

namespace {

// Asks where the configuration file would be changed and takes the folder of that path. Asking
// does not create the folder: a test below finds it missing for a user who has changed nothing.
std::string UserFolder()
{
    return fs::path(ProgramFilePath(kConfigurationFileName, FileAccess::Change)).parent_path().string();
}

class Settings : public Planning {
protected:
    Settings()
    {
        // Cancels each dialog that a test has not announced. A test may put its own handler in its
        // place.
        dialogs.onUnexpected = [](QDialog& dialog) { dialog.reject(); };
    }

    /// Starts the program again for another person, with a home and settings of their own.
    void SwitchUser(const std::string& name)
    {
        // The folders and both variables must be in place before Restart, since the program looks
        // up the user's paths from them when it starts again.
        const std::string home = TempPath(name);
        ASSERT_TRUE(CreateFolders(home + "/settings"));
        setenv("HOME", home.c_str(), 1);
        setenv("XDG_CONFIG_HOME", (home + "/settings").c_str(), 1);
        Restart();
    }

    void AddFixtureOfLength13()
    {
        // Each "New..." opens a dialog on top of this one, so its answer is queued from in here,
        // just before the click. The inner function may refer to `kind` because it runs during
        // that click, before the loop moves on.
        dialogs.Expect("Implant Properties", [this](QDialog& dialog) {
            for (const QString kind : {"Fixture", "Abutment", "Gold Cylinder"}) {
                dialogs.Expect("New " + kind, [&](QDialog& entry) {
                    Type(entry, "Brand", "Acme");
                    if (kind == "Fixture")
                        Type(entry, "Length", "13");
                    Click(entry, "OK");
                });
                Click(Find<QGroupBox>(dialog, kind), "New...");
            }
            Click(dialog, "OK");
        });
    }

    /// The raw file that the import dialog lays out by hand.
    void SaveRawTemplate(const QString& name)
    {
        ASSERT_TRUE(CreateFolders(TempPath("raw")));
        WriteBytes(TempPath("raw/img1"), Bytes(8, 0));
        // Three dialogs are nested here: "Add Manual" opens the conversion options, and "Save
        // As..." in those opens the one for the name. The outer two must be known before the menu
        // command at the end sets them off.
        dialogs.Expect("Import Images", [](QDialog& dialog) {
            ASSERT_TRUE(Find<MCtrlDirTree>(dialog).SelectPath(MPathName::Directory(TempPath("raw"))));
            Find<QListWidget>(dialog, "Source Files").selectAll();
            Click(dialog, "Add Manual");
            Click(dialog, "Close");
        });
        dialogs.Expect("Manual Conversion Options", [&](QDialog& dialog) {
            Find<QTabWidget>(dialog).setCurrentIndex(1);
            Type(Find<QLineEdit>(dialog, "Size"), "2");
            dialogs.Expect("Save Template As", [&](QDialog& named) {
                Type(named, "Template Name", name);
                Click(named, "OK");
            });
            Click(dialog, "Save As...");
            // Cancels the conversion but not the template, which was stored when its own dialog
            // was closed with OK.
            Click(dialog, "Cancel");
        });
        Menu("File > Import Images...");
    }
};

TEST_F(Settings, StartFromTheInstalledFiles)
{
    // Installed() is keyed by the bare file name, so the folder is stripped for the lookup and
    // kept for the source.
    for (const char* file :
         {"settings/kestrelv.ini", "library/dental.dim", "documents/template order form.doc"})
        EXPECT_EQ(Installed().at(fs::path(file).filename()),
                  ReadText(SourcePath("data/" + std::string(file))));
}

// Changes settings through their dialogs as one user, then reads them back after a restart, first
// as the same user and then as another. The second must find the installed values, and the program
// folder must stay the same throughout.
TEST_F(Settings, OfOneUserLeaveTheProgramFolderAsInstalledAndAnotherUserSeesNone)
{
    dialogs.Expect("Preferences", [](QDialog& dialog) {
        Click(dialog, "Unload image data when switching to 3D view.");
        Click(dialog, "OK");
    });
    Menu("Options > Preferences...");
    dialogs.Expect("Reformat Preferences", [](QDialog& dialog) {
        Type(dialog, "Cross-section width", "40");
        Click(dialog, "OK");
    });
    Menu("Options > Reformat Preferences...");
    dialogs.Expect("Advanced SCSI Settings", "OK");
    Menu("Options > Advanced SCSI...");

    // The form opens in the desktop's program for documents, which edits the user's copy.
    const QByteArray searchPath = qgetenv("PATH");
    qputenv("PATH", TempPath("nothing").c_str());
    Menu("Options > Edit Default Template Order");
    qputenv("PATH", searchPath);
    EXPECT_THAT(TakeMessages(), ElementsAre(HasSubstr("Cannot open de template order document")));
    // Reading now leads to the copy that the menu command has made for the user. It equals the
    // installed form until the next line but one edits it.
    const std::string form = ProgramFilePath("template order form.doc", FileAccess::Read);
    EXPECT_EQ(ReadText(form), Installed().at("template order form.doc"));
    WriteText(form, "edited");

    OpenPlainScan();
    Menu("Planning > Draw Implant");
    const QPoint pixel = At(ViewKind::Axial, {40, 70, 10});
    ClickIn(ViewKind::Axial, pixel);
    // The slices lie 1 mm apart, so two clicks on the same pixel with five steps between them give
    // an implant that runs 5 mm across the slices.
    for (int i = 0; i < 5; ++i)
        Send(Command::NextSlice);
    AddFixtureOfLength13();
    ClickIn(ViewKind::Axial, pixel);
    ASSERT_EQ(All<IVCylImplant>().size(), 1);

    // The calculation is cancelled, but its options are confirmed with OK in their own dialog and
    // must be kept all the same. Printing and its page settings below work likewise.
    dialogs.Expect("Calculate 3D", [](QDialog& dialog) {
        Click(dialog, "Options...");
        Click(dialog, "Cancel");
    });
    dialogs.Expect("3D Generation Parameters", [](QDialog& dialog) {
        Click(dialog, "Low");
        Type(Find<QLineEdit>(dialog), "5");
        Click(dialog, "OK");
    });
    Menu("Segmentation > Calculate 3D");

    dialogs.Expect("Print", [](QDialog& print) {
        Click(print, "Page Setup...");
        Click(print, "Cancel");
    });
    dialogs.Expect("Page Settings", [](QDialog& settings) {
        Choose(settings, "Units", "mm");
        Type(settings, "Left", "22");
        Click(settings, "OK");
    });
    Menu("File > Print...");
    SaveRawTemplate("Two by two");
    Frame().SendCommand(Command::CloseProject);
    // Clears the messages so far, because the check near the end expects none from the second
    // user's work.
    TakeMessages();

    // Compares the stored settings with the first user's changes if `mine` is set, and otherwise
    // with the installed values: a width of 40 against 35, a resolution of 5 against 3, a left
    // margin of 22 against 1.5.
    const auto expectSettings = [&](bool mine) {
        // The click in the preferences switched the option off, so it is false for the first user
        // and true as installed.
        EXPECT_EQ(g_Unload2D, !mine);
        EXPECT_EQ(ReformatSettings::Current().resliceWidth, mine ? 40 : 35);
        const MImplantSpecs defaults = CImplantLibrary::Current().GetDefaults();
        EXPECT_EQ(defaults.fixture.GetBrand() == "Acme", mine);
        EXPECT_EQ(defaults.abutment.GetBrand() == "Acme", mine);
        MModelQuality low(QualityPreset::Low);
        ASSERT_TRUE(low.Load());
        EXPECT_EQ(low.xyResolution, mine ? 5 : 3);
        EXPECT_FLOAT_EQ(MPrinterSettings::Load().margins.left, mine ? 22 : 1.5f);
        EXPECT_EQ(ListRawTemplates() == std::vector<std::string>{"Two by two"}, mine);
        EXPECT_EQ(ReadText(ProgramFilePath("template order form.doc", FileAccess::Read)),
                  mine ? "edited" : Installed().at("template order form.doc"));
        EXPECT_EQ(ReadFolder(ProgramFolder()), Installed());
    };
    // After a restart the values have to come from the files and not from what the running program
    // remembers.
    Restart();
    {
        SCOPED_TRACE("the same user");
        expectSettings(true);
    }
    SwitchUser("second");
    {
        SCOPED_TRACE("another user");
        expectSettings(false);
        // Stands after expectSettings on purpose: reading all those settings must not have made a
        // folder for this user either.
        EXPECT_FALSE(IsFolder(UserFolder()));
    }

    // The installed library serves the other user's implant as it came.
    OpenPlainScan();
    Menu("Planning > Draw Implant");
    ClickIn(ViewKind::Axial, pixel);
    for (int i = 0; i < 5; ++i)
        Send(Command::NextSlice);
    dialogs.Expect("Implant Properties", [](QDialog& dialog) {
        SaveScreenshot(dialog, "settings/implant properties of another user");
        Click(dialog, "OK");
    });
    ClickIn(ViewKind::Axial, pixel);
    ASSERT_EQ(All<IVCylImplant>().size(), 1);
    EXPECT_EQ(All<IVCylImplant>()[0]->GetFixture().GetBrand(), "Branemark");
    EXPECT_THAT(TakeMessages(), IsEmpty());

    // What the other user then changes stays that user's.
    dialogs.Expect("Reformat Preferences", [](QDialog& dialog) {
        Type(dialog, "Cross-section width", "50");
        Click(dialog, "OK");
    });
    Menu("Options > Reformat Preferences...");
    EXPECT_EQ(ReadFolder(ProgramFolder()), Installed());
    // Only the first two characters count, so "50" and "50.0" both pass.
    EXPECT_EQ(OpenConfiguration().GetString("Reformat", "ResliceWidth").substr(0, 2), "50");
}

// Opens the dialogs behind the menu one after the other, cancels them and compares the user's
// folder with its state at the start. Only a confirmed change may write there.
TEST_F(Settings, AreNotWrittenByOpeningADialog)
{
    OpenPlainScan();
    AddNarrowCurve();
    const std::string user = UserFolder();
    // Taken after the scan and the curve are ready, so that files written while they were made do
    // not count as a change.
    const auto before = ReadFolder(user);

    Menu("Planning > Draw Implant");
    ClickIn(ViewKind::Axial, At(ViewKind::Axial, {40, 70, 10}));
    dialogs.Expect("Implant Properties", "Cancel");
    ClickIn(ViewKind::Axial, At(ViewKind::Axial, {50, 70, 10}));
    EXPECT_EQ(ReadFolder(user), before);

    // What ends the project, the program or opens a page in another program is left out, and so is the
    // command that gives the user a copy of the order form to edit.
    const QRegularExpression leftOut("^Help > (General|Tutorial|Context)|Open Project|Close Project|Exit|"
                                     "Template Order");
    QStringList opened;
    // Replaces the constructor's handler by one that also notes the title, for the list checked at
    // the end.
    dialogs.onUnexpected = [&](QDialog& dialog) {
        opened << dialog.windowTitle();
        dialog.reject();
    };
    // The dialogs behind their buttons are cancelled too.
    dialogs.Expect("Print", [&](QDialog& dialog) {
        // An announced dialog does not reach onUnexpected, so it has to note its title itself.
        // Those behind its buttons are not announced and are noted there.
        opened << dialog.windowTitle();
        Click(dialog, "Page Setup...");
        Click(dialog, "Print Setup...");
        dialog.reject();
    });
    dialogs.Expect("Calculate 3D", [&](QDialog& dialog) {
        opened << dialog.windowTitle();
        Click(dialog, "Options...");
        dialog.reject();
    });
    for (const QString& path : MenuPaths()) {
        SCOPED_TRACE(qPrintable(path));
        // Asked anew for each item just before it is used, because an earlier command may have
        // enabled or disabled it.
        if (MenuItem(path).isEnabled() && !path.contains(leftOut)) {
            Menu(path);
            // Stops at the first command that writes something, and the trace above names its menu
            // path.
            ASSERT_EQ(ReadFolder(user), before);
        }
    }
    // Guards against an empty success: if items were disabled or dialogs did not open, the folder
    // would stay unchanged without anything having been tested.
    EXPECT_THAT(opened, IsSupersetOf({"Calculate 3D", "3D Generation Parameters", "Preferences",
                                      "Reformat Preferences", "Advanced SCSI Settings", "Print",
                                      "Page Settings", "Print Setup", "Import Images", "LYF Wizard",
                                      "Tarn - Support Generator Wizard"}));
    EXPECT_EQ(ReadFolder(ProgramFolder()), Installed());
}

} // namespace
