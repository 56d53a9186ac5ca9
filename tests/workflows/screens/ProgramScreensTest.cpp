// Pictures of every dialog, bar, browser page and wizard page of the program, with a project open, in
// build/screens. They are for people to look at; the test only fails where a window cannot be reached.

#include "Screens.h"
#include "controls/MCtrlList.h"
#include "controls/dialogs/CAboutDlg.h"
#include "controls/dialogs/CBrowseDirDlg.h"
#include "controls/frame/MBitmapMenu.h"
#include "controls/frame/MHelpWindow.h"
#include "core/system/Directories.h"
#include "dental/MPlanningDialogs.h"
#include "imaging/files/MPeloryProjectInfo.h"
#include "import/support/ImportedPhantom.h"
#include "layers/support/TestParts.h"
#include "meshes/MTriangleMesh.h"
#include "printing/device/MPrintDC.h"
#include "project/ProjectDialogs.h"
#include "scene/interaction/MShapeDialogs.h"
#include "scene/objects/IVLabel.h"
#include "shell/cad/CFixtureTabDlg.h"
#include "shell/frame/MPropertyBar.h"
#include "shell/import/CBackupProjectDlg.h"
#include "shell/models/CSTLPropertiesDlg.h"
#include "shell/planning/dialogs/AlongCurveDialogs.h"
#include "shell/planning/dialogs/CChooseCrossSectionDlg.h"
#include "shell/planning/dialogs/CImplantDistanceDlg.h"
#include "shell/planning/dialogs/NewSpecDialogs.h"
#include "shell/support/Workstation.h"
#include "shell/viewing/CGantryTiltDlg.h"
#include "shell/viewing/CProfileDlg.h"
#include "views/tools/planning/IVCylImplantCreateTool.h"

#include <QApplication>
#include <QListWidget>
#include <QMenuBar>
#include <QRegularExpression>
#include <QTabWidget>

#include <gmock/gmock.h>

namespace {

/// The ones of `T` that the shell offers.
template <class T>
T& Service()
{
    // The slot holds a null pointer until something offers the dialog. Throwing makes the test
    // fail with a message instead of calling through that pointer.
    T* service = MServiceSlot<T>::Get();
    if (!service)
        throw std::runtime_error("Nothing offers this dialog");
    return *service;
}

// Takes a picture of whatever a test opens. Modal dialogs that no test expects arrive at the
// handler set in the constructor, modeless ones are collected by ShootModeless and bars by
// ShootBars. All three keep a record, so that a test can check what was reached.
class Screens : public Workstation {
protected:
    Screens()
    {
        // Rejecting the dialog lets the command or call that opened it return. The prefix is read
        // when the dialog appears, so a test may change it after construction. Dialogs announced
        // with Expect go to their own handler, which has to add to `shot` itself if the test
        // counts on them.
        dialogs.onUnexpected = [this](QDialog& dialog) {
            Shoot(dialog, prefix + dialog.windowTitle());
            shot << dialog.windowTitle();
            dialog.reject();
        };
    }

    /// Modeless dialogs that are open, which it closes again.
    void ShootModeless()
    {
        for (QWidget* window : QApplication::topLevelWidgets()) {
            auto* dialog = qobject_cast<QDialog*>(window);
            // Modal dialogs are left to the handler above. Hidden ones are skipped, so a dialog
            // hidden here is not taken again unless a later command shows it.
            if (dialog && dialog->isVisible() && !dialog->isModal()) {
                Shoot(*dialog, prefix + dialog->windowTitle());
                shot << dialog->windowTitle();
                dialog->hide();
            }
        }
    }

    // Takes each bar once, the first time it is found visible, and names the picture after the
    // step that brought it up. A bar that stays open through later commands is not repeated.
    void ShootBars(const QString& after)
    {
        for (int place = 0; place < static_cast<int>(PropertyBar::Count); ++place) {
            QWidget& bar = Bar(static_cast<PropertyBar>(place));
            if (bar.isVisible() && !bars.contains(place)) {
                bars << place;
                Shoot(bar, QString("bar %1 (%2)").arg(place).arg(after));
            }
        }
    }

    // Goes before the window's title in the name of a picture; tests that do not use the menus set
    // their own.
    QString prefix = "menu ";
    // Titles in the order in which the dialogs were taken, repeats included, so its size counts
    // dialogs and not different titles.
    QStringList shot;
    // Places of the bars already taken.
    QList<int> bars;
};

/// A tube, whose sides are known, so that 3D and the wizards let it through.
TestScan Tube()
{
    TestScan tube{.columns = 80, .rows = 72, .positions = TestScan::EvenPositions(21, 1)};
    // The value is the depth below the nearer wall, positive between the radii 8 and 15. At radius
    // 10 it is min(5, 2) = 2, inside the wall; at 5 it is -3, in the bore; at 16 it is -1,
    // outside.
    tube.grey = TestScan::Solid([](Vec3d point) {
        const double radius = Length(point.XY() - Vec2d{21, 17.5});
        return std::min(15 - radius, radius - 8);
    });
    return tube;
}

} // namespace

