/*
 * Sets up the two panes and updates them in place; the progress pane keeps a fixed width and the
 * text pane takes the rest.
 */
#include "controls/frame/MStatusBar.h"

MStatusBar::MStatusBar()
{
    constexpr int kProgressWidth = 150;

    m_text->setTextFormat(Qt::PlainText);
    m_text->setToolTip("Status Messages.");
    // Ignored keeps a long message from widening the bar, and with it the window's least width.
    m_text->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    m_text->setIndent(4);
    addWidget(m_text, 1);

    m_progress->setToolTip("Progress Indicator.");
    m_progress->setFixedSize(kProgressWidth, fontMetrics().height());
    m_progress->setTextVisible(false);
    m_progress->setValue(0);
    addPermanentWidget(m_progress);
}

void MStatusBar::SetPaneTextRedraw(const QString& text)
{
    if (text == m_text->text())
        return;
    // A menu's prompt would cover the pane.
    clearMessage();
    m_text->setText(text);
    m_text->repaint();
}

void MStatusBar::SetProgressPos(int percent)
{
    m_progress->setValue(percent);
}
