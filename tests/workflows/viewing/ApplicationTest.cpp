/*
 * Tests the program from its command line up to its windows: preferences, opening and closing
 * projects, unsaved changes, tool bars, the tilt dialog, window placement and help. Tests in the
 * Application fixture work a live frame through menus, clicks and typed text, then read back the
 * document, the configuration or the widgets. An answer to a modal dialog is queued before the
 * command that raises it, because that command returns only when the dialog has closed. Two tests
 * are disabled here because they need a screen of their own; a plain test starts this same
 * executable again to run each of them.
 */
#include "controls/frame/MHelpWindow.h"
#include "core/system/Directories.h"
#include "scene/notices/MUpdateMouse.h"
#include "shell/app/CPelNTCommandLineInfo.h"
#include "shell/app/UserProfile.h"
#include "shell/support/Workstation.h"
#include "shell/viewing/CProfileDlg.h"

#include <QApplication>
#include <QCheckBox>
#include <QMenu>
#include <QScreen>
#include <QStatusBar>
#include <QTest>
#include <QTextBrowser>

#include <filesystem>

namespace {

using testing::ElementsAre;

using Application = Workstation;

constexpr char kUnloadOption[] = "Unload image data when switching to 3D view.";

} // namespace

TEST(CommandLine, TellsFlagsFromPaths)
{
    using enum CPelNTCommandLineInfo::Mode;
    const struct {
        std::vector<std::string> parameters;
        CPelNTCommandLineInfo::Mode mode;
        std::string file;
        std::vector<std::string> messages;
    } cases[] = {
        {{"/LYF", "/tmp/a.job"}, ConversionJob, "/tmp/a.job", {}},
        {{"/tarn", "A", "/lyf", "B"}, SupportJob, "B", {"Mode already set"}},
        {{"/tarn"}, Error, "", {"Missing parameter file"}},
        {{"-other", "/home/a.vpj"}, Interactive, "", {"Commandline error"}},
        {{"/dde", "/home/a.vpj"}, OpenProject, "/home/a.vpj", {}},
    };
    for (const auto& expected : cases) {
        // Parsing reports through the message list, which is taken in each round so that no case
        // sees another's. In the second case the first flag wins, "/lyf" brings "Mode already
        // set", and the last path, "B", becomes the file.
        const CPelNTCommandLineInfo info(expected.parameters);
        EXPECT_EQ(info.GetMode(), expected.mode) << expected.parameters[0];
        EXPECT_EQ(info.GetFileName(), expected.file);
        EXPECT_EQ(TakeMessages(), expected.messages);
    }
}

// The usage needs no display: without one the program would otherwise stop at the toolkit's error.
TEST(CommandLine, HelpGivesTheUsageWithoutADisplay)
{
    for (const char* help : {"--help", "-h"}) {
        // Forcing the xcb platform while removing both display variables makes the toolkit fail if
        // it starts at all, so the usage can come out with status 0 only if the help flag is
        // handled earlier.
        const ToolResult result =
            RunTool("/usr/bin/env", {"-u", "DISPLAY", "-u", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM=xcb",
                                     BinPath("velonmark-dental"), help});
        EXPECT_EQ(result.status, 0) << help;
        EXPECT_EQ(result.output, CPelNTCommandLineInfo::kUsage) << help;
    }
}

TEST_F(Application, PreferencesOutlastARestart)
{
    dialogs.Expect("Preferences", [](QDialog& dialog) {
        Click(dialog, kUnloadOption);
        Click(dialog, "OK");
    });
    Menu("Options > Preferences...");
    EXPECT_EQ(OpenConfiguration().GetString("Pelory", "Unload2D"), "No");

    // Set against the stored "No", so the unchecked box after the restart can only come from the
    // configuration file and not from a value left in memory.
    g_Unload2D = true;
    Restart();
    dialogs.Expect("Preferences", [](QDialog& dialog) {
        EXPECT_FALSE(Find<QCheckBox>(dialog, kUnloadOption).isChecked());
        Click(dialog, "Cancel");
    });
    Menu("Options > Preferences...");
}

