/*
 * Sets up a tool bar that carries one stretching widget with the whole content in it.
 */
#include "shell/frame/MPropertyBar.h"

#include "controls/dialogs/MDialog.h"
#include "controls/frame/ContextHelp.h"

MPropertyBar::MPropertyBar(const QString& title, const char* helpPage)
    : QToolBar(title)
{
    setAllowedAreas(Qt::TopToolBarArea | Qt::BottomToolBarArea);
    SetHelpPage(*this, helpPage);
}

void MPropertyBar::SetContent(QLayout* content)
{
    auto* holder = new QWidget;
    content->setContentsMargins(4, 2, 4, 2);
    holder->setLayout(content);
    holder->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    // The tab order follows the layout, so the holder must have it by now.
    SetTabOrderFromLayout(*holder);
    addWidget(holder);
}
