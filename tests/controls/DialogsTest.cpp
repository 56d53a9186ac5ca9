/*
 * Drives real widgets with clicks and keys, and compares what they then show: the stacked panels
 * of a container, shortened paths, the folder tree with its file list, and the modal dialogs. A
 * test of a modal dialog first queues a handler under the dialog's title, then makes the call that
 * opens it; the handler acts while the dialog is open, and the result is checked once the call
 * returns. Folders and files are real ones below TempPath, so several checks depend on changing
 * the disk between two steps.
 */
#include "controls/Icons.h"
#include "controls/MCtrlDlgContainer.h"
#include "controls/MCtrlPathStatic.h"
#include "controls/dialogs/CBrowseDirDlg.h"
#include "controls/dialogs/CProgressDlg.h"
#include "controls/dialogs/MDesktopServices.h"
#include "controls/support/DialogDriver.h"
#include "support/Sandbox.h"

#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QTest>

#include <gmock/gmock.h>

#include <filesystem>

using testing::ElementsAre;

namespace {

TEST(DialogContainer, MakesRoomByClosingPanelsThatAreNotPinned)
{
    MCtrlDlgContainer container;
    std::vector<MResizableDialog*> pages;
    for (const char* title : {"A", "B", "C", "D"}) {
        pages.push_back(new MResizableDialog(title));
        pages.back()->setMinimumHeight(100);
        container.AddPanel(pages.back());
    }
    container.resize(200, 400);
    container.show();
    const auto shown = [&] {
        QString titles;
        for (const MResizableDialog* page : pages)
            titles += page->isVisible() ? page->windowTitle() : "";
        return titles;
    };

    // Four pages of at least 100 pixels would fill the 400 by themselves, with nothing left for
    // their captions, so opening them in turn must close earlier ones.
    for (const char* title : {"A", "B", "C", "D"})
        Click(container, title);
    EXPECT_EQ(shown(), "BD");
    EXPECT_EQ(pages[1]->height(), pages[3]->height());

    // The pin lands on B, the upper of the two open panels: the click on its header that follows
    // leaves it open, while the same click closes D.
    Click(container, "Keep open");
    Click(container, "B");
    Click(container, "D");
    EXPECT_EQ(shown(), "B");
    container.resize(200, 200);
    // B keeps its page of 100 pixels and its caption, which leaves less than 100 of the 200 for A.
    // The container must refuse rather than close the pinned panel.
    EXPECT_FALSE(container.ExpandPanel(pages[0]));
    EXPECT_EQ(shown(), "B");

    // Too short even for a pinned panel; opened again, it is still pinned.
    container.resize(200, 100);
    EXPECT_EQ(shown(), "");
    container.resize(200, 400);
    Click(container, "B");
    EXPECT_TRUE(Find<QAbstractButton>(container, "Keep open").isChecked());
}

TEST(DialogContainer, SharesTheSpareHeightAmongThePagesThatStretch)
{
    // Each open panel needs its caption of 21 pixels, its page and 4 pixels; 101 pixels are spare.
    constexpr int kSpare = 101;
    MCtrlDlgContainer container;
    std::vector<MResizableDialog*> pages;
    for (const int height : {50, 60, 70}) {
        pages.push_back(new MResizableDialog(QString::number(height)));
        pages.back()->setMinimumHeight(height);
        container.AddPanel(pages.back(), true);
    }
    pages[0]->SetFixedHeight(true);
    container.resize(200, (21 + 50 + 4) + (21 + 60 + 4) + (21 + 70 + 4) + kSpare);
    container.show();
    Settle();

    EXPECT_EQ(pages[0]->height(), 50 + 4);
    // The fixed page takes no share, and 101 / 2 gives the other two 50 pixels each: 114 and 124.
    // Three captions of 21 and pages of 54, 114 and 124 make 355 of the container's 356 pixels, so
    // the odd pixel stays free below the last page.
    EXPECT_EQ(pages[1]->height(), 60 + 4 + kSpare / 2);
    EXPECT_EQ(pages[2]->height(), 70 + 4 + kSpare / 2);
    EXPECT_EQ(pages[2]->mapTo(&container, QPoint(0, pages[2]->height())).y(), container.height() - 1);
}

TEST(DialogContainer, ClosesWhatNoLongerFitsWhenItIsShownAfterShrinkingWhileHidden)
{
    MCtrlDlgContainer container;
    std::vector<MResizableDialog*> pages;
    for (const char* title : {"A", "B", "C"}) {
        pages.push_back(new MResizableDialog(title));
        pages.back()->setMinimumHeight(100);
        container.AddPanel(pages.back());
        container.ExpandPanel(pages.back());
    }
    // Three pages of 100 pixels leave nothing of the 300 for captions, but the container is still
    // hidden, so the panels that do not fit have to be gone by the time it is shown.
    container.resize(200, 300);
    container.show();
    Settle();
    int shown = 0;
    for (const MResizableDialog* page : pages) {
        if (page->isVisible()) {
            ++shown;
            EXPECT_LE(page->mapTo(&container, QPoint(0, page->height())).y(), container.height())
                << page->windowTitle().toStdString();
        }
    }
    // Without this, a container that closed every panel would pass, as the loop would have nothing
    // to measure.
    EXPECT_GE(shown, 1);
}

TEST(DialogContainer, GivesEachHeaderTheLengthOfItsTitleAndFillsTheStrip)
{
    MCtrlDlgContainer container;
    const QStringList titles{"3D", "Panoramic Curves", "STL", "Cross-Sections"};
    for (const QString& title : titles)
        container.AddPanel(new MResizableDialog(title));
    for (const int height : {400, 240, 120}) {
        SCOPED_TRACE(height);
        container.resize(200, height);
        container.show();
        Settle();
        int top = 0;
        for (const QString& title : titles) {
            const auto& header = Find<QAbstractButton>(container, title);
            EXPECT_EQ(header.y(), top);
            top += header.height();
            // Upright, the text runs along the height.
            const int textLength = header.fontMetrics().horizontalAdvance(title) * 85 / 100;
            // At a height of 120 the headers need not hold their whole text; they must still fill
            // the strip and keep the longer title's header the longer.
            if (height >= 240) {
                EXPECT_GT(header.height(), textLength);
            }
        }
        EXPECT_EQ(top, height);
        EXPECT_GT(Find<QAbstractButton>(container, "Panoramic Curves").height(),
                  Find<QAbstractButton>(container, "3D").height());
    }
}

TEST(PathStatic, ShowsAUsualPathWholeAndShortensOnlyAVeryLongOne)
{
    const QString usual = "/home/dr-ruiz/patients/2026/Phantom Jaw.pat/Phantom Jaw.vpj";
    const QString veryLong = "/home/dr-ruiz/" + QString("deeper/").repeated(30) + "Phantom Jaw.vpj";
    for (const QString& path : {usual, veryLong}) {
        QWidget window;
        auto* field = new MCtrlPathStatic;
        field->SetPath(path);
        window.setLayout(Form({{"Path :", field}}));
        window.show();
        Settle();
        const bool whole = field->contentsRect().width() > field->fontMetrics().horizontalAdvance(path);
        EXPECT_EQ(whole, path == usual) << path.size();
        EXPECT_EQ(field->toolTip(), path);
    }
}

TEST(PathStatic, KeepsTheStartAndTheFileNameOfAPathThatDoesNotFit)
{
    const QFontMetrics metrics(QApplication::font());
    const QString path = "/home/dr-ruiz/patients/2026/Phantom Jaw.pat/Phantom Jaw.vpj";
    const QString name = "/Phantom Jaw.vpj";
    // A width that the text fills exactly still counts as enough; one pixel less, the first width
    // below, must shorten it.
    EXPECT_EQ(ElidePath(path, metrics, metrics.horizontalAdvance(path)), path);
    for (const int width :
         {metrics.horizontalAdvance(path) - 1, metrics.horizontalAdvance("/home/" + name) + 20}) {
        const QString shown = ElidePath(path, metrics, width);
        EXPECT_TRUE(shown.startsWith("/home/")) << shown.toStdString();
        EXPECT_TRUE(shown.endsWith(QChar(0x2026) + name)) << shown.toStdString();
        EXPECT_LE(metrics.horizontalAdvance(shown), width);
    }
    // Too narrow even for the file name, so only an ellipsis and the width limit can be asked for.
    const QString cut = ElidePath(path, metrics, metrics.horizontalAdvance("Phantom"));
    EXPECT_TRUE(cut.contains(QChar(0x2026))) << cut.toStdString();
    EXPECT_LE(metrics.horizontalAdvance(cut), metrics.horizontalAdvance("Phantom"));
}

TEST(FolderTree, MatchesWholeComponentsAndDrivesTheFileList)
{
    // Scan and scan2 differ from scan by case and by one more character: a match that ignored case
    // or compared only beginnings could land in the wrong folder.
    for (const char* name : {"scan/a.3DD", "scan/b.3d", "scan/noextension", "Scan/x", "scan2/y"})
        WriteText(TempPath(name), "x");
    MCtrlDirTree tree;
    MCtrlFileList files;
    tree.SetFileList(&files);

    ASSERT_TRUE(tree.SelectPath(TempPath("scan/")));
    EXPECT_EQ(files.count(), 3);
    files.SetFilter(".3dd");
    files.selectAll();
    EXPECT_THAT(files.GetSelectedPaths(), ElementsAre(TempPath("scan/a.3DD")));
    EXPECT_FALSE(tree.SelectPath(TempPath("sca/")));

    // A link is listed with the mark of one.
    std::filesystem::create_symlink(TempPath("scan/a.3DD"), TempPath("scan/link.3dd"));
    ASSERT_TRUE(tree.SelectPath(TempPath("scan/")));
    ASSERT_EQ(files.count(), 2);
    EXPECT_EQ(files.item(1)->text(), "link.3dd");
    // QIcon has no comparison, so both icons are drawn at 16 pixels and compared as images.
    EXPECT_EQ(files.item(1)->icon().pixmap(16).toImage(), LoadIcon("file-link").pixmap(16).toImage());
    EXPECT_NE(files.item(0)->icon().pixmap(16).toImage(), files.item(1)->icon().pixmap(16).toImage());
}

TEST(FolderTree, ReadsAFolderAgainWhenItIsOpenedOrChosenAgain)
{
    for (const char* name : {"scans/old/deep", "scans/stays/inner", "empty"})
        std::filesystem::create_directories(TempPath(name));
    MCtrlDirTree tree;
    tree.show();
    ASSERT_TRUE(tree.SelectPath(TempPath("scans/stays/inner/")));
    ASSERT_TRUE(tree.SelectPath(TempPath("scans/")));
    // Held for the whole test, so reading a folder again must keep its item and replace only what
    // lies below it.
    QTreeWidgetItem& scans = *tree.currentItem();
    const auto children = [](const QTreeWidgetItem& item) {
        QStringList names;
        for (int i = 0; i < item.childCount(); ++i)
            names << item.child(i)->text(0);
        return names;
    };
    ASSERT_EQ(children(scans), QStringList({"old", "stays"}));

    // A copied series and a removed one, seen when the user closes the folder and opens it again.
    std::filesystem::create_directory(TempPath("scans/New Series"));
    std::filesystem::create_directory(TempPath("scans/a copy"));
    std::filesystem::remove_all(TempPath("scans/old"));
    // Left closes the current item and Right opens it again, and it is the opening that reads the
    // folder from the disk.
    QTest::keyClick(&tree, Qt::Key_Left);
    EXPECT_FALSE(scans.isExpanded());
    QTest::keyClick(&tree, Qt::Key_Right);
    // Sorted without regard to case: by character codes, New Series would come before a copy.
    EXPECT_EQ(children(scans), QStringList({"a copy", "New Series", "stays"}));
    EXPECT_TRUE(scans.child(2)->isExpanded()) << "what was open below stays open";
    EXPECT_EQ(children(*scans.child(2)), QStringList({"inner"}));

    // A folder that was empty when it was opened shows what has come into it once it is chosen again.
    ASSERT_TRUE(tree.SelectPath(TempPath("empty/")));
    QTreeWidgetItem& empty = *tree.currentItem();
    ASSERT_EQ(empty.childCount(), 0);
    std::filesystem::create_directory(TempPath("empty/converted"));
    ASSERT_TRUE(tree.SelectPath(TempPath("scans/")));
    ASSERT_TRUE(tree.SelectPath(TempPath("empty/")));
    EXPECT_EQ(children(empty), QStringList({"converted"}));

    // The folder that is chosen goes, and its parent is opened again.
    ASSERT_TRUE(tree.SelectPath(TempPath("scans/stays/inner/")));
    std::filesystem::remove_all(TempPath("scans/stays"));
    // The current item lies below the folder that has gone, so reading scans again must move the
    // selection up to it instead of leaving it on an item that no longer exists.
    scans.setExpanded(false);
    scans.setExpanded(true);
    EXPECT_EQ(children(scans), QStringList({"a copy", "New Series"}));
    EXPECT_EQ(tree.currentItem(), &scans);
    EXPECT_EQ(tree.GetPath().GetDirectory(), TempPath("scans/"));
}

TEST(BrowseDialog, CreatesAndSelectsAFolder)
{
    DialogDriver dialogs;
    dialogs.Expect("Browse", [](QDialog& dialog) {
        Click(dialog, "Create Dir");
        Click(dialog, "OK");
    });
    // Queued before DoModal, because this dialog opens inside the first handler, from its click on
    // Create Dir. The newline accepts the name, after which that handler goes on to OK.
    dialogs.Expect("Create New Directory",
                   [](QDialog& dialog) { Type(Find<QLineEdit>(dialog), "Scans v1.2\n"); });
    CBrowseDirDlg dialog(TempPath(), true);
    ASSERT_TRUE(dialog.DoModal());
    EXPECT_EQ(dialog.GetFolder().GetDirectory(), TempPath("Scans v1.2/"));
    EXPECT_TRUE(dialog.GetFolder().Exists());
}

TEST(ProgressDialog, AbortOnlySetsTheFlag)
{
    const DialogDriver dialogs;
    CProgressDlg dialog(2);
    dialog.Show({});
    dialog.SetProgress(0, 50, "Slicing");
    // The dialog was made with 2, so this message of level 1 is dropped and the next one is the
    // single entry in the list.
    dialog.AddMessage(1, "too low a level");
    dialog.AddMessage(2, "Layer 1");
    Click(dialog, "Show");
    SaveScreenshot(dialog, "dialogs/Processing");
    EXPECT_EQ(Find<QProgressBar>(dialog).text(), "Slicing : 50%");
    EXPECT_EQ(Find<QListWidget>(dialog).count(), 1);

    // The abort is a request only: the dialog stays open, and IsAborted tells the code that is
    // doing the work.
    Click(dialog, "Abort");
    EXPECT_TRUE(dialog.IsAborted() && dialog.isVisible());
}

TEST(DesktopServices, EscapeDoesNotAnswerAYesNoQuestion)
{
    DialogDriver dialogs;
    const MDesktopServices services;
    // Escape and the close request must both leave the box open, or there would be no Yes left to
    // click.
    dialogs.onUnexpected = [](QDialog& box) {
        QTest::keyClick(&box, Qt::Key_Escape);
        box.close();
        Click(box, "Yes");
    };
    EXPECT_EQ(MessageBoxf(kAskYesNo, "Save?"), Answer::Yes);
}

TEST(DesktopServices, FileDialogAddsTheExtensionAndTellsTheFilter)
{
    DialogDriver dialogs;
    const MDesktopServices services;
    dialogs.Expect("Export", [](QDialog& dialog) {
        auto& chooser = dynamic_cast<QFileDialog&>(dialog);
        EXPECT_THAT(chooser.nameFilters(), ElementsAre("STL Files (*.stl)", "All Files (*)"));
        // The pattern *.* of the filter string has become *. With this second filter chosen, a
        // name without a dot still gets .stl, and filterIndex counts from 0, so it is 1.
        chooser.selectNameFilter("All Files (*)");
        Type(Find(dialog, "fileNameEdit"), "jaw\n");
    });
    const auto chosen = ChooseFileToSave({"Export", "STL Files (*.stl)|*.stl|All Files (*.*)|*.*||", ".stl",
                                          MPathName::Directory(TempPath())});
    ASSERT_TRUE(chosen);
    EXPECT_EQ(chosen->path.GetFullPath(), TempPath("jaw.stl"));
    EXPECT_EQ(chosen->filterIndex, 1);
}

constexpr char kProjectFilter[] = "Velonmark Project Files (*.vpj)|*.vpj|All Files (*.*)|*.*||";

/// What a user types as the name of a project, and the file that the dialog gives.
TEST(DesktopServices, AProjectNameGetsTheExtensionWhateverDotsItHolds)
{
    struct Case {
        const char* typed;
        const char* filter;
        const char* chosen;
    };
    // The extension is compared whole, at the end and without regard to case: Plan.VPJ stays,
    // while Backup.vpj.old gets a second .vpj.
    const Case cases[] = {
        {"Dr. Ruiz plan", "Velonmark Project Files (*.vpj)", "Dr. Ruiz plan.vpj"},
        {"Smith v1.2", "Velonmark Project Files (*.vpj)", "Smith v1.2.vpj"},
        {"Smith", "Velonmark Project Files (*.vpj)", "Smith.vpj"},
        {"Plan.VPJ", "Velonmark Project Files (*.vpj)", "Plan.VPJ"},
        {"Backup.vpj.old", "Velonmark Project Files (*.vpj)", "Backup.vpj.old.vpj"},
        // With every file offered, a name with a dot is taken as typed.
        {"Dr. Ruiz plan", "All Files (*)", "Dr. Ruiz plan"},
        {"Smith", "All Files (*)", "Smith.vpj"},
    };
    DialogDriver dialogs;
    const MDesktopServices services;
    for (const Case& test : cases) {
        dialogs.Expect("New Project File", [&](QDialog& dialog) {
            dynamic_cast<QFileDialog&>(dialog).selectNameFilter(test.filter);
            QWidget& name = Find(dialog, "fileNameEdit");
            Type(name, test.typed);
            SaveScreenshot(dialog, "dialogs/New Project File, typed");
            QTest::keyClick(&name, Qt::Key_Return);
        });
        const auto chosen =
            ChooseFileToSave({"New Project File", kProjectFilter, ".vpj", MPathName::Directory(TempPath())});
        ASSERT_TRUE(chosen) << test.typed;
        EXPECT_EQ(chosen->path.GetFullPath(), TempPath(test.chosen)) << test.typed;
    }
}

TEST(DesktopServices, AProjectNameThatIsTakenOnceTheExtensionIsAddedAsksBeforeItIsReplaced)
{
    WriteText(TempPath("Smith v1.2.vpj"), "taken");
    DialogDriver dialogs;
    const MDesktopServices services;
    QStringList asked;
    // Queues the reply to one question. The button is captured by value because the handler runs
    // after this call has returned.
    const auto answer = [&](const char* button) {
        dialogs.Expect("New Project File", [&asked, button](QDialog& box) {
            asked << dynamic_cast<QMessageBox&>(box).text();
            Click(box, button);
        });
    };
    dialogs.Expect("New Project File", [&](QDialog& dialog) {
        QWidget& name = Find(dialog, "fileNameEdit");
        // As a user types: the name field has the focus when Return is pressed.
        Type(name, "Smith v1.2");
        // The question opens during the key press, so its answer has to be waiting. After No the
        // file dialog stays open, with the extension now in the field, and the next Return asks
        // again.
        answer("No");
        QTest::keyClick(&name, Qt::Key_Return);
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_EQ(dynamic_cast<QLineEdit&>(name).text(), "Smith v1.2.vpj");
        answer("Yes");
        QTest::keyClick(&name, Qt::Key_Return);
    });
    const auto chosen =
        ChooseFileToSave({"New Project File", kProjectFilter, ".vpj", MPathName::Directory(TempPath())});
    EXPECT_THAT(asked, ElementsAre("Smith v1.2.vpj already exists.\nDo you want to replace it?",
                                   "Smith v1.2.vpj already exists.\nDo you want to replace it?"));
    ASSERT_TRUE(chosen);
    EXPECT_EQ(chosen->path.GetFullPath(), TempPath("Smith v1.2.vpj"));
    // Choosing a name to save under writes nothing, even after Yes.
    EXPECT_EQ(ReadText(TempPath("Smith v1.2.vpj")), "taken");
}

} // namespace
