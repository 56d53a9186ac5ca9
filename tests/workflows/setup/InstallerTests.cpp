/*
 * Drives the installer and uninstaller windows the way a user would and checks the pages shown,
 * the messages raised and the files left on disk. The Installer fixture lays out a small CD in the
 * temporary folder, and its tests hand Open() a profile whose Step entries choose the pages. The
 * ShippedMedium tests install a copy of the real medium instead, the last of them through scripts
 * in separate processes. HOME, PATH and TEST_BROWSER_VERSION act as shared state, so a test sets
 * them before it opens the window or starts the process that depends on them. Messages are fetched
 * with TakeMessages() right after the step that raises them, which ties each message to its cause.
 */
#include "SetupTestPaths.h"
#include "controls/support/DialogDriver.h"
#include "core/text/MText.h"
#include "platform/FileSystem.h"
#include "platform/Folders.h"
#include "platform/MProcess.h"
#include "setup/install/CInstallApp.h"
#include "setup/install/MInstallContext.h"
#include "setup/system/RegistryValues.h"
#include "setup/system/SetupFiles.h"
#include "setup/uninstall/CUninstallDlg.h"
#include "support/Sandbox.h"

#include <QListWidget>
#include <QPlainTextEdit>
#include <QTest>
#include <QTimer>

#include <gmock/gmock.h>

#include <unistd.h>

namespace fs = std::filesystem;
using namespace testing;

namespace {

// Turns an empty search into false, so a test can state that a text is absent as well as that it
// is present.
bool Shows(const QWidget& window, const QString& text)
{
    return !FindWidgets(window, text).empty();
}

// Sends Return to the window itself and not to a named button, so the test also checks which
// action the page ties to the Enter key.
void PressEnter(QWidget& window)
{
    QTest::keyClick(&window, Qt::Key_Return);
    Settle();
}

// Members are destroyed in reverse order of declaration, so `frame` goes before the `context` it
// was built on. Keep that order when adding members.
class Installer : public Test {
protected:
    Installer()
    {
        // Each file holds its own name as its content, so a test can tell which file it is looking
        // at. With the picture below, the CD has exactly five entries, a number that
        // PagesRefuseBadEntries checks.
        for (const char* name : {"one", "two", "three", "UnInstall"})
            WriteText(TempPath("cd/") + name, name);
        fs::copy(SourcePath("data/setup/side-picture.bmp"), TempPath("cd/UnInstall.bmp"));
    }

    /// The profile goes on in [General].
    CInstallDlg& Open(const std::string& profile)
    {
        // The old window was built on the old context, so it has to go before emplace() destroys
        // that context. This lets a test call Open() repeatedly, but a reference returned earlier
        // is dangling after the next call.
        frame.reset();
        context.emplace(MPathName::Directory(TempPath("cd")),
                        MProfileFile::FromText("[General]\nName=Demo\nBitmap=uninstall.bmp\n" + profile));
        frame.emplace(*context);
        frame->show();
        Settle();
        return *frame;
    }

    // Opens directly on the folder page, so a single Enter starts copying. The three files are
    // copied in the order of their numbers, which the tests use to tell how far an interrupted run
    // came.
    CInstallDlg& OpenThreeFiles()
    {
        return Open("UnInstall=Yes\nStep1=MainDir,,Next\nStep2=Copy,Back,Next\nStep3=Extro,Back\n"
                    "[MainDir]\nDefault=~\\main\nFile1=one\nFile2=two\nFile3=three\n");
    }

    // May be called repeatedly within a test: the library is copied once and skipped after that,
    // while the version in the environment is overwritten each time.
    void InstallBrowser(const char* version) const
    {
        fs::create_directories(systemDirectory);
        fs::copy(kComponentPath, systemDirectory + "shdocvw.dll", fs::copy_options::skip_existing);
        setenv("TEST_BROWSER_VERSION", version, 1);
    }

    /// A browser of the version that the verify page wants, a control, a licence, an updater, a package that
    /// replaces a program in use, and that program.
    void PutEveryPartOnTheCd() const
    {
        // Comes first because it creates the system folder, into which the last line of this
        // method copies `sleep`.
        InstallBrowser("4.71");
        fs::copy(kComponentPath, TempPath("cd/brevlin.ocx"));
        // The byte E9 is é in Latin-1 and is not valid UTF-8 on its own. The licence page has to
        // show "Café", so the text must be decoded as a single-byte encoding.
        WriteText(TempPath("cd/licence.txt"), "Caf\xE9");
        // Records its arguments in the home folder, so the test can see that it ran and with which
        // switch. It ends with status 3, and the test still expects no message, so a nonzero
        // status of the updater must not fail the run.
        WriteText(TempPath("cd/ZIVav.exe"), "#!/bin/sh\necho \"$@\" >\"$HOME/updated\"\nexit 3\n");
        fs::permissions(TempPath("cd/ZIVav.exe"), fs::perms::owner_all);
        // The folder name has to equal what %qlsource% expands to for the browser version set
        // above, since the profile looks for `%qlsource%\q.inf`.
        WriteText(TempPath("cd/IE4-NT/q.inf"), "[DefaultInstall]\nCopyFiles=@sleep\n");
        WriteText(TempPath("cd/IE4-NT/sleep"), "replacement");
        fs::copy("/bin/sleep", systemDirectory + "sleep");
    }

