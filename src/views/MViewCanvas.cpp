#include "views/MViewCanvas.h"

#include "controls/Icons.h"
#include "controls/QtValues.h"
#include "controls/frame/MBitmapMenu.h"
#include "core/MServiceSlot.h"
#include "core/feedback/MProgressMonitor.h"
#include "views/mouse/Cursors.h"

#include <QCursor>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>

#include <new>

namespace {

using Button = MMouseController::Button;

constexpr std::pair<PopupCommand, const char*> kPopupIcons[] = {
    {PopupCommand::LookAt1x1, "look-at-one"},
    {PopupCommand::LookAtNx1, "look-at-row"},
    {PopupCommand::Delete, "delete"},
    {PopupCommand::Properties, "properties"},
};

MMouseKeys KeysOf(const QMouseEvent& event)
{
    return {event.buttons().testFlag(Qt::LeftButton), event.buttons().testFlag(Qt::RightButton),
            event.buttons().testFlag(Qt::MiddleButton), event.modifiers().testFlag(Qt::ShiftModifier),
            event.modifiers().testFlag(Qt::ControlModifier)};
}

/// Runs what an event of the pane leads to in the program's own code. A memory shortage is met here, so that
/// it never unwinds through the toolkit's event handling, which is not made to be unwound and would keep what
/// it holds: as for the application's own guard, a command that ran short has said so, and the pane is drawn
/// again at its next change.
template <class Handle>
void Guarded(Handle&& handle)
{
    try {
        handle();
    } catch (const std::bad_alloc&) {
        // Nothing more is done with this event.
    }
}

MPoint ToPoint(QPoint point)
{
    return {point.x(), point.y()};
}

std::optional<Button> ButtonOf(const QMouseEvent& event)
{
    if (event.button() != Qt::LeftButton && event.button() != Qt::RightButton)
        return std::nullopt;
    return event.button() == Qt::LeftButton ? Button::Left : Button::Right;
}

QAction* AddPopupAction(QMenu& menu, const MPopupItem& item)
{
    if (item.command == PopupCommand::Separator)
        return menu.addSeparator();

    QAction* action = menu.addAction(ToQString(item.text));
    action->setEnabled(item.enabled);
    action->setCheckable(item.checked);
    action->setChecked(item.checked);
    if (item.isDefault)
        menu.setDefaultAction(action);
    for (const auto& [command, icon] : kPopupIcons) {
        if (command == item.command)
            action->setIcon(LoadIcon(icon));
    }
    return action;
}

} // namespace

MViewCanvas::MViewCanvas(Owner& owner)
    : m_owner(owner)
{
    m_image.fill(Qt::black);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(true);
    // The view takes the focus itself, after it has noted whether it was active.
    setFocusPolicy(Qt::TabFocus);
}

void MViewCanvas::Invalidate()
{
    m_drawDue = true;
    update();
}

void MViewCanvas::UpdateWindow()
{
    // In the middle of a long operation the data may be half changed; the frame paints again after it.
    if (!m_drawDue || theProgressMonitor.IsBusy() || m_image.isNull())
        return;
    m_drawDue = false;
    const MSavedDC saved(m_dc);
    m_owner.OnDraw(m_dc);
}

bool MViewCanvas::event(QEvent* event)
{
    if (!event->isInputEvent() && event->type() != QEvent::ContextMenu)
        return QWidget::event(event);

    // A press must see what the user sees; the moves of a drag need not wait for their pictures.
    if (event->type() != QEvent::MouseMove || static_cast<QMouseEvent*>(event)->buttons() == Qt::NoButton)
        Guarded([this] { UpdateWindow(); });
    // What the event leads to is shown, and the pointer moved, in this pane.
    const MServiceSlot<MPopupPresenter> presenter(this);
    const MServiceSlot<MPointerMover> mover(this);
    const qint64 before = m_image.cacheKey();
    const QPointer alive(this);
    const bool handled = QWidget::event(event);
    if (alive && m_image.cacheKey() != before)
        update();
    return handled;
}

