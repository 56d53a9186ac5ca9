/*
 * Puts together the main window and connects its parts. Commands from shortcuts and menus pass
 * through SendCommand, which may turn them into a request for help or refuse them, and then travel
 * along the route from the visible bars to the application. Notices take another path: the frame
 * first adjusts which bars and dialogs are shown, then passes them on to the bars, the browser
 * tabs and the dialogs. Two conditions hold back user actions, m_blockCommands and a busy progress
 * monitor. The frame is also the progress host from its construction to its destruction.
 */
#include "shell/frame/CMainFrame.h"

#include "controls/dialogs/CProgressDlg.h"
#include "controls/frame/CommandInfo.h"
#include "controls/frame/MStatusBar.h"
#include "controls/frame/WindowRoom.h"
#include "core/feedback/CommandGuard.h"
#include "core/feedback/Messages.h"
#include "core/system/MVersionInfo.h"
#include "scene/notices/MUpdateMouse.h"
#include "shell/app/UserProfile.h"
#include "shell/browser/CProjectBar.h"
#include "shell/frame/CChildFrame.h"
#include "shell/frame/MPropertyBar.h"
#include "shell/frame/MainMenuBar.h"
#include "shell/frame/Menus.h"

#include <QApplication>
#include <QDropEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QScreen>
#include <QShortcut>
#include <QTimer>

namespace {

constexpr QSize kDefaultSize(1280, 800);
constexpr int kMillisecondsPerStep = 1000;
constexpr int kMillisecondsPerPaint = 100;

/// The visible ones are offered a command before the browser and the view.
constexpr PropertyBar kCommandBars[] = {PropertyBar::Threshold, PropertyBar::RegionGrow,
                                        PropertyBar::CavityFill, PropertyBar::MaskDraw,
                                        PropertyBar::PolylineSelector};

// A tool that is not listed here has no bar, and choosing it hides the bar of the previous tool.
constexpr std::pair<MouseToolId, PropertyBar> kToolBars[] = {
    {MouseToolId::Threshold, PropertyBar::Threshold},
    {MouseToolId::RegionGrow, PropertyBar::RegionGrow},
    {MouseToolId::CavityFill, PropertyBar::CavityFill},
    {MouseToolId::EditMask, PropertyBar::MaskDraw},
    {MouseToolId::PolylineGrow, PropertyBar::PolylineSelector},
};

QWidget* MakeWorkArea()
{
    auto* area = new QWidget;
    area->setBackgroundRole(QPalette::Dark);
    area->setAutoFillBackground(true);
    area->setLayout(new QVBoxLayout);
    area->layout()->setContentsMargins({});
    SetHelpPage(*area, "id_workarea.htm");
    return area;
}

QString DroppedFile(const QDropEvent& event)
{
    // Just the first URL counts. With no URL at all, or one that is not a local file, the result
    // is empty, which dragEnterEvent takes as a reason to refuse.
    return event.mimeData()->urls().value(0).toLocalFile();
}

} // namespace

MCommandState WhileProjectIsOpen()
{
    return {MMainFrame::Get()->GetActiveDoc() != nullptr};
}

// m_previousProgressHost is the last member declared, so the frame becomes the progress host after
// the status bar it reports to has been created.
CMainFrame::CMainFrame(MFrameOwner& owner)
    : m_owner(owner)
    , m_menuBar(new MainMenuBar([this](const MPathName& path) {
        // A project that fails to open stays in the list as long as its file exists, since the
        // failure may have another cause.
        if (m_blockCommands)
            Beep();
        else if (!m_owner.OpenDocumentFile(path) && !path.Exists())
            RemoveRecentFile(path);
    }))
    , m_toolBar(new MColorToolBar("Main Toolbar", GetToolbarCommands()))
    , m_statusBar(new MStatusBar)
    , m_projectBar(new CProjectBar)
    , m_previousProgressHost(theProgressMonitor.SetHost(this))
{
    setWindowTitle(kApplicationTitle);
    setAcceptDrops(true);
    // Qt's own list of bars would show those of tools that are not active.
    setContextMenuPolicy(Qt::NoContextMenu);
    setMenuBar(m_menuBar);
    addToolBar(m_toolBar);
    setStatusBar(m_statusBar);
    setCentralWidget(MakeWorkArea());
    addDockWidget(Qt::RightDockWidgetArea, m_projectBar);
    m_projectBar->hide();
    // The filter lets the frame notice when the user closes the browser; see eventFilter.
    m_projectBar->installEventFilter(this);
    SetHelpPage(*m_toolBar, "id_viewtoolandmenubar.htm");
    SetHelpPage(*m_statusBar, "id_viewtoolandmenubar.htm");

    // Shortcuts go through the frame's own SendCommand, so context help and blocked commands apply
    // to them too.
    for (const MAccelerator& accelerator : GetAccelerators())
        new QShortcut(QKeySequence(accelerator.keys), this, this,
                      [this, accelerator] { SendCommand(accelerator.command); });
    AddFrameCommands();
    CallWhenIdle(this, [this] {
        if (!theProgressMonitor.IsBusy())
            UpdateCommandStates(*m_toolBar);
    });
}

