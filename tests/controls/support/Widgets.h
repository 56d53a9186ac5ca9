#pragma once

#include <QAbstractButton>
#include <QLineEdit>
#include <QTreeWidget>

#include <ostream>
#include <stdexcept>

// Finds widgets as a user does, by what they say, and works them with real mouse and key events.
// Texts are compared without "&", blanks at the ends and a closing colon. What is not found ends the test.

/// The visible widgets below `root` that have this text, title or object name, or a label with it.
/// An empty text gives them all.
[[nodiscard]] std::vector<QWidget*> FindWidgets(const QWidget& root, const QString& text);

template <class Widget = QWidget>
[[nodiscard]] Widget& Find(const QWidget& root, const QString& text = {}, int index = 0)
{
    for (QWidget* candidate : FindWidgets(root, text)) {
        if (auto* widget = dynamic_cast<Widget*>(candidate); widget && index-- == 0)
            return *widget;
    }
    throw std::runtime_error("No such widget: " + text.toStdString());
}

/// Presses a button, check box or radio button, which must be enabled.
void Click(const QWidget& root, const QString& text);
void Click(QAbstractButton& button);
/// Replaces a field's text by typing. A "\n" is the Enter key.
void Type(const QWidget& root, const QString& label, const QString& text);
void Type(QWidget& field, const QString& text);
/// Chooses an item of a drop-down list.
void Choose(const QWidget& root, const QString& label, const QString& item);
/// What the field, drop-down list or label beside that label shows.
[[nodiscard]] QString Shown(const QWidget& root, const QString& label);

/// Follows a path such as "View > Indicators > Orientation" through a menu or menu bar, bringing the states
/// of the items up to date on the way. Null when it leads nowhere.
[[nodiscard]] QAction* FindMenuItem(QWidget& menu, const QString& path);

void ClickCell(QTreeWidget& list, int row, int column, Qt::KeyboardModifiers modifiers = {});
/// Selects the row, opens the editor of its cell and types the text.
void EditCell(QTreeWidget& list, int row, int column, const QString& text);
[[nodiscard]] QStringList ColumnTexts(const QTreeWidget& list, int column);

/// Moves the pointer, with buttons held or not.
void MoveMouse(QWidget& widget, QPoint to, Qt::MouseButtons held = {}, Qt::KeyboardModifiers modifiers = {});
/// Presses the left button, moves in a few steps, and releases it.
void Drag(QWidget& widget, QPoint from, QPoint to, Qt::KeyboardModifiers modifiers = {});

/// Handles what is pending: posted commands, layouts, paints and deferred deletions.
void Settle();
/// Saves build/PRESET/artifacts/NAME.png.
void SaveScreenshot(QWidget& widget, const QString& name);

inline void PrintTo(const QString& text, std::ostream* stream)
{
    *stream << '"' << text.toStdString() << '"';
}
