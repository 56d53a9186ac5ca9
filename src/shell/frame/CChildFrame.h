#pragma once

#include "views/CPelNTView.h"

#include <QSplitter>

#include <array>

/// The four panes of the open project, of which one is active.
class CChildFrame : public QSplitter, public MCommandTarget {
public:
    explicit CChildFrame(CPeloryNTDoc& document);

    [[nodiscard]] CPelNTView& GetView(ViewKind kind) const { return *m_views.at(static_cast<size_t>(kind)); }
    [[nodiscard]] CPelNTView* GetActiveView() const { return m_activeView; }
    void SetActiveView(CPelNTView& view);
    void FocusActiveView();
    /// Escape: the active tool of each pane drops what it has begun.
    void GiveUpDrawing() const;

private:
    void StepActiveView(int step);

    std::array<CPelNTView*, 4> m_views{};
    CPelNTView* m_activeView = nullptr;
};
