/*
 * Prints reports to PDF through the program's own menus and dialogs, then reads the words back and
 * scans rendered pages for green mask pixels and dark ink. The Report fixture opens a scan, adds
 * curves, implants and nerves, and queues the answers to dialogs before the menu command that
 * opens them. Its PdfFile then gives each page as a picture or as words with boxes in points. The
 * free functions turn these into frames and text, at 72 dots per inch wherever pixels are compared
 * with words. Page numbers in the tests follow the order of the sheets: view, table,
 * cross-sections, panorama, less those that do not apply.
 */
#include "dental/nerves/IVNerve.h"
#include "phantom/PhantomScan.h"
#include "printing/support/PrintedReport.h"
#include "shell/support/Workstation.h"

#include <QLineEdit>
#include <QListWidget>
#include <QRegularExpression>
#include <QSlider>
#include <QTabWidget>

#include <filesystem>

namespace {

using enum ViewKind;
using testing::AllOf;
using testing::ContainsRegex;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::Not;

// RedrawPanes returns its pictures in this order, so a failure on "pane 2" means the sagittal one.
constexpr ViewKind kPanes[] = {Axial, Panoramic, Sagittal, CrossSections};

// Returns the smallest box round the matching pixels from fromRow down: matches at (3, 5) and (10,
// 7) give a box 8 wide and 3 high. A single stray pixel is enough to stretch it. Uniting with a
// null rectangle changes nothing, so a picture without a match gives a null box, whose isEmpty()
// is true.
QRect FindPixels(const QImage& picture, bool (*matches)(QRgb), int fromRow = 0)
{
    QRect found;
    for (int y = fromRow; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x)
            found |= matches(picture.pixel(x, y)) ? QRect(x, y, 1, 1) : QRect();
    }
    return found;
}

// Green must lead both other channels by more than 60, which leaves out greys of any brightness.
// (40, 160, 90) passes, as 160 exceeds 100 and 150; (100, 160, 90) does not, as 160 is not above
// 160.
bool IsMask(QRgb pixel)
{
    return qGreen(pixel) > qRed(pixel) + 60 && qGreen(pixel) > qBlue(pixel) + 60;
}

// Goes by brightness alone, so coloured pixels may count too: pure green has a grey value of 127
// and is ink as well as mask.
bool IsInk(QRgb pixel)
{
    return qGray(pixel) < 200;
}

QTabWidget& ShowTab(QDialog& dialog, int index)
{
    auto& tabs = Find<QTabWidget>(dialog);
    tabs.setCurrentIndex(index);
    Settle();
    return tabs;
}

/// A4, in points.
constexpr double kPageWidth = 595.28;
constexpr double kPageHeight = 841.89;

// Text put together from the words of a page has no blanks between them, and a line may break
// anywhere, so expected strings go through here before they are compared with it.
std::string WithoutBlanks(const std::string& text)
{
    return QString::fromStdString(text).remove(QRegularExpression("\\s")).toStdString();
}

/// The frames of the header, found at 72 dots per inch, where a pixel is a point: each hangs from a line
/// that runs right from the leftmost ink of the page, which is the frames' left side.
std::vector<QRect> FindHeaderFrames(const QImage& page)
{
    constexpr int kShortestFrame = 100;
    // The upper quarter is enough to find the left side, and keeps ink further down the page,
    // which may begin more to the left, from moving it.
    const int left = FindPixels(page.copy(0, 0, page.width(), page.height() / 4), IsInk).left();
    std::vector<std::pair<int, int>> lines;
    for (int y = 0; y < page.height(); ++y) {
        int end = left;
        while (end < page.width() && IsInk(page.pixel(end, y)))
            ++end;
        // A run has to be longer than 100 pixels, which passes over letters that touch the left
        // side and the sides of the frames themselves. A line several pixels thick counts once:
        // after one found in row 40, rows 41 and 42 are skipped.
        if (end - left > kShortestFrame && (lines.empty() || y > lines.back().first + 2))
            lines.emplace_back(y, end - 1);
    }
    std::vector<QRect> frames;
    // Lines are taken in pairs as top and bottom, so rows 40, 90, 100 and 150 give frames from 40
    // to 90 and from 100 to 150. The top line sets the right side. Fewer than four lines give
    // fewer than two frames, which callers have to check.
    for (size_t i = 0; i + 1 < lines.size() && frames.size() < 2; i += 2)
        frames.emplace_back(QPoint(left, lines[i].first), QPoint(lines[i].second, lines[i + 1].first));
    return frames;
}

