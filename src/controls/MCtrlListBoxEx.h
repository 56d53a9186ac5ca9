#pragma once

#include <QListWidget>

/// Lines of text that are never shortened: the list scrolls sideways as far as its widest line.
class MCtrlListBoxEx : public QListWidget {
public:
    MCtrlListBoxEx();

    /// Adds the line at the end and brings it into view once the list handles its events again, where it is
    /// also painted. Each line is measured once, when it is added.
    void AddString(const QString& text);

private:
    bool m_scrollPending = false;
};
