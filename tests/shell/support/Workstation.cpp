/*
 * Runs the whole application inside a test and works it as a user would, through menus, dialogs
 * and the mouse. Most actions go through Menu, which triggers an item and lets the events settle,
 * so that a test can read the document or a picture right after. Where an item opens a dialog, the
 * answer is handed to `dialogs` before the item is triggered. Doc, and the panes reached through
 * it, need an open project. The program folder is recorded at the start and compared at the end.
 */
#include "shell/support/Workstation.h"

#include "controls/MCtrlDirTree.h"
#include "controls/MTipWnd.h"
#include "controls/dialogs/CProgressDlg.h"
#include "controls/frame/MBitmapMenu.h"
#include "core/system/Directories.h"
#include "platform/Folders.h"
#include "shell/frame/MPropertyBar.h"

#include <QApplication>
#include <QListWidget>
#include <QMenuBar>
#include <QProgressBar>
#include <QTest>

#include <filesystem>

namespace {

// The longest that Await waits for a file, in milliseconds: one minute.
constexpr int kJobTimeoutMs = 60000;

} // namespace

// The link is made before the folder is read, so that it belongs to the recorded state and
// TearDown does not take it for a change.
Workstation::Workstation()
{
    // For batch jobs.
    std::filesystem::create_symlink(BinPath("velonmark-dental"), ProgramFolder() + "/velonmark-dental");
    m_installed = ReadFolder(ProgramFolder());
    Restart();
}

Workstation::~Workstation() = default;

// Records the file as well as writing it, so that TearDown expects it.
void Workstation::Install(const std::string& name, std::string_view text)
{
    WriteText(MPathName(InstalledFilePath(name)), text);
    m_installed[name] = text;
}

void Workstation::Uninstall(const std::string& name)
{
    // On failure this returns before the erase, and the record still matches the folder.
    ASSERT_TRUE(MPathName(InstalledFilePath(name)).Remove());
    m_installed.erase(name);
}

void Workstation::TearDown()
{
    EXPECT_EQ(ReadFolder(ProgramFolder()), m_installed) << "The program changed its own folder";
}

void Workstation::Restart()
{
    // Destroys the old application first; the assignment alone would build the new one while the
    // old one still lived.
    m_application.reset();
    m_application = std::make_unique<CPelNTApp>();
    Frame().resize(1280, 800);
    Frame().show();
    Frame().activateWindow();
    Settle();
}

// Arms a timer and returns at once, so call it before starting the work to be aborted. With an
// interval of 0 it looks at the progress dialogs whenever events are processed, until a gauge
// naming the pass has reached `percent`. If none does, m_abortedAt stays empty.
void Workstation::AbortAt(const QString& pass, int percent, const QString& screenshot)
{
    m_abortedAt.reset();
    m_aborter = std::make_unique<QTimer>();
    m_aborter->setInterval(0);
    m_aborter->callOnTimeout([this, pass, percent, screenshot] {
        for (QWidget* window : QApplication::topLevelWidgets()) {
            auto* dialog = dynamic_cast<CProgressDlg*>(window);
            if (!dialog || !dialog->isVisible() || m_abortedAt)
                continue;
            for (const QProgressBar* gauge : dialog->findChildren<QProgressBar*>()) {
                if (gauge->isVisible() && gauge->text().contains(pass) && gauge->value() >= percent) {
                    // Keeps the value seen, which may be past the one asked for: a gauge that
                    // jumps from 28 to 35 gives 35 for 30. It is set before the screenshot and the
                    // click, so that a timer shot during either finds nothing to do.
                    m_abortedAt = gauge->value();
                    SaveScreenshot(*dialog, screenshot);
                    Click(*dialog, "Abort");
                    m_aborter->stop();
                    return;
                }
            }
        }
    });
    m_aborter->start();
}

MPathName Workstation::Open(const TestScan& scan)
{
    const MPathName project = WriteSavedTestProject(scan);
    Open(project);
    return project;
}

void Workstation::Open(const MPathName& project)
{
    dialogs.ChooseFile(project);
    Menu("File > Open Project...");
}

void Workstation::SaveAndReopen()
{
    Menu("File > Save Project");
    // Copied, because opening the project again replaces the document that the path comes from.
    const MPathName project = Doc().GetPathName();
    Open(project);
}

void Workstation::ImportImages(const std::string& folder)
{
    dialogs.Expect("Import Images", [folder](QDialog& dialog) {
        ASSERT_TRUE(Find<MCtrlDirTree>(dialog).SelectPath(MPathName::Directory(folder)));
        Find<QListWidget>(dialog, "Source Files").selectAll();
        Click(dialog, "Add Auto");
        Click(dialog, "Minimal");
        Click(dialog, "Convert");
        Click(dialog, "Close");
    });
    Menu("File > Import Images...");
}

// Writes to the configuration file and leaves the running application alone.
void Workstation::SetDataDirectory(const std::string& folder)
{
    MProfileFile configuration = OpenConfiguration();
    configuration.Set("Pelory", "WorkingDirectory", folder);
    ASSERT_TRUE(configuration.Save());
}

// Writes one upright cylinder for each top, its lower end first, 10 below: a top at (5, 6, 30)
// runs from (5, 6, 20) to (5, 6, 30).
void Workstation::ImportImplants(const std::vector<Vec3f>& tops)
{
    std::string text = "FFPISA 1.1\n";
    for (const Vec3f& top : tops)
        text +=
            Sprintf("FFCYLINDER 0  %f %f %f %f %f %f 2 0\n", top.x, top.y, top.z - 10, top.x, top.y, top.z);
    WriteText(TempPath("implants.txt"), text);
    dialogs.ChooseFile(TempPath("implants.txt"));
    Menu("Planning > Import Implants...");
}

