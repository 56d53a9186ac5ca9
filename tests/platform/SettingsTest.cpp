/*
 * Exercises what the program keeps on disk and how it starts other programs. Text goes through the
 * stored encoding into profile files and the registry, both of which match names without regard to
 * case. Program files are looked up in two layers, an installed file and the user's own copy, and
 * a profile opened over both merges them entry by entry. The tests write real files through the
 * sandbox helpers and compare the exact bytes, so line ends and blank lines count.
 */
#include "platform/FileSystem.h"
#include "platform/Folders.h"
#include "platform/MProcess.h"
#include "platform/MProfileFile.h"
#include "platform/MRegistry.h"
#include "support/Sandbox.h"

#include <gmock/gmock.h>

using testing::ElementsAre;

namespace {

TEST(TextEncoding, StoresWindowsBytesOnlyWhereTheyReadBack)
{
    // Text is stored in Windows-1252 where that reads back: ö becomes F6 and € becomes 80. Ж has
    // no byte there, so the whole text stays UTF-8. "Ã©" would become C3 A9, which reads back as a
    // valid UTF-8 "é", so it stays UTF-8 as well.
    const std::pair<std::string, std::string> cases[] = {
        {"plain", "plain"}, {"Jörg €", "J\xF6rg \x80"}, {"Жö", "Жö"}, {"Ã©", "Ã©"}};
    for (const auto& [text, stored] : cases) {
        EXPECT_EQ(EncodeStoredText(text), stored);
        EXPECT_EQ(DecodeStoredText(stored), text);
    }
    // An overlong form, a surrogate and a sequence cut short are all malformed UTF-8.
    EXPECT_FALSE(IsValidUtf8("\xC0\xAF") || IsValidUtf8("\xED\xA0\x80") || IsValidUtf8("\xE2\x82"));
}

TEST(ProfileFile, IgnoresCaseAndKeepsOtherLines)
{
    WriteText(TempPath("a.ini"), "; top\r\n[One]\r\nName = \"J\xF6rg\"\r\nDefault=4294967295\r\n\r\n; about "
                                 "two\r\n[Two]\r\nx=1.5\r\n");
    MProfileFile profile(TempPath("a.ini"));
    EXPECT_EQ(profile.Find("one", "NAME"), "Jörg");
    // 4294967295 is 2^32 - 1, whose 32 bits read as -1 in a signed int.
    EXPECT_EQ(profile.GetInt("One", "Default", 0), -1);
    EXPECT_EQ(profile.GetDouble("Two", "x", 0), 1.5);
    EXPECT_FALSE(profile.Find("One", "x"));

    profile.Set("ONE", "default", "2");
    // Written as it is, the line break would start a new section, so it is saved as a space.
    profile.Set("one", "Added", "a\n[Evil]");
    profile.Set("Three", "y", "é");
    profile.RemoveKey("two", "X");
    ASSERT_TRUE(profile.Save());
    // Untouched lines keep their quotes and bytes. Default changes in place under its old
    // spelling, Added goes before the blank line that ends its section, and a new section goes
    // last.
    EXPECT_EQ(ReadText(TempPath("a.ini")), "; top\r\n[One]\r\nName = \"J\xF6rg\"\r\nDefault=2\r\nAdded=a "
                                           "[Evil]\r\n\r\n; about two\r\n[Two]\r\n\r\n[Three]\r\ny=\xE9\r\n");
}

TEST(Registry, KeepsAnyTextUnderCaseBlindKeys)
{
    const std::string awkward = " \"a=b\"\n[c];%20 é ";
    MRegistry registry;
    ASSERT_TRUE(registry.SetValue("Software\\Maker\\App", awkward, awkward));
    ASSERT_TRUE(registry.SetValue("software\\maker", "", "default"));
    ASSERT_TRUE(registry.CreateKey("Software\\Maker2"));

    // A second object finds the value, so the objects share one store. Letter case and a closing
    // backslash in the key path make no difference.
    EXPECT_EQ(MRegistry().GetValue("SOFTWARE\\Maker\\app\\", awkward), awkward);
    EXPECT_THAT(registry.GetValueNames("Software\\Maker"), ElementsAre(""));
    EXPECT_THAT(registry.GetSubKeys("Software"), ElementsAre("Maker", "Maker2"));
    EXPECT_FALSE(MRegistry(RegistryHive::LocalMachine).HasKey("Software"));

    // Maker2 begins with the same letters as the deleted key and must survive.
    ASSERT_TRUE(registry.DeleteKey("Software\\Maker"));
    EXPECT_THAT(registry.GetSubKeys("Software"), ElementsAre("Maker2"));
}

TEST(ProgramFiles, AreChangedOnlyInTheUsersCopyWhateverTheFolderAllows)
{
    const std::string installed = InstalledFilePath("a.tpl");
    WriteText(installed, "installed");
    EXPECT_EQ(ProgramFilePath("a.tpl", FileAccess::Read), installed);
    EXPECT_EQ(ProgramFilePath("none.tpl", FileAccess::Read), InstalledFilePath("none.tpl"));

    // The program folder of a build can be written, and is still left alone.
    const std::string copy = ProgramFilePath("a.tpl", FileAccess::Write);
    // Asking to write puts the installed text into the user's copy, and from then on reading leads
    // to that copy.
    EXPECT_TRUE(copy.starts_with(ConfigHome() + "/"));
    EXPECT_EQ(ReadText(copy), "installed");
    ASSERT_TRUE(WriteWholeFile(copy, "mine"));
    EXPECT_EQ(ProgramFilePath("a.tpl", FileAccess::Read), copy);
    EXPECT_EQ(ReadText(installed), "installed");
    EXPECT_THAT(ListProgramFiles(), testing::Contains("a.tpl").Times(1));

    // Nor does a folder that nobody can write change the answer.
    setenv("VELONMARK_PROGRAM_DIR", "/proc/self", 1);
    EXPECT_EQ(ProgramFilePath("b.ini", FileAccess::Read), "/proc/self/b.ini");
    EXPECT_TRUE(ProgramFilePath("b.ini", FileAccess::Write).starts_with(ConfigHome() + "/"));
    // With no installed file to start from, asking for a change leaves no file behind.
    EXPECT_FALSE(IsFile(ProgramFilePath("c.ini", FileAccess::Change)));
}

TEST(ProgramFiles, KeepOnlyTheUsersChangesOfAProfileAndShowWhatANewerInstallAdds)
{
    WriteText(InstalledFilePath("a.ini"), "; shipped\n[One]\nx=1\ny=\"2\"\n[Two]\nz=3\n");
    MProfileFile profile = OpenProgramProfile("a.ini");
    EXPECT_EQ(profile.GetString("one", "Y"), "2");
    profile.Set("One", "x", "1");
    profile.Set("Two", "z", "3");
    ASSERT_TRUE(profile.Save());
    const std::string copy = ProgramFilePath("a.ini", FileAccess::Read);
    EXPECT_EQ(copy, InstalledFilePath("a.ini")) << "Saving what stands changes nothing";

    profile.Set("One", "x", "5");
    profile.Set("New", "w", "6");
    ASSERT_TRUE(profile.Save());
    const std::string user = ProgramFilePath("a.ini", FileAccess::Read);
    ASSERT_NE(user, InstalledFilePath("a.ini"));
    // The user's file holds nothing but the differences: y and section Two are absent because they
    // still match the installed file.
    EXPECT_EQ(ReadText(user), "[One]\nx=5\n\n[New]\nw=6\n");

    // A newer install adds a key to a section that the user changed and a section of its own.
    WriteText(InstalledFilePath("a.ini"), "[One]\nx=1\ny=2\nadded=7\n[Three]\nv=8\n");
    const MProfileFile later = OpenProgramProfile("a.ini");
    EXPECT_EQ(later.GetInt("One", "x", 0), 5);
    EXPECT_EQ(later.GetInt("One", "added", 0), 7);
    EXPECT_EQ(later.GetInt("Three", "v", 0), 8);
    // The user's sections come first, then those found in the installed file alone. Two is gone
    // because the new install dropped it and the user never changed it.
    EXPECT_THAT(later.GetSections(), ElementsAre("One", "New", "Three"));
    EXPECT_THAT(later.GetEntries("One"),
                ElementsAre(testing::Pair("x", "5"), testing::Pair("y", "2"), testing::Pair("added", "7")));

    // Taking a change back shows the installed value again.
    MProfileFile reset = OpenProgramProfile("a.ini");
    reset.RemoveKey("One", "x");
    ASSERT_TRUE(reset.Save());
    EXPECT_EQ(OpenProgramProfile("a.ini").GetInt("One", "x", 0), 1);
}

TEST(Process, PassesArgumentsUntouched)
{
    const std::string hostile = "a b; $(touch x) 'c\"";
    // A shell would split this at the spaces and run the touch command, so equal output shows that
    // the argument arrived whole.
    EXPECT_EQ(RunTool("printf", {"%s", hostile}).output, hostile);
    EXPECT_EQ(RunProcess({"false"}), 1);
    EXPECT_FALSE(RunProcess({TempPath("missing")}));
    // The # within the path is escaped, so that the one before "top" is the one that starts the
    // fragment.
    EXPECT_EQ(FileUrl("/a b/c#d.htm", "top"), "file:///a%20b/c%23d.htm#top");

    MProcess sleeper;
    ASSERT_TRUE(sleeper.Start({"sleep", {"100"}}));
    EXPECT_TRUE(sleeper.IsRunning());
    sleeper.Terminate();
    // Death by a signal is reported as 128 plus its number, as shells do: 128 + 15 = 143 for
    // SIGTERM.
    EXPECT_EQ(sleeper.Wait(), 128 + SIGTERM);
}

} // namespace
