/*
 * Drives the dialog that describes raw image files by hand and checks which fields are enabled,
 * how templates change them, which input is refused and what a conversion writes. The raw files,
 * and the templates where a test needs them, are written first. Then the answers to the dialogs
 * are queued, and only after that is the menu command sent that opens them. The checks inside a
 * lambda therefore run while its dialog is open, and those after the menu command see what is left
 * once the dialogs have closed.
 */
#include "controls/MCtrlDirTree.h"
#include "core/system/Directories.h"
#include "imaging/files/MImageFile.h"
#include "imaging/pixels/MCompressedImage.h"
#include "import/readers/RawLayout.h"
#include "platform/FileSystem.h"
#include "platform/Folders.h"
#include "shell/support/Workstation.h"

#include <QSpinBox>
#include <QTabWidget>
#include <QTest>

using namespace testing;

namespace {

// The data directory is the test's own temporary folder, so converted images turn up there: the
// slice distance test reads them from "Unknown.pat" directly below it.
class ManualConversion : public Workstation {
protected:
    ManualConversion()
    {
        SetDataDirectory(TempPath());
        // An ASSERT macro returns from its function, which C++ does not allow in a constructor,
        // hence EXPECT.
        EXPECT_TRUE(CreateFolders(TempPath("raw")));
    }

    /// Opens the dialog for every file of the folder "raw".
    void AddManual(std::function<void(QDialog&)> answer, bool convert = false)
    {
        // Both dialogs are queued before the menu opens the first. The click on "Add Manual"
        // brings up the second, which runs `answer`, and the clicks below it follow once that
        // dialog is done.
        dialogs.Expect("Import Images", [convert](QDialog& dialog) {
            ASSERT_TRUE(Find<MCtrlDirTree>(dialog).SelectPath(MPathName::Directory(TempPath("raw"))));
            Find<QListWidget>(dialog, "Source Files").selectAll();
            Click(dialog, "Add Manual");
            if (convert)
                Click(dialog, "Convert");
            Click(dialog, "Close");
        });
        dialogs.Expect("Manual Conversion Options", std::move(answer));
        Menu("File > Import Images...");
    }

    /// Whether the field and the label that names it are enabled.
    static std::pair<bool, bool> Enabled(const QDialog& dialog, const QString& label)
    {
        QWidget& field = Find(dialog, label);
        // Qt ties a label to its field through the buddy pointer, and the pair holds the field
        // first and the label second. Without such a label the test fails and the result is
        // {false, false}.
        for (const QLabel* text : dialog.findChildren<QLabel*>()) {
            if (text->buddy() == &field)
                return {field.isEnabled(), text->isEnabled()};
        }
        ADD_FAILURE() << "No label names " << label.toStdString();
        return {};
    }