/// For a picture of a page, kept among the artifacts: tests that run at once must not share a file.
std::string PictureName(const char* what, int page)
{
    // The name of the running test keeps tests apart, `what` keeps the callers within a test
    // apart, and the page number the sheets. It can only be called while a test runs, since it
    // asks for the current one.
    return Sprintf("%s-%s-%d", testing::UnitTest::GetInstance()->current_test_info()->name(), what, page);
}

/// The words inside the frame of the patient's information, without blanks.
std::string GetPatientText(const PdfFile& pdf, int page)
{
    // The first frame is the patient's. Rendering at 72 dots per inch lets its pixels be compared
    // directly with the words' boxes, which are in points.
    const std::vector<QRect> frames = FindHeaderFrames(pdf.Render(page, PictureName("patient", page), 72));
    std::string text;
    for (const PdfFile::Word& word : pdf.GetWords(page)) {
        // A word belongs to the frame that holds its middle, so one that runs slightly over the
        // edge is still read. Without a frame the text stays empty, and the caller's expectation
        // fails.
        const QPointF middle((word.left + word.right) / 2, (word.top + word.bottom) / 2);
        if (!frames.empty() && QRectF(frames.front()).contains(middle))
            text += word.text;
    }
    return text;
}

/// No two words of the page lie on each other.
void ExpectNoWordOnAnother(const PdfFile& pdf, int page)
{
    const std::vector<PdfFile::Word> words = pdf.GetWords(page);
    for (size_t i = 0; i < words.size(); ++i) {
        for (size_t j = i + 1; j < words.size(); ++j) {
            const PdfFile::Word& a = words[i];
            const PdfFile::Word& b = words[j];
            // Both overlaps are negative where the boxes are apart. Neighbours may share a point
            // across, and boxes of lines may overlap by a third of the lower one: of two words 9
            // points high, an overlap of 2.5 passes and one of 4 fails.
            const double across = std::min(a.right, b.right) - std::max(a.left, b.left);
            const double down = std::min(a.bottom, b.bottom) - std::max(a.top, b.top);
            // The boxes of a script that comes from another font may be taller than the lines.
            const double height = std::min(a.bottom - a.top, b.bottom - b.top);
            EXPECT_FALSE(across > 1 && down > height / 3)
                << a.text << " and " << b.text << " on page " << page;
        }
    }
}

/// No word of any page lies outside the printable area, whose margins are even, nor runs out of the
/// header's frames; in the header and the table, none lies on another.
void ExpectEveryWordInItsBox(const PdfFile& pdf)
{
    constexpr int kTable = 2;
    ExpectNoWordOnAnother(pdf, kTable);
    for (int page = 1; page <= pdf.CountPages(); ++page) {
        const std::vector<QRect> frames = FindHeaderFrames(pdf.Render(page, PictureName("boxes", page), 72));
        // Stops this function only, not the test that called it. The frames are needed below,
        // since the first one's left side stands for the margin of the whole page.
        ASSERT_EQ(frames.size(), 2U) << "page " << page;
        const double margin = frames.front().left();
        for (const PdfFile::Word& word : pdf.GetWords(page)) {
            const std::string where = word.text + " on page " + std::to_string(page);
            EXPECT_GE(word.left, margin - 1) << where;
            EXPECT_LE(word.right, kPageWidth - margin + 1) << where;
            EXPECT_GE(word.top, 0) << where;
            EXPECT_LE(word.bottom, kPageHeight) << where;
            const double middle = (word.top + word.bottom) / 2;
            for (const QRect& frame : frames) {
                // A word counts as in a frame by its height on the page and by where it starts,
                // not by where it ends; otherwise one that runs out on the right would escape the
                // check. Words that start to the right of the frame, such as those beside it, are
                // left alone.
                const bool inFrame =
                    middle > frame.top() && middle < frame.bottom() && word.left < frame.right();
                EXPECT_TRUE(!inFrame || word.right <= frame.right() + 1) << where;
            }
        }
    }
}