CMainFrame::~CMainFrame()
{
    // The panes go first, while the menus, bars and parts are still there.
    SetChildFrame(nullptr);
    // Parts are destroyed last to first, so that one may use those added before it. The vector's
    // own destructor does not promise this order.
    while (!m_parts.empty())
        m_parts.pop_back();
    m_projectBar->removeEventFilter(this);
    // Progress reported from here on goes to the host that was there before this frame.
    theProgressMonitor.SetHost(m_previousProgressHost);
}

void CMainFrame::AddFrameCommands()
{
    AddCommand(Command::Exit, [this] { close(); });
    AddCommand(Command::ContextHelp, [this] { m_contextHelp.Begin(); });
    AddToggleCommand(Command::ToggleToolbar, [this] { return m_toolBar; });
    AddToggleCommand(Command::ToggleStatusBar, [this] { return m_statusBar; });
    AddToggleCommand(Command::ToggleToolProperties, [this] { return m_currentToolBar; });
    AddToggleCommand(Command::ToggleVisualizationProperties, [this] { return m_currentVisualBar; });
    // The handler changes the remembered wish and applies it; the check mark follows the bar
    // itself.
    AddCommand(
        Command::ToggleProjectManagement, [this] { ShowProjectBar(m_showProjectBar = !m_showProjectBar); },
        [this] {
            return MCommandState{m_child != nullptr, !m_projectBar->isHidden()};
        });
}

// Takes a function rather than a widget because the current tool and display bars change while the
// program runs. While it returns null, the command is disabled.
void CMainFrame::AddToggleCommand(Command command, std::function<QWidget*()> getWidget)
{
    AddCommand(
        command, [getWidget] { getWidget()->setVisible(getWidget()->isHidden()); },
        [getWidget] {
            // isHidden tells whether the widget itself was hidden, so the check mark does not
            // depend on the frame being visible.
            return MCommandState{getWidget() != nullptr, getWidget() && !getWidget()->isHidden()};
        });
}

void CMainFrame::ShowAsRemembered()
{
    const QRect desktop = screen()->availableGeometry();
    const std::optional<FramePlacement> placement = LoadFramePlacement();
    if (placement) {
        // The screens may have changed since: the window comes back whole on the one that holds its middle.
        const MRect& rect = placement->normal;
        // The saved corner is relative to the available area of the screen, so its origin is added
        // back here.
        const QRect remembered(desktop.left() + rect.left, desktop.top() + rect.top, rect.GetWidth(),
                               rect.GetHeight());
        const QScreen* const shownOn = QGuiApplication::screenAt(remembered.center());
        setGeometry(KeepWindowInRoom((shownOn ? shownOn : screen())->availableGeometry(), remembered,
                                     FrameMarginsOf(*this)));
    } else {
        resize(kDefaultSize);
    }
    // On a first start the window is maximised when the default size leaves no room to spare: a
    // desktop of 1366 by 768 counts, because 768 is not more than 800.
    const bool fillsScreen =
        desktop.width() <= kDefaultSize.width() || desktop.height() <= kDefaultSize.height();
    if (placement ? placement->maximised : fillsScreen)
        showMaximized();
    else
        show();
}

void CMainFrame::AddPropertyBar(PropertyBar place, MPropertyBar* bar)
{
    m_bars.at(static_cast<size_t>(place)) = bar;
    // Each bar has a line of its own, since a tool's bar and a display bar are shown together.
    addToolBarBreak(Qt::BottomToolBarArea);
    addToolBar(Qt::BottomToolBarArea, bar);
    // The bar stays hidden until SwitchBar makes it the current one.
    bar->hide();
}

CProjectTabSet& CMainFrame::GetTabSet() const
{
    return m_projectBar->GetTabSet();
}

void CMainFrame::SetChildFrame(CChildFrame* child)
{
    // m_child already holds the new frame while the old one is being destroyed, so nothing called
    // meanwhile finds the old panes through it. The current child must not be passed in again, as
    // it would be deleted.
    delete std::exchange(m_child, child);
    m_menuBar->ShowMenus(child != nullptr);
    if (child) {
        centralWidget()->layout()->addWidget(child);
        child->show();
        // Gives the panes their final size now instead of when the event loop next runs.
        centralWidget()->layout()->activate();
    }
}

