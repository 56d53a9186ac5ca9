#include "controls/frame/MBitmapMenu.h"

#include "controls/Icons.h"
#include "controls/frame/CommandInfo.h"
#include "framework/MMainFrame.h"

namespace {

constexpr QSize kToolbarIconSize(18, 18);

void AddCommandAction(QWidget& owner, const QString& text, Command command)
{
    const CommandInfo info = GetCommandInfo(command);
    auto* action = new QAction(LoadIcon(info.icon), text, &owner);
    action->setData(static_cast<int>(command));
    action->setStatusTip(info.prompt);
    QObject::connect(action, &QAction::triggered, action, [command] {
        if (MMainFrame* frame = MMainFrame::Get())
            frame->SendCommand(command);
    });
    owner.addAction(action);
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
        if (!item.items.empty())
            addMenu(new MBitmapMenu(item.text, item.items, this));
        else if (item.command != Command::None)
            AddCommandAction(*this, item.text, item.command);
        else
            addSeparator();
    }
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
        action->setCheckable(state.checked);
        action->setChecked(state.checked);
    }
}