void MViewCanvas::paintEvent(QPaintEvent* event)
{
    // A picture that memory was short for when the pane took its size is made now, if there is room.
    Guarded([this] {
        if (m_image.size() != size())
            TakeSize();
        UpdateWindow();
    });
    QPainter painter(this);
    if (m_image.isNull()) {
        painter.fillRect(rect(), Qt::black);
        painter.setPen(Qt::white);
        painter.drawText(rect(), Qt::AlignCenter | Qt::TextWordWrap,
                         "Out of memory - this view cannot draw its picture until memory is freed.");
        return;
    }
    painter.drawImage(event->rect(), m_image, event->rect());
}

void MViewCanvas::resizeEvent(QResizeEvent*)
{
    Guarded([this] { TakeSize(); });
}

void MViewCanvas::TakeSize()
{
    if (size().isEmpty())
        return;
    m_image = QImage(size(), QImage::Format_RGB32);
    // The toolkit gives a null image where the memory for it cannot be had; the next paint tries again.
    if (m_image.isNull())
        return;
    m_image.fill(Qt::black);
    m_owner.OnSize(GetClientSize());
    Invalidate();
}

void MViewCanvas::mousePressEvent(QMouseEvent* event)
{
    Guarded([&] {
        // The first left click into another pane only activates it.
        const bool wasActive = m_owner.Activate();
        const std::optional<Button> button = ButtonOf(*event);
        if (button == Button::Right || (button && wasActive))
            m_controller.OnButtonDown(*button, KeysOf(*event), ToPoint(event->pos()));
    });
}

void MViewCanvas::mouseReleaseEvent(QMouseEvent* event)
{
    if (const std::optional<Button> button = ButtonOf(*event))
        Guarded([&] { m_controller.OnButtonUp(*button, KeysOf(*event), ToPoint(event->pos())); });
}

void MViewCanvas::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        Guarded([&] { m_controller.OnLButtonDblClk(KeysOf(*event), ToPoint(event->pos())); });
    else
        mousePressEvent(event);
}

void MViewCanvas::mouseMoveEvent(QMouseEvent* event)
{
    Guarded([&] {
        if (event->buttons() == Qt::NoButton)
            UpdateCursor(ToPoint(event->pos()));
        m_controller.OnMouseMove(KeysOf(*event), ToPoint(event->pos()));
    });
}

void MViewCanvas::UpdateCursor(MPoint point)
{
    Cursor wanted = m_controller.OnSetCursor(point);
    if (wanted == Cursor::Unchanged)
        wanted = m_controller.GetActiveToolId() == MouseToolId::SelectImplant ? Cursor::SelectImplant
                                                                              : Cursor::Select;
    if (std::exchange(m_cursor, wanted) != wanted)
        setCursor(ToQCursor(wanted));
}

void MViewCanvas::contextMenuEvent(QContextMenuEvent* event)
{
    // The right press has had its chance, and may have been a tool's.
    if (event->reason() == QContextMenuEvent::Keyboard)
        Guarded([&] { m_controller.OnContextMenu(ToPoint(event->pos())); });
}

void MViewCanvas::keyReleaseEvent(QKeyEvent* event)
{
    if (!event->isAutoRepeat())
        Guarded([&] { m_owner.OnKeyUp(event->key()); });
    QWidget::keyReleaseEvent(event);
}

void MViewCanvas::leaveEvent(QEvent* event)
{
    Guarded([&] { m_owner.OnPointerLeft(); });
    QWidget::leaveEvent(event);
}

std::optional<PopupCommand> MViewCanvas::TrackPopupMenu(const MPopupMenu& menu, bool withViewItems, MPoint at)
{
    MBitmapMenu popup({}, {}, this);
    std::map<const QAction*, PopupCommand> commands;
    for (const MPopupItem& item : menu.GetItems())
        commands[AddPopupAction(popup, item)] = item.command;
    if (withViewItems)
        m_owner.AddViewPopupItems(popup);

    const auto chosen = commands.find(popup.exec(mapToGlobal(QPoint(at.x, at.y))));
    return chosen == commands.end() ? std::nullopt : std::optional(chosen->second);
}

std::optional<PopupCommand> MViewCanvas::ShowPopup(NoticeSender, const MPopupMenu& menu, MPoint at)
{
    return TrackPopupMenu(menu, false, at);
}

void MViewCanvas::MovePointer(NoticeSender, MPoint to)
{
    QCursor::setPos(mapToGlobal(QPoint(to.x, to.y)));
}
