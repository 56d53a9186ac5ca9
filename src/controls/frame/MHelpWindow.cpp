/*
 * Shows HTML help pages in a window with a history and picks the window for each request.
 * MOwnHelpViewer::ShowPage() finds or makes a window and gives it a file URL;
 * MHelpWindow::ShowPage() checks the file, loads it and brings the window forward. The browser
 * opens no links itself but reports them to Follow(), which returns local pages to ShowPage() and
 * leaves other targets to the desktop. Back and Forward act on the browser directly, without
 * passing through either.
 */
#include "controls/frame/MHelpWindow.h"

#include "controls/Icons.h"
#include "controls/QtValues.h"
#include "controls/frame/WindowRoom.h"
#include "core/feedback/Messages.h"
#include "platform/MProcess.h"

#include <QAction>
#include <QApplication>
#include <QFileInfo>
#include <QScreen>
#include <QTextBrowser>
#include <QToolBar>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

namespace {

/// In pixels; less where the screen is smaller.
constexpr QSize kFirstSize(760, 800);
constexpr int kLeastScreenMargin = 40;
constexpr int kPageMargin = 12;
/// Pages are read at length, so their text is larger than that of the controls.
constexpr double kPageFontScale = 1.25;

bool IsPage(const QUrl& url)
{
    // The path excludes the anchor: "guide.HTM#print" has the suffix "htm" and counts as a page.
    const QString suffix = QFileInfo(url.path()).suffix().toLower();
    return suffix == "htm" || suffix == "html";
}

void OpenOnDesktop(const QUrl& url)
{
    const std::string text = url.toString(QUrl::FullyEncoded).toStdString();
    // Holds its own copy of the text, so it stays valid even if it is called after this function
    // has returned.
    const auto refuse = [text] {
        Errorf("Cannot open the file '%s'.\nThe desktop has no program for it.", text.c_str());
    };
    if (!OpenWithDesktop(text, refuse))
        refuse();
}

} // namespace

MHelpWindow::MHelpWindow(QWidget* owner)
    : QWidget(owner, Qt::Window)
    , m_browser(new QTextBrowser(this))
{
    // Help that is still open does not keep the program running.
    setAttribute(Qt::WA_QuitOnClose, false);
    setWindowTitle("Help");
    QFont font = m_browser->font();
    font.setPointSizeF(font.pointSizeF() * kPageFontScale);
    m_browser->setFont(font);
    m_browser->setOpenLinks(false);
    m_browser->document()->setDocumentMargin(kPageMargin);
    m_browser->setFrameShape(QFrame::NoFrame);
    connect(m_browser, &QTextBrowser::anchorClicked, this, &MHelpWindow::Follow);
    connect(m_browser, &QTextBrowser::sourceChanged, this, [this] {
        const QString title = m_browser->documentTitle();
        setWindowTitle(title.isEmpty() ? QString("Help") : title);
    });

    auto* bar = new QToolBar(this);
    bar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    bar->setFloatable(false);
    bar->setMovable(false);
    const auto addStep = [&](const QString& text, const char* icon, QKeySequence::StandardKey key,
                             void (QTextBrowser::*step)(), void (QTextBrowser::*available)(bool)) {
        QAction* action = bar->addAction(LoadIcon(icon), text, m_browser, step);
        action->setShortcut(key);
        // Read back from the action, because setShortcut() has by then turned the standard key
        // into the keys of this platform.
        action->setToolTip(
            QString("%1 (%2)").arg(text, action->shortcut().toString(QKeySequence::NativeText)));
        // There is no history yet; from here on the browser's signal switches the button.
        action->setEnabled(false);
        connect(m_browser, available, action, &QAction::setEnabled);
    };
    addStep("Back", "back", QKeySequence::Back, &QTextBrowser::backward, &QTextBrowser::backwardAvailable);
    addStep("Forward", "forward", QKeySequence::Forward, &QTextBrowser::forward,
            &QTextBrowser::forwardAvailable);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(bar);
    column->addWidget(m_browser, 1);
    setFocusProxy(m_browser);

    const QRect room = screen()->availableGeometry();
    // On a free area of 1366 by 768 this gives 760 by 728: the width fits, and the height is cut
    // to 768 - 40.
    resize(std::min(kFirstSize.width(), room.width() - kLeastScreenMargin),
           std::min(kFirstSize.height(), room.height() - kLeastScreenMargin));
}

void MHelpWindow::PlaceOnScreen()
{
    // Only the first showing places the window; later pages leave it where the user has put it.
    if (std::exchange(m_placed, true))
        return;
    const QWidget* const owner = parentWidget() ? parentWidget()->window() : QApplication::activeWindow();
    // Without another window to go by, its own screen serves, and the whole free area stands in
    // for the owner's frame.
    QScreen* const shownOn = owner && owner != this ? owner->screen() : screen();
    const QRect room = shownOn->availableGeometry();
    const QRect around = owner && owner != this ? owner->frameGeometry() : room;
    setGeometry(PlaceWindowInRoom(room, around, kFirstSize, FrameMarginsOf(*this)));
}

bool MHelpWindow::ShowPage(const QUrl& page)
{
    const QString path = page.toLocalFile();
    // Checked before the browser is touched, so a missing file leaves the current page and the
    // history as they are.
    if (!QFileInfo(path).isFile()) {
        Errorf("Cannot open the help file\n'%s'.\nThe file does not exist.", path.toStdString().c_str());
        return false;
    }
    m_browser->setSource(page, QTextDocument::HtmlResource);
    // Placed before show(), so that the window does not appear in one spot and jump to another.
    PlaceOnScreen();
    show();
    raise();
    activateWindow();
    m_browser->setFocus();
    return true;
}

void MHelpWindow::Follow(const QUrl& link)
{
    // From "help/a.htm", the link "b.htm#x" leads to "help/b.htm#x" and "#x" alone stays in
    // "a.htm". An absolute address is kept as it is.
    const QUrl target = m_browser->source().resolved(link);
    // A missing page goes this way too, since ShowPage() reports it; the next branch reports other
    // missing files.
    if (target.isLocalFile() && IsPage(target))
        ShowPage(target);
    else if (target.isLocalFile() && !QFileInfo(target.toLocalFile()).isFile())
        Errorf("Cannot open the file '%s'.\nThe file does not exist.",
               target.toLocalFile().toStdString().c_str());
    else
        OpenOnDesktop(target);
}

MOwnHelpViewer::~MOwnHelpViewer()
{
    // Windows made for a dialog are its children and are deleted with it, so only the one without
    // an owner is left to delete here.
    delete m_window;
}

bool MOwnHelpViewer::ShowPage(const std::string& path, const std::string& anchor)
{
    // While a modal dialog is open only the windows that belong to it take input, so the help that it asks
    // for comes in a window of the dialog's own.
    QWidget* const owner = QApplication::activeModalWidget();
    MHelpWindow* window = owner ? nullptr : m_window.data();
    // A dialog's help window is not stored in a member but found again among the dialog's
    // children, so a second request reuses it. Without a dialog the list is empty and m_window
    // decides.
    for (QObject* child : owner ? owner->children() : QObjectList()) {
        if (auto* ownersWindow = dynamic_cast<MHelpWindow*>(child))
            window = ownersWindow;
    }
    if (!window) {
        window = new MHelpWindow(owner);
        if (!owner)
            m_window = window;
    }
    QUrl page = QUrl::fromLocalFile(ToQString(path));
    if (!anchor.empty())
        page.setFragment(ToQString(anchor));
    return window->ShowPage(page);
}
