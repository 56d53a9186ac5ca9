/*
 * Shows each task as a row of mark and text, open at first, and switches a mark to done by the
 * task's position.
 */
#include "setup/wizard/MTaskList.h"

#include "controls/Icons.h"
#include "controls/Layouts.h"

namespace {

void ShowMark(QLabel& mark, bool done)
{
    constexpr int kMarkSize = 16;
    mark.setPixmap(LoadIcon(done ? "setup/task-done" : "setup/task-open").pixmap(kMarkSize));
    mark.setAccessibleName(done ? "Done" : "To do");
}

} // namespace

MTaskList::MTaskList(std::initializer_list<const char*> tasks)
{
    std::vector<MLayoutItem> rows;
    for (const char* task : tasks) {
        ShowMark(*m_marks.emplace_back(new QLabel), false);
        rows.emplace_back(Row({m_marks.back(), task, kStretch}));
    }
    setLayout(Column(rows));
}

void MTaskList::MarkDone(size_t task)
{
    ShowMark(*m_marks[task], true);
    // A plain update() would wait for the event loop, which does not run while the caller is busy
    // with the next task.
    repaint();
}