    /// Every kind of page, the intro twice and an unknown one among them, for the parts on the CD.
    static std::string EveryPageProfile()
    {
        // Debug=yes brings the "DEBUG MODE" in the window title and the "Debug Information"
        // dialog, whose list ExpectEveryPartInstalled() reads.
        std::string profile = "Debug=yes\nUnInstall=Yes\n";
        int step = 0;
        for (const char* page :
             {"Intro", " copyright ", "HHVerify", "QuilletVerify", "UserInfo", "QuilletUserInfo", "Unknown",
              "Intro", "MainDir", "DataDir", "Scope", "Folder"})
            profile += Sprintf("Step%d=%s,Back,Next\n", ++step, page);
        // The loop numbers its twelve pages Step1 to Step12, so the fixed text has to go on with
        // Step13; a page added above means renumbering here. In the raw string `A\nB` keeps its
        // backslash, and the installer has to turn it into a line break. Address3 is left out on
        // purpose: the list ends at the gap, so D is never shown.
        return profile + R"(Step13=Copy
Step14=QuilletRegister
Step15=Extro
[Copyright]
File=licence.txt
[MainDir]
Default=~\main
File1=brevlin.ocx,Control,The Control
[DataDir]
Default=~\data
DemoData=No
File1=missing
[QuilletRegister]
IntelInf=%qlsource%\q.inf
Backup1=%sys%\sleep
[INI]
Add1=bare.ini,S,Data,%data%
[Extro]
Address1=A\nB
Address2=C
Address4=D
)";
    }

    /// What the parts of PutEveryPartOnTheCd() leave behind once installed.
    void ExpectEveryPartInstalled(const QWidget& window) const
    {
        // The list belongs to a separate dialog, so it is searched for below that dialog and not
        // among the widgets of the page.
        const auto& trace = Find<QListWidget>(Find<QDialog>(window, "Debug Information"));
        for (const char* line : {"Control 7 registered", "Testing administrator rights - SUCCESS"})
            EXPECT_FALSE(trace.findItems(line, Qt::MatchExactly).empty()) << line;
        EXPECT_EQ(ReadText(systemDirectory + "sleep"), "replacement");
        // EXPECT_TRUE around the comparison keeps a failure from printing two whole executables,
        // which EXPECT_EQ would do.
        EXPECT_TRUE(ReadText(systemDirectory + context->backupDirectoryName + "/sleep")
                    == ReadText("/bin/sleep"));
        EXPECT_EQ(ReadText(HomeFolder() + "/updated"), "/Q\n");
        // Shows that %data% stands for the folder chosen on the DataDir page: its default `~\data`
        // arrives as a full path with forward slashes.
        EXPECT_EQ(ReadText(ConfigHome() + "/kestrelvane/bare.ini"), "[S]\nData=" + HomeFolder() + "/data\n");
        EXPECT_TRUE(IsFile(DataHome() + "/applications/Kestrelvane/The Control.desktop"));
        EXPECT_EQ(
            ReadRegistry(RegistryHive::LocalMachine, "SOFTWARE\\Kestrelvane\\LumbraV\\UserInfo", "UserName"),
            "Dr. Ruiz");
        EXPECT_EQ(MProfileFile(main + "UnInstall.ini").GetString("Registry", "Item5"),
                  "HKEY_LOCAL_MACHINE, SOFTWARE\\Kestrelvane\\Quillet, DealerID, No");
    }

    // Ends with a slash, so file names can be appended directly. Both paths are computed once when
    // the fixture is built, so a later change of HOME would not reach them.
    const std::string main = HomeFolder() + "/main/";
    const std::string systemDirectory = DataHome() + "/kestrelvane/system/";
    DialogDriver dialogs;
    std::optional<MInstallContext> context;
    std::optional<CInstallDlg> frame;
};