// Tests call OpenPlan or Open first, then Print, then read `pdf`.
class Report : public Workstation {
protected:
    /// File > Print, with something to do in the dialog before OK.
    void Print(const DialogDriver::Handler& prepare = {})
    {
        // The file and the handler are queued before the menu command, because the dialogs open
        // while that command runs. The handler holds `prepare` by reference, so it must not
        // outlive this call.
        dialogs.ChooseFile(MPathName(pdf.path));
        dialogs.Expect("Print", [&](QDialog& dialog) {
            if (prepare)
                prepare(dialog);
            Click(dialog, "OK");
        });
        Menu("File > Print...");
        EXPECT_THAT(TakeMessages(), IsEmpty());
    }

    // Opens a jaw with a curve of that many cross-sections and three implants on it. Their places
    // are 20, 50 and 80 percent along the curve: with 56 sections, those numbered 11, 28 and 44,
    // counted from zero.
    IVResliceSetReformat& OpenPlan(int sections)
    {
        Open(TestScan::Jaw(PhantomOptions::Coarse(4)));
        IVResliceSetReformat& set = AddReformattedCurve(Doc(), sections);
        const auto at = [&](int percent) {
            const Vec3f centre = set.GetReslice(sections * percent / 100)->GetCentre();
            return Vec3f{centre.x, centre.y, 45};
        };
        std::vector<Vec3f> tops{at(20), at(50), at(80)};
        // Sorted by x, so that the names First, Middle and Last hold whichever way the curve runs.
        // The implants are then added in another order, which lets a test see that the table sorts
        // them by place and not by creation.
        std::ranges::sort(tops, {}, &Vec3f::x);
        // Given no tooth number, so that the table shows a dash for it.
        AddImplant(Doc(), "Middle", tops[1]);
        AddImplant(Doc(), "Last, with a long name", tops[2], 36);
        AddImplant(Doc(), "First", tops[0], 46);
        Activate(Axial);
        return set;
    }

    /// A nerve through every third cross-section of the set, from the fourth up to `last`.
    void AddCanal(IVResliceSetReformat& set, int last, const std::string& name)
    {
        std::vector<Vec3f> canal;
        // `last` must be below the number of sections. With 21 the path has seven points, at 3, 6
        // and so on up to 21; below 3 it would be empty.
        for (int i = 3; i <= last; i += 3) {
            const Vec3f centre = set.GetReslice(i)->GetCentre();
            canal.push_back({centre.x, centre.y, 38});
        }
        const auto nerve = MakeRef<IVNerve>();
        nerve->SetPath(canal);
        nerve->SetName(name);
        Doc().AddNewObject(*nerve);
    }

    // Both the grid and the canvas are invalidated before each picture, so that a comparison shows
    // the present state and not what an earlier drawing left behind.
    std::vector<QImage> RedrawPanes()
    {
        std::vector<QImage> pictures;
        for (const ViewKind pane : kPanes) {
            Pane(pane).GetGrid().Invalidate();
            Pane(pane).GetCanvas().Invalidate();
            pictures.push_back(Picture(pane));
        }
        return pictures;
    }

    PdfPrinter printer;
    // Print writes to this one path each time, so whatever a test needs from one report has to be
    // read before it prints the next.
    PdfFile pdf{TempPath("report.pdf")};
};