    // Fills in the size and orientation for the tests that go on to press OK. The width goes into
    // the line edit found under "Size".
    static void Describe(QDialog& dialog, const char* width, const char* height)
    {
        Type(Find<QLineEdit>(dialog, "Size"), width);
        Type(Find<QLineEdit>(dialog, "Height"), height);
        Type(dialog, "Orientation", "RAB");
    }
};

// The header between images matters once a file holds two, and the byte order once a sample has
// more than one byte. Choosing Unsigned Byte also sets the maximum to 255, the largest value of 8
// bits. Going back to Signed Short shows that a greyed field is enabled again.
TEST_F(ManualConversion, FieldsThatDoNotApplyAreGreyedWithTheirLabels)
{
    WriteBytes(TempPath("raw/one"), Bytes(16, 0));
    AddManual([](QDialog& dialog) {
        EXPECT_EQ(Enabled(dialog, "Inter-Image Header Size"), std::pair(false, false));
        EXPECT_EQ(Enabled(dialog, "Byte Swapping"), std::pair(true, true));
        Find<QSpinBox>(dialog, "Number of Images per File").setValue(2);
        EXPECT_EQ(Enabled(dialog, "Inter-Image Header Size"), std::pair(true, true));
        Choose(dialog, "Type", "Unsigned Byte");
        EXPECT_EQ(Enabled(dialog, "Byte Swapping"), std::pair(false, false));
        EXPECT_EQ(Shown(dialog, "Maximum Image Value"), "255");
        Settle();
        SaveScreenshot(dialog, "import/manual-conversion-single-file");
        Choose(dialog, "Type", "Signed Short");
        EXPECT_EQ(Enabled(dialog, "Byte Swapping"), std::pair(true, true));
        Click(dialog, "Cancel");
    });
}

TEST_F(ManualConversion, ATemplateOfAnotherByteOrderLeavesTheChoiceAsItIs)
{
    WriteBytes(TempPath("raw/one"), Bytes(16, 0));
    // SwapType=0 is shown as high byte first. The 3 in "Odd" must change nothing when that
    // template is used.
    for (const auto& [name, swapType] : {std::pair("Big", "0"), std::pair("Odd", "3")}) {
        ASSERT_TRUE(WriteWholeFile(ProgramFilePath(Sprintf("%s.tpl", name), FileAccess::Write),
                                   Sprintf("[Settings]\nSwapType=%s\n", swapType)));
    }
    // Has to be set before the dialog opens, which then starts with the byte order of "Big".
    ASSERT_TRUE(SetCurrentRawTemplate("Big"));
    AddManual([](QDialog& dialog) {
        EXPECT_EQ(Shown(dialog, "Byte Swapping"), "High byte first (SGI)");
        // Page 1 holds the list of templates, page 0 the fields that describe the file.
        Find<QTabWidget>(dialog).setCurrentIndex(1);
        auto& names = Find<QListWidget>(dialog);
        names.setCurrentItem(names.findItems("Odd", Qt::MatchExactly).value(0));
        Click(dialog, "Use");
        EXPECT_EQ(Shown(dialog, "Byte Swapping"), "High byte first (SGI)");
        Click(dialog, "Cancel");
    });
}

TEST_F(ManualConversion, ADoubleClickOnATemplateUsesItAndConfirms)
{
    WriteBytes(TempPath("raw/one"), Bytes(8, 0));
    // The template supplies the size and orientation, so nothing has to be typed before the dialog
    // can be accepted. 2 by 2 pixels in a file of 8 bytes leave 2 bytes for each.
    ASSERT_TRUE(WriteWholeFile(ProgramFilePath("Tiny.tpl", FileAccess::Write),
                               "[Settings]\nImageWidth=2\nImageHeight=2\nOrientation=RAB\n"));
    AddManual([](QDialog& dialog) {
        Find<QTabWidget>(dialog).setCurrentIndex(1);
        auto& names = Find<QListWidget>(dialog);
        QListWidgetItem* tiny = names.findItems("Tiny", Qt::MatchExactly).value(0);
        // `value(0)` gives null when no name matches, and the item is dereferenced for its
        // rectangle only after this check.
        ASSERT_NE(tiny, nullptr);
        const QPoint at = names.visualItemRect(tiny).center();
        // A user's double click begins with a plain click, so both are sent, in coordinates of the
        // viewport as `visualItemRect` returns them.
        QTest::mouseClick(names.viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(names.viewport(), Qt::LeftButton, {}, at);
        Settle();
        EXPECT_FALSE(dialog.isVisible());
        // A cancelled dialog would be hidden too, so the result has to be checked as well.
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
    });
    EXPECT_EQ(GetCurrentRawTemplate(), "Tiny");
}

TEST_F(ManualConversion, ARefusedFieldOfTheFilePageBringsThatPageBack)
{
    WriteBytes(TempPath("raw/one"), Bytes(16, 0));
    AddManual([](QDialog& dialog) {
        Describe(dialog, "2", "2");
        auto& pages = Find<QTabWidget>(dialog);
        // The first value is a number below the allowed range. The second is beyond the 2147483647
        // of a 32-bit integer and is answered as if it were no number.
        for (const char* header : {"-1", "99999999999"}) {
            Type(dialog, "File Header Size", header);
            QWidget& field = Find(dialog, "File Header Size");
            // Leaving the file page before OK makes the next checks count: the refusal itself must
            // bring back page 0 and put the focus into the field.
            pages.setCurrentIndex(1);
            Click(dialog, "OK");
            EXPECT_THAT(TakeMessages(),
                        ElementsAre(header[0] == '-' ? "Please specify header sizes of 0(zero) or more."
                                                     : "Please enter a number."));
            EXPECT_EQ(pages.currentIndex(), 0);
            EXPECT_EQ(QApplication::focusWidget(), &field);
        }
        Click(dialog, "Cancel");
    });
}

// The same reversed values are treated in two ways. OK refuses them and leaves them as typed,
// while saving a template exchanges them, both in the fields and in the file.
TEST_F(ManualConversion, EndsTypedTheWrongWayRoundAreRefusedOrExchanged)
{
    WriteBytes(TempPath("raw/one"), Bytes(8, 0));
    AddManual([this](QDialog& dialog) {
        Describe(dialog, "2", "2");
        Type(dialog, "Minimum Image Value", "3071");
        Type(dialog, "Maximum Image Value", "-1024");
        Click(dialog, "OK");
        EXPECT_THAT(TakeMessages(), ElementsAre(StartsWith("Please specify a minimum image value smaller")));
        EXPECT_EQ(Shown(dialog, "Minimum Image Value"), "3071");

        Find<QTabWidget>(dialog).setCurrentIndex(1);
        // Queued from within the open dialog, ahead of the click on "Save As..." that asks for the
        // name.
        dialogs.Expect("Save Template As", [](QDialog& name) {
            Type(name, "Template Name", "Signed");
            Click(name, "OK");
        });
        Click(dialog, "Save As...");
        Find<QTabWidget>(dialog).setCurrentIndex(0);
        EXPECT_EQ(Shown(dialog, "Minimum Image Value"), "-1024");
        EXPECT_EQ(Shown(dialog, "Maximum Image Value"), "3071");
        Click(dialog, "Cancel");
    });
    // The template outlives the cancelled dialog. Its AddValue of 1024 is what lifts the minimum
    // of -1024 to 0.
    const std::string saved = ReadText(MPathName(ProgramFilePath("Signed.tpl", FileAccess::Read)));
    EXPECT_THAT(saved, AllOf(HasSubstr("AddValue=1024"), HasSubstr("MinValue=-1024.000000"),
                             HasSubstr("MaxValue=3071.000000")));
}

// Each file has 7 bytes: a header of 3 and two samples of 2 bytes, low byte first. Number 3 gives
// 300, stored as 44 and 1, since 1 * 256 + 44 = 300. The numbers are written out of order, and 10
// would come before 2 if names were compared as plain text.
TEST_F(ManualConversion, FilesOfOneSizeFollowEachOtherBySliceDistance)
{
    // The first sample is 100 times the number in the name.
    for (const int number : {3, 10, 2})
        WriteBytes(TempPath(Sprintf("raw/jaw_series_slice_%d", number)),
                   Bytes{9, 9, 9, uint8_t(number * 100 % 256), uint8_t(number * 100 / 256), 0, 0});
    AddManual(
        [](QDialog& dialog) {
            EXPECT_EQ(Find<QTabWidget>(dialog).tabText(0), "Multiple Files");
            Settle();
            const auto& names = Find<QListWidget>(dialog);
            // The column must fit into the list, so that the numbers at the ends of the names can
            // be read.
            EXPECT_GE(names.viewport()->width(), names.sizeHintForColumn(0));
            Describe(dialog, "2", "1");
            Type(dialog, "File Header Size", "3");
            Type(dialog, "First Table Position", "5");
            Type(dialog, "Slice Distance", "2.5");
            Click(dialog, "Minimal");
            Click(dialog, "OK");
        },
        true);
    std::vector<std::pair<float, uint16_t>> images;
    for (const char* name : {"Unknown.000", "Unknown.001", "Unknown.002"}) {
        MImageFile file;
        MCompressedImage image;
        ASSERT_TRUE(file.Load(MPathName(TempPath(Sprintf("Unknown.pat/%s", name))), image)
                    && image.Decompress());
        images.emplace_back(file.GetInfo().slicePosition, image.Detach().front());
    }
    // Slices 2, 3 and 10 lie at 5, 5 + 2.5 and 5 + 2 * 2.5, so the position follows the number in
    // the name. Which output file holds which slice is left open.
    EXPECT_THAT(images, UnorderedElementsAre(Pair(5, 200), Pair(7.5, 300), Pair(10, 1000)));

    // One file of 8 bytes beside those of 7 is enough for a refusal. It comes before the options
    // dialog opens, so `AddManual`, which also queues an answer for that one, cannot be used here.
    WriteBytes(TempPath("raw/longer"), Bytes(8, 0));
    dialogs.Expect("Import Images", [](QDialog& dialog) {
        ASSERT_TRUE(Find<MCtrlDirTree>(dialog).SelectPath(MPathName::Directory(TempPath("raw"))));
        Find<QListWidget>(dialog, "Source Files").selectAll();
        Click(dialog, "Add Manual");
        EXPECT_THAT(TakeMessages(), ElementsAre("Not all the files are equal in size.\nPlease only select "
                                                "files of equal size."));
        Click(dialog, "Close");
    });
    Menu("File > Import Images...");
}

} // namespace
