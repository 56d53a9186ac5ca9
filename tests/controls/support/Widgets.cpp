/*
 * Finds widgets by their visible texts and works them with events sent straight to them. The
 * overloads that take a text look the widget up first and then pass it to the ones that act on it.
 * Most actions end in Settle, so that a caller sees the finished result, including layouts and
 * deleted editors. Failed checks here mark the test as failed but return only from the helper,
 * whereas a failed Find throws.
 */
#include "controls/support/Widgets.h"

#include "support/Sandbox.h"

#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QLabel>
#include <QMenu>
#include <QTest>

#include <gtest/gtest.h>

namespace {

QString Plain(QString text)
{
    // For example, "&Width :" becomes "Width". Both sides of a comparison pass through here, so
    // "R&D" still matches itself as "RD".
    text = text.remove('&').trimmed();
    return text.endsWith(':') ? text.chopped(1).trimmed() : text;
}

/// The widget that a widget's text names: a label names its buddy.
QWidget* NamedBy(QWidget& widget, const QString& text)
{
    auto* label = qobject_cast<QLabel*>(&widget);
    // The text of a line edit is what the user typed, not its name, so the properties starting
    // with t are skipped for it.
    const bool isField = qobject_cast<QLineEdit*>(&widget) != nullptr;
    for (const char* property : {"objectName", "text", "title", "windowTitle"}) {
        if (Plain(widget.property(property).toString()) == Plain(text) && !(isField && property[0] == 't'))
            return label && label->buddy() ? label->buddy() : &widget;
    }
    return nullptr;
}

} // namespace

std::vector<QWidget*> FindWidgets(const QWidget& root, const QString& text)
{
    std::vector<QWidget*> found;
    for (QWidget* child : root.findChildren<QWidget*>()) {
        QWidget* widget = text.isEmpty() ? child : NamedBy(*child, text);
        // Visibility is judged relative to the root, which itself need not be shown. It is the
        // label that is tested, not its buddy, and a field can be listed twice if both its label
        // and its own object name match.
        if (widget && child->isVisibleTo(&root))
            found.push_back(widget);
    }
    return found;
}

void Click(const QWidget& root, const QString& text)
{
    Click(Find<QAbstractButton>(root, text));
}

void Click(QAbstractButton& button)
{
    EXPECT_TRUE(button.isEnabled()) << qPrintable(button.text()) << " is disabled";
    // A check box answers only over its box and text.
    QTest::mouseClick(&button, Qt::LeftButton, {}, {std::min(8, button.width() / 2), button.height() / 2});
    Settle();
}

void Type(const QWidget& root, const QString& label, const QString& text)
{
    Type(Find(root, label), text);
}

void Type(QWidget& field, const QString& text)
{
    EXPECT_TRUE(field.isEnabled());
    field.setFocus();
    QTest::keyClick(&field, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(&field, Qt::Key_Backspace);
    // Each character is sent as the text of an unknown key, so characters without a key code of
    // their own can be typed too.
    for (const QChar character : text) {
        if (character == '\n')
            QTest::keyClick(&field, Qt::Key_Return);
        else
            QTest::sendKeyEvent(QTest::Click, &field, Qt::Key_unknown, QString(character), {});
    }
    Settle();
}

void Choose(const QWidget& root, const QString& label, const QString& item)
{
    auto& combo = Find<QComboBox>(root, label);
    const int index = combo.findText(item);
    ASSERT_GE(index, 0) << "No such item: " << qPrintable(item);
    combo.setCurrentIndex(index);
    // setCurrentIndex does not emit activated, which Qt reserves for a choice made by the user.
    emit combo.activated(index);
    Settle();
}

QString Shown(const QWidget& root, const QString& label)
{
    const QWidget& field = Find(root, label);
    return field.property(qobject_cast<const QComboBox*>(&field) ? "currentText" : "text").toString();
}

void ClickCell(QTreeWidget& list, int row, int column, Qt::KeyboardModifiers modifiers)
{
    const QModelIndex index = list.model()->index(row, column);
    ASSERT_TRUE(index.isValid()) << "No cell " << row << ", " << column;
    // A cell that is scrolled out of view has a rectangle outside the viewport, and the click
    // would miss it.
    list.scrollTo(index);
    QTest::mouseClick(list.viewport(), Qt::LeftButton, modifiers, list.visualRect(index).center());
    Settle();
}

void EditCell(QTreeWidget& list, int row, int column, const QString& text)
{
    // Makes the row current first, so that the click counts as the second one and opens the
    // editor; the final "\n" then commits the text.
    list.setCurrentItem(list.topLevelItem(row));
    ClickCell(list, row, column);
    Type(Find<QLineEdit>(list), text + "\n");
}

QStringList ColumnTexts(const QTreeWidget& list, int column)
{
    QStringList texts;
    for (int row = 0; row < list.topLevelItemCount(); ++row)
        texts << list.topLevelItem(row)->text(column);
    return texts;
}

void MoveMouse(QWidget& widget, QPoint to, Qt::MouseButtons held, Qt::KeyboardModifiers modifiers)
{
    // Built by hand because QTest::mouseMove has no parameters for held buttons or modifiers.
    QMouseEvent event(QEvent::MouseMove, to, widget.mapToGlobal(to), Qt::NoButton, held, modifiers);
    QApplication::sendEvent(&widget, &event);
    Settle();
}

void Drag(QWidget& widget, QPoint from, QPoint to, Qt::KeyboardModifiers modifiers)
{
    constexpr int kSteps = 4;
    // Arrives without a button first, so the widget sees the pointer hover before the press.
    MoveMouse(widget, from, {}, modifiers);
    QTest::mousePress(&widget, Qt::LeftButton, modifiers, from);
    // Multiplying before dividing makes the last step land exactly on the target: 50 pixels go by
    // way of 13, 25 and 38 to 50.
    for (int step = 1; step <= kSteps; ++step)
        MoveMouse(widget, from + (to - from) * step / kSteps, Qt::LeftButton, modifiers);
    QTest::mouseRelease(&widget, Qt::LeftButton, modifiers, to);
    Settle();
}

void Settle()
{
    // What is handled may post more: a command posts a layout request, and that a paint.
    for (int round = 0; round < 3; ++round) {
        QApplication::processEvents();
        // processEvents leaves deferred deletions pending when they were posted at the current
        // loop level, so they are sent explicitly.
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

void SaveScreenshot(QWidget& widget, const QString& name)
{
    widget.grab().save(QString::fromStdString(ArtifactPath(name.toStdString() + ".png")));
}

QAction* FindMenuItem(QWidget& menu, const QString& path)
{
    if (auto* popup = qobject_cast<QMenu*>(&menu))
        emit popup->aboutToShow();
    // "View > Indicators > Orientation" splits into "View" and "Indicators > Orientation", and the
    // rest is looked up in the sub-menu.
    const QString first = path.section(" > ", 0, 0);
    const QString rest = path.section(" > ", 1);
    for (QAction* action : menu.actions()) {
        // The part after a tab is the shortcut: "&Open\tCtrl+O" is compared as "Open".
        if (action->text().section('\t', 0, 0).remove('&') == first)
            return rest.isEmpty() ? action : action->menu() ? FindMenuItem(*action->menu(), rest) : nullptr;
    }
    return nullptr;
}
