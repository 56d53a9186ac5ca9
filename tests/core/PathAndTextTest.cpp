/*
 * Checks how path names are split, joined, cleaned and matched, how files are acted on, how texts
 * and numbers are parsed, and how help pages and person names are shown. Most tests run a table of
 * inputs against exact expected strings. Those that touch files work below TempPath and look at
 * the disk afterwards through the sandbox helpers. Failures that the program reports in words are
 * fetched with TakeMessages.
 */
#include "core/io/FileNameText.h"
#include "core/system/Directories.h"
#include "core/system/Help.h"
#include "core/text/MText.h"
#include "core/text/PersonName.h"
#include "platform/FileSystem.h"
#include "platform/Folders.h"
#include "support/Sandbox.h"

#include <gmock/gmock.h>

#include <chrono>
#include <filesystem>
#include <thread>

using testing::ElementsAre;
using testing::HasSubstr;
using testing::UnorderedElementsAre;

namespace {

TEST(PathName, SplitsAndGivesTheTextBack)
{
    // A folder of 403 characters shows that no part is cut to a short fixed length.
    const std::string longFolder = "/" + std::string(200, 'a') + "/" + std::string(200, 'b') + "/";
    // The columns are the text, its directory, its name and its extension. Only the last dot
    // starts an extension, so "scan.01.img" keeps "scan.01" as its name, and a dot in a folder's
    // name starts none. A final ".." is a directory: it gains a slash in GetDirectory, while
    // GetFullPath still returns the text as it was given.
    const std::array<std::string, 4> cases[] = {
        {"/data/scan.01.img", "/data/", "scan.01", ".img"},
        {"data/a:b.vpj", "data/", "a:b", ".vpj"},
        {"archive..bak", "", "archive..bak", ""},
        {"/v1.2/file", "/v1.2/", "file", ""},
        {"../..", "../../", "", ""},
        {longFolder + "x.y", longFolder, "x", ".y"},
    };
    for (const auto& [text, directory, name, extension] : cases) {
        const MPathName path(text);
        EXPECT_EQ((std::array{path.GetFullPath(), path.GetDirectory(), path.GetName(), path.GetExtension()}),
                  (std::array{text, directory, name, extension}));
    }
}

TEST(PathName, ComparesCombinesAndMatches)
{
    // Directory adds the closing slash where it is absent, so both spellings name the same folder.
    // Equality heeds letter case, but the pattern and extension matches below do not.
    EXPECT_TRUE(MPathName::Directory("/data") == MPathName::Directory("/data/"));
    EXPECT_FALSE(MPathName("Scan/x") == MPathName("scan/x"));
    EXPECT_TRUE(MPathName("/a/Scan.IMG").Matches("s?a*", ".img"));
    EXPECT_FALSE(MPathName("/a/scan").MatchExtension(".img"));

    MPathName path("/opt/v1.2/bin/program.x");
    // The relative path starts from /opt/v1.2/bin/, and ".." takes away bin. The combined text has
    // no extension, so the path keeps its old ".x".
    path.Combine("./../help/page");
    EXPECT_EQ(path.GetFullPath(), "/opt/v1.2/help/page.x");
}

TEST(PathName, OutsideNamesStayInTheirFolder)
{
    MPathName path = MPathName::Directory("/project");
    // SetName takes the whole text as one name: "../" turns into three blanks, and the later slash
    // and the colon into one each. WithFileName instead keeps what follows the last slash or
    // backslash, and a bare ".." left over that way is no file name.
    path.SetName("../Jörg/x:y");
    EXPECT_EQ(path.GetFullPath(), "/project/   Jörg x y");
    EXPECT_EQ(path.WithFileName("..\\..\\a+b.img").GetFullPath(), "/project/a+b.img");
    EXPECT_FALSE(path.WithFileName("x/..").HasFileName());

    // Twin and TWIN differ only in case, so a search for "twin" has two candidates and must not
    // pick one.
    for (const char* name : {"IMAGE1.IMG", "Twin", "TWIN"})
        WriteText(TempPath(name), "x");
    // The stored folder is dropped, and the name alone is looked up in the given folder without
    // regard to case.
    EXPECT_EQ(MPathName(TempPath()).FindStoredFile("C:\\old\\Image1.img").GetFileName(), "IMAGE1.IMG");
    EXPECT_FALSE(MPathName(TempPath()).FindStoredFile("twin").Exists());
}

TEST(PathName, CleanNamesKeepEveryLetterAndNoSeparator)
{
    const std::array<std::string, 2> cases[] = {
        {"J\u00fcrgen^\u0141ukasz^\u6771\u4eac", "J\u00fcrgen \u0141ukasz \u6771\u4eac"},
        {"\u0391\u03b8\u03ae\u03bd\u03b1 \u0645\u0635\u0631 \U0001f9b7",
         "\u0391\u03b8\u03ae\u03bd\u03b1 \u0645\u0635\u0631 \U0001f9b7"},
        {"a/b\\c..d", "a b c  d"},
        {"tab\there\nnul", "tab here nul"},
        // A C1 control becomes one blank; a lone continuation byte and a cut sequence one for each byte.
        {"x\u0085y\x80z\xe6\x9d", "x y z  "},
        {"\xc3(ok)", " (ok)"},
    };
    // The parentheses in the second argument are what lets "(ok)" through in the last row. There
    // \xc3 calls for a continuation byte that "(" is not, so only \xc3 becomes a blank.
    for (const auto& [text, clean] : cases)
        EXPECT_EQ(CleanNameText(text, "()"), clean) << text;
    // The limit counts characters: two of them are kept here, which are six bytes of UTF-8.
    EXPECT_EQ(CleanNameText("\u6771\u4eac\u90fd", "", 2), "\u6771\u4eac");

    MPathName path = MPathName::Directory("/p");
    path.SetFileName("\u00c5se.\u00e9t\u00e9/x");
    EXPECT_EQ(path.GetFullPath(), "/p/\u00c5se.\u00e9t\u00e9 x");
}

TEST(PathName, ActsOnFilesAndReportsFailure)
{
    WriteText(TempPath("Scan/x"), "pixels");
    const MPathName copy = TempPath("scan/deep/x");
    // The copy does not make folders itself, so it fails until CreateDirectories has made
    // scan/deep. Scan and scan are different folders here.
    EXPECT_FALSE(copy.CopyFileFrom(TempPath("Scan/x")));
    ASSERT_TRUE(copy.CreateDirectories() && copy.CopyFileFrom(TempPath("Scan/x")));
    EXPECT_EQ(copy.GetFileSize(), 6);
    // Scan/x is a file, so no folder can be made beneath it.
    EXPECT_FALSE(MPathName(TempPath("Scan/x/below/")).CreateDirectories());

    // A folder that still holds a file is not removed; the file has to go first.
    EXPECT_FALSE(copy.GetFolder().Remove());
    EXPECT_TRUE(copy.Remove() && copy.GetFolder().Remove());
    EXPECT_THAT(ListFolder(TempPath()), ElementsAre("Scan"));

    WriteText(TempPath("Image1.img"), "x");
    MPathName free;
    // Number 1 is taken by the file above, so the name gets 2, and the result is 3, the number at
    // which a next search can start.
    EXPECT_EQ(free.MakeTemporary(TempPath(), "Image", ".img", 1), 3);
    EXPECT_EQ(free.GetFileName(), "Image2.img");

    // The temporary MScratchFile is destroyed at the end of this statement, and its file goes with
    // it. Its directory stays, open to the owner alone.
    const MPathName scratch = MScratchFile().GetPath();
    EXPECT_FALSE(scratch.Exists());
    EXPECT_EQ(std::filesystem::status(scratch.GetDirectory()).permissions(),
              std::filesystem::perms::owner_all);
}

TEST(Text, EditsAndAbbreviates)
{
    MText text = "  Jörg 100%  ";
    text.Trim();
    EXPECT_TRUE(text.ReplaceFirst("100", "5"));
    EXPECT_EQ(text, "Jörg 5%");
    // Truncate counts characters too, so the two-byte ö is not cut in half.
    text.Truncate(2);
    EXPECT_EQ(text, "Jö");
    text = "abcde";
    // A length that runs past the end is cut to what is there.
    text.Extract(2, 100);
    EXPECT_EQ(text, "cde");
    // The result has 21 characters. One more folder, "Velonmark/", would make it 31, above the
    // limit of 28.
    text.SetAbbreviatedPath("/home/dentist/Velonmark/data/project.vpj", 28);
    EXPECT_EQ(text, "/.../data/project.vpj");
    EXPECT_EQ(Sprintf("%1000s", "x").size(), 1000U);

    MTextTokenizer tokens("a, b");
    EXPECT_EQ(tokens.NextToken(",", ", "), "a");
    EXPECT_EQ(tokens.NextToken(",", ", "), "b");
    EXPECT_FALSE(tokens.NextToken(",", ", "));
}

TEST(Text, ParsesOnlyFiniteNumbers)
{
    EXPECT_EQ(ParseDouble(" +1.5e2 "), 150);
    // The whole text must be one finite number with a decimal point: a decimal comma, a unit
    // behind the number or an overflow such as 1e999 makes it fail. The Leading functions below
    // ignore what follows the number, and LeadingInt stops at the largest int.
    for (const char* bad : {"", "1,5", "nan", "inf", "1e999", "2 mm"})
        EXPECT_FALSE(ParseDouble(bad)) << bad;
    EXPECT_EQ(LeadingDouble("2.5 mm"), 2.5);
    EXPECT_EQ(LeadingInt("99999999999"), INT32_MAX);
}

TEST(Directories, WorkingDirectoryFallsBackStepByStep)
{
    // Never the folder that the program was started in.
    EXPECT_EQ(GetWorkingDirectory().GetDirectory(), HomeFolder() + "/Velonmark Dental/");
    MProfileFile configuration = OpenConfiguration();
    configuration.Set("Pelory", "WorkingDirectory", "/patients");
    ASSERT_TRUE(configuration.Save());
    // The directory set here goes before the configured one, and the call without an argument
    // drops it again. The dot in the last folder's name does not make it a file.
    SetWorkingDirectory("/patients/smith.j");
    EXPECT_EQ(GetWorkingDirectory().GetDirectory(), "/patients/smith.j/");
    SetWorkingDirectory();
    EXPECT_EQ(GetWorkingDirectory().GetDirectory(), "/patients/");
}

TEST(Help, MissingPageIsReported)
{
    EXPECT_FALSE(ShowHelpPage("nowhere.htm"));
    EXPECT_THAT(TakeMessages(),
                ElementsAre(HasSubstr("/help/pages/nowhere.htm'.\nThe file does not exist.")));
}

TEST(Help, PageGoesToTheDesktopWithItsAnchor)
{
    // A stand-in for the desktop's handler, found first through PATH, that notes its arguments.
    const std::string folder = TempPath("bin");
    std::filesystem::create_directory(folder);
    // The script notes the number of its arguments and the first one, so a line that starts with
    // "1:" proves that the page and its anchor came as a single argument.
    WriteText(folder + "/xdg-open", "#!/bin/sh\necho \"$#:$1\" >> '" + TempPath("opened") + "'\n");
    std::filesystem::permissions(folder + "/xdg-open", std::filesystem::perms::owner_all);
    const std::string path = getenv("PATH");
    setenv("PATH", (folder + ":" + path).c_str(), 1);

    EXPECT_TRUE(ShowHelpPage("dlg_backup.htm", "keep"));
    EXPECT_TRUE(ShowHelpPage("dlg_backup.htm"));
    setenv("PATH", path.c_str(), 1);
    EXPECT_THAT(TakeMessages(), testing::IsEmpty());

    std::vector<std::string> lines;
    // The handler may still be running when ShowHelpPage returns, so the file is polled for up to
    // 100 times 50 ms, or 5 seconds. The two calls may also write in either order.
    for (int wait = 0; wait < 100 && lines.size() < 2; ++wait) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        const std::string opened = ReadText(TempPath("opened"));
        // The whole file is read anew in each round, so lines from the round before would count
        // twice.
        lines.clear();
        for (const std::string_view line : Split(opened, '\n')) {
            if (!line.empty())
                lines.emplace_back(line);
        }
    }
    const std::string page = "1:file://" + ProgramFolder() + "/help/pages/dlg_backup.htm";
    EXPECT_THAT(lines, UnorderedElementsAre(page + "#keep", page));
}

} // namespace

