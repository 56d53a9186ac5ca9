#include "controls/MCtrlListBoxEx.h"

#include <utility>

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
    // Even so the layout takes every line, so the lines that come in a burst between two paints, such as the
    // trace of a conversion, are brought into view together.
    if (!std::exchange(m_scrollPending, true)) {
        QMetaObject::invokeMethod(
            this,
            [this] {
                m_scrollPending = false;
                scrollToBottom();
            },
            Qt::QueuedConnection);
    }
}