void CMainFrame::ShowDocumentTitle(const std::string& title)
{
    setWindowTitle(ToQString(title.empty() ? std::string(kApplicationTitle)
                                           : std::string(kApplicationTitle) + " - " + title));
}

MView* CMainFrame::GetActiveChildView() const
{
    return m_child ? m_child->GetActiveView() : nullptr;
}

// The order decides who is asked first, from the most specific to the most general. A hidden bar
// or browser takes no part. Without a project the view and child entries are null.
MCommandRoute CMainFrame::GetCommandRoute()
{
    MCommandRoute route;
    for (const PropertyBar place : kCommandBars) {
        if (MPropertyBar* bar = GetPropertyBar(place); bar && !bar->isHidden())
            route.push_back(bar);
    }
    if (!m_projectBar->isHidden())
        GetTabSet().AppendToRoute(route);
    route.insert(route.end(), {GetActiveChildView(), GetActiveDoc(), m_child, this, &m_owner});
    return route;
}

bool CMainFrame::SendCommand(Command command)
{
    // This comes before the check for blocked commands, so help can be had on a command that
    // cannot run at the moment. The command itself is not run.
    if (m_contextHelp.IsActive()) {
        m_contextHelp.Show(GetCommandInfo(command).helpPage);
        return true;
    }
    if (m_blockCommands || theProgressMonitor.IsBusy()) {
        Beep();
        return false;
    }
    const CommandInfo info = GetCommandInfo(command);
    bool handled = false;
    // The tooltip names the command, or the prompt if the tooltip is an empty string.
    RunCommand(*info.tooltip ? info.tooltip : info.prompt,
               [&] { handled = MMainFrame::SendCommand(command); });
    return handled;
}

MCommandState CMainFrame::GetCommandState(Command command)
{
    MCommandState state = MMainFrame::GetCommandState(command);
    // While help is being chosen, disabled commands have to be clickable as well.
    state.enabled |= m_contextHelp.IsActive();
    return state;
}

void CMainFrame::OnUpdateNotice(MUpdateBase& notice)
{
    // The frame reacts first, so the receivers below find the bars and dialogs already switched.
    if (const auto* info = notice.DynCast<MUpdateInfo>())
        OnFrameNotice(*info);
    else if (const auto* mouse = notice.DynCast<MUpdateMouse>())
        ShowToolBarForMouseTool(*mouse);

    // Places for which no bar was added hold null.
    for (MPropertyBar* bar : m_bars) {
        if (bar)
            bar->OnUpdateNotice(notice);
    }
    GetTabSet().OnUpdateNotice(notice);
    for (const DialogEntry& dialog : m_dialogs) {
        if (dialog.receiver)
            dialog.receiver->OnUpdateNotice(notice);
    }
}

void CMainFrame::OnFrameNotice(const MUpdateInfo& notice)
{
    switch (notice.code) {
    case NoticeCode::ProjectClosing:
        // A project can close while the gantry tilt dialog is still open; without this, commands
        // would stay blocked afterwards.
        m_blockCommands = false;
        ShowDialog(FrameDialog::Profile, false);
        ShowDialog(FrameDialog::GantryTilt, false);
        SwitchBar(m_currentToolBar, nullptr);
        SwitchBar(m_currentVisualBar, nullptr);
        ShowProjectBar(false);
        break;
    case NoticeCode::ProfileDialog:
        if (!notice.HasSubCode(ProfileDialogStep::Closed))
            ShowDialog(FrameDialog::Profile, true);
        break;
    case NoticeCode::GantryTilt:
        // ShowDialog blocks commands and shows the window, Accept does the reverse, and other
        // steps change neither.
        if (notice.HasSubCode(GantryTiltStep::ShowDialog) || notice.HasSubCode(GantryTiltStep::Accept)) {
            m_blockCommands = notice.HasSubCode(GantryTiltStep::ShowDialog);
            ShowDialog(FrameDialog::GantryTilt, m_blockCommands);
        }
        break;
    case NoticeCode::DisplayOptions3D:
        SwitchBar(m_currentVisualBar,
                  GetPropertyBar(notice.GetParam(0) ? PropertyBar::Visual3D : PropertyBar::Visual2D));
        break;
    case NoticeCode::ProjectDataRange:
        // Brings the browser back if the user had it open, since closing a project hides it
        // without changing the wish.
        ShowProjectBar(m_showProjectBar);
        for (const BrowserPage page : {BrowserPage::Implants, BrowserPage::CrossSections, BrowserPage::Masks})
            GetTabSet().OpenPage(page);
        break;
    default:
        break;
    }
}