TEST_F(Report, ShowsAMarkerInTheSameCornerAsThePaneAndInItsTrueShape)
{
    // The marker is a block of 8 by 4 near one corner of the slice. Being off centre it tells
    // mirrored from not mirrored, and its sides of two to one show any distortion.
    TestScan scan{.columns = 60, .rows = 40, .positions = TestScan::EvenPositions(6, 1)};
    scan.grey = [](Vec3d p) {
        return p.x > 1.9 && p.x < 9.9 && p.y > 2.9 && p.y < 6.9 ? TestScan::kBoneGrey : TestScan::kAirGrey;
    };
    Open(scan);
    Activate(Axial);

    // At 100 dots per inch, 3.2 inches down. Ink above it belongs to the header and would move the
    // centre of the slice.
    constexpr int kBelowHeader = 320;
    std::vector<bool> atTop;
    for (const char* name : {"marker", "marker-mirrored"}) {
        Print();
        const QImage page = pdf.Render(1, name, 100);
        const QRect printed = FindPixels(page, IsMask);
        const QRect slice = FindPixels(page, IsInk, kBelowHeader);
        // Paper and screen differ in scale, so only the sign of the offset from the slice's centre
        // is compared: left or right, above or below.
        const QPoint onPaper = printed.center() - slice.center();
        const MPoint middle = Pane(Axial).GetGrid().GetEngine(0).GetOutputRect().ToRect().GetCentre();
        const QPoint onScreen = FindPixels(Picture(Axial), IsMask).center() - QPoint(middle.x, middle.y);
        EXPECT_EQ(onPaper.x() < 0, onScreen.x() < 0) << name;
        EXPECT_EQ(onPaper.y() < 0, onScreen.y() < 0) << name;
        EXPECT_NEAR(printed.width(), 2 * printed.height(), 4) << name;
        atTop.push_back(onPaper.y() < 0);
        // Comes after the measurements, so the first round sees the view as it opened and the
        // second sees it mirrored.
        Menu("View > Mirror Axial View");
    }
    // Without this, both rounds would also pass if the menu command changed nothing.
    EXPECT_NE(atTop[0], atTop[1]);
}

TEST_F(Report, HasTheViewTheTableTheCrossSectionsAndThePanorama)
{
    ASSERT_EQ(OpenPlan(56).GetMemberCount(), 56);
    Print([](QDialog& dialog) {
        ShowTab(dialog, 2);
        Find<QSlider>(dialog).setValue(4);
        Settle();
        EXPECT_THAT(FindWidgets(dialog, "Displaying page 4 of 7"), Not(IsEmpty()));
        SaveScreenshot(dialog, "dialogs/Print cross-sections");
    });

    // One sheet each for the view, the table and the panorama, and seven for the 56
    // cross-sections: at nine a sheet, six full ones hold 54 and the seventh the last two.
    ASSERT_EQ(pdf.CountPages(), 10);
    EXPECT_THAT(
        pdf.GetText(2),
        AllOf(HasSubstr("Name : Test, Patient"), HasSubstr("Orientation : RAB"),
              ContainsRegex("46 First 4.20 13.00\\s+- Middle 4.20 13.00\\s+36 Last, with a long name 4.20")));
    // A long label leaves room before the line that parts it from the diameters. At 72 dots per inch a pixel
    // is a point.
    const std::vector<PdfFile::Word> words = pdf.GetWords(2);
    const auto find = [&](const std::string& text) {
        const auto word = std::ranges::find(words, text, &PdfFile::Word::text);
        return word != words.end() ? *word : PdfFile::Word{};
    };
    // The last word of "Last, with a long name", the longest label. The search is exact, so the
    // heading "Name" does not match.
    const PdfFile::Word label = find("name");
    const double headingGap = find("Length").left - find("(mm)").right;
    const QImage table = pdf.Render(2, "table-72", 72);
    const int row = TruncateTo((label.top + label.bottom) / 2);
    int line = TruncateTo(label.right) + 1;
    // Walks right from the label along its middle row to the first ink, which is the line between
    // the columns. Stopping at the "Diameter" heading keeps it from taking a figure for the line.
    while (line < find("Diameter").left && !IsInk(table.pixel(line, row)))
        ++line;
    EXPECT_LT(line, find("Diameter").left);
    // The gap between two headings serves as the measure, so the check does not depend on the size
    // of the type: with a gap of 10 points, more than 2 must be left.
    EXPECT_GT(line - label.right, 0.2 * headingGap);
    // Only the table has no picture, so its page alone must be without mask pixels.
    for (const auto& [page, name] :
         {std::pair(1, "view"), {2, "table"}, {4, "cross-sections"}, {10, "panoramic"}})
        EXPECT_EQ(FindPixels(pdf.Render(page, name), IsMask).isEmpty(), page == 2) << name;
}

