/*
 * Installation commands are run inside a sandbox that stands in for the home folder, the registry
 * and the message boxes, and the resulting files, settings and log are checked. The first tests
 * cover the syntax of commands, variables and conditions by themselves. The others share a fixture
 * with a source folder "cd" and a target "main": a run carries out the queued commands and writes
 * UnInstall.ini, and the uninstaller works from that log. Many tests therefore install, change
 * something by hand as a user or another program would, and then check what is removed and what is
 * kept.
 */
#include "core/system/FileTypeRegistration.h"
#include "core/system/MadeByProgram.h"
#include "core/text/MText.h"
#include "platform/FileSystem.h"
#include "platform/Folders.h"
#include "setup/install/MInstallContext.h"
#include "setup/install/MInstallRun.h"
#include "setup/install/commands/MDefaultStatement.h"
#include "setup/system/RegistryValues.h"
#include "setup/system/ShellFolders.h"
#include "setup/uninstall/MUninstaller.h"
#include "support/Sandbox.h"

#include <gmock/gmock.h>

// GoogleTest finds this printer through the namespace of MKeptItem, so it must stay outside the
// unnamed namespace below. Without it a failed comparison would show bare bytes.
void PrintTo(const MKeptItem& item, std::ostream* out)
{
    *out << static_cast<int>(item.reason) << ": " << item.what;
}

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using namespace testing;

namespace {

TEST(FieldSyntax, KeepsNumbersQuotesAndBlanks)
{
    struct Recorder : MInstallCommand {
        void SetField(int index, const std::string& text) override
        {
            seen += std::to_string(index) + "<" + text + ">";
        }
        std::string seen;
    };
    // Empty and blank fields use up an index but are not reported, so c arrives as field 4. Blanks
    // around a field are dropped, except at the end of the last one. Quotes keep blanks and
    // commas, what follows the closing quote is ignored, and an open quote reaches to the end.
    const std::pair<const char*, const char*> cases[] = {{"a , b,, ,c ", "0<a>1<b>4<c >"},
                                                         {",\" x, y \"junk,z", "1< x, y>2<z>"},
                                                         {"\"open, end ", "0<open, end >"},
                                                         {"  ", ""}};
    for (const auto& [value, fields] : cases) {
        Recorder recorder;
        EXPECT_TRUE(recorder.Parse(value));
        EXPECT_EQ(recorder.seen, fields);
    }
    // A value of blanks parses without giving a field, whereas an empty value is refused.
    EXPECT_FALSE(Recorder().Parse(""));
}

TEST(Variables, AreReplacedOnceInTableOrderMindingCase)
{
    MVariableTable table;
    // Table names are compared without regard to case, so setting %A% changes the entry %a%.
    EXPECT_TRUE(table.Add("%a%") && table.Add("%b%", "B") && table.Set("%A%", "<%b%>"));
    // Adding a name that exists reports false but still replaces the value, which is why the
    // expansion below shows a small b. Set does not create an entry.
    EXPECT_FALSE(table.Add("%B%", "b") || table.Set("%c%", "c"));
    // In the text itself case counts, so %A% stays. The first %a% becomes <%b%>, and as %b% comes
    // later in the table, it is replaced within that result. The second %a% stays because each
    // entry is used once.
    EXPECT_EQ(table.Expand("%A% %a% %a% %c%"), "%A% <b> %a% %c%");
}

TEST(PlatformConditions, AnyOneThatHoldsIsEnough)
{
    const MSystemDescription osr2{SystemKind::Windows95Osr2, Architecture::Alpha};
    // A condition without any known word holds. "WinNT+ALPHA" holds through the processor alone,
    // though the system does not match.
    for (const char* holds : {"", "nonsense", "win95", "Win95b", "WinNT+ALPHA"})
        EXPECT_TRUE(osr2.Satisfies(holds)) << holds;
    for (const char* fails : {"Win95a", "WinNT Intel", "Win98"})
        EXPECT_FALSE(osr2.Satisfies(fails)) << fails;
    EXPECT_TRUE(MSystemDescription().Satisfies("WinNT Intel"));
    EXPECT_FALSE(MSystemDescription().Satisfies("WinNT"));
}

TEST(DefaultStatement, PrefersTheRegistryValue)
{
    ASSERT_TRUE(WriteRegistry(RegistryHive::CurrentUser, "A\\B", "Dir", "/stored"));
    // The last part of the registry path is the name of the value, and case does not matter in it.
    // If the value or the root key is not found, the given directory is used. The third field is
    // appended in both cases.
    const std::pair<const char*, std::string> cases[] = {{"/given,hkcu\\a\\b\\dir,x\\y", "/stored/x/y"},
                                                         {"/given,HKCU\\A\\B\\None,x", "/given/x"},
                                                         {"~\\d,HKXX\\A\\B\\Dir", HomeFolder() + "/d"}};
    for (const auto& [value, directory] : cases) {
        MDefaultStatement statement;
        statement.Parse(value);
        EXPECT_EQ(statement.GetDirectory(), directory);
    }
}

TEST(RightsTest, LeavesTheRegistryAsItWasAndFailsOnAReadOnlyHive)
{
    const MRegistry hive(RegistryHive::LocalMachine);
    ASSERT_TRUE(WriteRegistry(RegistryHive::LocalMachine, UninstallKeyOf("Old"), "DisplayName", "Old 1.0"));
    // The test for rights must work for a product that is registered and for one that is not, and
    // leave no key behind for either.
    EXPECT_TRUE(TestAdministratorRights("Old") && TestAdministratorRights("New"));
    EXPECT_THAT(hive.GetSubKeys(kUninstallKey), ElementsAre("Old"));
    EXPECT_EQ(hive.GetValue(UninstallKeyOf("Old"), "DisplayName"), "Old 1.0");

    // A hive is a file here, so taking away its write permission stands for a user without
    // administrator rights. Both checks below run, since the first returns false, and together
    // they give one message.
    fs::permissions(hive.GetFilePath(), fs::perms::owner_read);
    EXPECT_FALSE(TestAdministratorRights("New") || HasUninstallRights());
    EXPECT_THAT(TakeMessages(), ElementsAre(StartsWith("You need to be administrator")));
}

// The fixture is also the display that a run reports to, with empty functions. The product is
// called P, which is the name its uninstall key is found under.
class Commands : public Test, private MRunDisplay {
protected:
    Commands()
    {
        WriteText(TempPath("cd/a.txt"), "new");
        context.ReadSystemDirectories();
        context.SetMainDirectory(MPathName::Directory(TempPath("main")));
    }

