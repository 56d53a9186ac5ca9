#pragma once

#include "controls/Layouts.h"
#include "controls/QtValues.h"

/// A page of either setup program: an icon and a heading above a line, then its content.
class CSetupPage : public QWidget {
protected:
    /// Call once.
    void SetContent(const char* icon, const std::string& heading, QLayout* content);
};

/// A wrapping text that is never read as markup.
[[nodiscard]] QLabel* Paragraph(const std::string& text = {});
/// A text that scrolls and cannot be changed.
[[nodiscard]] QWidget* TextBox(const std::string& text);
[[nodiscard]] QWidget* Separator();