TEST(Text, PersonNamesAreShownFamilyNameFirst)
{
    // Carets separate family name, given name, middle name, prefix and suffix. The family name is
    // shown first, then prefix, given and middle name, then the suffix, and empty parts leave no
    // stray comma or blank. A sixth part joins the suffix, as in "E F". An equals sign separates
    // spellings of the name, of which the first that is not empty is shown. A text without carets
    // is only trimmed.
    const std::pair<const char*, const char*> kNames[] = {
        {"Head^Real", "Head, Real"},
        {"Adams^John Robert^Quincy^Rev.^B.A.", "Adams, Rev. John Robert Quincy, B.A."},
        {"Head^Real^^^", "Head, Real"},
        {"Head", "Head"},
        {"^Real", "Real"},
        {"Head^^^^Jr.", "Head, Jr."},
        {"Wang^XiaoDong=\xe7\x8e\x8b^\xe5\xb0\x8f\xe6\x9d\xb1", "Wang, XiaoDong"},
        {"=\xe7\x8e\x8b^\xe5\xb0\x8f\xe6\x9d\xb1", "\xe7\x8e\x8b, \xe5\xb0\x8f\xe6\x9d\xb1"},
        {"Smith, John", "Smith, John"},
        {"  Unknown ", "Unknown"},
        {"^^^", ""},
        {"", ""},
        {"A^B^C^D^E^F", "A, D B C, E F"},
    };
    for (const auto& [stored, shown] : kNames)
        EXPECT_EQ(ShownPersonName(stored), shown) << stored;
}
