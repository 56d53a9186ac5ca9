/*
 * Builds dialog layouts from nested lists of widgets, layouts, texts and stretches. Row and Column
 * share MakeBox, while Form pairs each field with a label whose mnemonic leads into it. Widgets
 * without a parent get one when their layout is set on a widget, as Group does with its content.
 */
#include "controls/Layouts.h"

#include "core/feedback/CommandGuard.h"

namespace {

template <class Box>
Box* MakeBox(const std::vector<MLayoutItem>& items)
{
    auto* box = new Box;
    for (const MLayoutItem& item : items) {
        if (const auto* widget = std::get_if<QWidget*>(&item))
            box->addWidget(*widget);
        else if (const auto* layout = std::get_if<QLayout*>(&item))
            box->addLayout(*layout);
        else if (const auto* text = std::get_if<const char*>(&item))
            box->addWidget(new QLabel(*text));
        else
            box->addStretch(1);
    }
    return box;
}

// Searches depth first, in the order of adding, and skips stretches. Null when the layout holds no
// widget, which leaves the label without a buddy.
QWidget* FirstWidget(QLayout& layout)
{
    for (int i = 0; i < layout.count(); ++i) {
        QLayoutItem* item = layout.itemAt(i);
        if (QWidget* widget = item->layout() ? FirstWidget(*item->layout()) : item->widget())
            return widget;
    }
    return nullptr;
}

} // namespace

QHBoxLayout* Row(const std::vector<MLayoutItem>& items)
{
    return MakeBox<QHBoxLayout>(items);
}

QVBoxLayout* Column(const std::vector<MLayoutItem>& items)
{
    return MakeBox<QVBoxLayout>(items);
}

QFormLayout* Form(const std::vector<MFormRow>& rows)
{
    auto* form = new QFormLayout;
    for (const auto& [label, field] : rows) {
        if (const auto* widget = std::get_if<QWidget*>(&field)) {
            form->addRow(LabelFor(label, *widget), *widget);
        } else {
            // A text or a stretch is neither widget nor layout, so it is wrapped in a row of its
            // own to fit addRow().
            QLayout* layout =
                std::holds_alternative<QLayout*>(field) ? std::get<QLayout*>(field) : Row({field});
            form->addRow(LabelFor(label, FirstWidget(*layout)), layout);
        }
    }
    return form;
}

QGroupBox* Group(const QString& title, QLayout* content)
{
    auto* group = new QGroupBox(title);
    group->setLayout(content);
    return group;
}

QLabel* LabelFor(const QString& text, QWidget* buddy)
{
    auto* label = new QLabel(text);
    label->setBuddy(buddy);
    return label;
}

QLabel* ValueLabel(const QString& text)
{
    auto* label = new QLabel;
    label->setTextFormat(Qt::PlainText);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    label->setText(text);
    return label;
}

// The command's name is the text without mnemonic marks and dots: "&Save as..." runs as "Save as".
QPushButton* MakeButton(const QString& text, std::function<void()> onClick)
{
    auto* button = new QPushButton(text);
    // In a QDialog push buttons are auto-default otherwise, and Enter in another field could press
    // one.
    button->setAutoDefault(false);
    // Each button is a command of its own, which stops cleanly when memory runs short.
    QObject::connect(button, &QPushButton::clicked, button,
                     [name = QString(text).remove('&').remove("...").toStdString(),
                      onClick = std::move(onClick)] { RunCommand(name, onClick); });
    return button;
}
