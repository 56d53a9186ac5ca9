/*
 * Builds a setup page as a column of icon with bold heading, sunken line and content, and supplies
 * the small text and line widgets that go with it.
 */
#include "setup/wizard/CSetupPage.h"

#include "controls/Icons.h"

#include <QPlainTextEdit>

void CSetupPage::SetContent(const char* icon, const std::string& heading, QLayout* content)
{
    constexpr int kIconSize = 32;
    constexpr int kSpacing = 10;
    auto* picture = new QLabel;
    picture->setPixmap(LoadIcon(icon).pixmap(kIconSize));
    QLabel* title = Paragraph(heading);
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);

    QHBoxLayout* head = Row({picture, title});
    head->setStretch(1, 1);
    QVBoxLayout* column = Column({head, Separator(), content});
    // Index 2 is the content. It takes the spare height, so heading and line keep their size at
    // the top when the window grows.
    column->setStretch(2, 1);
    column->setSpacing(kSpacing);
    setLayout(column);
}

QLabel* Paragraph(const std::string& text)
{
    QLabel* label = ValueLabel(ToQString(text));
    label->setTextInteractionFlags(Qt::NoTextInteraction);
    label->setWordWrap(true);
    return label;
}

QWidget* TextBox(const std::string& text)
{
    auto* box = new QPlainTextEdit(ToQString(text));
    box->setReadOnly(true);
    return box;
}

QWidget* Separator()
{
    auto* line = new QFrame;
    line->setFrameStyle(QFrame::HLine | int{QFrame::Sunken});
    return line;
}
