#pragma once

#include <QListWidget>

/// Lines of text that are never shortened: the list scrolls sideways as far as its widest line.
class MCtrlListBoxEx : public QListWidget {
public:
    MCtrlListBoxEx()
    {
        setTextElideMode(Qt::ElideNone);
        setHorizontalScrollMode(ScrollPerPixel);
    }

    /// Adds the line at the end and brings it into view.
    void AddString(const QString& text)
    {
        addItem(text);
        scrollToBottom();
    }
};