TEST_F(Application, PreferencesThatCannotBeWrittenSayWhereAndStillHold)
{
    // Drops the messages gathered so far, because the check below accepts exactly one.
    TakeMessages();
    dialogs.Expect("Preferences", [](QDialog& dialog) {
        Click(dialog, kUnloadOption);
        // The limit lasts until this function returns, so it covers the write that OK causes, and
        // the configuration is read again without it.
        const FileSizeLimit fullDisk(8);
        Click(dialog, "OK");
    });
    Menu("Options > Preferences...");
    EXPECT_THAT(TakeMessages(), ElementsAre(testing::HasSubstr("kestrelv.ini")));
    // The choice holds for the running program although nothing reached the file, which the next
    // check confirms.
    EXPECT_FALSE(g_Unload2D);
    EXPECT_EQ(OpenConfiguration().GetString("Pelory", "Unload2D"), "");
    // The flag is a global that outlives this test, so it goes back to the value the other tests
    // start from.
    g_Unload2D = true;
}

TEST_F(Application, ShowsTheProjectsDataAndRemembersIt)
{
    const MPathName project = Open(BallScan());
    dialogs.Expect("Project Information", [](QDialog& dialog) {
        EXPECT_EQ(Shown(dialog, "Width"), "48");
        EXPECT_EQ(Shown(dialog, "Height"), "32");
        EXPECT_EQ(Shown(dialog, "Pixel Size"), "0.50");
        EXPECT_EQ(Shown(dialog, "Orientation"), "RAB");
        EXPECT_EQ(Shown(dialog, "Patient Name"), "Test, Patient");
        Click(dialog, "Close");
    });
    Menu("File > Project Info...");
    Menu("File > Close Project");
    EXPECT_EQ(CPeloryNTDoc::GetActive(), nullptr);
    EXPECT_TRUE(Bar(PropertyBar::Visual2D).isHidden());
    EXPECT_THAT(GetRecentFiles(), ElementsAre(project));
}

TEST_F(Application, AsksBeforeOpeningWithoutAMissingFile)
{
    const MPathName project = Open(BallScan());
    // The path has to be read while the project is open, since closing it leaves no document to
    // ask.
    const MPathName image = Doc().GetProject().GetImagePath(0);
    Menu("File > Close Project");
    std::filesystem::remove(image.GetFullPath());

    // The same project is opened twice because "No" gives up the opening and leaves no document,
    // while "Yes" goes on with the 19 slices that remain.
    dialogs.Expect("Remove Files From Project ?", "No");
    Open(project);
    EXPECT_EQ(CPeloryNTDoc::GetActive(), nullptr);
    dialogs.Expect("Remove Files From Project ?", "Yes");
    Open(project);
    EXPECT_EQ(Doc().GetProject().GetImageVolume()->GetSliceCount(), 19);
}

TEST_F(Application, AFailedSaveKeepsTheProjectOpenAndUsable)
{
    Open(BallScan());
    // Marks the document as changed so that closing has something to save; otherwise the limit
    // below would never be met.
    Doc().SetModifiedFlag();
    {
        // The braces end the limit before the checks that follow. While it holds, both ways out
        // are tried, closing the project and closing the window, and neither may lose the
        // document.
        const FileSizeLimit fullDisk(8);
        Menu("File > Close Project");
        EXPECT_FALSE(Frame().close());
    }
    EXPECT_TRUE(Doc().IsModified());
    ASSERT_FALSE(Bar(PropertyBar::Visual2D).isHidden());
    // Typing a new contrast limit shows that the project still answers to its controls after the
    // failed closing, not merely that its document exists.
    Type(Bar(PropertyBar::Visual2D), "Max", "900\n");
    EXPECT_EQ(Doc().GetProject().GetContrastWindow().high, 900);
}

TEST_F(Application, TheTitleBarSaysWhenTheProjectHasUnsavedChanges)
{
    Open(BallScan());
    EXPECT_EQ(Frame().windowTitle(), "Velonmark Dental");
    Type(Bar(PropertyBar::Visual2D), "Max", "900\n");
    EXPECT_EQ(Frame().windowTitle(), "Velonmark Dental - Modified");
    Menu("File > Save Project");
    EXPECT_EQ(Frame().windowTitle(), "Velonmark Dental");
    // The value must differ from the 900 just saved, or there would be no change to ask about on
    // closing.
    Type(Bar(PropertyBar::Visual2D), "Max", "800\n");
    // Queued before the menu command, which asks its question while it runs. The title must lose
    // its mark even though the change is thrown away.
    Sandbox::Current().answers.push_back(Answer::No);
    Menu("File > Close Project");
    EXPECT_EQ(Frame().windowTitle(), "Velonmark Dental");
}

