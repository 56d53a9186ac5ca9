#include "controls/MCtrlListBoxEx.h"

MCtrlListBoxEx::MCtrlListBoxEx()
{
    setTextElideMode(Qt::ElideNone);
    setHorizontalScrollMode(ScrollPerPixel);
}

void MCtrlListBoxEx::AddString(const QString& text)
{
    auto* item = new QListWidgetItem(text, this);
    // Bringing the line into view lays the whole list out, and without a size of its own every line would be
    // measured again each time: a conversion of a few hundred files spent seconds shaping the same texts.
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    item->setSizeHint(itemDelegate()->sizeHint(option, indexFromItem(item)));
    scrollToBottom();
}
