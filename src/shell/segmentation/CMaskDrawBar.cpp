/*
 * Shows the state of the mask brush and sends it to the document: shape, size, mode and threshold
 * pair. User input goes through the Show methods, which bring the controls into agreement, and
 * then to SendBrush, which reads the whole state back from them. A BrushChanged notice uses the
 * Show methods alone, so a received brush is not sent again. The threshold list is both editor and
 * chooser, as the row scrolled into view names the pair to use. The document arrives with the
 * notice that selects the tool, and until then SendBrush does nothing.
 */
#include "shell/segmentation/CMaskDrawBar.h"

#include "controls/QtValues.h"
#include "core/text/Format.h"
#include "imaging/pixels/GreyValues.h"
#include "scene/notices/MaskToolNotices.h"
#include "shell/frame/MaskNotices.h"

#include <QHeaderView>
#include <QRadioButton>
#include <QScrollBar>

namespace {

constexpr int kDefaultBrushSize = 3;
constexpr int kLargestBrushSize = 1024;
constexpr int kThresholdColumnWidth = 120;

constexpr int kDraw = static_cast<int>(MaskDrawMode::Draw);
constexpr int kErase = static_cast<int>(MaskDrawMode::Erase);
constexpr int kThreshold = static_cast<int>(MaskDrawMode::Threshold);

/// The mask's own pair, which cannot be edited here, stands between the other two.
constexpr int kOwnPair = 0;
constexpr int kPairsByRow[] = {1, kOwnPair, 2};

} // namespace

CMaskDrawBar::CMaskDrawBar()
    : MToolPropertyBar("Drawing Properties", "id_segmentediting.htm")
{
    m_type->addItems({"Square", "Circle"});
    m_type->setCurrentIndex(static_cast<int>(BrushShape::Circle));
    m_width->setRange(1, kLargestBrushSize);
    m_height->setRange(1, kLargestBrushSize);
    // Must be ticked before ShowSize, which reads it to decide the height.
    m_same->setChecked(true);
    ShowSize(kDefaultBrushSize, kDefaultBrushSize);
    SetUpThresholdList();

    QLayout* shape = Row({LabelFor("Type:", m_type), m_type, LabelFor("Width:", m_width), m_width,
                          LabelFor("Height:", m_height), m_height, m_same});
    SetContent(Row({Column({shape, CreateModeButtons()}), m_thresholds, kStretch, MakeCloseButton()}));
    ShowMode(kDraw);

    // Connected after the controls have their first values, so building the bar sends nothing. The
    // combo box and the check box report only the user's actions, but a spin box also reports
    // setValue, which is why ShowSize blocks its signals.
    connect(m_type, &QComboBox::activated, this, [this] { SendBrush(BrushChange::Shape); });
    connect(m_width, &QSpinBox::valueChanged, this,
            [this](int width) { OnSizeChanged(width, m_height->value()); });
    // With the box ticked the typed height is passed as the width too, because ShowSize then
    // follows the width: typing 7 as the height of a 3 by 3 brush gives 7 by 7.
    connect(m_height, &QSpinBox::valueChanged, this,
            [this](int height) { OnSizeChanged(m_same->isChecked() ? height : m_width->value(), height); });
    // Ticking the box turns 5 by 9 into 5 by 5. Unticking it keeps the size, but the new flag is
    // still sent.
    connect(m_same, &QCheckBox::clicked, this,
            [this] { OnSizeChanged(m_width->value(), m_height->value()); });
    AddCommand(Command::ToggleDrawErase, [this] { SwapDrawAndErase(); });
}

QLayout* CMaskDrawBar::CreateModeButtons()
{
    auto* row = new QHBoxLayout;
    for (const auto& [mode, text] :
         {std::pair{kDraw, "&Draw"}, std::pair{kErase, "&Erase"}, std::pair{kThreshold, "&Threshold"}}) {
        auto* button = new QRadioButton(text);
        m_modes->addButton(button, mode);
        row->addWidget(button);
    }
    row->addStretch();
    connect(m_modes, &QButtonGroup::idClicked, this, [this](int mode) {
        ShowMode(mode);
        SendBrush(BrushChange::Mode);
    });
    return row;
}