TEST_F(Report, NamesANerveOnceInThePanoramaAlongWhichItRunsOnScreenAndOnPaper)
{
    IVResliceSetReformat& set = OpenPlan(24);
    // Along the arch, so that the middle panorama shows it across many of its strips.
    AddCanal(set, 21, "Canal");
    Picture(Panoramic).save(QString::fromStdString(ArtifactPath("report-nerve-pane.png")));
    // With only a few strips, a name written once for each could hardly be told from one written
    // once in all.
    ASSERT_GT(Pane(Panoramic).GetGrid().GetCount(), 6);

    Print();
    // The panorama is the last sheet, wherever the number of cross-sections puts it.
    const int panoramic = pdf.CountPages();
    EXPECT_FALSE(pdf.Render(panoramic, "panoramic-nerve", 100).isNull());
    const std::string text = pdf.GetText(panoramic);
    size_t names = 0;
    for (size_t at = text.find("Canal"); at != std::string::npos; at = text.find("Canal", at + 1))
        ++names;
    EXPECT_EQ(names, 1U) << text;
}

TEST_F(Report, LeavesThePanesAndThePlanAsTheyWere)
{
    IVResliceSetReformat& set = OpenPlan(20);
    // One section is hidden and its neighbour left visible, so that printing is caught whether it
    // shows all of them or hides all of them.
    set.GetReslice(3)->SetVisible(false);
    Menu("View > Zoom in 25%");
    const int current = set.GetCurrentIndex();
    // Taken once the plan is complete and zoomed, since everything after this point must leave the
    // panes as they are here.
    const std::vector<QImage> before = RedrawPanes();
    Doc().SetModifiedFlag(false);

    for (const ViewKind pane : {Axial, Panoramic, CrossSections}) {
        Activate(pane);
        Print();
        EXPECT_FALSE(
            FindPixels(pdf.Render(1, Sprintf("pane-%d", static_cast<int>(pane))), IsInk, 200).isEmpty());
    }
    EXPECT_FALSE(set.GetReslice(3)->IsVisible());
    EXPECT_TRUE(set.GetReslice(4)->IsVisible());
    EXPECT_EQ(set.GetCurrentIndex(), current);
    EXPECT_EQ(Doc().GetTitle(), "");
    const std::vector<QImage> after = RedrawPanes();
    for (size_t i = 0; i < after.size(); ++i)
        EXPECT_TRUE(after[i] == before[i]) << "pane " << i;
}

TEST_F(Report, From3DModeHasTheModelAndTheSameSlices)
{
    OpenPlan(9);
    ASSERT_TRUE(Doc().MaskToSurface(0, QualityPreset::Low));
    Print();
    // Rendered now, because the next Print overwrites the file.
    const QImage withModel = pdf.Render(3, "sections-with-model");
    Menu("View > 3D");
    const QImage before = Picture(Axial);
    Print([](QDialog& dialog) {
        EXPECT_EQ(Shown(dialog, "Resolution"), "High");
        SaveScreenshot(dialog, "dialogs/Print 3D");
    });
    const QImage page = pdf.Render(1, "3d");
    EXPECT_FALSE(FindPixels(page, IsMask).isEmpty());
    // A dark background behind the printed model would make this point ink.
    EXPECT_FALSE(IsInk(page.pixel(50, 640)));
    // Compares the boxes round the mask pixels, not the pages as a whole.
    EXPECT_EQ(FindPixels(pdf.Render(3, "sections-from-3d"), IsMask), FindPixels(withModel, IsMask));
    EXPECT_TRUE(Picture(Axial) == before);
}

