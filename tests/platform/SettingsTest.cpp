#include "platform/FileSystem.h"
#include "platform/Folders.h"
#include "platform/MProcess.h"
#include "platform/MProfileFile.h"
#include "platform/MRegistry.h"
#include "support/Sandbox.h"

using testing::ElementsAre;

namespace {

TEST(TextEncoding, StoresWindowsBytesOnlyWhereTheyReadBack)
{
    const std::pair<std::string, std::string> cases[] = {
        {"plain", "plain"}, {"Jörg €", "J\xF6rg \x80"}, {"Жö", "Жö"}, {"Ã©", "Ã©"}};
    for (const auto& [text, stored] : cases) {
        EXPECT_EQ(EncodeStoredText(text), stored);
        EXPECT_EQ(DecodeStoredText(stored), text);
    }
    EXPECT_FALSE(IsValidUtf8("\xC0\xAF") || IsValidUtf8("\xED\xA0\x80") || IsValidUtf8("\xE2\x82"));
}

TEST(ProfileFile, IgnoresCaseAndKeepsOtherLines)
{
    WriteText(TempPath("a.ini"), "; top\r\n[One]\r\nName = \"J\xF6rg\"\r\nDefault=4294967295\r\n\r\n; about "
                                 "two\r\n[Two]\r\nx=1.5\r\n");
    MProfileFile profile(TempPath("a.ini"));
    EXPECT_EQ(profile.Find("one", "NAME"), "Jörg");
    EXPECT_EQ(profile.GetInt("One", "Default", 0), -1);
    EXPECT_EQ(profile.GetDouble("Two", "x", 0), 1.5);
    EXPECT_FALSE(profile.Find("One", "x"));

    profile.Set("ONE", "default", "2");
    profile.Set("one", "Added", "a\n[Evil]");
    profile.Set("Three", "y", "é");
    profile.RemoveKey("two", "X");
    ASSERT_TRUE(profile.Save());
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

    EXPECT_EQ(MRegistry().GetValue("SOFTWARE\\Maker\\app\\", awkward), awkward);
    EXPECT_THAT(registry.GetValueNames("Software\\Maker"), ElementsAre(""));
    EXPECT_THAT(registry.GetSubKeys("Software"), ElementsAre("Maker", "Maker2"));
    EXPECT_FALSE(MRegistry(RegistryHive::LocalMachine).HasKey("Software"));

    ASSERT_TRUE(registry.DeleteKey("Software\\Maker"));
    EXPECT_THAT(registry.GetSubKeys("Software"), ElementsAre("Maker2"));
}

TEST(ProgramFiles, GoToAUserCopyWhenTheProgramFolderCannotBeWritten)
{
    EXPECT_EQ(ProgramFilePath("a.ini", FileAccess::Write), ProgramFolder() + "/a.ini");

    // Not even root can write there.
    setenv("VELONMARK_PROGRAM_DIR", "/proc/self", 1);
    EXPECT_EQ(ProgramFilePath("a.ini", FileAccess::Read), "/proc/self/a.ini");
    const std::string copy = ProgramFilePath("a.ini", FileAccess::Write);
    EXPECT_TRUE(copy.starts_with(ConfigHome()));
    ASSERT_TRUE(WriteWholeFile(copy, "x"));
    EXPECT_EQ(ProgramFilePath("a.ini", FileAccess::Read), copy);
    EXPECT_THAT(ListProgramFiles(), testing::Contains("a.ini"));
}

TEST(Process, PassesArgumentsUntouched)
{
    const std::string hostile = "a b; $(touch x) 'c\"";
    EXPECT_EQ(RunTool("printf", {"%s", hostile}).output, hostile);
    EXPECT_EQ(RunProcess({"false"}), 1);
    EXPECT_FALSE(RunProcess({TempPath("missing")}));
    EXPECT_EQ(FileUrl("/a b/c#d.htm", "top"), "file:///a%20b/c%23d.htm#top");

    MProcess sleeper;
    ASSERT_TRUE(sleeper.Start({"sleep", {"100"}}));
    EXPECT_TRUE(sleeper.IsRunning());
    sleeper.Terminate();
    EXPECT_EQ(sleeper.Wait(), 128 + SIGTERM);
}

} // namespace
