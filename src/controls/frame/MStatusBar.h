#pragma once

#include <QLabel>
#include <QProgressBar>
#include <QStatusBar>

/// A pane for messages and one for progress. Both repaint at once, and only when they change.
class MStatusBar : public QStatusBar {
public:
    MStatusBar();

    void SetPaneTextRedraw(const QString& text);
    void SetProgressPos(int percent);

private:
    QLabel* m_text = new QLabel("Ready.");
    QProgressBar* m_progress = new QProgressBar;
};
