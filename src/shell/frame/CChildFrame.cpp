/*
 * Creates the four panes, arranges them in nested splitters and keeps track of the active one. A
 * pane reports through the callback it was given, and SetActiveView then moves the activation and
 * the keyboard focus to it.
 */
#include "shell/frame/CChildFrame.h"

namespace {

constexpr int kLeastPaneSize = 64;

/// The shares are kept when the window is resized.
void Split(QSplitter& splitter, QWidget* first, int firstShare, QWidget* second, int secondShare)
{
    constexpr int kMoreThanAnyScreen = 10000;
    splitter.addWidget(first);
    splitter.addWidget(second);
    // The numbers matter as a ratio: 30000 to 10000 in a height of 800 pixels gives about 600 and
    // 200.
    splitter.setSizes({firstShare * kMoreThanAnyScreen, secondShare * kMoreThanAnyScreen});
}

} // namespace

CChildFrame::CChildFrame(CPeloryNTDoc& document)
    : QSplitter(Qt::Vertical)
{
    for (size_t i = 0; i < m_views.size(); ++i) {
        // A view's kind is its index in m_views; GetView and StepActiveView rely on that.
        m_views[i] = new CPelNTView(document, static_cast<ViewKind>(i),
                                    [this](CPelNTView& view) { SetActiveView(view); });
        m_views[i]->setMinimumSize(kLeastPaneSize, kLeastPaneSize);
    }

    auto* right = new QSplitter(Qt::Vertical);
    auto* top = new QSplitter(Qt::Horizontal);
    Split(*right, &GetView(ViewKind::Panoramic), 1, &GetView(ViewKind::Sagittal), 1);
    Split(*top, &GetView(ViewKind::Axial), 1, right, 1);
    Split(*this, top, 3, &GetView(ViewKind::CrossSections), 1);
    // Without a background of its own, the frame would let the dark work area show between the
    // panes.
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Window);

    AddCommand(Command::NextPane, [this] { StepActiveView(1); });
    AddCommand(Command::PreviousPane, [this] { StepActiveView(-1); });
}

void CChildFrame::SetActiveView(CPelNTView& view)
{
    // Activating the active view again does not deactivate it first.
    if (CPelNTView* previous = std::exchange(m_activeView, &view); previous && previous != &view)
        previous->OnActivateView(false);
    view.OnActivateView(true);
    FocusActiveView();
}

void CChildFrame::FocusActiveView()
{
    if (m_activeView)
        m_activeView->setFocus();
}

void CChildFrame::StepActiveView(int step)
{
    const int count = static_cast<int>(m_views.size());
    // Adding the count keeps the remainder from being negative: a step of -1 from pane 0 gives (0
    // - 1 + 4) % 4 = 3.
    SetActiveView(*m_views.at((static_cast<int>(m_activeView->GetKind()) + step + count) % count));
}

void CChildFrame::GiveUpDrawing() const
{
    for (const CPelNTView* view : m_views) {
        if (MMouseTool* tool = view->GetController().GetActiveTool())
            tool->GiveUp();
    }
}
