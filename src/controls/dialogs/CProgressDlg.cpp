/*
 * Shows the progress of an operation that runs in the same thread as the window. The operation
 * calls SetProgress() and AddMessage(), and these process pending events, which is what keeps the
 * window painted, the ring turning and the buttons alive. Handlers can therefore run inside these
 * calls. Abort does not stop anything by itself: OnCancel() records the wish in m_aborted and
 * leaves the window open.
 */
#include "controls/dialogs/CProgressDlg.h"

#include <QApplication>
#include <QPainter>
#include <QTimer>

namespace {

constexpr int kGaugeWidth = 420;

/// A ring of dots that turns for as long as the program lets events through.
class MAnimButton : public QWidget {
public:
    MAnimButton()
    {
        setFixedSize(kSize, kSize);
        startTimer(kMillisecondsPerFrame);
    }

private:
    static constexpr int kSize = 28;
    static constexpr int kFrames = 10;
    static constexpr int kMillisecondsPerFrame = 50;

    void timerEvent(QTimerEvent*) override
    {
        // Ten frames of 50 milliseconds make one turn in half a second.
        m_frame = (m_frame + 1) % kFrames;
        update();
    }

    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(palette().highlight());
        painter.translate(QRectF(rect()).center());
        painter.rotate(360.0 * m_frame / kFrames);
        // Each dot lies 36 degrees further on and is more opaque, from 0.1 to 1, so the last and
        // brightest one leads the turn.
        for (int dot = 1; dot <= kFrames; ++dot) {
            painter.rotate(360.0 / kFrames);
            painter.setOpacity(static_cast<double>(dot) / kFrames);
            painter.drawEllipse(QPointF(kSize * 0.38, 0), kSize * 0.08, kSize * 0.08);
        }
    }

    int m_frame = 0;
};

} // namespace

void MGauge::SetText(const QString& text)
{
    // Repaints only when the text differs from the one it replaces.
    if (std::exchange(m_text, text) != text)
        update();
}

QString MGauge::text() const
{
    const QString percentage = QString("%1%").arg(std::max(value(), 0));
    // With the text "Saving" and a value of 40 this gives "Saving : 40%"; without percentages the
    // text stands alone.
    const QString shown = !m_showsPercentage ? m_text
                          : m_text.isEmpty() ? percentage
                                             : m_text + " : " + percentage;
    return fontMetrics().elidedText(shown, Qt::ElideMiddle, width());
}

CProgressDlg::CProgressDlg(int levels)
    : MDialog("Processing...", {}, QDialogButtonBox::NoButton)
    , m_showButton(AddButton("Show", [this] { ToggleMessages(); }))
    , m_abortButton(AddButton("Abort", [this] { reject(); }))
    , m_singleGauge(levels == 1)
{
    for (MGauge* gauge : m_gauges) {
        gauge->setMinimumWidth(kGaugeWidth);
        gauge->setValue(0);
    }
    SetContent(
        Column({Group("Progress", Row({new MAnimButton, Column({m_gauges[0], m_gauges[1]})})), m_messages}));
    // The window follows its layout's size, so it grows and shrinks as the messages are shown and
    // hidden.
    layout()->setSizeConstraint(QLayout::SetFixedSize);
    // With a single level the second gauge is the one that stays, and SetProgress() sends each
    // level to it.
    m_gauges[0]->setVisible(!m_singleGauge);
    m_messages->hide();
    setWindowModality(Qt::ApplicationModal);
}

void CProgressDlg::Show(const MProgressOptions& options)
{
    m_abortButton->setHidden(options.hideAbort);
    m_showButton->setHidden(options.hideShowButton);
    for (MGauge* gauge : m_gauges)
        gauge->SetShowsPercentage(!options.alternativeGauges);
    show();
    // Gives the window a chance to appear before the operation occupies the thread.
    QApplication::processEvents();
}

void CProgressDlg::SetTitle(const std::string& title)
{
    // An empty title keeps the previous one.
    if (!title.empty())
        setWindowTitle(ToQString(title));
}

void CProgressDlg::SetProgress(int level, int percent, const std::string& text)
{
    MGauge* gauge = m_gauges.at(m_singleGauge ? 1 : level);
    gauge->SetText(ToQString(text));
    gauge->setValue(percent);
    QApplication::processEvents();
}

void CProgressDlg::AddMessage(int level, const std::string& text)
{
    // The lowest level itself still gets through: with a limit of 2, level 2 is listed and level 1
    // is dropped.
    if (level < m_lowestMessageLevel || text.empty())
        return;
    m_messages->AddString(ToQString(text));
    QApplication::processEvents();
}

void CProgressDlg::SetMessageLevels(int lower, int)
{
    m_lowestMessageLevel = lower;
}

// With the Abort button hidden, a cancel is not recorded. Once recorded it stays, since |= does
// not clear the flag.
bool CProgressDlg::OnCancel()
{
    // The operation decides when to stop, and the monitor closes the window.
    m_aborted |= !m_abortButton->isHidden();
    m_abortButton->setEnabled(false);
    return false;
}

void CProgressDlg::ToggleMessages()
{
    // The caption must be set first: both lines read isHidden(), and the next one changes it.
    m_showButton->setText(m_messages->isHidden() ? "Hide" : "Show");
    m_messages->setVisible(m_messages->isHidden());
}