TEST_F(Screens, OfTheMenusAndTheirDialogsAndBars)
{
    Open(Tube());
    Shoot(Frame(), "frame");
    // Expected before the loop over the menus, which will open it. The two setup dialogs behind
    // its buttons are not expected, so the general handler takes and rejects them while this one
    // stays open.
    dialogs.Expect("Print", [this](QDialog& dialog) {
        Shoot(dialog, "menu Print");
        Click(dialog, "Page Setup...");
        Click(dialog, "Print Setup...");
        Find<QTabWidget>(dialog).setCurrentIndex(1);
        Shoot(dialog, "menu Print implant table");
        dialog.reject();
    });
    dialogs.Expect("Calculate 3D", [this](QDialog& dialog) {
        Shoot(dialog, "menu Calculate 3D");
        // Needed because an expected dialog bypasses the general handler, and the last check of
        // the test looks for this title.
        shot << dialog.windowTitle();
        Click(dialog, "Options...");
        dialog.reject();
    });

    // What ends the project, the program or opens a page in another program is left out.
    const QRegularExpression leftOut("^Help > (General|Tutorial|Context)|Open Project|Close Project|Exit|"
                                     "Template Order");
    // The list of paths is made once, but whether an item is enabled is asked at its turn, since
    // the commands before it may have changed that.
    for (const QString& path : MenuPaths()) {
        SCOPED_TRACE(qPrintable(path));
        if (MenuItem(path).isEnabled() && !path.contains(leftOut)) {
            // Modal dialogs are dealt with before this returns; what is still open afterwards is
            // modeless or a bar, hence the two calls that follow.
            Menu(path);
            ShootModeless();
            // "View > 3D" becomes "View-3D" in the name of the picture.
            ShootBars(QString(path).replace(" > ", "-"));
        }
    }
    // Names a few that must be there and allows others, so a new dialog in a menu does not break
    // the test.
    EXPECT_THAT(shot, testing::IsSupersetOf({"Calculate 3D", "Preferences", "About"}));
}

TEST_F(Screens, OfTheWindowsOf3DAndOfTheTools)
{
    Open(Tube());
    Menu("View > 3D");
    ShootBars("3D");
    Shoot(Frame(), "frame 3D");
    // Shows that the command really brought up the 3D bar, and that the pictures are not of the
    // ordinary frame.
    EXPECT_TRUE(bars.contains(static_cast<int>(PropertyBar::Visual3D)));

    for (QDialog* window :
         std::initializer_list<QDialog*>{new CProfileDlg(Frame()), new CGantryTiltDlg(Frame())}) {
        // Both windows exist from the start, but only the one shown here is visible, so each round
        // takes a single picture. ShootModeless hides the window again before it is deleted.
        window->show();
        ShootModeless();
        delete window;
    }
    MPrintDC printer;
    // Expected before the call below, which opens the dialog and returns once it is rejected.
    dialogs.Expect("Print Preview", [](QDialog& dialog) {
        Shoot(dialog, "print preview");
        dialog.reject();
    });
    (void)printer.ShowPrintDialog();
}

// As a desktop without a program for web pages shows them.
TEST_F(Screens, OfTheHelpWindow)
{
    MHelpWindow help;
    const std::string pages = ProgramFolder() + "/help/pages/";
    // The first page is given by its full path and must open, because the two links followed
    // afterwards name a page without a folder. The part after the # in the first link is a place
    // within its page.
    ASSERT_TRUE(help.ShowPage(QUrl::fromLocalFile(QString::fromStdString(pages + "framestutorial.htm"))));
    Shoot(help, "help window tutorial");
    help.Follow(QUrl("dlg_implantproperties.htm#new"));
    Shoot(help, "help window implant properties");
    help.Follow(QUrl("dlg_kvt_printsetup.htm"));
    Shoot(help, "help window printing");
}

TEST_F(Screens, OfASmallScreen)
{
    Open(Tube());
    // Resized before the tools are opened, so that their bars have to fit into the small frame.
    Frame().resize(1024, 700);
    (void)Page(BrowserPage::Masks);
    Shoot(Frame(), "small frame");
    for (const char* tool :
         {"Segmentation > Thresholding", "Segmentation > Region Growing", "Segmentation > Cavity Fill",
          "Segmentation > Edit", "Torvix > Polyline Growing"}) {
        Menu(tool);
        // Uses the part after the menu's name: "Segmentation > Edit" gives "small frame Edit".
        Shoot(Frame(), QString("small frame %1").arg(QString(tool).section(" > ", 1)));
    }
}

