/*
 * Keeps panels stacked beside a strip of upright buttons and decides which may be open in the
 * height at hand. A change of state first goes into m_panels and m_expansionOrder, and
 * LayOutPanels then turns it into geometry, visibility and button state. Opening a panel goes
 * through MakeRoom, which closes unpinned ones until the new one fits. The entries of
 * m_expansionOrder are indices into m_panels, so the two have to change together. While the
 * container is hidden nothing is closed for want of room; that is settled when it is shown.
 */
#include "controls/MCtrlDlgContainer.h"

#include "controls/Layouts.h"
#include "controls/MCtrlBitmapButton.h"
#include "core/feedback/Messages.h"

#include <QPainter>

namespace {

constexpr int kStripWidth = 20;
constexpr int kCaptionHeight = 21;
constexpr int kPanelGap = 4;
constexpr QSize kCaptionIconSize(12, 12);

/// The header texts are smaller than those of the pages.
QFont HeaderFont(const QWidget& header)
{
    QFont small = header.font();
    small.setPointSizeF(small.pointSizeF() * 0.85);
    return small;
}

/// The length of a header that shows its whole text.
int HeaderLength(const QAbstractButton& header)
{
    constexpr int kTextMargin = 12;
    return QFontMetrics(HeaderFont(header)).horizontalAdvance(header.text()) + kTextMargin;
}

/// Its text runs upwards.
class MCtrlDlgContainerButton : public QAbstractButton {
public:
    MCtrlDlgContainerButton(const QString& title, QWidget* parent)
        : QAbstractButton(parent)
    {
        setText(title);
        setToolTip(title);
        setCheckable(true);
        setCursor(Qt::PointingHandCursor);
        // Repaints the button when the mouse enters or leaves, which the hover colour in
        // paintEvent depends on.
        setAttribute(Qt::WA_Hover);
    }

private:
    void paintEvent(QPaintEvent*) override
    {
        constexpr int kMarkWidth = 3;
        QPainter painter(this);
        painter.fillRect(rect(), palette().brush(isChecked()    ? QPalette::Base
                                                 : underMouse() ? QPalette::Midlight
                                                                : QPalette::Window));
        if (isChecked())
            painter.fillRect(0, 0, kMarkWidth, height(), palette().highlight());
        painter.setPen(palette().color(hasFocus() ? QPalette::Highlight : QPalette::Mid));
        // The outline reaches one pixel beyond the size given. The right line is pulled in to stay
        // visible; the lower one falls outside, so a single line parts two headers.
        painter.drawRect(rect().adjusted(0, 0, -1, 0));

        painter.setFont(HeaderFont(*this));
        painter.setPen(palette().buttonText().color());
        // After the move to the lower left corner and the quarter turn, x runs up the button and y
        // to the right, so the text rectangle swaps width and height.
        painter.translate(0, height());
        painter.rotate(-90);
        painter.drawText(QRect(0, 1, height(), width()), Qt::AlignCenter,
                         painter.fontMetrics().elidedText(text(), Qt::ElideRight, height() - 2));
    }
};

QAbstractButton* MakeCaptionButton(const QString& iconName, const QString& text,
                                   std::function<void()> onClick)
{
    auto* button = new MCtrlBitmapButton(iconName, text, std::move(onClick));
    button->setAutoRaise(true);
    button->setIconSize(kCaptionIconSize);
    button->setFixedSize(kCaptionHeight - 2, kCaptionHeight - 2);
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

QWidget* MakeCaption(const QString& title, QWidget* pin, QWidget* close)
{
    auto* label = new QLabel(title);
    QFont bold = label->font();
    bold.setBold(true);
    label->setFont(bold);

    auto* caption = new QWidget;
    caption->setLayout(Row({label, kStretch, pin, close}));
    caption->layout()->setContentsMargins(6, 0, 2, 0);
    caption->layout()->setSpacing(0);
    caption->setFixedHeight(kCaptionHeight);
    caption->setBackgroundRole(QPalette::Midlight);
    caption->setAutoFillBackground(true);
    return caption;
}

} // namespace

void MCtrlDlgContainer::AddPanel(MResizableDialog* page, bool expanded)
{
    InsertPanel(static_cast<int>(m_panels.size()), page, expanded);
}

void MCtrlDlgContainer::InsertPanel(int index, MResizableDialog* page, bool expanded)
{
    QAbstractButton* pin = MakeCaptionButton("pin", "Keep open", [] {});
    pin->setCheckable(true);
    // The handlers hold the page and not its index, because a later InsertPanel may shift the
    // indices.
    QAbstractButton* close = MakeCaptionButton("close", "Close", [this, page] { ExpandPanel(page, false); });

    auto* frame = new QWidget(this);
    frame->setLayout(Column({MakeCaption(page->windowTitle(), pin, close), page}));
    frame->layout()->setContentsMargins(0, 0, 0, 0);
    frame->layout()->setSpacing(0);

    auto* header = new MCtrlDlgContainerButton(page->windowTitle(), this);
    connect(header, &QAbstractButton::clicked, this, [this, page] { ExpandPanel(page, !IsExpanded(page)); });
    m_panels.insert(m_panels.begin() + index, {page, frame, header, pin, expanded});
    // Indices at or behind the new panel move up by one: {0, 2} with an insertion at 1 becomes {0,
    // 3}. The new panel is not entered even when it starts open, which keeps MakeRoom from closing
    // it.
    for (int& open : m_expansionOrder)
        open += open >= index;
    LayOutPanels();
    updateGeometry();
}

int MCtrlDlgContainer::IndexOf(const MResizableDialog* page) const
{
    const auto found = std::find_if(m_panels.begin(), m_panels.end(),
                                    [&](const Panel& panel) { return panel.page == page; });
    return found == m_panels.end() ? -1 : static_cast<int>(found - m_panels.begin());
}

bool MCtrlDlgContainer::IsExpanded(const MResizableDialog* page) const
{
    return IndexOf(page) >= 0 && m_panels[IndexOf(page)].expanded;
}

int MCtrlDlgContainer::NeedOf(const Panel& panel)
{
    return kCaptionHeight + std::max(panel.page->minimumSizeHint().height(), panel.page->minimumHeight())
           + kPanelGap;
}

bool MCtrlDlgContainer::ExpandPanel(const MResizableDialog* page, bool expand, bool pin)
{
    const int index = IndexOf(page);
    if (index < 0 || m_panels[index].expanded == expand)
        return index >= 0;

    Panel& panel = m_panels[index];
    // Before it is shown the container has no height yet; its first resize makes the room.
    const bool possible = expand ? !isVisible() || MakeRoom(NeedOf(panel)) : !panel.pin->isChecked();
    if (!possible) {
        Beep();
    } else if (expand) {
        panel.expanded = true;
        // A pinned panel that the layout closed for want of room comes back pinned.
        if (pin)
            panel.pin->setChecked(true);
        m_expansionOrder.push_back(index);
    } else {
        Close(index);
    }
    // Needed after a refusal too: the click has already toggled the checkable header, and the
    // layout sets it back to the panel's real state.
    LayOutPanels();
    return possible;
}

// Changes the state only; the frame is hidden by the next LayOutPanels. The index comes by value
// because the erase shifts the very list that MakeRoom reads it from. The pin keeps its state.
void MCtrlDlgContainer::Close(int index)
{
    m_panels[index].expanded = false;
    std::erase(m_expansionOrder, index);
}

bool MCtrlDlgContainer::MakeRoom(int extraHeight)
{
    for (;;) {
        // Summed afresh after each walk. With the order {2, 0, 3, 1} and no pins, one walk closes
        // 2 and 3, and 0 and 1 stay open if that is enough.
        int needed = extraHeight;
        for (const Panel& panel : m_panels)
            needed += panel.expanded ? NeedOf(panel) : 0;
        if (needed < height())
            return true;

        // Closing a panel moves the next one into its place, so one walk takes every other panel.
        const size_t openBefore = m_expansionOrder.size();
        for (size_t position = 0; position < m_expansionOrder.size(); ++position) {
            if (!m_panels[m_expansionOrder[position]].pin->isChecked())
                Close(m_expansionOrder[position]);
        }
        // A walk that closed nothing found only pinned panels or none, so another would change
        // nothing.
        if (m_expansionOrder.size() == openBefore)
            return false;
    }
}

void MCtrlDlgContainer::LayOutPanels()
{
    int spare = height();
    int stretching = 0;
    // Pages of fixed height are served first, and the others compete for the rest. What does not
    // fit is closed here even if it is pinned or was open from the start, though not while the
    // container is hidden.
    for (const bool fixed : {true, false}) {
        for (int index = 0; index < std::ssize(m_panels); ++index) {
            const Panel& panel = m_panels[index];
            if (!panel.expanded || panel.page->HasFixedHeight() != fixed)
                continue;
            if (NeedOf(panel) > spare && isVisible()) {
                Close(index);
                continue;
            }
            spare -= NeedOf(panel);
            stretching += !fixed;
        }
    }

    const std::vector<int> headerHeights = ShareStrip();
    const auto count = static_cast<int>(m_panels.size());
    int top = 0;
    int headerTop = 0;
    for (int index = 0; index < count; ++index) {
        const Panel& panel = m_panels[index];
        panel.header->setGeometry(0, headerTop, kStripWidth, headerHeights[index]);
        headerTop += headerHeights[index];
        panel.header->setChecked(panel.expanded);
        panel.frame->setVisible(panel.expanded);
        if (panel.expanded) {
            // In a height of 500, a fixed panel needing 125 and two others needing 105 and 85
            // leave 185, so the others get 92 more each. Only an open stretching panel reaches the
            // division, and the loop above has counted it, so the divisor is at least 1.
            const int panelHeight =
                NeedOf(panel) + (panel.page->HasFixedHeight() ? 0 : std::max(spare, 0) / stretching);
            panel.frame->setGeometry(kStripWidth, top, width() - kStripWidth, panelHeight);
            top += panelHeight;
        }
    }
}

std::vector<int> MCtrlDlgContainer::ShareStrip() const
{
    // Each header gets the length of its text, and what is left is shared out evenly; when the strip is too
    // short for all the texts, each gets its share of it.
    std::vector<int> lengths;
    int needed = 0;
    for (const Panel& panel : m_panels) {
        lengths.push_back(HeaderLength(*panel.header));
        needed += lengths.back();
    }
    const auto count = static_cast<int>(lengths.size());
    if (count == 0 || needed <= 0)
        return lengths;
    int given = 0;
    for (int index = 0; index < count; ++index) {
        // Texts of 60 and 90 in a strip of 200 give 60 + 25 = 85 and 115; in a strip of 100 they
        // give 40 and 60. The last header takes the rest, so rounding leaves no gap.
        const int length = needed <= height()
                               ? lengths[index] + (height() - needed) / count
                               : static_cast<int>(static_cast<int64_t>(lengths[index]) * height() / needed);
        lengths[index] = index + 1 < count ? length : height() - given;
        given += lengths[index];
    }
    return lengths;
}

void MCtrlDlgContainer::resizeEvent(QResizeEvent*)
{
    if (isVisible())
        MakeRoom(0);
    LayOutPanels();
}

void MCtrlDlgContainer::showEvent(QShowEvent*)
{
    // While hidden it may have been made smaller than its open panels need.
    MakeRoom(0);
    LayOutPanels();
}

QSize MCtrlDlgContainer::minimumSizeHint() const
{
    QSize size(0, 0);
    // Enough for the most demanding panel on its own. The extra pixel is there because MakeRoom
    // wants the need strictly below the height.
    for (const Panel& panel : m_panels)
        size = size.expandedTo({panel.page->minimumSizeHint().width(), NeedOf(panel) + 1});
    return size + QSize(kStripWidth, 0);
}

QSize MCtrlDlgContainer::sizeHint() const
{
    return minimumSizeHint();
}