TEST_F(Application, TheTiltDialogBlocksCommandsUntilItIsAnswered)
{
    BallScan tilted;
    tilted.gantryTilt = 12.5;
    Open(WriteTestProject(tilted));
    // Open has already returned while this dialog still stands, so it is found among the frame's
    // children and not awaited as a modal one. Until it is answered the frame has to refuse
    // commands itself.
    auto& dialog = Find<QDialog>(Frame(), "Gantry Tilt Correction");
    EXPECT_FALSE(Frame().SendCommand(Command::Measure));

    // Taken before the reversal as the reference for both directions: the picture must differ
    // after Reverse and match again after Cancel.
    const QImage upright = Picture(ViewKind::Sagittal);
    Click(dialog, "Reverse");
    EXPECT_EQ(Shown(dialog, "Gantry Tilt"), "-12.5000");
    EXPECT_NE(Picture(ViewKind::Sagittal), upright);
    Click(dialog, "Cancel");
    // An exact comparison is sound here, because 12.5 has an exact binary form and loses nothing
    // as a float.
    EXPECT_EQ(Doc().GetProject().GetScanGeometry()->gantryTilt, 12.5f);
    EXPECT_EQ(Picture(ViewKind::Sagittal), upright);
    Menu("Tools > Measure");
}

TEST_F(Application, ATiltThatTheImagePlanesGiveIsNeitherAskedAboutNorReversed)
{
    BallScan tilted;
    tilted.gantryTilt = 12.5;
    tilted.tiltFromGeometry = true;
    Open(WriteTestProject(tilted));
    // Nothing asks: commands go through at once.
    EXPECT_TRUE(Frame().SendCommand(Command::Measure));

    const QImage upright = Picture(ViewKind::Sagittal);
    // The dialog can still be called up on request, but it offers no reversal, and OK must leave
    // both the angle and the picture as they were.
    Menu("Tools > Gantry Tilt Correction...");
    auto& dialog = Find<QDialog>(Frame(), "Gantry Tilt Correction");
    EXPECT_EQ(Shown(dialog, "Gantry Tilt"), "12.5000");
    EXPECT_FALSE(Find<QPushButton>(dialog, "Reverse").isEnabled());
    dialog.grab().save(QString::fromStdString(ArtifactPath("tilt-from-geometry.png")));
    Click(dialog, "OK");
    EXPECT_EQ(Doc().GetProject().GetScanGeometry()->gantryTilt, 12.5f);
    EXPECT_EQ(Picture(ViewKind::Sagittal), upright);
}

TEST_F(Application, RunsOnARealDisplay)
{
    const MPathName project = WriteSavedTestProject(BallScan());
    // The program runs in a process of its own on a virtual display, so the test can judge it only
    // by the exit status and by what it leaves stored: the recent files and the window placement.
    const ToolResult result = RunTool("xvfb-run", {"-a", "-s", "-screen 0 1280x800x24",
                                                   SourcePath("tests/workflows/viewing/drive-window"),
                                                   BinPath("velonmark-dental"), project.GetFullPath()});
    EXPECT_EQ(result.status, 0) << result.output;
    EXPECT_THAT(GetRecentFiles(), ElementsAre(project));
    EXPECT_TRUE(LoadFramePlacement().has_value());
}

// A display server keeps what the user clicks while the program is busy, and hands it over later; the test
// below runs this one on a display of its own.
TEST_F(Application, DISABLED_OnADisplayAClickGivenWhileAProjectOpensReachesNoPane)
{
    const MPathName project = Open(BallScan());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&Frame()));
    const QPoint sagittal = Pane(ViewKind::Sagittal).mapToGlobal(Pane(ViewKind::Sagittal).rect().center());
    // With --sync the tool waits until the pointer has moved. The pointer then stays at this spot,
    // so each later click lands where the sagittal pane is or will be.
    ASSERT_EQ(RunTool("xdotool",
                      {"mousemove", "--sync", std::to_string(sagittal.x()), std::to_string(sagittal.y())})
                  .status,
              0);
    // The program takes no event while xdotool runs.
    const auto click = [] { ASSERT_EQ(RunTool("xdotool", {"click", "1"}).status, 0); };
    // A click that reaches a pane makes it active; one that reaches none is given as long to show.
    const auto active = [&] {
        // Polls up to 40 times for 50 ms, two seconds in all, and stops early once the sagittal
        // pane is active. The event loop has to run here, or a waiting click would never be
        // delivered.
        const auto kind = [&] { return Frame().GetChildFrame()->GetActiveView()->GetKind(); };
        for (int wait = 0; wait < 40 && kind() != ViewKind::Sagittal; ++wait)
            QTest::qWait(50);
        return kind();
    };

    // As the program starts with a project: the window is there, the panes are not, and the click waits
    // until the project is open.
    Menu("File > Close Project");
    click();
    App().OpenDocumentFile(project);
    EXPECT_EQ(active(), ViewKind::Axial);
    // Opened from the menu, while another project is open.
    click();
    Open(project);
    EXPECT_EQ(active(), ViewKind::Axial);

    // A click on a pane that the window shows makes that pane the active one, as before.
    click();
    // This also guards the two checks above: if the clicks did not arrive at all, those would pass
    // for the wrong reason, but this one would fail.
    EXPECT_EQ(active(), ViewKind::Sagittal);
}