// The profile has fifteen steps; without the repeated Intro and the Unknown page, thirteen remain.
// Two of them, Copy and QuilletRegister, run without a click of their own, so eleven clicks lead
// from the first page out of the last.
TEST_F(Installer, RunsAllThirteenPagesAndSaysWhenReplacedFilesTakeEffect)
{
    PutEveryPartOnTheCd();
    MProcess inUse;
    // The program has to be running before the installation replaces its file. Thirty seconds is
    // meant to outlast the run, and the process is ended by hand once the Install click returns.
    ASSERT_TRUE(inUse.Start({systemDirectory + "sleep", {"30"}}));

    CInstallDlg& window = Open(EveryPageProfile());
    EXPECT_EQ(window.windowTitle(), "Install - Demo - DEBUG MODE");
    // The lambda is mutable so that its own counter survives from call to call, giving page-01,
    // page-02 and so on. The picture is taken before the click, while the page is still there.
    auto leave = [&window, page = 0](const char* button) mutable {
        SaveScreenshot(window, QString("setup/page-%1").arg(++page, 2, 10, QChar('0')));
        Click(window, button);
    };
    // There is no page before the first, so Back is disabled even though the profile names the
    // button for this step.
    EXPECT_FALSE(Find(window, "Back").isEnabled());
    leave("Next");
    EXPECT_EQ(Find<QPlainTextEdit>(window).toPlainText(), "Café");
    leave("I Agree");
    EXPECT_EQ(Shown(window, "Internet Explorer"), "V04.00 installed.");
    leave("Next");
    leave("Next");
    Type(window, "Name", "Dr. Ruiz");
    // Leaves UserInfo, QuilletUserInfo, MainDir, DataDir and Scope. The Folder page that follows
    // offers "Install" in place of "Next", because copying comes after it.
    for (int page = 0; page < 5; ++page)
        leave("Next");
    leave("Install");
    inUse.Terminate();
    inUse.Wait();

    // Checked before Exit is clicked, since the notice about replaced files must come on leaving
    // and not during the run.
    EXPECT_THAT(TakeMessages(), IsEmpty());
    EXPECT_TRUE(Shows(window, "The Demo application has been succesfully installed on your computer !"));
    EXPECT_EQ(Find<QPlainTextEdit>(window).toPlainText(), "A\nB\n\nC");
    ExpectEveryPartInstalled(window);

    leave("Exit");
    // The program that was running took the new file at its next start; the system is never restarted.
    EXPECT_THAT(TakeMessages(),
                ElementsAre(AllOf(StartsWith("Some of the files that were replaced were in use"),
                                  HasSubstr("when the programs that use them are next started"),
                                  Not(HasSubstr("reboot")))));
    EXPECT_FALSE(window.isVisible());
    // In the output of nm, T marks a global symbol defined in the code section, and -D lists the
    // dynamic symbols. The program itself must export this function under its plain C name, or a
    // library loaded at run time could not find it there.
    EXPECT_THAT(RunTool("nm", {"-D", BinPath("Install")}).output, HasSubstr("T MONITOR_ADD_TRACE"));
}

// The run breaks off at the third file, with the first two already copied. The log must still be
// written, or there would be nothing for the uninstaller to work from.
TEST_F(Installer, AMissingFileShowsTheErrorPageAndCanBeUninstalled)
{
    fs::remove(TempPath("cd/three"));
    CInstallDlg& window = OpenThreeFiles();
    PressEnter(window);
    EXPECT_THAT(TakeMessages(), ElementsAre(StartsWith("Could not open the source file")));
    EXPECT_TRUE(Shows(window, "An error has occurred during the installation of Demo !"));
    EXPECT_FALSE(Find(window, "Back").isEnabled());
    SaveScreenshot(window, "setup/error");
    // The whole text is compared, so the log may name only what really happened: the folder made
    // and two files, with no trace of the third.
    EXPECT_EQ(ReadText(main + "UnInstall.ini"),
              "[Components]\nMade0=" + MPathName::Directory(main).GetDirectory(false) + "\nFile0=" + main
                  + "one\nFile1=" + main + "two\n\n[Target]\nName=Demo\n");
    PressEnter(window);
    EXPECT_FALSE(window.isVisible());

    // An entry added to the log names a file of the medium, which stays.
    const std::string outside = main + "../" + fs::relative(TempPath("cd/one"), HomeFolder()).string();
    // The path begins with the installation folder but leads out of it through "..", so comparing
    // only the start of the path would take it for an installed file. File2 continues the series
    // after File0 and File1, so the entry is not cut off by a gap.
    ASSERT_TRUE(MText(outside).WriteProfile(main + "UnInstall.ini", "Components", "File2"));
    // The handler must be registered before InitInstance() is called, because that call opens the
    // dialog and the test gets control back only when it is over.
    dialogs.Expect("UnInstall - Demo", [&](QDialog& uninstaller) {
        Click(uninstaller, "Continue");
        EXPECT_TRUE(
            Shows(uninstaller, "The Demo application has been succesfully removed from your computer !"));
        EXPECT_EQ(Find<QPlainTextEdit>(uninstaller).toPlainText().toStdString(),
                  "These entries of the uninstall log lie outside the folders of the installation, and have "
                  "been left where they are:\n    "
                      + outside + "\n");
        SaveScreenshot(uninstaller, "setup/removed");
        Click(uninstaller, "Exit");
    });
    EXPECT_TRUE(CUninstallApp::InitInstance(main));
    EXPECT_FALSE(fs::exists(main));
    // The file named by the added entry is untouched, although the rest of the installation folder
    // is gone.
    EXPECT_EQ(ReadText(TempPath("cd/one")), "one");
}