    bool Run()
    {
        const bool succeeded = MInstallRun(context, *this).Run();
        // The commands are emptied after each run, whether it succeeded or not, so the next one
        // starts with an empty queue. The log in the context is not reset here and carries over to
        // later runs.
        commands = {};
        return succeeded;
    }

    bool RunFile(const std::string& value)
    {
        // Commands that a test has queued beforehand, such as backups or links, are carried out in
        // the same run.
        AppendCommands(commands.files, {value});
        return Run();
    }

    bool RunScript(const std::string& text)
    {
        // The script is stored in small letters and asked for in capitals, so each script test
        // also relies on names being found regardless of case.
        WriteText(TempPath("cd/s.inf"), "[DefaultInstall]\n" + text);
        AppendCommands(commands.infScripts, {"S.INF"});
        return Run();
    }

    // The log is opened anew with each call, so it shows the state after the latest run.
    static MProfileFile Log() { return MProfileFile(TempPath("main/UnInstall.ini")); }

    static std::vector<std::string> Uninstall()
    {
        // Folders come last because they can go only once the files, shortcuts and the uninstaller
        // in them have gone.
        MUninstaller uninstaller(MPathName::Directory(TempPath("main")), Log(), [](int, int) {});
        uninstaller.RemoveFiles();
        uninstaller.RemoveShortcuts();
        uninstaller.RemoveUninstaller();
        uninstaller.RemoveDirectories();
        return uninstaller.GetFailures();
    }