TEST(ApplicationOnADisplay, AClickGivenWhileAProjectOpensReachesNoPane)
{
    // The link is resolved here because /proc/self names whichever process reads it; handed on as
    // it is, it would mean another program. The run gets 120 seconds, and is killed 5 seconds
    // later if it does not stop.
    const ToolResult child =
        RunTool("xvfb-run",
                {"-a", "-s", "-screen 0 1600x1000x24", "timeout", "--kill-after=5", "120",
                 std::filesystem::read_symlink("/proc/self/exe").string(), "-platform", "xcb",
                 "--gtest_also_run_disabled_tests",
                 "--gtest_filter=Application.DISABLED_OnADisplayAClickGivenWhileAProjectOpensReachesNoPane"});
    EXPECT_EQ(child.status, 0) << child.output;
    // The status alone is not enough: a filter that matches no test also ends with 0, for example
    // after the test is renamed.
    EXPECT_THAT(child.output, testing::HasSubstr("[  PASSED  ] 1 test.")) << child.output;
}

TEST_F(Application, ShowsTheBarOfTheChosenToolAndTheBrowserAsTheUserLeftIt)
{
    // Gives the visible tool bars in the order of the list below, which matters to ElementsAre
    // once there is more than one.
    const auto toolBarsShown = [this] {
        std::vector<PropertyBar> shown;
        for (const PropertyBar place :
             {PropertyBar::Threshold, PropertyBar::RegionGrow, PropertyBar::CavityFill, PropertyBar::MaskDraw,
              PropertyBar::PolylineSelector}) {
            if (!Bar(place).isHidden())
                shown.push_back(place);
        }
        return shown;
    };
    const MPathName project = Open(BallScan());
    EXPECT_FALSE(MenuItem("View > Project Management").isChecked());

    Menu("Segmentation > Thresholding");
    EXPECT_THAT(toolBarsShown(), ElementsAre(PropertyBar::Threshold));
    // A tool taken up only temporarily must not replace the bar of the chosen one, so Threshold
    // stays although Zoom has been sent.
    MUpdateMouse oneShot(nullptr, &Doc(), MouseToolId::Zoom);
    oneShot.temporary = true;
    oneShot.Send();
    EXPECT_THAT(toolBarsShown(), ElementsAre(PropertyBar::Threshold));
    Menu("Tools > Measure");
    EXPECT_THAT(toolBarsShown(), ElementsAre());
    EXPECT_FALSE(MenuItem("View > Tool Properties").isEnabled());

    // The item is a switch that starts off. Turned on, it survives closing and reopening a project
    // within one run, but a restart brings it back to off.
    Menu("View > Project Management");
    Menu("File > Close Project");
    Open(project);
    EXPECT_TRUE(MenuItem("View > Project Management").isChecked());
    Restart();
    Open(project);
    EXPECT_FALSE(MenuItem("View > Project Management").isChecked());
}

TEST_F(Application, ALetterChoosesTheFirstMenuItemThatItMarks)
{
    Open(BallScan());
    // "Pr&oject Management", "Z&oom" and "Move &Once" share the letter. The keys answer the menus here.
    QMenu& view = *MenuItem("View").menu();
    dialogs.ExpectPopup({});
    // Unlike exec, popup returns at once, so the key can be sent from here. Qt by itself only
    // moves the highlight when several items share a letter; the test demands that the first one
    // is carried out and the menu closes.
    view.popup(Frame().geometry().center());
    QTest::keyClick(&view, Qt::Key_O);
    EXPECT_FALSE(view.isVisible());
    Settle();
    EXPECT_TRUE(MenuItem("View > Project Management").isChecked());

    dialogs.ExpectPopup({});
    view.popup(Frame().geometry().center());
    QTest::keyClick(&view, Qt::Key_Q);
    EXPECT_TRUE(view.isVisible()) << "a letter that marks nothing";
    Settle();
}

