#include "import/dicom/MDicomCharacterSet.h"
#include "import/media/discs/DicomDirRecords.h"
#include "import/support/HandLaidDisc.h"

#include <gmock/gmock.h>

using testing::ElementsAre;
using testing::Optional;

namespace {

TEST(DicomCharacterSet, TheTermsDecideHowTextsAreRead)
{
    // The expected characters come from the charts of the sets. The files of the DICOM library, which hold
    // correct texts, are read in the import's tests; these are the rules around them.
    enum Kind { Text, Name };
    struct Case {
        std::string_view terms;
        Kind kind;
        std::string_view bytes;
        std::string_view text;
    };
    const Case cases[] = {
        // Without a known set, outside text: UTF-8 when valid, otherwise Windows-1252.
        {"", Name, "M\xC3\xBCller", "M\u00fcller"},
        {"", Name, "M\xFCller", "M\u00fcller"},
        {"ISO_IR 999", Name, "M\xC3\xBCller", "M\u00fcller"},
        {"ISO 2022 IR 6", Text, "Caf\xE9", "Caf\u00e9"},
        // A declared set holds even where the bytes would be valid UTF-8; its usual misspellings too.
        {"ISO_IR 100", Name, "M\xC3\xBCller", "M\u00c3\u00bcller"},
        {"ISO IR 100", Name, "M\xC3\xBCller", "M\u00c3\u00bcller"},
        {"ISO_IR 144", Text, "\xBB\xEE", "\u041b\u044e"},
        // Sets that stand alone take no extensions; what they cannot decode is read as outside text.
        {"ISO_IR 192\\ISO 2022 IR 87", Name, "\xE5\xB1\xB1\x1B$B;3", "\u5c71\x1B$B;3"},
        {"ISO_IR 192", Name, "M\xFCller", "M\u00fcller"},
        // A trail byte of GB18030 that looks like the "\" between values.
        {"GB18030", Text, "\x81\x5C", "\u4e57"},
        // Two-byte characters in G0 are taken in pairs, also where a byte looks like a delimiter.
        {"\\ISO 2022 IR 87", Name, "\x1B$B;3^=\x1B(B", "\u5c71\u6e0a"},
        // A tab, a line, a value, a component and a group begin in the first set again.
        {"\\ISO 2022 IR 87", Text, "\x1B$B;3\tED", "\u5c71\tED"},
        {"\\ISO 2022 IR 149", Text, "\x1B$)C\xC8\xAB\\\xB1\xE6", "\ud64d\\\u00b1\u00e6"},
        {"\\ISO 2022 IR 149", Name, "\x1B$)C\xC8\xAB^\xB1\xE6", "\ud64d^\u00b1\u00e6"},
        {"\\ISO 2022 IR 149", Text, "\x1B$)C\xC8\xAB^\xB1\xE6", "\ud64d^\uae38"},
        {"ISO 2022 IR 100\\ISO 2022 IR 126", Name, "\x1B-F\xC4=\xC4", "\u0394=\u00c4"},
        // JIS X 0201: its yen sign only separates values; its katakana lie in G1.
        {"ISO_IR 13", Text, "\xB1\\B~", "\uff71\\B~"},
        {"ISO 2022 IR 13\\ISO 2022 IR 159", Name, "\x1B$(D0!\x1B(J^\xB1", "\u4e02^\uff71"},
        // Padding goes; empty groups at the end of a name stay, with a set and without, as earlier imports
        // stored them. A set that is cut short does not go either.
        {"\\ISO 2022 IR 58", Name, "\x1B$)A\xCD\xF5==  \0\0", "\u738b=="},
        {"", Name, "Doe^John== ", "Doe^John=="},
        {"ISO_IR 100", Name, "Doe^John=", "Doe^John="},
        {"\\ISO 2022 IR 58", Text, "\x1B$)A\xCD", "\u00cd"},
    };
    for (const Case& test : cases) {
        const MDicomCharacterSet set(test.terms);
        const std::string text =
            test.kind == Name ? set.DecodePersonName(test.bytes) : set.DecodeText(test.bytes);
        EXPECT_EQ(text, test.text) << test.terms << " " << testing::PrintToString(test.bytes);
    }
}

TEST(DicomCharacterSet, DirectoryNamesFollowTheSetOfTheirRecordOrElseOfTheFile)
{
    using namespace HandDicom;
    const Bytes ownSet =
        Item(Joined({Text(0x0004, 0x1430, "CS", "PATIENT"), Text(0x0008, 0x0005, "CS", "ISO_IR 100"),
                     Text(0x0010, 0x0010, "PN", "M\xFCller^Hans")}));
    const Bytes fileSet = Record("PATIENT", {}, "\x1B$B;3ED\x1B(B^Tarou");
    const Bytes dataSet = Joined({Sequence(0x0004, 0x1220, {ownSet, fileSet, Record("SERIES")}),
                                  Text(0x0008, 0x0005, "CS", "\\ISO 2022 IR 87")});
    const MDicomDirContent content = ReadDicomDirRecords(File(dataSet));
    ASSERT_TRUE(content.complete);
    ASSERT_EQ(content.records.size(), 3U);
    EXPECT_THAT(content.records[0].patientName, Optional(std::string("M\u00fcller^Hans")));
    EXPECT_THAT(content.records[1].patientName, Optional(std::string("\u5c71\u7530^Tarou")));
    EXPECT_EQ(content.records[2].patientName, std::nullopt);
}

} // namespace
