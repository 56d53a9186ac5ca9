#pragma once

#include "framework/Command.h"

#include <QMenu>
#include <QToolBar>

#include <span>
#include <vector>

/// A command, a sub-menu or, with neither, a separator.
struct MMenuItem {
    MMenuItem(const char* itemText = "", Command itemCommand = Command::None)
        : text(itemText)
        , command(itemCommand)
    {
    }
    MMenuItem(const char* itemText, std::vector<MMenuItem> subItems)
        : text(itemText)
        , items(std::move(subItems))
    {
    }

    const char* text;
    Command command = Command::None;
    std::vector<MMenuItem> items;
};

inline const MMenuItem kSeparator;

/// A menu of commands with their icons. It asks the main frame for their states when it opens, and sends
/// the chosen one there. A letter chooses the first item that it marks, also where several share it.
class MBitmapMenu : public QMenu {
public:
    MBitmapMenu(const QString& title, const std::vector<MMenuItem>& items, QWidget* parent = nullptr);
    void AddItems(const std::vector<MMenuItem>& items);

protected:
    void keyPressEvent(QKeyEvent* event) override;
};

/// A row of command buttons; Command::None is a separator.
class MColorToolBar : public QToolBar {
public:
    MColorToolBar(const QString& title, std::span<const Command> commands);
    void ShowButton(Command command, bool shown);
};

/// Command::None for an action that is no command's.
[[nodiscard]] Command GetActionCommand(const QAction& action);
/// Enables and checks the command actions of a menu or toolbar as the main frame says.
void UpdateCommandStates(const QWidget& owner);