// Run on a screen of 1024 x 768 by the test below.
TEST_F(Application, DISABLED_OnASmallScreenARememberedWindowComesBackWhole)
{
    const QRect screen = Frame().screen()->availableGeometry();
    // The sizes and positions below are worked out for this screen, so the test stops at once on
    // another.
    ASSERT_EQ(screen.size(), QSize(1024, 768));
    // Checks the outer frame with its title bar, and separately the status bar in screen
    // coordinates, since the lower edge is the first part to be lost when a window is too tall.
    const auto whole = [&] {
        const QRect shown = Frame().frameGeometry();
        return screen.contains(shown) && Frame().statusBar()->isVisible()
               && screen.contains(
                   QRect(Frame().statusBar()->mapToGlobal(QPoint()), Frame().statusBar()->size()));
    };
    // As the window was left on a larger screen, and a few that have moved off it since.
    const struct {
        const char* left;
        // Placements give left, top, right and bottom: {100, 50, 700, 450} is 600 x 400. The first
        // case is 1280 x 800, larger than the screen, so its empty size means that no exact size
        // is expected.
        MRect placement;
        QSize size;
    } cases[] = {
        {"in the middle of 1600 x 1000", {160, 107, 1440, 907}, {0, 0}},
        {"far to the right and low", {5000, 3000, 5600, 3400}, {600, 400}},
        {"above and to the left", {-900, -500, -300, -100}, {600, 400}},
        {"on a second screen to the right", {1100, 40, 1700, 440}, {600, 400}},
        {"that fits", {100, 50, 700, 450}, {600, 400}},
    };
    for (const auto& [left, placement, size] : cases) {
        SCOPED_TRACE(left);
        // The placement must be stored first, because ShowAsRemembered takes its position from
        // there.
        SaveFramePlacement({placement, false});
        Frame().ShowAsRemembered();
        Settle();
        EXPECT_TRUE(whole()) << Frame().frameGeometry().x() << "," << Frame().frameGeometry().y() << " "
                             << Frame().frameGeometry().width() << " x " << Frame().frameGeometry().height();
        if (!size.isEmpty()) {
            EXPECT_EQ(Frame().size(), size);
        }
        // Compared as a string_view, since comparing the bare pointers would not compare the text.
        // Only a window that already fits has to keep its exact place; the others may be moved.
        if (std::string_view(left) == "that fits") {
            EXPECT_EQ(Frame().geometry().topLeft(), screen.topLeft() + QPoint(100, 50));
        }
    }
    // Shrunk to the screen, as large as it leaves room for.
    SaveFramePlacement({{160, 107, 1440, 907}, false});
    Frame().ShowAsRemembered();
    Settle();
    // On this screen the frame must be wider than 1008 and taller than 728, so shrinking the
    // window much further than needed fails too.
    EXPECT_GT(Frame().frameGeometry().width(), screen.width() - 16);
    EXPECT_GT(Frame().frameGeometry().height(), screen.height() - 40);
    QImage picture = Frame().screen()->grabWindow(0).toImage();
    picture.save(QString::fromStdString(ArtifactPath("small-screen.png")));

    // A window left small in the corner: the profile, which shows in its lower corner, stays on the screen.
    SaveFramePlacement({{0, 0, 200, 150}, false});
    Frame().ShowAsRemembered();
    Settle();
    auto& profile = *Frame().findChild<CProfileDlg*>();
    profile.show();
    Settle();
    EXPECT_TRUE(screen.contains(profile.frameGeometry()))
        << profile.frameGeometry().x() << "," << profile.frameGeometry().y() << " " << Frame().width();
    profile.hide();

    // Maximised, it comes back within the screen when it is restored.
    SaveFramePlacement({{160, 107, 1440, 907}, true});
    Frame().ShowAsRemembered();
    Settle();
    // The remembered rectangle is again the 1280 x 800 one, which becomes visible only now that
    // the window is no longer maximised.
    Frame().showNormal();
    Settle();
    EXPECT_TRUE(whole());
}