    MInstallContext context{MPathName::Directory(TempPath("cd")),
                            MProfileFile::FromText("[General]\nName=P")};
    // This refers into context and so has to be declared after it.
    MCommandSet& commands = context.commands;

private:
    void ShowStatus(const std::string&) override {}
    void ShowPaths(const std::string&, const std::string&) override {}
    void ShowProgress(int, int) override {}
    void LetUserIn() override {}
};

TEST_F(Commands, ATreeKeepsModesTimesLinksAndOddNames)
{
    // A name found in a copied tree is taken literally: %main% must not be expanded, and the
    // backslash is part of the name, not a separator.
    const std::string odd = "sub/.%main% a\\b";
    WriteText(TempPath("cd/Tree/" + odd), "odd");
    WriteText(TempPath("cd/Tree/run"), "x");
    // The source is read-only, as on a CD. The copy must gain write permission for its owner and
    // keep the execute bits, which the mask 0711 checks.
    fs::permissions(TempPath("cd/Tree/run"), fs::perms(0555));
    const auto time = fs::last_write_time(TempPath("cd/a.txt")) - 1000h;
    fs::last_write_time(TempPath("cd/Tree/run"), time);
    // The link leads back to the folder above the tree. Following it would copy the tree into
    // itself again and again, so it has to be recreated as a link.
    fs::create_directory_symlink("..", TempPath("cd/Tree/up"));
    AppendCommands(commands.directories, {"TREE,t"});
    ASSERT_TRUE(Run());

    EXPECT_EQ(ReadText(TempPath("main/t/" + odd)), "odd");
    EXPECT_EQ(fs::status(TempPath("main/t/run")).permissions() & fs::perms(0711), fs::perms(0711));
    EXPECT_TRUE(fs::last_write_time(TempPath("main/t/run")) == time);
    EXPECT_EQ(fs::read_symlink(TempPath("main/t/up")), "..");
    EXPECT_EQ(Log().GetString("Components", "File0"), TempPath("main/t/run"));
    EXPECT_THAT(Uninstall(), IsEmpty());
    EXPECT_FALSE(fs::exists(TempPath("main")));
}

TEST_F(Commands, RefuseWhatWouldDamageOrStray)
{
    // Source and target are the same file here. Opening it for writing would empty it before it is
    // read.
    EXPECT_FALSE(RunFile("%source%\\a.txt"));
    EXPECT_EQ(ReadText(TempPath("cd/a.txt")), "new");
    // The second tree is the folder that holds both cd and main, so its target lies inside what is
    // being copied.
    for (const char* tree : {"missing", "..,inside"}) {
        AppendCommands(commands.directories, {tree});
        EXPECT_FALSE(Run()) << tree;
    }
    EXPECT_THAT(TakeMessages(),
                ElementsAre(HasSubstr("target file"), HasSubstr("source file"), HasSubstr("target file")));

    // No data directory has been set, so neither a path that begins with %data% nor a command
    // based on it has a target.
    EXPECT_FALSE(RunFile("a.txt,,,,,%data%" + TempPath("stray")));
    AppendCommands(commands.files, {"a.txt"}, MFileCommand(TargetBase::Data));
    EXPECT_FALSE(Run());
    AppendCommands(commands.profileEntries, {"%main%\\no\\such.ini,S,k,v"});
    EXPECT_FALSE(Run());
    // The condition does not hold, so the command is skipped before anyone notices that its source
    // is missing.
    EXPECT_TRUE(RunFile("missing,,,,,,WinNT"));
    EXPECT_FALSE(Log().Find("Components", "File0"));

    fs::remove(TempPath("main/UnInstall.ini"));
    // A folder in the place of the log makes it impossible to write. A run that cannot be logged
    // must fail, as it could not be undone later.
    fs::create_directory(TempPath("main/UnInstall.ini"));
    EXPECT_FALSE(RunFile("a.txt"));
}

TEST_F(Commands, AnOldFileSurvivesNoAFullDiskAndAFailedBackup)
{
    const std::string old(5000, 'o');
    WriteText(TempPath("main/a.txt"), old);
    WriteText(TempPath("cd/big"), std::string(5000, 'n'));
    {
        // The limit of 2000 bytes stops both the copy of "big" and the backup of the old 5000-byte
        // file. The second run would have room for its 3 new bytes, but must not replace a file
        // whose backup failed.
        const FileSizeLimit full(2000);
        EXPECT_FALSE(RunFile("big,,,,,a.txt"));
        commands.backups.emplace_back("%main%\\a.txt");
        EXPECT_FALSE(RunFile("a.txt"));
    }
    EXPECT_FALSE(Log().HasSection("Backup"));
    fs::permissions(TempPath("main/a.txt"), fs::perms::owner_read);
    // The answers are used up in order. No keeps the read-only file and fails this run; Yes lets
    // the later run replace it.
    Sandbox::Current().answers = {Answer::No, Answer::Yes};
    EXPECT_FALSE(RunFile("a.txt"));
    EXPECT_EQ(ReadText(TempPath("main/a.txt")), old);

    // A file that does not exist needs no backup and takes no number, so the next one is still
    // Item0.
    commands.backups.emplace_back("%main%\\missing");
    commands.backups.emplace_back("%main%\\a.txt");
    EXPECT_TRUE(RunFile("a.txt"));
    const std::string copy = TempPath("main/" + context.backupDirectoryName + "/a.txt");
    EXPECT_EQ(Log().GetString("Backup", "Item0"), TempPath("main/a.txt, ") + copy);
    EXPECT_EQ(ReadText(copy), old);
    // The exact listing also shows that the failed copies have left no partial files.
    EXPECT_THAT(ListFolder(TempPath("main")),
                ElementsAre("UnInstall.ini", context.backupDirectoryName, "a.txt"));
}

TEST_F(Commands, ShortcutsQuoteTheirArgumentsAndOpenDocuments)
{
    // This has to be written before DesktopFolder is asked, which then leads to Bureau in the home
    // folder.
    WriteText(ConfigHome() + "/user-dirs.dirs", "XDG_DESKTOP_DIR=\"$HOME/Bureau\"\n");
    context.desktopFolder = MPathName::Directory(DesktopFolder());
    context.dataDirectory = MPathName::Directory("/my 5% data");
    // The name in the third field takes the place of the last part of the path, so the shortcut
    // becomes x/Shell.desktop.
    AppendCommands(commands.links, {"/bin/sh,%main%\\x\\replaced,Shell,-x %data%\\p"});
    ASSERT_TRUE(RunFile("a.txt,,,V1.0,,x\\a.txt"));

    // The dot of the title is replaced by a blank in the file name, while the comment keeps the
    // title as given.
    const MProfileFile document(HomeFolder() + "/Bureau/V1 0.desktop");
    EXPECT_EQ(document.GetString("Desktop Entry", "Comment"), "V1.0");
    EXPECT_EQ(document.GetString("Desktop Entry", "Exec"), "xdg-open \"" + TempPath("main/x/a.txt\""));
    // Arguments are separated before %data% is expanded, so the blanks in the directory do not
    // split them. A percent sign is doubled because a single one introduces a field code in a
    // desktop entry.
    EXPECT_THAT(ReadText(TempPath("main/x/Shell.desktop")),
                HasSubstr("Exec=\"/bin/sh\" \"-x\" \"/my 5%% data/p\"\n"));
}

TEST_F(Commands, AScriptCopiesAndEditsSettings)
{
    const std::string win = context.windowsDirectory.GetDirectory();
    const std::string sys = context.systemDirectory.GetDirectory();
    WriteText(win + "p.ini", "[S]\ngone=1\nold=kept\nother=2\n[Move]\nm=3\n");
    WriteText(sys + "a.txt", "newer");
    // The existing file is an hour newer than the one to be installed and must therefore survive
    // the copy.
    fs::last_write_time(sys + "a.txt", fs::last_write_time(TempPath("cd/a.txt")) + 1h);
    MRegistry hive(RegistryHive::LocalMachine);
    ASSERT_TRUE(hive.SetValue("K", "mine", "mine") && hive.SetValue("Old\\Deep", "v", "1"));

    // The script joins a continued line, drops a comment and ignores LogConfig. In [Files] the
    // target name comes before the source name. Directory 10 is the Windows directory and 11 the
    // system directory, and %Sub% comes from [Strings] at the end.
    ASSERT_TRUE(RunScript(R"(CopyFiles = Files, \
  @a.txt ; a comment
LogConfig=Ignored
AddReg=Add
DelReg=Del
UpdateInis=Update
Ini2Reg=Move
[DestinationDirs]
Files=10,%Sub%
[Files]
b.txt,A.TXT
[Add]
HKLM,K,text,,"a;b, ""c"" 5%% %11%"
HKLM,K,mine,0x2,theirs
[Del]
HKLM,Old
[Update]
p.ini,S,gone=*
%10%\p.ini,S,old=,renamed=,2
p.ini,S,other=9,other=8,1
p.ini,S,,added=4
[Move]
p.ini,Move,,HKLM,K,1
[Strings]
sub="x y"
)"));
    EXPECT_EQ(ReadText(win + "x y/b.txt"), "new");
    EXPECT_EQ(ReadText(sys + "a.txt"), "newer");
    // "gone" is deleted whatever its value, and "old" is renamed with its value kept. "other"
    // stays at 2, since the script looks for the value 9. The entries of [Move] have gone to the
    // registry and leave an empty section.
    EXPECT_EQ(ReadText(win + "p.ini"), "[S]\nother=2\nrenamed=kept\nadded=4\n[Move]\n");
    // Within quotes the semicolon starts no comment, a doubled quote stands for one and %% for a
    // percent sign.
    EXPECT_EQ(hive.GetValue("K", "text"), "a;b, \"c\" 5% " + context.systemDirectory.GetDirectory(false));
    // The flag 0x2 adds a value only if there is none, so the existing one stays.
    EXPECT_EQ(hive.GetValue("K", "mine"), "mine");
    EXPECT_EQ(hive.GetValue("K", "m"), "3");
    EXPECT_FALSE(hive.HasKey("Old") || context.needsReboot);
}

TEST_F(Commands, ABadScriptFailsWithTheSystemsText)
{
    // These are a section that does not exist, two paths that lead out of their directory through
    // "..", a root key that is not accepted and a directory number that is not supported.
    for (const char* script :
         {"CopyFiles=None", "CopyFiles=F\n[F]\n..\\out,a.txt", "AddReg=R\n[R]\nHKR,K,n,,v",
          "CopyFiles=@a.txt\n[DestinationDirs]\nDefaultDestDir=24",
          "UpdateInis=U\n[U]\n%10%\\..\\x.ini,S,,k=v"}) {
        EXPECT_FALSE(RunScript(script)) << script;
        EXPECT_THAT(TakeMessages(), ElementsAre("Invalid argument")) << script;
    }
    EXPECT_FALSE(RunScript("CopyFiles=@missing"));
    EXPECT_THAT(TakeMessages(), ElementsAre("No such file or directory"));
    // 0x80070002 is the HRESULT form of Windows error 2, file not found, and must give the same
    // text as the missing file above.
    EXPECT_EQ(Setup::GetResultMessage(static_cast<int>(0x80070002)), "No such file or directory");
    EXPECT_EQ(Setup::GetResultMessage(9999), "*** Unknown Error ***");
}

TEST_F(Commands, TheUninstallerStaysUntilAllHasGone)
{
    // This entry makes the run install the uninstaller as well and register it, for the current
    // user because commonScope is off.
    context.profile.Set("General", "UnInstall", "yes");
    context.commonScope = false;
    WriteText(TempPath("cd/UnInstall"), "u");
    WriteText(TempPath("cd/UnInstall.bmp"), "b");
    const std::string file = DataHome() + "/one/two/a.txt";
    context.dataDirectory = MPathName::Directory(DataHome() + "/one");
    ASSERT_TRUE(RunFile("a.txt,,,,," + file));
    const auto registered = [] {
        return ReadRegistry(RegistryHive::CurrentUser, UninstallKeyOf("P"), "UninstallString");
    };

    fs::remove(file);
    // A folder in the place of the installed file cannot be removed as a file, which makes the
    // first attempt fail.
    fs::create_directory(file);
    EXPECT_THAT(Uninstall(), ElementsAre(file));
    // After a failure the program, its picture, the log and the registration stay, so that the
    // user can start it again once the cause is gone.
    EXPECT_THAT(ListFolder(TempPath("main")), ElementsAre("UnInstall", "UnInstall.bmp", "UnInstall.ini"));
    EXPECT_EQ(registered(), TempPath("main/UnInstall"));

    fs::remove(file);
    EXPECT_THAT(Uninstall(), IsEmpty());
    EXPECT_FALSE(fs::exists(TempPath("main")));
    EXPECT_FALSE(MRegistry().HasKey(UninstallKeyOf("P")));
    // The folders "one" and "two" were made by the installation and go. The data home above them
    // stays, but empty.
    EXPECT_TRUE(fs::is_empty(DataHome()));
}

TEST_F(Commands, WhatWasMadeForTheProductGoesAndWhatStaysIsListedWithItsReason)
{
    context.profile.Set("General", "UnInstall", "yes");
    context.commonScope = false;
    WriteText(TempPath("cd/UnInstall"), "u");
    WriteText(TempPath("cd/UnInstall.bmp"), "b");
    context.dataDirectory = MPathName::Directory(TempPath("data"));
    const std::string settings = context.windowsDirectory.GetDirectory();
    constexpr char kProductKey[] = "SOFTWARE\\Kestrelvane\\LumbraV\\UserInfo";
    // What other programs keep beside the installation's own.
    WriteText(settings + "shared.ini", "[Other]\nkey=theirs\n");
    ASSERT_TRUE(WriteRegistry(RegistryHive::CurrentUser, "SOFTWARE\\Other", "v", "theirs"));
    // The same value is written under two keys. The one under kWebComponentKey is shared with
    // another component, so uninstalling leaves it and lists it.
    for (const char* key : {kProductKey, kWebComponentKey})
        commands.registryValues.emplace_back(RegistryHive::LocalMachine, key, "UserName", "Dr. Ruiz");
    AppendCommands(commands.profileEntries,
                   {"shared.ini,P,Data,1", "own.ini,P,Data,1", "changed.ini,P,Data,1"});
    ASSERT_TRUE(RunFile("a.txt,,,,," + TempPath("data/a.txt")));
    ASSERT_EQ(ReadRegistry(RegistryHive::LocalMachine, kProductKey, "UserName"), "Dr. Ruiz");

    // The user saves a project and changes a setting; a shared file was replaced and its copy kept.
    WriteText(TempPath("data/patient.vpj"), "plan");
    // The log holds the value 1 as written. The uninstaller removes an entry only if it still has
    // that value, so "mine" is kept and reported.
    ASSERT_TRUE(MText("mine").WriteProfile(settings + "changed.ini", "P", "Data"));
    const std::string copy = settings + "Zodede 1/sleep";
    // Only the log entry is made here; it has the form "original, copy", as in a real backup.
    ASSERT_TRUE(
        MText(settings + "sleep, " + copy).WriteProfile(TempPath("main/UnInstall.ini"), "Backup", "Item0"));

    MUninstaller uninstaller(MPathName::Directory(TempPath("main")), Log(), [](int, int) {});
    uninstaller.RemoveFiles();
    uninstaller.RemoveShortcuts();
    uninstaller.RemoveUninstaller();
    uninstaller.RemoveDirectories();
    EXPECT_THAT(uninstaller.GetFailures(), IsEmpty());
    using enum MKeptItem::Reason;
    EXPECT_THAT(
        uninstaller.GetKept(),
        ElementsAre(MKeptItem{ChangedSetting, "1, Data, P, " + settings + "changed.ini"},
                    MKeptItem{SharedSetting, "HKEY_LOCAL_MACHINE\\SOFTWARE\\Kestrelvane\\Quillet\\UserName"},
                    MKeptItem{Settings, context.windowsDirectory.GetDirectory(false)},
                    MKeptItem{Backup, copy}, MKeptItem{HoldsOtherFiles, TempPath("data")}));

    EXPECT_FALSE(fs::exists(TempPath("main")));
    EXPECT_THAT(ListFolder(TempPath("data")), ElementsAre("patient.vpj"));
    const MProfileFile shared(settings + "shared.ini");
    EXPECT_THAT(shared.GetSections(), ElementsAre("Other"));
    EXPECT_EQ(shared.Find("Other", "key"), "theirs");
    EXPECT_EQ(ReadText(settings + "changed.ini"), "[P]\nData=mine\n");
    // A settings file that is left without entries is deleted, while shared.ini just loses the
    // section P.
    EXPECT_FALSE(fs::exists(settings + "own.ini"));
    const MRegistry machine(RegistryHive::LocalMachine);
    EXPECT_THAT(machine.GetSubKeys("SOFTWARE\\Kestrelvane"), ElementsAre("Quillet"));
    EXPECT_EQ(ReadRegistry(RegistryHive::LocalMachine, kWebComponentKey, "UserName"), "Dr. Ruiz");
    EXPECT_EQ(ReadRegistry(RegistryHive::CurrentUser, "SOFTWARE\\Other", "v"), "theirs");
    EXPECT_THAT(MRegistry().GetSubKeys(kUninstallKey), IsEmpty());
}

TEST_F(Commands, AFolderThatTheInstallationMadeGoesWhenEmptyAndOneThatWasThereStays)
{
    const std::string home = HomeFolder();
    const std::string desktop = DesktopFolder();
    // The program now lies in the home folder, so Log and Uninstall, which look in "main", do not
    // fit here and the uninstaller is built by hand.
    context.SetMainDirectory(MPathName::Directory(home + "/.local/opt/P"));
    context.desktopFolder = MPathName::Directory(desktop);
    struct Case {
        const char* name;
        bool existedBefore;
        /// Put on the desktop after the installation.
        bool usersFile;
    };
    for (const Case& given : {Case{"fresh home", false, false}, Case{"folders of the home", true, false},
                              Case{"user's file", false, true}}) {
        // Each installation starts its log afresh.
        context.log.Reset();
        if (given.existedBefore) {
            // Creating the folders before the run is what tells this case apart: the installation
            // finds them and must not claim them as its own.
            ASSERT_TRUE(CreateFolders(home + "/.local/opt") && CreateFolders(desktop));
        }
        ASSERT_TRUE(RunFile("a.txt,,,Icon")) << given.name;
        ASSERT_TRUE(IsFile(desktop + "/Icon.desktop")) << given.name;
        if (given.usersFile)
            WriteText(desktop + "/notes.txt", "mine");

        MUninstaller uninstaller(MPathName::Directory(home + "/.local/opt/P"),
                                 MProfileFile(home + "/.local/opt/P/UnInstall.ini"), [](int, int) {});
        uninstaller.RemoveFiles();
        uninstaller.RemoveShortcuts();
        uninstaller.RemoveUninstaller();
        uninstaller.RemoveDirectories();
        EXPECT_THAT(uninstaller.GetFailures(), IsEmpty()) << given.name;
        EXPECT_FALSE(fs::exists(home + "/.local/opt/P")) << given.name;
        EXPECT_EQ(fs::exists(home + "/.local/opt"), given.existedBefore) << given.name;
        EXPECT_EQ(fs::exists(desktop), given.existedBefore || given.usersFile) << given.name;
        // The expected list follows from the case: the desktop is missing from it if it holds the
        // user's file, and .local is in it only if nothing else kept that folder alive.
        std::vector<std::string> removed = {home + "/.local/opt"};
        if (!given.usersFile)
            removed.insert(removed.begin(), desktop);
        if (!fs::exists(home + "/.local"))
            removed.push_back(home + "/.local");
        if (given.existedBefore)
            EXPECT_THAT(uninstaller.GetRemovedFolders(), IsEmpty()) << given.name;
        else
            EXPECT_THAT(uninstaller.GetRemovedFolders(), UnorderedElementsAreArray(removed)) << given.name;
        // A folder that stays because of the user's file must be listed exactly once, and not at
        // all in the other cases.
        EXPECT_EQ(
            std::ranges::count(uninstaller.GetKept(), MKeptItem{MKeptItem::Reason::HoldsOtherFiles, desktop}),
            given.usersFile ? 1 : 0)
            << given.name;
        // The next case must start from a home without these folders, or existedBefore would not
        // be true to its value.
        fs::remove_all(home + "/.local");
        fs::remove_all(desktop);
    }
}

TEST_F(Commands, ATamperedLogRemovesNothingOutsideTheInstallation)
{
    context.dataDirectory = MPathName::Directory(TempPath("data"));
    ASSERT_TRUE(RunFile("a.txt,,,,," + TempPath("data/deep/a.txt")));

    // Beside the installation: files, a folder reached through a link and "..", another program's desktop
    // entry, and folders that would be empty.
    const std::string desktopEntry = DesktopFolder() + "/Other.desktop";
    for (const std::string& path : {TempPath("other/file"), TempPath("other/keep/kept"), desktopEntry})
        WriteText(path, "[Desktop Entry]\nExec=\"/usr/bin/other\"\n");
    fs::create_directories(TempPath("other/empty"));
    fs::create_directory_symlink(TempPath("other"), TempPath("main/outside"));
    // The numbers carry on from those the installation has written, as reading a group stops at a
    // gap. File2 begins with the path of "main" but leaves it through "..", and File3 leaves it
    // through a link, so comparing the beginning of the text would not be enough.
    const std::pair<const char*, std::string> added[] = {
        {"File1", TempPath("other/file")},
        {"File2", TempPath("main/../other/keep/kept")},
        {"File3", TempPath("main/outside/keep/kept")},
        {"File4", "relative/file"},
        {"Link0", desktopEntry},
        {"Folder0", TempPath("other/empty")},
        {"Dir2", TempPath("other/keep")},
        {"Dir3", TempPath("other")},
    };
    for (const auto& [key, path] : added)
        ASSERT_TRUE(MText(path).WriteProfile(TempPath("main/UnInstall.ini"), "Components", key));

    MUninstaller uninstaller(MPathName::Directory(TempPath("main")), Log(), [](int, int) {});
    uninstaller.RemoveFiles();
    uninstaller.RemoveShortcuts();
    uninstaller.RemoveUninstaller();
    uninstaller.RemoveDirectories();
    EXPECT_THAT(uninstaller.GetFailures(), IsEmpty());
    // "main" itself stays, because the link "outside" in it was not made by the installation. The
    // entries refused are listed with their paths just as they stand in the log.
    std::vector<MKeptItem> kept = {{MKeptItem::Reason::HoldsOtherFiles, TempPath("main")}};
    for (const auto& [key, path] : added)
        kept.push_back({MKeptItem::Reason::Outside, path});
    EXPECT_THAT(uninstaller.GetKept(), UnorderedElementsAreArray(kept));
    for (const std::string& path :
         {TempPath("other/file"), TempPath("other/keep/kept"), TempPath("other/empty"), desktopEntry})
        EXPECT_TRUE(fs::exists(path)) << path;
    // The data directory was made by the installation, its parent was not.
    EXPECT_FALSE(fs::exists(TempPath("data")));
    EXPECT_TRUE(fs::exists(TempPath()));
}

TEST_F(Commands, ADataDirectoryThatIsALinkIsEmptiedThroughIt)
{
    fs::create_directories(TempPath("disk/data"));
    fs::create_directory_symlink(TempPath("disk/data"), TempPath("data"));
    context.dataDirectory = MPathName::Directory(TempPath("data"));
    // The logged path goes through the link. The data directory has to be resolved in the same way
    // before the two are compared, or the file would count as lying outside and be kept.
    ASSERT_TRUE(RunFile("a.txt,,,,," + TempPath("data/a.txt")));
    EXPECT_THAT(Uninstall(), IsEmpty());
    EXPECT_FALSE(fs::exists(TempPath("disk/data/a.txt")));
}

TEST_F(Commands, ANamelessLogWithAGapTouchesNothingElse)
{
    ASSERT_TRUE(WriteRegistry(RegistryHive::LocalMachine, kUninstallKey, "DisplayName", "all"));
    // The log has no product name, so the key built from it must not end up as the parent key of
    // all products. File0 is a relative path, and File2 comes after a missing File1; both name the
    // source file, which has to stay.
    WriteText(TempPath("main/UnInstall.ini"),
              "[Components]\nFile0=" + fs::relative(TempPath("cd/a.txt")).string()
                  + "\nFile2=" + TempPath("cd/a.txt"));
    EXPECT_THAT(Uninstall(), IsEmpty());
    EXPECT_TRUE(IsFile(TempPath("cd/a.txt")));
    EXPECT_EQ(ReadRegistry(RegistryHive::LocalMachine, kUninstallKey, "DisplayName"), "all");
}

TEST_F(Commands, TheFileTypesThatTheInstalledProgramRegisteredGoWithItAndNothingElseDoes)
{
    const std::string program = TempPath("main/velonmark-dental");
    const std::string mime = DataHome() + "/mime";
    const std::string applications = DataHome() + "/applications";
    // This gives the paths and texts of the files without writing them; PublishRegistration does
    // that. The other copy uses the same paths with texts that name its own program, so the
    // content must tell whose registration it is.
    const std::vector<MDesktopRegistration> own = GetFileTypeRegistration(program);
    const std::vector<MDesktopRegistration> otherCopy =
        GetFileTypeRegistration("/opt/velonmark/velonmark-dental");
    const std::string otherPackage = mime + "/packages/other.xml";
    const std::string usersFile = TempPath("notes.txt");
    WriteText(MPathName(usersFile), "mine");
    // "withdrawn" says whether the registration files must be gone afterwards, "shared" whether
    // the program's settings must stay.
    struct Case {
        const char* name;
        std::function<void()> registered;
        bool withdrawn;
        /// Another copy of the program may use its settings.
        bool shared;
    };
    const Case cases[] = {
        {"this installation's",
         [&] {
             std::ranges::for_each(own, PublishRegistration);
             // A note that names a file of the user's, which the program never makes.
             NoteMadeByProgram(usersFile);
         },
         true, false},
        {"another copy's", [&] { std::ranges::for_each(otherCopy, PublishRegistration); }, false, true},
        {"the user's own of that name",
         [&] {
             for (const MDesktopRegistration& file : own)
                 WriteText(file.path, file.text + "\n");
         },
         false, true},
        {"the user's links to copies of it",
         [&] {
             for (const MDesktopRegistration& file : own) {
                 const std::string kept = TempPath("dotfiles/" + fs::path(file.path).filename().string());
                 WriteText(kept, file.text);
                 fs::create_directories(fs::path(file.path).parent_path());
                 // The text read through the link is exactly this installation's. The link is
                 // still the user's and stays with its target, but it does not count as another
                 // copy, so the settings go.
                 fs::create_symlink(kept, file.path);
             }
         },
         false, false},
        {"beside another program's",
         [&] {
             WriteText(otherPackage,
                       "<?xml version=\"1.0\"?>\n<mime-info "
                       "xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n"
                       "  <mime-type type=\"text/x-other\"><glob pattern=\"*.oth\"/></mime-type>\n"
                       "</mime-info>\n");
             std::ranges::for_each(own, PublishRegistration);
         },
         true, false},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        // The data home is emptied before the run, so that no registration or database of the
        // previous case is taken for one of this case.
        fs::remove_all(DataHome());
        context.log.Reset();
        ASSERT_TRUE(RunFile("a.txt,,,,," + program));
        test.registered();
        // As the program leaves its window's placement.
        MRegistry().SetValue(std::string(kProgramSettingsKey) + "\\Frame", "Status", "1");
        // The contents are noted after the registration and before uninstalling, to show below
        // that files which stay are also unchanged.
        std::map<std::string, std::string> before;
        for (const MDesktopRegistration& file : own)
            before[file.path] = ReadText(file.path);

        MUninstaller uninstaller(MPathName::Directory(TempPath("main")), Log(), [](int, int) {});
        uninstaller.RemoveFiles();
        uninstaller.RemoveShortcuts();
        uninstaller.RemoveUninstaller();
        uninstaller.RemoveDirectories();
        EXPECT_THAT(uninstaller.GetFailures(), IsEmpty());
        for (const MDesktopRegistration& file : own)
            EXPECT_EQ(IsFile(file.path), !test.withdrawn) << file.path;
        // The program's settings go with it, unless another copy of it uses them.
        EXPECT_EQ(MRegistry().HasKey(kProgramSettingsKey), test.shared);
        // The kept setting must be listed once if it is shared and not at all otherwise; the flag
        // is compared as 1 or 0.
        EXPECT_EQ(test.shared,
                  std::ranges::count(uninstaller.GetKept(),
                                     MKeptItem{MKeptItem::Reason::SharedSetting,
                                               std::string("HKEY_CURRENT_USER\\") + kProgramSettingsKey}));
        // The note made in the first case names this file, but a note alone must not get it
        // deleted.
        EXPECT_EQ(ReadText(MPathName(usersFile)), "mine");
        if (!test.withdrawn) {
            for (const MDesktopRegistration& file : own)
                EXPECT_EQ(ReadText(file.path), before[file.path]);
        } else if (IsFile(otherPackage)) {
            // The database that describes another program's type is made again without the project types,
            // and stays, as the last page says; the cache that the program's start made describes nothing.
            EXPECT_THAT(ReadText(mime + "/globs2"), AllOf(Not(HasSubstr("*.vpj")), HasSubstr("*.oth")));
            EXPECT_THAT(uninstaller.GetKept(), Contains(MKeptItem{MKeptItem::Reason::SharedSetting, mime}));
            EXPECT_FALSE(fs::exists(applications));
        } else {
            // What the program's start made of the desktop's databases has gone with them, folders and all.
            EXPECT_FALSE(fs::exists(DataHome()));
            // More folders may have been removed than these three, so the list only has to contain
            // them.
            EXPECT_THAT(uninstaller.GetRemovedFolders(), IsSupersetOf({mime, applications, DataHome()}));
            EXPECT_THAT(uninstaller.GetKept(), IsEmpty());
        }
    }
}

} // namespace