void Workstation::Calculate3D(const std::vector<int>& rows)
{
    dialogs.Expect("Calculate 3D", [rows](QDialog& dialog) {
        // Each row must exist, as QListWidget::item returns null outside the list. Other rows keep
        // their check marks.
        for (const int row : rows)
            Find<QListWidget>(dialog).item(row)->setCheckState(Qt::Checked);
        Click(dialog, "High");
        Click(dialog, "Calculate");
    });
    Menu("Segmentation > Calculate 3D");
}

// Keeps processing events while it waits. A timeout is reported as a failure, but the path is
// returned all the same.
MPathName Workstation::Await(const MPathName& path)
{
    EXPECT_TRUE(QTest::qWaitFor([&] { return path.Exists(); }, kJobTimeoutMs)) << path.GetFullPath();
    return path;
}

QAction& Workstation::MenuItem(const QString& path)
{
    if (QAction* action = FindMenuItem(*Frame().menuBar(), path))
        return *action;
    // ASSERT cannot be used in a function that returns a value; the exception ends the test
    // instead.
    throw std::runtime_error("No such menu item: " + path.toStdString());
}

namespace {

// Walks the menus depth first. "&File" with "&Save Project\tCtrl+S" gives "File > Save Project";
// trailing dots stay, as in the paths given to Menu. Submenus show up only as prefixes, and
// entries without a command, such as separators, are left out.
void CollectMenuPaths(const QWidget& menu, const QString& prefix, QStringList& paths)
{
    for (const QAction* action : menu.actions()) {
        const QString path = prefix + action->text().section('\t', 0, 0).remove('&');
        if (action->menu())
            CollectMenuPaths(*action->menu(), path + " > ", paths);
        else if (GetActionCommand(*action) != Command::None)
            paths << path;
    }
}

} // namespace

QStringList Workstation::MenuPaths() const
{
    QStringList paths;
    CollectMenuPaths(*Frame().menuBar(), {}, paths);
    return paths;
}

void Workstation::Menu(const QString& path)
{
    QAction& item = MenuItem(path);
    EXPECT_TRUE(item.isEnabled()) << qPrintable(path);
    item.trigger();
    Settle();
}

void Workstation::Send(Command command)
{
    EXPECT_TRUE(Frame().SendCommand(command)) << static_cast<int>(command);
    Settle();
}

CPeloryNTDoc& Workstation::Doc() const
{
    if (CPeloryNTDoc* document = m_application->GetDocument())
        return *document;
    throw std::runtime_error("No project is open");
}

int64_t Workstation::CountVoxels(int mask) const
{
    // `mask` is a bit's position, not a set of bits: 3 selects 1 << 3 = 8.
    return Doc().GetMasks().CountVoxels(1U << mask);
}

// The kind's value is the index, so the document's views must stand in the order of ViewKind. A
// view of another type throws std::bad_cast.
CPelNTView& Workstation::Pane(ViewKind kind) const
{
    return dynamic_cast<CPelNTView&>(*Doc().GetViews().at(static_cast<size_t>(kind)));
}

QWidget& Workstation::Bar(PropertyBar place) const
{
    return *Frame().GetPropertyBar(place);
}

CProjectTab& Workstation::Page(BrowserPage place)
{
    // The item is a toggle: triggering it while checked would hide the browser.
    if (!MenuItem("View > Project Management").isChecked())
        Menu("View > Project Management");
    Frame().GetTabSet().OpenPage(place);
    Settle();
    return *Frame().GetTabSet().GetPage(place);
}

// Where a world point lies on the pane's canvas. Without an axis the image axis is used; a
// negative cell means the middle one, 4 of 9, and a 3D pane ignores the cell. The engine keeps the
// axis set here.
QPoint Workstation::PixelAt(ViewKind pane, Vec3f point, const IVAxis* axis, int cell)
{
    CPelNTView& view = Pane(pane);
    view.GetCanvas().UpdateWindow();
    IVEngineLinkedArray& grid = view.GetGrid();
    IVEngine& engine =
        view.Is3D() ? view.GetEngine3D() : grid.GetEngine(cell < 0 ? grid.GetCount() / 2 : cell);
    engine.SetObjectAxis(axis ? *axis : Doc().GetImageAxis(), MappingMode::Pixel);
    const Vec3f pixel = engine.WorldToDevice(point);
    return {RoundTo(pixel.x), RoundTo(pixel.y)};
}

QImage Workstation::Picture(ViewKind pane)
{
    Pane(pane).GetCanvas().UpdateWindow();
    // A deep copy, so later drawing on the canvas does not alter a picture held for comparison.
    return Pane(pane).GetCanvas().GetImage().copy();
}

void Workstation::Activate(ViewKind pane)
{
    Frame().GetChildFrame()->SetActiveView(Pane(pane));
    Settle();
}

void Workstation::ClickIn(ViewKind pane, QPoint at, Qt::MouseButton button)
{
    Activate(pane);
    MoveMouse(Pane(pane).GetCanvas(), at);
    QTest::mouseClick(&Pane(pane).GetCanvas(), button, {}, at);
    Settle();
}

void Workstation::DragIn(ViewKind pane, QPoint from, QPoint to)
{
    Activate(pane);
    MoveMouse(Pane(pane).GetCanvas(), from);
    Drag(Pane(pane).GetCanvas(), from, to);
    Settle();
}

// Picks no tool itself, so measuring must already be switched on. A tip of "12.5 mm" gives 12.5;
// text that is no number gives 0.
double Workstation::Measure(ViewKind pane, QPoint from, QPoint to)
{
    DragIn(pane, from, to);
    return Find<MTipWnd>(Pane(pane)).text().remove("mm").toDouble();
}