TEST_F(Report, ContinuesALongTableAndHonoursItsOptions)
{
    Open(BallScan());
    // The implants are created from I59 down to I00 while x falls from 14.75 to 0, so names that
    // rise in the table prove an order by place.
    for (int i = 0; i < 60; ++i)
        AddImplant(Doc(), Sprintf("I%02d", 59 - i), {static_cast<float>(59 - i) / 4, 5, 12});
    Print([](QDialog& dialog) {
        // Without a curve there are just the two tabs, and none for cross-sections.
        EXPECT_EQ(ShowTab(dialog, 1).count(), 2);
        Click(dialog, "Patient Information");
        // Takes out the first sheet in the list, the view. Only sheets of the table remain, which
        // is why the loop at the end can expect its heading from page 1 on.
        Find<QListWidget>(dialog).item(0)->setCheckState(Qt::Unchecked);
    });

    const std::string text = pdf.GetText();
    size_t position = 0;
    // Each search starts where the last one matched, so a name out of order is not found. The
    // blanks round the name make it match a whole cell.
    for (int i = 0; i < 60; ++i)
        ASSERT_NE(position = text.find(Sprintf(" I%02d ", i), position), std::string::npos) << i;
    EXPECT_THAT(text, Not(HasSubstr("Test, Patient")));
    for (int page = 1; page <= pdf.CountPages(); ++page)
        EXPECT_THAT(pdf.GetText(page), AllOf(HasSubstr("Scan Information"), HasSubstr("Tooth position")));
}

TEST_F(Report, IsProposedUnderTheProjectsNameInTheFolderChosenLast)
{
    // Both patients in one folder, as Import leaves them; the second one's file keeps all of its name. The
    // first report goes elsewhere, which is then proposed.
    const std::string patients = TempPath("patients/");
    const std::string reports = TempPath("reports/");
    const MPathName saved = WriteSavedTestProject(TestScan::Jaw(PhantomOptions::Coarse(4)), patients);
    ASSERT_TRUE(CreateFolders(reports));
    struct Print {
        const char* project;
        std::string proposed;
    };
    // The first proposal lies beside the project, as no folder has been chosen yet; the later two
    // lie in the folder of the first report. In "Smith v1.2" the ".2" is no extension, so the
    // report is "Smith v1.2.pdf" and not "Smith v1.pdf".
    const Print kPrints[] = {{"Phantom Jaw.vpj", patients + "Phantom Jaw.pdf"},
                             {"Smith v1.2", reports + "Smith v1.2.pdf"},
                             {"Phantom Jaw.vpj", reports + "Phantom Jaw.pdf"}};

    for (const Print& patient : kPrints) {
        const MPathName project(patients + patient.project);
        // Overwriting is needed in the third round, which copies onto the project of the first.
        std::filesystem::copy_file(saved.GetFullPath(), project.GetFullPath(),
                                   std::filesystem::copy_options::overwrite_existing);
        Open(project);
        const std::string report = reports + MPathName(patient.proposed).GetFileName();
        std::string inSetUp;
        // Cleared in each round, so that the single request expected below is this round's.
        dialogs.fileRequests.clear();
        dialogs.ChooseFile(MPathName(report));
        dialogs.Expect("Print", [&](QDialog& print) {
            // Expected from inside the handler of the Print dialog, because its button opens the
            // setup on top of it. The setup is read and then rejected, which leaves the proposal
            // for the file dialog to show as well.
            dialogs.Expect("Print Setup", [&](QDialog& dialog) {
                if (const auto* file = dialog.findChild<QLineEdit*>("filename"))
                    inSetUp = file->text().toStdString();
                dialog.reject();
            });
            Click(print, "Print Setup...");
            Click(print, "OK");
        });
        Menu("File > Print...");
        EXPECT_EQ(inSetUp, patient.proposed) << patient.project;
        ASSERT_THAT(dialogs.fileRequests, testing::SizeIs(1));
        EXPECT_EQ(dialogs.fileRequests.front().start.GetFullPath(), patient.proposed) << patient.project;
        EXPECT_GT(PdfFile{report}.CountPages(), 0);
    }
}

