/*
 * Turns the next mouse release or command into a request for help. Begin() filters the events of
 * the whole application; the filter swallows mouse presses, finds the page of the widget on
 * release and gives it to Show(). Pages are stored on widgets as a dynamic property, which a child
 * without one takes from its nearest parent.
 */
#include "controls/frame/ContextHelp.h"

#include "controls/frame/CommandInfo.h"
#include "controls/frame/MBitmapMenu.h"
#include "core/system/Help.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMenuBar>
#include <QToolButton>

namespace {

constexpr char kPageProperty[] = "helpPage";

std::string FindHelpPage(const QWidget* widget)
{
    // The command's page goes before any property of the button or its parents.
    if (const auto* button = qobject_cast<const QToolButton*>(widget); button && button->defaultAction())
        return GetCommandInfo(GetActionCommand(*button->defaultAction())).helpPage;
    for (; widget; widget = widget->parentWidget()) {
        if (const QVariant page = widget->property(kPageProperty); page.isValid())
            return page.toString().toStdString();
    }
    return kGeneralHelpPage;
}

} // namespace

void SetHelpPage(QWidget& widget, const char* page)
{
    widget.setProperty(kPageProperty, QString(page));
}

void MContextHelp::Begin()
{
    // A second Begin() must not push another cursor, since End() restores just one.
    if (std::exchange(m_active, true))
        return;
    QApplication::setOverrideCursor(Qt::WhatsThisCursor);
    qApp->installEventFilter(this);
}

void MContextHelp::End()
{
    if (!std::exchange(m_active, false))
        return;
    qApp->removeEventFilter(this);
    QApplication::restoreOverrideCursor();
}

void MContextHelp::Show(const std::string& page)
{
    // The mode ends first, so that clicks in the help window are not swallowed.
    End();
    ShowHelpPage(page);
}

bool MContextHelp::eventFilter(QObject* watched, QEvent* event)
{
    // Menus still open; their commands come back here through the frame.
    const auto* widget = qobject_cast<QWidget*>(watched);
    if (!widget || qobject_cast<const QMenu*>(widget) || qobject_cast<const QMenuBar*>(widget))
        return false;

    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape)
        End();
    else if (event->type() == QEvent::MouseButtonRelease)
        Show(FindHelpPage(widget));
    else
        return event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick;
    return true;
}
