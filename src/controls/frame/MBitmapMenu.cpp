/*
 * Builds menus and toolbars from actions that carry their command as a number in their data.
 * Triggering an action sends its command to the main frame, and UpdateCommandStates() reads the
 * number back to ask the frame for its state. A menu does this whenever it is about to show;
 * nothing here does it for a toolbar, so that call is left to the code that uses one.
 */
#include "controls/frame/MBitmapMenu.h"

#include "controls/Icons.h"
#include "controls/frame/CommandInfo.h"
#include "framework/MMainFrame.h"

#include <QKeyEvent>

namespace {

constexpr QSize kToolbarIconSize(18, 18);

void AddCommandAction(QWidget& owner, const QString& text, Command command)
{
    const CommandInfo info = GetCommandInfo(command);
    auto* action = new QAction(LoadIcon(info.icon), text, &owner);
    action->setData(static_cast<int>(command));
    action->setStatusTip(info.prompt);
    // The frame is looked up at each click, so the action may be made before there is one; without
    // a frame the click does nothing.
    QObject::connect(action, &QAction::triggered, action, [command] {
        if (MMainFrame* frame = MMainFrame::Get())
            frame->SendCommand(command);
    });
    owner.addAction(action);
}

/// The character after the first '&' that does not stand for itself, in lower case; empty without one.
QString MnemonicOf(const QString& text)
{
    // In "Cut && &Paste" the pair at 4 and 5 is skipped as a literal '&', and the one at 7 gives
    // "p". A '&' at the very end marks nothing.
    for (qsizetype i = 0; i + 1 < text.size(); ++i) {
        if (text[i] == '&' && text[i + 1] != '&')
            return text[i + 1].toLower();
        if (text[i] == '&')
            ++i;
    }
    return {};
}

} // namespace

MBitmapMenu::MBitmapMenu(const QString& title, const std::vector<MMenuItem>& items, QWidget* parent)
    : QMenu(title, parent)
{
    AddItems(items);
    connect(this, &QMenu::aboutToShow, this, [this] { UpdateCommandStates(*this); });
}

void MBitmapMenu::AddItems(const std::vector<MMenuItem>& items)
{
    for (const MMenuItem& item : items) {
        // Sub-items decide first, so an entry that has them becomes a sub-menu whatever its
        // command is.
        if (!item.items.empty())
            addMenu(new MBitmapMenu(item.text, item.items, this));
        else if (item.command != Command::None)
            AddCommandAction(*this, item.text, item.command);
        else
            addSeparator();
    }
}

void MBitmapMenu::keyPressEvent(QKeyEvent* event)
{
    const QString key = event->text().toLower();
    const bool plain = !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
    const QList<QAction*> items = actions();
    // Hidden and disabled items are passed over, so a letter shared with one of them reaches the
    // next item that can be chosen.
    const auto marked = std::find_if(items.begin(), items.end(), [&key](const QAction* action) {
        return action->isVisible() && action->isEnabled() && MnemonicOf(action->text()) == key;
    });
    // An arrow key has no text, and that empty string equals the mnemonic of an item without '&'.
    // The size test sends such keys on to QMenu, and also keeps front() from reading an empty
    // string.
    if (!plain || key.size() != 1 || !key.front().isPrint() || marked == items.end())
        return QMenu::keyPressEvent(event);

    // Qt would only mark the first of several; Enter chooses it as a click would.
    setActiveAction(*marked);
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QMenu::keyPressEvent(&enter);
}

MColorToolBar::MColorToolBar(const QString& title, std::span<const Command> commands)
    : QToolBar(title)
{
    setIconSize(kToolbarIconSize);
    // Narrow buttons let the whole row fit a screen of 1280 pixels.
    setStyleSheet("QToolBar { spacing: 0; } QToolButton { padding: 2px 0; }");
    for (const Command command : commands) {
        if (command == Command::None)
            addSeparator();
        else
            AddCommandAction(*this, GetCommandInfo(command).tooltip, command);
    }
}

void MColorToolBar::ShowButton(Command command, bool shown)
{
    for (QAction* action : actions()) {
        if (GetActionCommand(*action) == command)
            action->setVisible(shown);
    }
}

Command GetActionCommand(const QAction& action)
{
    // An action without data, such as a separator or a sub-menu's, yields 0, so this relies on
    // Command::None being zero.
    return static_cast<Command>(action.data().toInt());
}

void UpdateCommandStates(const QWidget& owner)
{
    MMainFrame* frame = MMainFrame::Get();
    for (QAction* action : owner.actions()) {
        const Command command = GetActionCommand(*action);
        if (command == Command::None)
            continue;
        const MCommandState state = frame ? frame->GetCommandState(command) : MCommandState{.enabled = false};
        action->setEnabled(state.enabled);
        // An action is checkable only while the frame reports it checked, so a click on an
        // unmarked one does not mark it by itself.
        action->setCheckable(state.checked);
        action->setChecked(state.checked);
    }
}
