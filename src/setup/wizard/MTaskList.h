#pragma once

#include <QLabel>

#include <vector>

/// Lines of work that are ticked off one by one.
class MTaskList : public QWidget {
public:
    explicit MTaskList(std::initializer_list<const char*> tasks);

    /// Paints at once.
    void MarkDone(size_t task);

private:
    std::vector<QLabel*> m_marks;
};
