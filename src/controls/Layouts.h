#pragma once

#include <QBoxLayout>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

#include <functional>
#include <variant>

// Short ways to put a dialog together:
//
//     SetContent(Column({Group("Size", Form({{"&Length:", Row({m_length, "mm"})}})), kStretch}));

struct MStretch {};
inline constexpr MStretch kStretch;

/// A widget, a layout, a fixed text, or room that takes what is left.
using MLayoutItem = std::variant<QWidget*, QLayout*, const char*, MStretch>;

struct MFormRow {
    QString label;
    MLayoutItem field;
};

[[nodiscard]] QHBoxLayout* Row(const std::vector<MLayoutItem>& items);
[[nodiscard]] QVBoxLayout* Column(const std::vector<MLayoutItem>& items);
/// Each label's mnemonic leads to the first widget of its field.
[[nodiscard]] QFormLayout* Form(const std::vector<MFormRow>& rows);
[[nodiscard]] QGroupBox* Group(const QString& title, QLayout* content);

/// A label whose mnemonic leads to `buddy`.
[[nodiscard]] QLabel* LabelFor(const QString& text, QWidget* buddy);
/// For text from outside, such as a patient's name: never read as markup, and it can be copied.
[[nodiscard]] QLabel* ValueLabel(const QString& text = {});
/// A button that Enter does not press unless it has the focus.
[[nodiscard]] QPushButton* MakeButton(const QString& text, std::function<void()> onClick);
