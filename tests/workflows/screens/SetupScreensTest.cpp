// Pictures of every page of the installer and the uninstaller, in build/screens.

#include "Screens.h"
#include "controls/support/DialogDriver.h"
#include "platform/FileSystem.h"
#include "platform/Folders.h"
#include "setup/install/CInstallDlg.h"
#include "setup/install/MInstallContext.h"
#include "setup/uninstall/CUninstallDlg.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace fs = std::filesystem;

namespace {

/// The button of the page that leads on, if any.
QAbstractButton* Onwards(const QWidget& window)
{
    // The order of the texts is the order of preference: where a page shows two of them, the
    // earlier one wins. A match that is no button, such as a label, fails the cast and is passed
    // over, as is a disabled button.
    for (const char* text : {"I Agree", "Next", "Install", "Continue"}) {
        for (QWidget* widget : FindWidgets(window, text)) {
            auto* button = qobject_cast<QAbstractButton*>(widget);
            if (button && button->isEnabled())
                return button;
        }
    }
    return nullptr;
}

} // namespace

// Runs the installer on a folder made up as its disc, then the uninstaller on the main folder that
// the profile names, so the installer's half has to come first.
TEST(SetupScreens, OfEveryInstallerAndUninstallerPage)
{
    for (const char* name : {"one", "two", "UnInstall"})
        WriteText(TempPath("cd/") + name, name);
    WriteText(TempPath("cd/licence.txt"), "You may use this program on the computers of one practice.\n");
    fs::copy(SourcePath("data/setup/side-picture.bmp"), TempPath("cd/UnInstall.bmp"));

    std::string profile = "[General]\nName=Velonmark Dental\nBitmap=uninstall.bmp\nUnInstall=Yes\n";
    // Counts the pages while their lines are written, from Step1=Intro to Step12=Extro, and later
    // bounds the walk through them.
    int step = 0;
    for (const char* page : {"Intro", "Copyright", "HHVerify", "QuilletVerify", "UserInfo", "QuilletUserInfo",
                             "MainDir", "DataDir", "Scope", "Folder", "Copy", "Extro"})
        profile += Sprintf("Step%d=%s,Back,Next\n", ++step, page);
    profile += "[Copyright]\nFile=licence.txt\n[MainDir]\nDefault=~\\main\nFile1=one\n"
               "[DataDir]\nDefault=~\\data\nFile1=two\n[Extro]\nAddress1=Velonmark Support\nAddress2=Main "
               "Street 1\n";

    MInstallContext context(MPathName::Directory(TempPath("cd")), MProfileFile::FromText(profile));
    CInstallDlg window(context);
    window.show();
    DialogDriver dialogs;
    // Has to be set up before the click on Cancel that brings the dialog up. Rejecting it keeps
    // the installer open for the pages below.
    dialogs.Expect("Exit Install", [](QDialog& dialog) {
        Shoot(dialog, "setup exit");
        dialog.reject();
    });
    Click(window, "Cancel");
    // Ends early on a page without an enabled button that leads on. Padding to two digits, as in
    // "setup page 03", keeps the pictures in page order when sorted by name.
    for (int page = 1; page <= step; ++page) {
        Shoot(window, QString("setup page %1").arg(page, 2, 10, QChar('0')));
        if (!FindWidgets(window, "Name").empty() && Find<QLineEdit>(window, "Name").text().isEmpty())
            Type(window, "Name", "Dr. Ruiz");
        QAbstractButton* onwards = Onwards(window);
        if (!onwards)
            break;
        Click(*onwards);
        Settle();
    }
    (void)TakeMessages();

    dialogs.Expect("UnInstall - Velonmark Dental", [](QDialog& uninstaller) {
        Shoot(uninstaller, "uninstall 1");
        Click(uninstaller, "Continue");
        Shoot(uninstaller, "uninstall 2");
        Click(uninstaller, "Exit");
    });
    EXPECT_TRUE(CUninstallApp::InitInstance(HomeFolder() + "/main/"));
}