void CMainFrame::ShowToolBarForMouseTool(const MUpdateMouse& notice)
{
    // A temporary tool leaves the bar of the lasting one in place, but the focus still returns to
    // the active pane below.
    if (!notice.temporary) {
        MPropertyBar* wanted = nullptr;
        for (const auto& [tool, place] : kToolBars) {
            if (tool == notice.tool)
                wanted = GetPropertyBar(place);
        }
        SwitchBar(m_currentToolBar, wanted);
    }
    if (m_child)
        m_child->FocusActiveView();
}

// `current` is a reference so that the tool bar and the display bar can share this code. Asking
// for the bar that is already current does nothing, so one that the user has hidden stays hidden.
void CMainFrame::SwitchBar(MPropertyBar*& current, MPropertyBar* wanted)
{
    if (current == wanted)
        return;
    if (current)
        current->hide();
    current = wanted;
    if (current)
        current->show();
}

void CMainFrame::ShowDialog(FrameDialog place, bool shown)
{
    if (QWidget* window = m_dialogs.at(static_cast<size_t>(place)).window)
        window->setVisible(shown);
}

void CMainFrame::ShowProjectBar(bool shown)
{
    m_projectBar->setVisible(shown);
    layout()->activate();
}

// Each call gets a timer of its own, which the frame owns. A step that falls due at a bad moment
// is skipped, not queued; its next chance comes about a second later.
void CMainFrame::RunPeriodically(std::function<void()> step)
{
    auto* timer = new QTimer(this);
    timer->setTimerType(Qt::VeryCoarseTimer);
    connect(timer, &QTimer::timeout, this, [step = std::move(step)] {
        if (!theProgressMonitor.IsBusy() && !QApplication::activeModalWidget())
            step();
    });
    timer->start(kMillisecondsPerStep);
}

void CMainFrame::closeEvent(QCloseEvent* event)
{
    // The project is closed first, because that can be refused, and then neither the placement is
    // saved nor the window closed.
    if (theProgressMonitor.IsBusy() || !m_owner.CloseDocument()) {
        event->ignore();
        return;
    }
    // The normal geometry is saved even when the window is maximised, so that it can be restored
    // to that size later. With a taskbar 60 pixels wide at the left, a window at 160 is saved as
    // 100.
    const QRect rect = normalGeometry().translated(-screen()->availableGeometry().topLeft());
    // The right edge is left plus width because QRect::right() is one less than that.
    SaveFramePlacement(
        {{rect.left(), rect.top(), rect.left() + rect.width(), rect.top() + rect.height()}, isMaximized()});
    event->accept();
}

void CMainFrame::dragEnterEvent(QDragEnterEvent* event)
{
    if (!DroppedFile(*event).isEmpty() && !m_blockCommands && !theProgressMonitor.IsBusy())
        event->acceptProposedAction();
}

// The path is copied into the callback, as the event no longer exists when the callback runs.
void CMainFrame::dropEvent(QDropEvent* event)
{
    // Later, so that the program that the file was dragged from does not wait for the project to load.
    QTimer::singleShot(0, this,
                       [this, path = DroppedFile(*event).toStdString()] { m_owner.OpenDocumentFile(path); });
}

bool CMainFrame::eventFilter(QObject* watched, QEvent* event)
{
    // Hiding the bar with setVisible sends no Close event, so this catches the user closing it,
    // and the wish survives the end of a project.
    if (watched == m_projectBar && event->type() == QEvent::Close)
        m_showProjectBar = false;
    return QMainWindow::eventFilter(watched, event);
}

void CMainFrame::keyPressEvent(QKeyEvent* event)
{
    // Escape with a modifier key, or without a project, gets the usual handling.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier && m_child)
        return m_child->GiveUpDrawing();
    QMainWindow::keyPressEvent(event);
}

void CMainFrame::ShowProgressText(const std::string& text)
{
    m_statusBar->SetPaneTextRedraw(ToQString(text));
}

void CMainFrame::ShowProgressPercent(int percent)
{
    m_statusBar->SetProgressPos(percent);
    // Reports at 0, 40 and 120 milliseconds paint the window at 0 and 120; the one at 40 just
    // moves the bar.
    if (theProgressMonitor.IsBusy()
        && (!m_sincePaint.isValid() || m_sincePaint.hasExpired(kMillisecondsPerPaint))) {
        // User input is left out, so that a click cannot start something in the middle of the
        // running operation.
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        m_sincePaint.start();
    }
}

std::unique_ptr<MProgressDialog> CMainFrame::CreateProgressDialog(int levels)
{
    return std::make_unique<CProgressDlg>(levels);
}

void CMainFrame::SetBusy(bool busy)
{
    // Cleared at the start and the end, so the first report of the next operation paints at once.
    m_sincePaint.invalidate();
    if (busy)
        setCursor(Qt::BusyCursor);
    else
        unsetCursor();
    if (m_child && !busy)
        m_child->update();
}
