#pragma once

#include "controls/frame/ContextHelp.h"
#include "core/feedback/MProgressMonitor.h"
#include "framework/MMainFrame.h"
#include "shell/browser/CProjectTabSet.h"

#include <QElapsedTimer>
#include <QMainWindow>

#include <array>

class CChildFrame;
class CProjectBar;
class MainMenuBar;
class MColorToolBar;
class MPropertyBar;
class MStatusBar;
class MUpdateMouse;

/// In the order in which they get a notice.
enum class PropertyBar {
    Threshold,
    RegionGrow,
    CavityFill,
    PolylineSelector,
    Visual2D,
    Visual3D,
    MaskDraw,
    Count
};
/// The modeless dialogs that the frame shows and hides; they get a notice after the browser.
enum class FrameDialog { Profile, GantryTilt, Histogram, Count };

/// The state of a command that needs a project, and nothing else.
[[nodiscard]] MCommandState WhileProjectIsOpen();

/// What the frame asks of the application.
class MFrameOwner : public MCommandTarget {
public:
    virtual bool OpenDocumentFile(const MPathName& path) = 0;
    /// False when the project has to stay open.
    virtual bool CloseDocument() = 0;
};

/// The main window: menus and toolbar, the panes of the open project, the property bars and the browser.
/// It routes commands and notices and shows progress, but knows no feature: those plug in (see Features.h).
class CMainFrame : public QMainWindow, public MMainFrame, private MProgressHost {
public:
    explicit CMainFrame(MFrameOwner& owner);
    ~CMainFrame() override;

    /// Where it was when it was last closed.
    void ShowAsRemembered();
    [[nodiscard]] MFrameOwner& GetOwner() const { return m_owner; }

    // The frame takes these over.
    void AddPropertyBar(PropertyBar place, MPropertyBar* bar);
    template <class Dialog>
    void AddDialog(FrameDialog place, Dialog* dialog)
    {
        m_dialogs.at(static_cast<size_t>(place)) = {dialog, dialog};
    }
    /// Makes an object that lives as long as the frame, such as the provider of a service.
    template <class Part, class... Arguments>
    Part& AddPart(Arguments&&... arguments)
    {
        const auto part = std::make_shared<Part>(std::forward<Arguments>(arguments)...);
        m_parts.push_back(part);
        return *part;
    }

    [[nodiscard]] MPropertyBar* GetPropertyBar(PropertyBar place) const
    {
        return m_bars.at(static_cast<size_t>(place));
    }
    [[nodiscard]] CProjectTabSet& GetTabSet() const;

    /// Shows the panes of a project, and takes them over; null destroys them.
    void SetChildFrame(CChildFrame* child);
    /// The program's name in the title bar, followed by the open project's title when it has one.
    void ShowDocumentTitle(const std::string& title);
    [[nodiscard]] CChildFrame* GetChildFrame() const { return m_child; }
    [[nodiscard]] MView* GetActiveChildView() const override;

    bool SendCommand(Command command) override;
    [[nodiscard]] MCommandState GetCommandState(Command command) override;
    void OnUpdateNotice(MUpdateBase& notice) override;

    /// Features add what should happen now and then, such as starting a queued job. It never happens during a
    /// modal dialog or a long operation.
    void RunPeriodically(std::function<void()> step);

protected:
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    /// Keys that no widget inside has taken.
    void keyPressEvent(QKeyEvent* event) override;

private:
    struct DialogEntry {
        QWidget* window = nullptr;
        MNoticeReceiver* receiver = nullptr;
    };

    void AddFrameCommands();
    void AddToggleCommand(Command command, std::function<QWidget*()> getWidget);
    [[nodiscard]] MCommandRoute GetCommandRoute() override;
    void OnFrameNotice(const MUpdateInfo& notice);
    void ShowToolBarForMouseTool(const MUpdateMouse& notice);
    void SwitchBar(MPropertyBar*& current, MPropertyBar* wanted);
    void ShowDialog(FrameDialog place, bool shown);
    void ShowProjectBar(bool shown);

    void ShowProgressText(const std::string& text) override;
    void ShowProgressPercent(int percent) override;
    std::unique_ptr<MProgressDialog> CreateProgressDialog(int levels) override;
    void SetBusy(bool busy) override;

    MFrameOwner& m_owner;
    MainMenuBar* m_menuBar;
    MColorToolBar* m_toolBar;
    MStatusBar* m_statusBar;
    CProjectBar* m_projectBar;
    CChildFrame* m_child = nullptr;
    std::array<MPropertyBar*, static_cast<size_t>(PropertyBar::Count)> m_bars{};
    std::array<DialogEntry, static_cast<size_t>(FrameDialog::Count)> m_dialogs{};
    std::vector<std::shared_ptr<void>> m_parts;

    MPropertyBar* m_currentToolBar = nullptr;
    MPropertyBar* m_currentVisualBar = nullptr;
    /// The user's wish; without a project the bar is hidden anyway.
    bool m_showProjectBar = false;
    /// While the gantry tilt is being corrected.
    bool m_blockCommands = false;
    MContextHelp m_contextHelp;
    /// Since the window was last painted during a long operation; invalid until the first paint of one, which
    /// comes at its first progress report so that it shows at once that the window is busy.
    QElapsedTimer m_sincePaint;
    MProgressHost* m_previousProgressHost;
};