TEST_F(Installer, APageWithNothingToShowIsLeftOut)
{
    WriteText(TempPath("cd/blank.txt"), " \n");
    // Three ways of having no licence text: no File entry, a file that does not exist and a file
    // of white space only. In each case the intro must not announce the licence either, and one
    // Enter leads straight from the intro to the last page.
    for (const char* licence : {"", "File=missing.txt\n", "File=blank.txt\n"}) {
        SCOPED_TRACE(licence);
        CInstallDlg& window = Open(std::string("Step1=Intro,,Next\nStep2=Copyright,Back,Next\n"
                                               "Step3=Extro,Back\n[Copyright]\n")
                                   + licence + "[Extro]\nAddress1=\n");
        EXPECT_FALSE(Shows(window, "Display of license agreement."));
        PressEnter(window);
        EXPECT_FALSE(Shows(window, "License Agreement."));
        EXPECT_FALSE(Shows(window, "I Agree"));
        EXPECT_TRUE(Shows(window, "How to start ?"));
        EXPECT_FALSE(Shows(window, "Contact Address"));
    }
    // The counterpart with real texts, which shows that the checks above do not pass merely
    // because these pages never appear.
    WriteText(TempPath("cd/licence.txt"), "Terms");
    CInstallDlg& window = Open("Step1=Copyright,,Next\nStep2=Extro,Back\n[Copyright]\nFile=licence.txt\n"
                               "[Extro]\nAddress1=Support\n");
    EXPECT_EQ(Find<QPlainTextEdit>(window).toPlainText(), "Terms");
    PressEnter(window);
    EXPECT_EQ(Find<QPlainTextEdit>(window).toPlainText(), "Support");
}

// Cancel asks first, and "Resume" leaves the window open. While files are being copied, Enter has
// no effect and only a confirmed Cancel ends the run.
TEST_F(Installer, DuringTheRunOnlyAConfirmedExitCounts)
{
    CInstallDlg& window = OpenThreeFiles();
    dialogs.Expect("Exit Install", "Resume");
    Click(window, "Cancel");
    ASSERT_TRUE(window.isVisible());

    dialogs.Expect("Exit Install", "Exit Install");
    // Nothing handles events between here and the click on Next, so the timer fires from the event
    // handling inside the copying. Started after the click, it would come too late, because the
    // run is over when click() returns.
    QTimer::singleShot(0, &window, [&] {
        SaveScreenshot(window, "setup/copying");
        EXPECT_FALSE(Find(window, "Back").isEnabled() || Find(window, "Install").isEnabled());
        PressEnter(window);
        Click(window, "Cancel");
    });
    Find<QAbstractButton>(window, "Next").click();
    EXPECT_FALSE(window.isVisible());
    // The run stops between two files: "one" is complete and logged, and "two" was never begun.
    EXPECT_THAT(ListFolder(main), ElementsAre("UnInstall.ini", "one"));
}

// Each case opens its page first, types the entry and presses Enter. One message must come, and
// the field must still be visible, which proves that the page was not left.
TEST_F(Installer, PagesRefuseBadEntries)
{
    fs::create_directory(TempPath("locked"));
    fs::permissions(TempPath("locked"), fs::perms(0555));
    // A second name for the CD folder. The target has to be compared with the source after links
    // are resolved, since the two paths differ as text.
    fs::create_directory_symlink(TempPath("cd"), TempPath("alias"));
    // "cd/one/x" lies below a regular file, so no such folder can exist and the query for free
    // space fails. An empty dealer ID is asked for by name, while 99999 gets the message about the
    // range.
    const struct {
        std::string page;
        const char* field;
        std::string entry;
        const char* message;
    } cases[] = {
        {"MainDir", "Target Directory", "", "starts with /"},
        {"MainDir", "Target Directory", "relative", "starts with /"},
        {"MainDir", "Target Directory", "/a|b", "cannot contain"},
        {"MainDir", "Target Directory", TempPath("locked"), "write permission"},
        {"MainDir", "Target Directory", TempPath("alias"), "equals the source path"},
        {"MainDir", "Target Directory", TempPath("cd/one/x"), "Cannot retrieve the free disk space"},
        {"DataDir", "Target Directory", "~/new", "not enough free space"},
        {"Folder", "Program Folder", "a\"b", "cannot contain <"},
        {"Folder", "Program Folder", "a\\..\\..", "cannot contain .."},
        {"UserInfo", "Name", "", "your name"},
        {"QuilletUserInfo", "DealerID", "", "your Dealer ID"},
        {"QuilletUserInfo", "DealerID", "99999", "between 1 and 99999"},
    };
    for (const auto& [page, field, entry, message] : cases) {
        CInstallDlg& window = Open("Step1=" + page + ",,Next\nStep2=Extro\n[DataDir]\nSpace=4000000000\n");
        // The line break at the end of the entry acts as Enter, so typing and trying to leave the
        // page are one step.
        Type(window, field, ToQString(entry + "\n"));
        EXPECT_THAT(TakeMessages(), ElementsAre(HasSubstr(message))) << entry;
        EXPECT_TRUE(Shows(window, field)) << entry;
    }
    // None of the refused folders was created on the CD, which still holds the five entries that
    // the constructor put there.
    EXPECT_THAT(ListFolder(TempPath("cd")), SizeIs(5));
}

