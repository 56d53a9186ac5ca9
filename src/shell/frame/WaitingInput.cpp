#include "shell/frame/WaitingInput.h"

#include <QCoreApplication>
#include <QEvent>

namespace {

bool IsDropped(const QEvent& event)
{
    switch (event.type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::NonClientAreaMouseButtonPress:
    case QEvent::NonClientAreaMouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::ContextMenu:
    case QEvent::KeyPress:
    case QEvent::ShortcutOverride:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TabletPress:
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
        // What the program sends itself is no input of the user's.
        return event.spontaneous();
    case QEvent::Shortcut:
        // The toolkit makes it of a key press that waited.
        return true;
    default:
        return false;
    }
}

class InputDropper : public QObject {
protected:
    bool eventFilter(QObject* /*watched*/, QEvent* event) override { return IsDropped(*event); }
};

} // namespace

void DropWaitingInput()
{
    InputDropper dropper;
    QCoreApplication::instance()->installEventFilter(&dropper);
    QCoreApplication::processEvents(QEventLoop::ExcludeSocketNotifiers | QEventLoop::X11ExcludeTimers);
}