TEST_F(Screens, OfTheBrowserPages)
{
    Open(ImportPhantom());
    for (const BrowserPage page :
         {BrowserPage::Masks, BrowserPage::Models, BrowserPage::Implants, BrowserPage::CrossSections,
          BrowserPage::PanoramicCurves, BrowserPage::Stl, BrowserPage::Objects, BrowserPage::Polylines}) {
        CProjectTab& tab = Page(page);
        // The number in the name keeps the pictures apart even if two pages had the same title.
        Shoot(tab, QString("browser %1 %2").arg(static_cast<int>(page)).arg(tab.windowTitle()));
    }
    Shoot(Frame(), "frame with browser");
}

TEST_F(Screens, OfTheObjectDialogs)
{
    Open(ImportPhantom());
    // Set before the first dialog opens. Each call below opens a modal dialog that the general
    // handler takes and rejects, which is why the results are discarded: the values only fill the
    // fields.
    prefix = "object ";
    MPlanningDialogs& planning = Service<MPlanningDialogs>();
    (void)Service<MNewImplantDialog>().ChooseImplantSpecs();
    (void)planning.EditPlacement({.turnAngle = 12.5f, .tilt = {3, -4}, .abutmentTurnAngle = 30}, {});
    (void)planning.EditRestorativeSpace({.diameter = 6.5f, .length = 8});
    (void)planning.EditTube({.isNerve = true, .label = "N1", .radius = 1.2f});
    (void)planning.EditTube({.isNerve = false, .label = "Tube1", .radius = 2});

    // The values are consistent in themselves. The plane's normal (0.6, 0, 0.8) has length 1, and
    // the ends of the cylinder and the cone differ only along the axis given. Each row of knots is
    // as long as order plus control points: 4 + 6 = 10 for the curve, 3 + 4 = 7 and 3 + 3 = 6 for
    // the surface.
    MShapeDialogs& shapes = Service<MShapeDialogs>();
    (void)shapes.Edit(MPointValues{{12.25f, -3.5f, 40}});
    (void)shapes.Edit(MLineValues{{1, 2, 3}, {10, 20, 30}, {0.27f, 0.53f, 0.8f}});
    (void)shapes.Edit(MCircleValues{{5, 6, 7}, {0, 0, 1}, 3.25f});
    (void)shapes.Edit(MSphereValues{{5, 6, 7}, 8.5f});
    (void)shapes.Edit(MPlaneValues{{5, 6, 7}, {0.6f, 0, 0.8f}});
    (void)shapes.Edit(MCylinderValues{{1, 2, 3}, {1, 2, 23}, {0, 0, 1}, 4.5f});
    (void)shapes.Edit(MConeValues{{1, 2, 3}, {1, 2, 13}, {0, 0, 1}, 4, 1.5f});
    (void)shapes.ShowFreeformCurve(
        {.order = 4, .controlPointCount = 6, .knots = {0, 0, 0, 0, 1, 2, 3, 3, 3, 3}});
    (void)shapes.ShowFreeformSurface({.order = 3, .controlPointCount = 4, .knots = {0, 0, 0, 1, 2, 2, 2}},
                                     {.order = 3, .controlPointCount = 3, .knots = {0, 0, 0, 1, 1, 1}});

    (void)Service<MLabelDialog>().Edit({.text = "Left", .maskIndex = 0});
    (void)Service<MPlanningMismatchDialog>().ConfirmMismatch(std::vector<MPlanningDifference>{
        {"Patient name", "Test^Patient", "Other^Patient"}, {"Number of images", "40", "38"}});
    MTextArray missing;
    missing.Add("image0012.img");
    missing.Add("Mask.sgd");
    (void)Service<MMissingFilesDialog>().ConfirmMissingFiles(missing);
    Service<MDroppedImagesDialog>().ShowDroppedImages(
        std::vector<MDroppedImage>{{"image0007.img", 14.5f, MDroppedImage::Reason::SamePosition},
                                   {"scout.img", 0, MDroppedImage::Reason::Incompatible}});
    Service<MMaskHistogramDialog>().ShowMaskHistogram(
        "Bone", {.count = 123456, .minimum = 1250, .maximum = 3071, .mean = 1630.4, .deviation = 210.7});
    // Five dialogs for planning, nine for shapes and five for labels, files and masks. A call
    // added above must raise this number.
    EXPECT_EQ(shot.size(), 19);
}