TEST_F(Report, PrintPlanningGivesTheActiveViewAndTheTable)
{
    // No project is open yet.
    EXPECT_FALSE(Frame().GetCommandState(Command::PrintPlanning).enabled);
    OpenPlan(9);
    dialogs.Expect("Print", [&](QDialog& dialog) {
        // Cancelling the choice of a file returns to the dialog.
        Click(dialog, "OK");
        EXPECT_TRUE(dialog.isVisible());
        // Queued only after the first OK; any earlier, and that click would already print.
        dialogs.ChooseFile(MPathName(pdf.path));
        Click(dialog, "OK");
    });
    Send(Command::PrintPlanning);
    // The plan has a curve with nine cross-sections, but this command prints neither them nor the
    // panorama.
    EXPECT_EQ(pdf.CountPages(), 2);
    EXPECT_FALSE(FindPixels(pdf.Render(1, "planning"), IsMask).isEmpty());
    EXPECT_THAT(TakeMessages(), IsEmpty());
}

TEST_F(Report, KeepsEveryTextInsideItsBoxAtAnyLengthAndInAnyScript)
{
    // A name of 153 characters and a long institute, imported from a series in UTF-8 into a folder with
    // blanks and letters beyond ASCII.
    const std::string family = "Oberhollenzer-Vandenbroucke-Szczepańska-Øvergaard-Lindqvist";
    const std::string given = "Hubert Blaine Zacharias Maximilian Théodore Björn Ælfric Konstantin";
    const std::string name = family + "^" + given + " Ignatius Bartholomäus Pau";
    // Counted in QString, as std::string counts bytes: six of the letters take two bytes each,
    // which would make 159.
    ASSERT_EQ(QString::fromStdString(name).size(), 153);
    const std::string institute =
        "Universitätsklinik für Mund-, Kiefer- und Gesichtschirurgie, Abteilung für Implantologie";
    const std::string data = TempPath("Praxis Dr. Ø Müller ä/Patienten mit sehr langen Namen/");
    ASSERT_TRUE(CreateFolders(data));
    // Has to come before the import, which creates the project under this folder. The search below
    // relies on finding it there.
    SetDataDirectory(data);
    const ToolResult written = RunPython("tests/workflows/import/write_gap_series.py", {TempPath("series")});
    ASSERT_EQ(written.status, 0) << written.output;
    const ToolResult edited = RunPython(
        "tests/import/edit_dicom.py",
        {TempPath("series"), TempPath("named"),
         Sprintf("d.SpecificCharacterSet = 'ISO_IR 192'; d.PatientName = '%s'; d.InstitutionName = '%s'",
                 name.c_str(), institute.c_str())});
    ASSERT_EQ(edited.status, 0) << edited.output;
    ImportImages(TempPath("named/0"));
    // The import chooses the project's folder and file name itself, so the file is looked for by
    // its extension.
    const std::vector<std::filesystem::path> projects = [&] {
        std::vector<std::filesystem::path> found;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(data)) {
            if (entry.path().extension() == ".vpj")
                found.push_back(entry.path());
        }
        return found;
    }();
    ASSERT_EQ(projects.size(), 1U);
    Open(MPathName(projects.front().string()));
    // Ninety wide letters without a blank, so there is no natural place to break the line.
    AddImplant(Doc(), std::string(90, 'W'), {6, 5, 3}, 46);
    AddImplant(Doc(),
               "第一大臼歯の代わりにとても長い名前を付けたインプラントです第一大臼歯の代わりにとても長い名前",
               {12, 6, 3}, 36);
    Activate(Axial);
    Print();

    ASSERT_EQ(pdf.CountPages(), 2);
    ExpectEveryWordInItsBox(pdf);
    // The images keep the first 80 bytes or so of a text.
    const MProject& project = Doc().GetProject();
    const QStringList kept = QString::fromStdString(project.GetPatientName()).split('^');
    ASSERT_EQ(kept.size(), 2);
    // The family name takes 61 bytes and the caret one, which leaves about 18 of the 80 for the
    // given name. So the first must be whole and the second may be cut.
    ASSERT_TRUE(kept[0].toStdString() == family && given.starts_with(kept[1].toStdString()))
        << kept.join('^').toStdString();
    ASSERT_TRUE(institute.starts_with(project.GetInstituteName()));
    // The path is too long for the lines of its field, so folders from its middle give way.
    for (int page = 1; page <= 2; ++page) {
        EXPECT_THAT(GetPatientText(pdf, page),
                    AllOf(HasSubstr(WithoutBlanks(kept.join(", ").toStdString())),
                          HasSubstr(WithoutBlanks(project.GetInstituteName())), HasSubstr("/.../"),
                          HasSubstr(WithoutBlanks(projects.front().filename().string()))))
            << "page " << page;
    }
    EXPECT_THAT(pdf.GetText(2), HasSubstr("…"));
}