TEST(ApplicationOnASmallScreen, ARememberedWindowComesBackWhole)
{
    const std::string screens = TempPath("screens.json");
    // Qt's offscreen platform takes its screens from this file. The size has to agree with the one
    // the disabled test insists on, and the platform is fixed when a process starts, hence the
    // child process.
    WriteText(MPathName(screens), R"({"screens": [{"name": "small", "x": 0, "y": 0, "width": 1024,
                                     "height": 768, "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})");
    const ToolResult child = RunTool(
        "timeout", {"--kill-after=5", "120", std::filesystem::read_symlink("/proc/self/exe").string(),
                    "-platform", "offscreen:configfile=" + screens, "--gtest_also_run_disabled_tests",
                    "--gtest_filter=Application.DISABLED_OnASmallScreenARememberedWindowComesBackWhole"});
    EXPECT_EQ(child.status, 0) << child.output;
    EXPECT_THAT(child.output, testing::HasSubstr("[  PASSED  ] 1 test.")) << child.output;
}

TEST_F(Application, HelpOnADesktopWithoutABrowserComesInTheProgramsOwnWindow)
{
    // A desktop without a program for web pages: its handler, found first through PATH, gives up.
    const std::string folder = TempPath("bin");
    std::filesystem::create_directory(folder);
    WriteText(folder + "/xdg-open",
              "#!/bin/sh\necho 'xdg-open: no method available for opening' >&2\nexit 3\n");
    std::filesystem::permissions(folder + "/xdg-open", std::filesystem::perms::owner_all);
    // Puts PATH back when the test ends, also when an ASSERT leaves it early. The old value is
    // copied on construction, so this object must exist before PATH is changed.
    const struct PathOfTheTest {
        std::string before = getenv("PATH");
        ~PathOfTheTest() { setenv("PATH", before.c_str(), 1); }
    } path;
    setenv("PATH", (folder + ":" + path.before).c_str(), 1);
    // Waits up to 100 times 50 ms, five seconds, because the window comes only after the handler
    // has given up. The owner tells the windows apart: none for the tutorial, the dialog for its
    // own help. Without a match the result is null.
    const auto awaitWindow = [](const QWidget* owner) -> MHelpWindow* {
        for (int wait = 0; wait < 100; ++wait) {
            for (QWidget* window : QApplication::topLevelWidgets()) {
                auto* help = dynamic_cast<MHelpWindow*>(window);
                if (help && help->isVisible() && help->parentWidget() == owner)
                    return help;
            }
            QTest::qWait(50);
        }
        return nullptr;
    };

    Menu("Help > Tutorial...");
    MHelpWindow* const tutorial = awaitWindow(nullptr);
    ASSERT_TRUE(tutorial);
    EXPECT_EQ(tutorial->windowTitle(), "Tutorial - Velonmark Dental");
    EXPECT_THAT(tutorial->GetBrowser().toPlainText().toStdString(), testing::HasSubstr("1. Import the scan"));
    SaveScreenshot(*tutorial, "help/tutorial");

    // Beside a modal dialog only the windows that belong to it take input.
    QPointer<MHelpWindow> dialogHelp;
    dialogs.Expect("Preferences", [&](QDialog& dialog) {
        Click(dialog, "Help");
        dialogHelp = awaitWindow(&dialog);
        ASSERT_TRUE(dialogHelp);
        EXPECT_EQ(dialogHelp->windowHandle()->transientParent(), dialog.windowHandle());
        EXPECT_EQ(dialogHelp->windowTitle(), "Preferences - Velonmark Dental");
        // Asked again, the same window shows the page again.
        dialogHelp->Follow(QUrl("general.htm"));
        Click(dialog, "Help");
        // Follow has led the window to another page, so the awaited title shows that the second
        // request brought the dialog's page back.
        for (int wait = 0; wait < 100 && dialogHelp->windowTitle() != "Preferences - Velonmark Dental";
             ++wait)
            QTest::qWait(50);
        EXPECT_EQ(dialogHelp->windowTitle(), "Preferences - Velonmark Dental");
        const QObjectList children = dialog.children();
        // Exactly one help window among the dialog's children proves that the second click used
        // the first window again.
        EXPECT_EQ(
            std::ranges::count_if(children, [](QObject* child) { return dynamic_cast<MHelpWindow*>(child); }),
            1);
        Click(dialog, "Cancel");
    });
    Menu("Options > Preferences...");
    Settle();
    // The QPointer turns null when its window is destroyed, so this shows that the help went with
    // its dialog. The tutorial has no owner and must stay, still on its own page.
    EXPECT_FALSE(dialogHelp);
    EXPECT_TRUE(tutorial->isVisible());
    EXPECT_EQ(tutorial->windowTitle(), "Tutorial - Velonmark Dental");
    EXPECT_THAT(TakeMessages(), testing::IsEmpty());
}