void CMaskDrawBar::SetUpThresholdList()
{
    m_thresholds->AddTextColumn("Threshold1", kThresholdColumnWidth, true);
    m_thresholds->AddTextColumn("Threshold2", kThresholdColumnWidth, true);
    m_thresholds->header()->setSectionsClickable(false);
    m_thresholds->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_thresholds->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Makes the scroll position count rows, which GetShownPair relies on to use it as a row index.
    m_thresholds->setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    // The rows of an empty mask are needed here, because the height below is measured from row 0.
    FillThresholds({});
    const int frame = 2 * m_thresholds->frameWidth();
    m_thresholds->setFixedSize(
        2 * kThresholdColumnWidth + m_thresholds->verticalScrollBar()->sizeHint().width() + frame,
        m_thresholds->header()->sizeHint().height() + m_thresholds->sizeHintForRow(0) + 2 * frame);

    m_thresholds->mayEdit = [](const MCtrlListData& pair, int) { return pair.number != kOwnPair; };
    // The same check decides here whether an edit is allowed and in OnPairEdited what it yields.
    // It reads the current thresholds, so it needs m_masks.
    m_thresholds->mayChange = [this](const MCtrlListChange& change) {
        return m_masks && ReadEditedPair(change).has_value();
    };
    connect(m_thresholds, &MCtrlList::Changed, this,
            [this](const MCtrlListChange& change) { OnPairEdited(change); });
    // Scrolling picks another pair, which matters to the brush only in threshold mode. A hidden
    // bar stays silent, since FillThresholds scrolls the list as well.
    connect(m_thresholds->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] {
        if (m_modes->checkedId() == kThreshold && !isHidden())
            SendBrush(BrushChange::Mode);
    });
}

void CMaskDrawBar::OnInfoNotice(const MUpdateInfo& notice)
{
    switch (notice.code) {
    case NoticeCode::BrushChanged:
        if (notice.HasSubCodeBit(BrushChange::Shape)) {
            // A type without an entry in the box is ignored, while the rest of the notice is still
            // taken.
            if (const int type = notice.GetParam(0); type >= 0 && type < m_type->count())
                m_type->setCurrentIndex(type);
            // Set before ShowSize, which would otherwise go by the old flag.
            m_same->setChecked(notice.GetParam(3) != 0);
            ShowSize(notice.GetParam(1), notice.GetParam(2));
        }
        // Tested apart from the shape, since one notice can carry both bits.
        if (notice.HasSubCodeBit(BrushChange::Mode))
            ShowMode(notice.GetParam(4));
        break;
    case NoticeCode::MaskTableChanged:
        if (auto* masks = notice.GetParamObject<MMaskVolumeBody>(0)) {
            m_masks = MMaskVolumeRef(masks);
            FillThresholds(m_masks->GetMask());
        }
        break;
    case NoticeCode::ToggleDrawErase:
        if (!isHidden())
            SwapDrawAndErase();
        break;
    case NoticeCode::ProjectClosing:
        // Without these, SendBrush sends nothing and edits of the thresholds are refused.
        m_document = nullptr;
        m_masks = {};
        break;
    default:
        break;
    }
}

void CMaskDrawBar::OnOtherNotice(MUpdateBase& notice)
{
    const auto* selected = notice.DynCast<MUpdateMouseEdit>();
    if (!selected || !selected->mask)
        return;
    // The document, the list and the mode have to be in place before SendBrush, which takes its
    // values from them.
    m_document = notice.GetTarget();
    FillThresholds(*selected->mask);
    ShowMode(selected->mode);
    SendBrush(BrushChange::Both);
}

// With the box ticked the height is ignored, so 5 and 9 show as 5 by 5.
void CMaskDrawBar::ShowSize(int width, int height)
{
    for (const auto& [field, value] :
         {std::pair{m_width, width}, std::pair{m_height, m_same->isChecked() ? width : height}}) {
        // Without this, setValue would call OnSizeChanged and send the brush once more.
        const QSignalBlocker quiet(field);
        // Setting the field that is being typed in would move its caret.
        if (field->value() != value)
            field->setValue(value);
    }
}