// "12abc" counts as 12 and passes, while "x12" has no digits in front and is refused like 0.
// Together with PagesRefuseBadEntries this fixes the upper limit: 99998 is accepted and 99999 is
// not.
TEST_F(Installer, ADealerIdCountsByItsLeadingDigits)
{
    const std::pair<const char*, bool> cases[] = {{"1", true},  {"12abc", true}, {"99998", true},
                                                  {"0", false}, {"x12", false},  {"-5", false}};
    for (const auto& [entry, accepted] : cases) {
        // The blanks and small letters around `quillet` must not matter: the page still has to ask
        // for the dealer ID.
        CInstallDlg& window = Open("Step1=UserInfo,,Next\nStep2=Extro\n[UserInfo]\nTarget= quillet \n");
        Type(window, "Dealer ID", QString(entry) + "\n");
        const std::vector<std::string> messages = TakeMessages();
        if (accepted)
            EXPECT_THAT(messages, IsEmpty()) << entry;
        else
            EXPECT_THAT(messages, ElementsAre(HasSubstr("between 1 and 99999"))) << entry;
        EXPECT_EQ(Shows(window, "Dealer ID"), !accepted) << entry;
    }
}

TEST_F(Installer, LookUpSaysWhyItCannotShowTheDealerList)
{
    Click(Open("Step1=UserInfo\nStep2=Extro\n[UserInfo]\nTarget=Quillet\n"), "Look Up");
    EXPECT_THAT(TakeMessages(),
                ElementsAre("The installation profile gives no address for the dealer list."));

    // A desktop that has no program for web pages.
    const std::string path = std::getenv("PATH");
    // With only the temporary folder in PATH, the stub is the one xdg-open that can be found. It
    // works without other programs, since its shell is named by full path and `exit` is built in.
    setenv("PATH", TempPath().c_str(), 1);
    WriteText(TempPath("xdg-open"), "#!/bin/sh\nexit 3\n");
    fs::permissions(TempPath("xdg-open"), fs::perms::owner_all);
    Click(
        Open(
            "Step1=UserInfo\nStep2=Extro\n[UserInfo]\nTarget=Quillet\nDealerList=https://dealers.invalid/\n"),
        "Look Up");
    std::vector<std::string> messages;
    // The failure is reported some time after the click, so the messages are polled every 50 ms
    // for up to 100 rounds, about five seconds.
    for (int wait = 0; wait < 100 && messages.empty(); ++wait) {
        QTest::qWait(50);
        messages = TakeMessages();
    }
    setenv("PATH", path.c_str(), 1);
    EXPECT_THAT(messages, ElementsAre(StartsWith("Cannot open the dealer list 'https://dealers.invalid/'.")));
}

// The version of the library decides two things: the text on the page, such as 4.72 shown as
// "V04.01", and the folder that %qlsource% stands for. The variable is already set while the first
// page is open, without a click on Next.
TEST_F(Installer, TheBrowserDecidesOnUpdateAndVariant)
{
    const std::array<const char*, 3> cases[] = {
        {"4.40", "V02.00 installed.", "IE3-NT"}, {"4.70", "V03.00 installed.", "IE3-NT"},
        {"4.72", "V04.01 installed.", "IE4-NT"}, {"4.90", "V04.02 installed.", "IE3-95"},
        {"5.50", "V05.50 installed.", "IE4-NT"}, {"0.0", "No installed !", "IE4-95"}};
    for (const auto& [version, text, variant] : cases) {
        InstallBrowser(version);
        EXPECT_EQ(Shown(Open("Step1=HHVerify\nStep2=QuilletVerify\n"), "Internet Explorer"), text);
        EXPECT_EQ(context->variables.Expand("%qlsource%"), variant) << version;
    }
}