TEST_F(Screens, OfTheWizardPages)
{
    Open(Tube());
    // Makes a handler that walks through a wizard from its first page to its last. The handler
    // holds copies of both strings, since it runs after this call has returned. An empty format
    // leaves the choice of the wizard as it is.
    auto throughPages = [this](const QString& prefix, const QString& format) {
        return [this, prefix, format](QDialog& wizard) {
            int page = 0;
            Shoot(wizard, QString("%1 %2").arg(prefix).arg(++page));
            auto& masks = Find<MCtrlList>(wizard);
            // The selection is cleared first, so that exactly the first mask is the one added.
            masks.clearSelection();
            ClickCell(masks, 0, 0);
            Click(wizard, "Add");
            if (!format.isEmpty())
                Choose(wizard, "Output Format", format);
            // Still the first page, now filled in: picture 1 shows it empty and picture 2 ready
            // for Next.
            Shoot(wizard, QString("%1 %2").arg(prefix).arg(++page));
            // The last page is known by having no Next button.
            while (!FindWidgets(wizard, "Next >").empty()) {
                Click(wizard, "Next >");
                Shoot(wizard, QString("%1 %2").arg(prefix).arg(++page));
                // A page that refuses to go on keeps its Next button and would hold the loop
                // forever. The count starts at 2 here, so the fourth Next fails the test with the
                // program's own message.
                ASSERT_LT(page, 6) << "A page refuses Next: " << TakeMessages().front();
            }
            Click(wizard, "Cancel");
        };
    };
    dialogs.Expect("LYF Wizard", throughPages("lyf layers", {}));
    Menu("File > LYF...");
    dialogs.Expect("LYF Wizard", throughPages("lyf model", "STL Files (*.STL)"));
    Menu("File > LYF...");
    dialogs.Expect("LYF Wizard", [](QDialog& wizard) {
        // The line break is part of the button's text and has to be given for the button to be
        // found.
        Click(wizard, "Select\n3DD Files >");
        Shoot(wizard, "lyf files");
        Click(wizard, "Cancel");
    });
    Menu("File > LYF...");
    // Puts a part beside the project before the wizard opens, so that its list has something to
    // select.
    ASSERT_TRUE(WriteMushroom(Doc().GetPathName().WithFileName("part.cli")));
    dialogs.Expect("Tarn - Support Generator Wizard", [](QDialog& wizard) {
        Find<QListWidget>(wizard).selectAll();
        Click(wizard, "Add");
        Shoot(wizard, "tarn 1");
        Click(wizard, "Next >");
        Shoot(wizard, "tarn 2");
        Click(wizard, "Cancel");
    });
    Menu("File > Tarn...");
}

TEST_F(Screens, OfTheDialogsBehindTheButtonsOfTheBrowser)
{
    Open(Tube());
    prefix = "button ";
    const QStringList curves{"PC1", "PC2"};
    // All the dialogs are made before the first is shown. They are held by shared pointers because
    // the elements of an initializer list can only be copied, which unique pointers do not allow.
    for (const auto& dialog : std::initializer_list<std::shared_ptr<MDialog>>{
             std::make_shared<CImplantDistanceDlg>(14.25f, 13.9f, 15.1f),
             std::make_shared<CTranslateImplantDlg>(curves), std::make_shared<CImplantAtDistanceDlg>(curves),
             std::make_shared<CAutoPlanBetweenImplantsDlg>(curves),
             std::make_shared<CChooseCrossSectionDlg>(QStringList{"PC1 - 12", "PC1 - 13"}, curves, 35.5f),
             std::make_shared<CNewFixtureDlg>(CFixtureSpec()),
             std::make_shared<CNewAbutmentDlg>(CAbutmentSpec()),
             std::make_shared<CNewGoldCylinderDlg>(CGoldCylinderSpec()),
             std::make_shared<CSTLPropertiesDlg>(MTriangleMesh(), "lower jaw.stl"),
             std::make_shared<CBackupProjectDlg>(Doc().GetProject()), std::make_shared<CSystemInfoDlg>(),
             std::make_shared<CNameDlg>("New Polyline Set", "Set 2"),
             std::make_shared<CBrowseDirDlg>(Doc().GetPathName(), true)})
        (void)dialog->DoModal();
    // One for each entry of the list above, so a dialog that fails to open is noticed.
    EXPECT_EQ(shot.size(), 13);

    // Not run as a modal dialog, so it never reaches the general handler and is not counted in
    // `shot`. It is shown and taken directly, at a size set here.
    CFixtureTabDlg fixture(1);
    fixture.resize(254, 400);
    fixture.show();
    Shoot(fixture, "browser fixture");
}