void CMaskDrawBar::OnSizeChanged(int width, int height)
{
    ShowSize(width, height);
    SendBrush(BrushChange::Shape);
}

// A mode without a button leaves everything as it was. Checking a button from here does not raise
// idClicked, so nothing is sent.
void CMaskDrawBar::ShowMode(int mode)
{
    if (QAbstractButton* button = m_modes->button(mode)) {
        button->setChecked(true);
        m_thresholds->setEnabled(mode == kThreshold);
    }
}

// Threshold mode is left alone, as it has no counterpart to swap with.
void CMaskDrawBar::SwapDrawAndErase()
{
    if (m_modes->checkedId() == kThreshold)
        return;
    ShowMode(m_modes->checkedId() == kDraw ? kErase : kDraw);
    SendBrush(BrushChange::Mode);
}

// The sub-code tells what is new, but all six parameters are filled each time. Their order has to
// match OnInfoNotice, which reads the type, width, height, same-size flag and mode from 0 to 4.
void CMaskDrawBar::SendBrush(BrushChange change)
{
    if (m_document)
        MUpdateInfo(this, m_document, NoticeCode::BrushChanged)
            .SetSubCode(change)
            .SetParamInt(0, m_type->currentIndex())
            .SetParamInt(1, m_width->value())
            .SetParamInt(2, m_height->value())
            .SetParamInt(3, m_same->isChecked())
            .SetParamInt(4, m_modes->checkedId())
            .SetParamInt(5, GetShownPair())
            .Send();
}

// Each row carries its pair number, so an edit finds its pair whatever the order of the rows.
// Every refill scrolls back to the mask's own pair, which then is the one in use.
void CMaskDrawBar::FillThresholds(const MMaskInfo& mask)
{
    m_thresholds->Refill([&] {
        for (const int pair : kPairsByRow) {
            MCtrlListRow& row = m_thresholds->AddRow(pair);
            for (const unsigned value : {mask.thresholds[pair].low, mask.thresholds[pair].high})
                row.AddCell(ToQString(Sprintf(pair == kOwnPair ? "%u - Default" : "%u", value)));
        }
    });
    m_thresholds->scrollToItem(m_thresholds->GetRow(m_thresholds->FindRow(kOwnPair)),
                               QAbstractItemView::PositionAtTop);
}

// Scroll positions 0, 1 and 2 give the pairs 1, 0 and 2. Without a row, the mask's own pair is
// used.
int CMaskDrawBar::GetShownPair() const
{
    const MCtrlListRow* row = m_thresholds->GetRow(m_thresholds->verticalScrollBar()->value());
    return row ? row->GetData().number : kOwnPair;
}

std::optional<MThresholds> CMaskDrawBar::ReadEditedPair(const MCtrlListChange& change) const
{
    const MThresholds before = m_masks->GetMask().thresholds.at(change.data.number);
    const std::optional<int64_t> typed = ParseInt(change.cell.text.toStdString());
    // A number that ToGreyValue would alter is not a grey value, and is refused rather than
    // adjusted.
    if (!typed || *typed != ToGreyValue(*typed))
        return std::nullopt;
    // Only the edited column is replaced. With 200 and 900, a lower value of 950 is refused
    // because it exceeds 900, while 900 itself is allowed.
    const MThresholds pair = change.column == 0 ? MThresholds{ToGreyValue(*typed), before.high}
                                                : MThresholds{before.low, ToGreyValue(*typed)};
    return pair.low <= pair.high ? std::optional(pair) : std::nullopt;
}

void CMaskDrawBar::OnPairEdited(const MCtrlListChange& change)
{
    const std::optional<MThresholds> pair = ReadEditedPair(change);
    if (!pair || !m_document)
        return;
    // The mask is changed first, so that receivers of the notice find the new values in it.
    m_masks->GetMask().SetThresholds(pair->low, pair->high, change.data.number);
    SendMaskChange(this, m_document, m_masks, MaskChange::ThresholdsEdited, m_masks->GetCurrentMask());
}