// InstallBrowser() is not called here, so the system folder has no browser library and the answer
// of xdg-mime decides. A named handler counts as an installed browser, an empty answer as none.
TEST_F(Installer, WithoutTheLibraryTheDesktopsBrowserCounts)
{
    const std::string path = std::getenv("PATH");
    setenv("PATH", TempPath().c_str(), 1);
    for (const auto& [handler, text] :
         {std::pair{"web.desktop", "V05.00 installed."}, {"", "No installed !"}}) {
        WriteText(TempPath("xdg-mime"), Sprintf("#!/bin/sh\necho %s\n", handler));
        fs::permissions(TempPath("xdg-mime"), fs::perms::owner_all);
        EXPECT_EQ(Shown(Open("Step1=HHVerify\n"), "Internet Explorer"), text);
    }
    setenv("PATH", path.c_str(), 1);
}

// "text" is not a library at all and fails on loading. "other" is a real library that loads but
// lacks the functions needed for registering, so it gets a different message. Both must end on the
// error page.
TEST_F(Installer, AControlThatCannotBeRegisteredFailsTheRun)
{
    // An empty section gives the QuilletRegister step nothing to do, so the control is the only
    // thing that can fail.
    WriteText(TempPath("cd/q.inf"), "[DefaultInstall]\n");
    WriteText(TempPath("cd/text"), "no library");
    fs::copy(BinPath("libKvtNurbs10.so"), TempPath("cd/other"));
    for (const auto& [file, message] :
         {std::pair{"text", "required libraries"}, {"other", "required API's"}}) {
        CInstallDlg& window = Open(Sprintf("Step1=MainDir\nStep2=Copy\nStep3=QuilletRegister\nStep4=Extro\n"
                                           "[QuilletRegister]\nIntelInf=q.inf\n"
                                           "[MainDir]\nDefault=~\nFile1=%s,,,,,brevlin.ocx\n",
                                           file));
        PressEnter(window);
        EXPECT_THAT(TakeMessages(), ElementsAre(HasSubstr(message)));
        EXPECT_TRUE(Shows(window, "An error has occurred during the installation of Demo !"));
    }
}

// Each call returns false and leaves one message, so the order of the expected messages is that of
// the calls: wrong architecture, no Install.ini, no UnInstall.ini.
TEST_F(Installer, SaysWhyItCannotStart)
{
    EXPECT_FALSE(CInstallApp::InitInstance(TempPath("cd"), {.architecture = Architecture::Alpha}));
    EXPECT_FALSE(CInstallApp::InitInstance(TempPath("cd")));
    EXPECT_FALSE(CUninstallApp::InitInstance(TempPath("cd")));
    EXPECT_THAT(TakeMessages(), ElementsAre(HasSubstr("Alpha version"), HasSubstr("cd/Install.ini'"),
                                            HasSubstr("cd/UnInstall.ini'")));
    // The steps have to begin with Step1. A profile that starts at Step2 has no first page and
    // shows the error page.
    EXPECT_TRUE(Shows(Open("Step2=Intro\n"), "An error has occurred during the installation of Demo !"));
}

/// Every file and every empty folder below the folder.
std::vector<std::string> ListLeft(const std::string& folder)
{
    std::vector<std::string> left;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder)) {
        // A folder with contents is left out because its contents stand for it, so a list with
        // just one file proves that no empty folder stayed behind. The order is that of the file
        // system, so longer lists have to be compared without regard to order.
        if (!entry.is_directory() || fs::is_empty(entry))
            left.push_back(fs::relative(entry, folder));
    }
    return left;
}

/// Takes the installer to its last page with the defaults, giving a name where it asks for one.
void GoToTheLastPage(CInstallDlg& window)
{
    window.show();
    Settle();
    // The limit of 20 pages keeps a page that refuses Enter from looping forever. Running into it
    // is not reported by the loop itself, so a caller that depends on the last page has to check
    // for it.
    for (int page = 0; page < 20 && !Shows(window, "How to start ?"); ++page) {
        EXPECT_FALSE(Shows(window, "License Agreement.")) << page;
        // The search comes first because most pages have no such field. A field that is already
        // filled is left alone, so a default or an earlier entry is not typed over.
        if (!FindWidgets(window, "Name").empty() && Find<QLineEdit>(window, "Name").text().isEmpty())
            Type(window, "Name", "Dr. Ruiz");
        PressEnter(window);
    }
    EXPECT_THAT(TakeMessages(), IsEmpty());
}