TEST_F(Report, WrapsOrShortensNamesInOtherScriptsOnEverySheet)
{
    // Chinese, Hebrew and letters with combining marks, in a project whose folder takes its path past one
    // line.
    TestScan scan = TestScan::Jaw(PhantomOptions::Coarse(4));
    const std::string name = "王小明陈志强李国华张伟刘洋黄敏赵磊周杰吴婷徐静孙丽马超朱琳胡斌郭峰何勇高飞林涛"
                             "罗颖郑浩梁晨谢宇宋佳唐俊许娜韩冰冯刚邓欣曹阳^שמואל בן דוד הכהן";
    scan.patientName = name;
    const std::string folder = TempPath("Kliniken/Zahnarztpraxis Ångström und Partner/Pla\u0301nung 2026/");
    const MPathName project(folder
                            + "Versorgung des Unterkiefers mit Sofortimplantaten, zweite Re\u0301vision.vpj");
    // The test project is written first, which also creates the folder, and is then copied under
    // the long name.
    std::filesystem::copy_file(WriteSavedTestProject(scan, folder).GetFullPath(), project.GetFullPath());
    Open(project);
    IVResliceSetReformat& set = AddReformattedCurve(Doc(), 18);
    const Vec3f middle = set.GetReslice(9)->GetCentre();
    AddImplant(Doc(), "סגנון עם שם ארוך מאוד מאוד שאינו נכנס בעמודה של התווית בטבלה בכלל",
               {middle.x, middle.y, 45}, 11);
    AddCanal(set, 15,
             "Nervus alveolaris inferior dexter, der hier einen sehr langen Namen trägt, 下牙槽神经");
    Activate(Axial);
    Print();

    // The view, the table, two sheets for the 18 cross-sections and the panorama.
    ASSERT_EQ(pdf.CountPages(), 5);
    ExpectEveryWordInItsBox(pdf);
    // The path is whole where the header has the width of the page, and loses folders from its middle beside
    // the overview.
    for (int page = 1; page <= pdf.CountPages(); ++page) {
        const std::string text = GetPatientText(pdf, page);
        EXPECT_THAT(text, HasSubstr("王小明陈志强")) << "page " << page;
        // The view and the table have the wide header; the sheets from the third on share their
        // width with the overview.
        if (page <= 2)
            EXPECT_THAT(text, HasSubstr(WithoutBlanks(project.GetFullPath()))) << "page " << page;
        else
            EXPECT_THAT(text, AllOf(HasSubstr("/.../"), HasSubstr(WithoutBlanks(project.GetFileName()))))
                << "page " << page;
    }
    // The pictures of the cross-sections and of the panorama are too narrow for the nerve's name.
    for (int page = 3; page <= 5; ++page)
        EXPECT_THAT(pdf.GetText(page), AllOf(HasSubstr("…"), Not(HasSubstr("dexter")))) << "page " << page;
}

} // namespace
