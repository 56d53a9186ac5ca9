/*
 * Checks how lists of implant parts and the reformat settings survive text files that are
 * incomplete, odd or damaged. Spec texts are parsed alone first, then as numbered entries that the
 * library merges from a folder, saves and loads again; the default of each list is stored as an
 * index but must stay with its entry. The tests write their own files before loading, except the
 * one that reads the shipped library.
 */
#include "core/system/Directories.h"
#include "dental/ReformatSettings.h"
#include "dental/library/CImplantLibrary.h"
#include "support/Sandbox.h"

#include <gmock/gmock.h>

using testing::ElementsAre;
using testing::HasSubstr;

namespace {

template <class Spec>
std::vector<std::string> TextsOf(const CImplantLibrary& library)
{
    std::vector<std::string> texts;
    for (const Spec& spec : library.GetList<Spec>().GetEntries())
        texts.push_back(spec.GetText());
    return texts;
}

TEST(ImplantSpec, ParsesFieldsAndKeepsThoseThatAreLeftOut)
{
    // Two commas in a row count as one, so "a,,b" makes b the type, while a blank between them is
    // an empty field. Quotes protect commas, and an unclosed quote takes the rest of the line.
    // Missing fields keep their value, but a number that is unreadable or too large for a float
    // becomes 0.
    const struct {
        const char* text;
        const char* brand;
        const char* type;
        float topDiameter;
    } kCases[] = {{"a , b,4.5,1,2,extra", "a", "b", 4.5f},
                  {"a, ,7", "a", "", 7},
                  {"a,,b", "a", "b", 3.3f},
                  {"\" a, b \" junk, c, x", " a, b", "c", 0},
                  {"\"open, 1 ", "open, 1 ", "Mk II", 3.3f},
                  {"a, b, 1e300", "a", "b", 0}};
    for (const auto& [text, brand, type, topDiameter] : kCases) {
        SCOPED_TRACE(text);
        CFixtureSpec spec;
        ASSERT_TRUE(spec.Parse(text));
        EXPECT_EQ(spec.GetBrand(), brand);
        EXPECT_EQ(spec.GetType(), type);
        EXPECT_EQ(spec.GetTopDiameter(), topDiameter);
    }
}

TEST(ImplantLibrary, GathersTheFilesOfAFolderInTheOrderOfTheirNames)
{
    WriteText(TempPath("dental.dim"),
              "[Fixtures]\nDefault=2\nFixture1=A, One, 4, 3.5, 13\nFixture2=C, X, 5, 5, 8\n"
              "[Abutments]\nDefault=1\nAbutment1=A, Post\n"
              "[Gold Cylinders]\nDefault=4294967295\nGoldCyl2=After, Gap\n");
    WriteText(TempPath("acme.DIM"),
              "[Fixtures]\r\nDefault=0\r\nFixture1=A, One, 4, 3.5, 13\r\nFixture2=B\xE5, Two\r\n"
              "Fixture3=\"\", Two\r\n");
    WriteText(TempPath("notes.txt"), "[Fixtures]\nFixture1=No, No\n");
    CImplantLibrary library;
    ASSERT_TRUE(library.LoadAll(MPathName::Directory(TempPath())));

    // The file acme.DIM comes first by name, and the repeated entry appears once. The second entry
    // names no sizes and takes those of the entry before it. The byte E5 is read as a Latin
    // letter.
    EXPECT_THAT(
        TextsOf<CFixtureSpec>(library),
        ElementsAre("A, One, 4.00, 3.50, 13.00", "Bå, Two, 4.00, 3.50, 13.00", "C, X, 5.00, 5.00, 8.00"));
    // The index counts from 0 through the merged list, so 2 is the third entry, though its own
    // file has only two.
    EXPECT_EQ(library.GetDefaults().fixture.GetBrand(), "C");
    EXPECT_THAT(TextsOf<CAbutmentSpec>(library), ElementsAre("A, Post, 3.75, 5.50, 0.00"));
    EXPECT_FALSE(library.GetList<CAbutmentSpec>().GetDefault()) << "the index lies beyond the list";
    // Reading stops at the first missing number, so an entry 2 without an entry 1 is not found.
    EXPECT_THAT(TextsOf<CGoldCylinderSpec>(library), ElementsAre());
}

TEST(ImplantLibrary, KeepsAwkwardTextsAndForeignSectionsWhenSaved)
{
    const std::string path = ProgramFilePath("dental.dim", FileAccess::Write);
    WriteText(path, "[Notes]\nOwner=me\n[Fixtures]\nFixture1=Old, 1\nFixture2=Old, 2\nFixture3=Old, 3\n");
    CImplantLibrary library;
    library.GetList<CFixtureSpec>().Add({"Smith, Jones", "", 4, 3, 11});
    library.GetList<CFixtureSpec>().Add({"", "5\" long", 5, 4, 12});
    // No entry has this blank brand and type, yet the default found after loading is 12 long, like
    // the second entry.
    library.SetDefaults({{"", "", 5, 4, 12}});
    ASSERT_TRUE(library.SaveDefault());
    EXPECT_THAT(ReadText(path),
                AllOf(HasSubstr("Owner=me"), HasSubstr("Version=V01.00"), HasSubstr("Default=4294967295")));

    CImplantLibrary loaded;
    ASSERT_TRUE(loaded.LoadAll());
    // The old third entry must not reappear behind the two new ones.
    EXPECT_THAT(TextsOf<CFixtureSpec>(loaded),
                ElementsAre("\"Smith, Jones\", , 4.00, 3.00, 11.00", "\"\", 5\" long, 5.00, 4.00, 12.00"));
    EXPECT_EQ(loaded.GetDefaults().fixture.GetLength(), 12);

    const std::string saved = ReadText(path);
    {
        // The block ends the limit before the file is read again; a failed save must leave the
        // earlier contents whole.
        const FileSizeLimit fullDisk(20);
        EXPECT_FALSE(CImplantLibrary().SaveDefault());
    }
    EXPECT_EQ(ReadText(path), saved);
}

TEST(ImplantLibrary, DefaultStaysWithItsEntry)
{
    MSpecList<CGoldCylinderSpec> list;
    for (const char* type : {"a", "b", "c"})
        list.Add({"X", type, 1, 1});
    EXPECT_EQ(list.SetDefault({"X", "c", 1, 1}), 2);
    // The default moves from index 2 to 1 here and must still be "c".
    EXPECT_TRUE(list.Remove({"X", "a", 1, 1}));
    // Brands are compared with regard to case.
    EXPECT_FALSE(list.Remove({"x", "b", 1, 1}));
    EXPECT_EQ(list.GetDefault()->GetType(), "c");
    list.Remove({"X", "c", 1, 1});
    EXPECT_FALSE(list.GetDefault());
    // Only "b" is left; it has the same sizes as this unknown spec and is chosen.
    EXPECT_EQ(list.SetDefault({"Y", "z", 1, 1}), 0);
}

TEST(ImplantLibrary, ShipsADefaultEntryOfEachKind)
{
    CImplantLibrary library;
    ASSERT_TRUE(library.LoadAll(MPathName::Directory(SourcePath("data/library"))));
    EXPECT_EQ(library.GetList<CFixtureSpec>().GetDefault().value().GetText(), CFixtureSpec().GetText());
    EXPECT_EQ(library.GetList<CAbutmentSpec>().GetDefault().value().GetText(), CAbutmentSpec().GetText());
    EXPECT_EQ(library.GetList<CGoldCylinderSpec>().GetDefault().value().GetText(),
              CGoldCylinderSpec().GetText());
}

TEST(ReformatSettings, RaisesSmallValuesAndPassesOverUnusableOnes)
{
    const std::string path = ProgramFilePath(kConfigurationFileName, FileAccess::Write);
    WriteText(path, "[Reformat]\nResliceDistance=1e300\nResliceWidth=3\nResliceDistanceChildren=1.5\n"
                    "ResliceNumChildren=40000\nPanoramicDistance=0.05\nPanoramicNumChildren=0\n");
    ReformatSettings settings;
    settings.Load();
    // Values below the minimum are raised, such as a width of 3 to 5 and a count of 0 to 1. The
    // distance of 1e300 and the count of 40000 are passed over, leaving 2 and 4.
    EXPECT_EQ(settings, (ReformatSettings{2, 5, 1.5f, 4, 0.1f, 1}));

    const ReformatSettings edited{0.5f, 40, 3, 6, 1.25f, 7};
    ASSERT_TRUE(edited.Save());
    EXPECT_THAT(ReadText(path),
                AllOf(HasSubstr("ResliceWidth=40.000000"), HasSubstr("PanoramicNumChildren=7")));
    settings.Load();
    EXPECT_EQ(settings, edited);
}

} // namespace