TEST(ShippedMedium, ShowsNoEmptyPageAndListsTheUninstallerOnce)
{
    // A writable copy keeps the medium itself out of reach of the installation.
    fs::copy(kMediaPath, TempPath("medium"), fs::copy_options::recursive);
    MInstallContext context(MPathName::Directory(TempPath("medium")),
                            MProfileFile::FromText(ReadText(TempPath("medium/Install.ini"))));
    CInstallDlg window(context);
    GoToTheLastPage(window);
    ASSERT_TRUE(Shows(window, "How to start ?"));
    EXPECT_FALSE(Shows(window, "Contact Address"));
    SaveScreenshot(window, "setup/shipped-last-page");

    // Read only after the pages have run, because the folder pages set the main directory in the
    // context.
    const MPathName uninstaller = context.mainDirectory.WithFileName("UnInstall");
    int listed = 0;
    for (const std::string& file :
         ReadSeries(MProfileFile(context.mainDirectory.WithFileName("UnInstall.ini").GetFullPath()),
                    "Components", "File", 0))
        listed += file == uninstaller.GetFullPath();
    EXPECT_EQ(listed, 1);
    EXPECT_TRUE(IsFile(DataHome() + "/applications/Velonmark Dental/UnInstall Velonmark Dental.desktop"));
}

TEST(ShippedMedium, TheLastPageOfTheUninstallerNamesWhatStaysAndWhy)
{
    fs::copy(kMediaPath, TempPath("medium"), fs::copy_options::recursive);
    fs::copy(SourcePath("tests/workflows/setup/start-once.sh"), TempPath());
    DialogDriver dialogs;
    for (const bool start : {false, true}) {
        SCOPED_TRACE(start ? "after starting the program once" : "without starting the program");
        const std::string home = TempPath(start ? "started" : "new");
        fs::create_directory(home);
        // Has to precede the context, whose default folders are derived from HOME. Each round gets
        // a home of its own, so nothing from the first can show up in the second.
        setenv("HOME", home.c_str(), 1);
        MInstallContext context(MPathName::Directory(TempPath("medium")),
                                MProfileFile::FromText(ReadText(TempPath("medium/Install.ini"))));
        {
            // The inner block destroys the installer window before the program is started or
            // removed, while the context lives on to tell where the installation went.
            CInstallDlg window(context);
            GoToTheLastPage(window);
        }
        const std::string main = context.mainDirectory.GetDirectory(false);
        if (start) {
            // `env -u` removes the variable, so the program has to find its folder by itself. If
            // the program hangs, `timeout` ends it after 60 seconds with a nonzero status, and the
            // assertion below prints the output.
            const ToolResult started = RunTool(
                "env", {"-u", "VELONMARK_PROGRAM_DIR", "QT_QPA_PLATFORM=xcb", "XDG_RUNTIME_DIR=" + TempPath(),
                        "DBUS_SESSION_BUS_ADDRESS=unix:path=" + TempPath("no-session-bus"), "xvfb-run", "-a",
                        "timeout", "60", "bash", "start-once.sh", main});
            ASSERT_EQ(started.status, 0) << started.output;
        }
        // Stands for a user's project: it is not in the uninstall log, so the file and the folder
        // around it must survive.
        WriteText(MPathName(home + "/Velonmark Dental/patient.vpj"), "plan");

        // Declared outside the handler because the dialog is gone by the time the text is
        // compared.
        std::string lastPage;
        dialogs.Expect("UnInstall - Velonmark Dental", [&](QDialog& uninstaller) {
            Click(uninstaller, "Continue");
            lastPage = Find<QPlainTextEdit>(uninstaller).toPlainText().toStdString();
            SaveScreenshot(uninstaller, start ? "setup/last-page-started" : "setup/last-page");
            Click(uninstaller, "Exit");
        });
        EXPECT_TRUE(CUninstallApp::InitInstance(main));
        // Every folder that the installation made, and those that the program made for the desktop, are
        // named as gone; only the folder of the user's project stays, and says why.
        std::string gone;
        // The page's text is compared as a whole, so the order counts. Folders come before the
        // ones that contain them, as a parent is empty only after its children are removed. The
        // mime folder is expected only in the round that starts the program, which gives eight
        // lines and then nine.
        for (const char* folder :
             {"/.config/kestrelvane/registry", "/.config/kestrelvane", "/.local/share/applications",
              "/.local/share/mime", "/.local/opt", "/.local/share", "/.local", "/Desktop", "/.config"}) {
            if (start || !std::string_view(folder).starts_with("/.local/share/mime"))
                gone += "    " + home + folder + "\n";
        }
        EXPECT_EQ(lastPage,
                  "These folders were made by the installation or the program, and have been removed, "
                  "since they are empty now:\n"
                      + gone
                      + "\nThese folders hold files that were not installed, such as your projects, "
                        "and have been kept:\n    "
                      + home + "/Velonmark Dental\n");
        EXPECT_THAT(ListLeft(home), ElementsAre("Velonmark Dental/patient.vpj"));
    }
}

