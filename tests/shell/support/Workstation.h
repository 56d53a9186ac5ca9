#pragma once

#include "controls/support/DialogDriver.h"
#include "project/support/TestProject.h"
#include "shell/app/CPelNTApp.h"
#include "shell/frame/CChildFrame.h"
#include "support/Sandbox.h"

#include <QTimer>

#include <gmock/gmock.h>

/// The real program in a window of 1280 x 800, worked as a user does. Derive a fixture from it:
///
///     Open(BallScan());
///     Menu("Tools > Measure");
///     DragIn(ViewKind::Axial, PixelAt(ViewKind::Axial, {10, 8, 5}), ...);
class Workstation : public testing::Test {
protected:
    Workstation();
    ~Workstation() override;

    /// Writes a project for the scan and opens it with the File menu. Returns its path.
    MPathName Open(const TestScan& scan);
    void Open(const MPathName& project);
    void SaveAndReopen();
    /// File > Import Images with every file of the folder, "Minimal" and Convert, into the dialog's target
    /// directory, which is the configured working directory.
    void ImportImages(const std::string& folder);
    /// Names the folder that imports go to, as an installation does in the settings.
    static void SetDataDirectory(const std::string& folder);
    /// Planning > Import Implants... with upright implants of 4 x 10 mm, whose tops are given in the
    /// millimetres of the planning objects.
    void ImportImplants(const std::vector<Vec3f>& tops);
    /// Waits for a batch job's process to write the file, for a minute at most. Returns the path.
    static MPathName Await(const MPathName& path);
    /// Segmentation > Calculate 3D at high quality, for the masks in these rows of its list.
    void Calculate3D(const std::vector<int>& rows);
    /// Ends the program and starts it again, with the same settings.
    void Restart();
    /// Puts a file beside the program, or takes one away, as an install does. The program itself never
    /// changes that folder, which every test checks at its end.
    void Install(const std::string& name, std::string_view text);
    void Uninstall(const std::string& name);
    void TearDown() override;
    /// What lies beside the program, as installed.
    [[nodiscard]] const std::map<std::string, std::string>& Installed() const { return m_installed; }
    /// Presses Abort in the progress dialog once a gauge that shows the pass has reached that percentage, and
    /// keeps a picture of the dialog under that name.
    void AbortAt(const QString& pass, int percent, const QString& screenshot);
    /// Where the gauge stood when AbortAt() pressed Abort.
    [[nodiscard]] std::optional<int> AbortedAt() const { return m_abortedAt; }

    /// Chooses a menu item, such as "View > Zoom in 25%", which must be enabled.
    void Menu(const QString& path);
    [[nodiscard]] QAction& MenuItem(const QString& path);
    /// Every item of the menu bar that gives a command, written as Menu() takes it, in the menus' order.
    [[nodiscard]] QStringList MenuPaths() const;
    /// For commands that no menu has; it must be enabled.
    void Send(Command command);

    [[nodiscard]] CPelNTApp& App() const { return *m_application; }
    [[nodiscard]] CMainFrame& Frame() const { return m_application->GetFrame(); }
    [[nodiscard]] CPeloryNTDoc& Doc() const;
    [[nodiscard]] CPelNTView& Pane(ViewKind kind) const;
    [[nodiscard]] QWidget& Bar(PropertyBar place) const;
    /// Shows the browser, with that page open.
    [[nodiscard]] CProjectTab& Page(BrowserPage place);

    /// Of one mask of the open project.
    [[nodiscard]] int64_t CountVoxels(int mask) const;
    /// The objects of the project that are of that class, in the project's order.
    template <class T>
    [[nodiscard]] std::vector<T*> All() const
    {
        std::vector<T*> found;
        for (const MDocumentObject& entry : Doc().GetObjects()) {
            if (T* object = entry.object.As<T>())
                found.push_back(object);
        }
        return found;
    }

    /// Where a pane shows a point that is given in the coordinates of an axis; by default in voxels. The cell
    /// is that of a grid of cross-sections; by default the middle one.
    [[nodiscard]] QPoint PixelAt(ViewKind pane, Vec3f point, const IVAxis* axis = nullptr, int cell = -1);
    [[nodiscard]] QImage Picture(ViewKind pane);

    // These make the pane the active one first.
    void Activate(ViewKind pane);
    void ClickIn(ViewKind pane, QPoint at, Qt::MouseButton button = Qt::LeftButton);
    void DragIn(ViewKind pane, QPoint from, QPoint to);
    /// Drags the measuring tool, which must be chosen already, and reads the length that it shows, in mm.
    double Measure(ViewKind pane, QPoint from, QPoint to);

    DialogDriver dialogs;

private:
    std::unique_ptr<CPelNTApp> m_application;
    std::unique_ptr<QTimer> m_aborter;
    std::optional<int> m_abortedAt;
    std::map<std::string, std::string> m_installed;
};