/// Installs the shipped medium as an ordinary user in a new home, on a display of its own, and uninstalls
/// it; with `start`, starts the installed program in between. Leaves a picture of the last page.
ToolResult InstallAndUninstallAsUser(const std::string& start)
{
    // Fails if files of an earlier medium are still there, so the caller removes that folder after
    // each round. The scripts below stay and are simply overwritten.
    fs::copy(kMediaPath, TempPath("medium"), fs::copy_options::recursive);
    for (const char* script : {"as-user.sh", "start-once.sh"})
        fs::copy(SourcePath("tests/workflows/setup/") + script, TempPath(),
                 fs::copy_options::overwrite_existing);
    // The arguments of `env` come first: the variable to unset, the assignments, and then the
    // command to run. HOME is not among them, since the caller has set it in the environment that
    // the processes inherit.
    std::vector<std::string> command = {"-u", "VELONMARK_PROGRAM_DIR", "QT_QPA_PLATFORM=xcb",
                                        "XDG_CACHE_HOME=" + TempPath("cache"),
                                        "XDG_RUNTIME_DIR=" + TempPath(), "TMPDIR=" + TempPath(),
                                        // Without a session bus the system's library would start one through
                                        // the display and note its address in the home folder.
                                        "DBUS_SESSION_BUS_ADDRESS=unix:path=" + TempPath("no-session-bus")};
    // Root ignores file permissions, which would defeat a test for an ordinary user. The whole
    // sandbox is handed to `nobody` after all files are in place, since a file copied later would
    // still belong to root. If chown fails, its result is returned, and the caller reports its
    // output.
    if (getuid() == 0) {
        if (const ToolResult chown = RunTool("chown", {"-R", "nobody", Sandbox::Current().GetRoot()});
            chown.status != 0)
            return chown;
        // Placed before xvfb-run, so that the display, the installer and the program all run
        // without root's rights.
        command.insert(command.end(), {"setpriv", "--reuid=nobody", "--regid=nogroup", "--clear-groups"});
    }
    // `-a` picks a free display number, and `-noreset` keeps the X server from resetting when its
    // last client leaves, as happens between one program and the next.
    command.insert(command.end(), {"xvfb-run", "-a", "-s", "-screen 0 1280x1024x24 -noreset", "timeout",
                                   "240", "bash", "as-user.sh", TempPath("medium"), start});
    const ToolResult result = RunTool("env", command);
    // With an error code the copy does not throw when there is no picture, so the result of a
    // failed run still reaches the caller.
    std::error_code noPicture;
    fs::copy_file(TempPath("uninstalled" + start + ".png"),
                  ArtifactPath("setup/uninstalled" + start + ".png"), fs::copy_options::overwrite_existing,
                  noPicture);
    return result;
}

TEST(ShippedMedium, GivesAnOrdinaryUserAWorkingProgramAndTakesItAway)
{
    constexpr char kOtherProgramsKey[] = "SOFTWARE\\Microsoft\\MS Setup (ACME)\\User Info";
    for (const std::string start : {"", "start"}) {
        SCOPED_TRACE(start.empty() ? "without starting the program" : "after starting the program once");
        // The blanks and the percent sign are there on purpose: a desktop entry needs blanks
        // quoted and a percent sign doubled in its command line. In the first round `start` is
        // empty, so the folder name even ends in a blank.
        const std::string home = TempPath("Dr 100% Smith " + start);
        fs::create_directory(home);
        setenv("HOME", home.c_str(), 1);
        // In a home of its own; one that already holds another program's setting.
        std::vector<std::string> others;
        if (!start.empty()) {
            ASSERT_TRUE(WriteRegistry(RegistryHive::CurrentUser, kOtherProgramsKey, "DefName", "Smith"));
            // Taken before the installation, so the list holds exactly the files that stored the
            // foreign setting, and these are expected back afterwards.
            others = ListLeft(home);
        }
        const ToolResult result = InstallAndUninstallAsUser(start);
        ASSERT_EQ(result.status, 0) << result.output;

        // The folders that the installation and the program made, the file types, the desktop's databases
        // of them, the program's settings and those of its file dialog have gone. The user's project stays,
        // and so does the other program's setting.
        others.emplace_back("Velonmark Dental/patient.vpj");
        EXPECT_THAT(ListLeft(home), UnorderedElementsAreArray(others));
        if (!start.empty()) {
            // The list above compares names only, so the value is read back to show that the
            // contents survived too.
            EXPECT_EQ(ReadRegistry(RegistryHive::CurrentUser, kOtherProgramsKey, "DefName"), "Smith");
        }
        // Clears the way for the next round, which copies the medium to the same place.
        fs::remove_all(TempPath("medium"));
    }
}

} // namespace
