/*
 * Lets the user choose a lower and an upper threshold in two number fields or on a range control,
 * and previews each change. All three controls lead to Preview, which puts the pair in order,
 * shows it everywhere and sends it as a notice. Apply and Cancel close the preview with a notice
 * of their own. If another tool is selected or the project closes first, EndPreview asks the user
 * which of the two it shall be.
 */
#include "shell/segmentation/CThresholdBar.h"

#include "controls/MCtrlRange.h"
#include "controls/QtValues.h"
#include "core/feedback/CommandGuard.h"
#include "core/feedback/Messages.h"
#include "project/CPeloryNTDoc.h"
#include "scene/notices/MaskToolNotices.h"
#include "segmentation/masks/MMaskTable.h"

#include <QSpinBox>

/// Keeps Apply disabled while a number is being entered.
class CThresholdBar::Field : public QSpinBox {
public:
    explicit Field(QPushButton& apply)
        : m_apply(apply)
    {
        setRange(0, kMaxGreyValue);
        // valueChanged then waits until the entry is finished: typing 1200 does not preview 1, 12
        // and 120 on the way.
        setKeyboardTracking(false);
        connect(this, &QSpinBox::editingFinished, &apply, [this] {
            m_apply.setEnabled(true);
            // editingFinished comes on Enter as well as on loss of focus. A field that still has
            // the focus was left by Enter, and passes it on to Apply; otherwise the user has
            // already gone elsewhere.
            if (hasFocus())
                m_apply.setFocus();
        });
    }

    /// The change under way comes from an arrow, not from typing.
    [[nodiscard]] bool IsStepping() const { return m_stepping; }

    void stepBy(int steps) override
    {
        m_stepping = true;
        // Emits valueChanged before it returns, so the flag is still set when the bar's handler
        // asks IsStepping.
        QSpinBox::stepBy(steps);
        m_stepping = false;
    }

private:
    void focusInEvent(QFocusEvent* event) override
    {
        m_apply.setEnabled(false);
        QSpinBox::focusInEvent(event);
    }

    QPushButton& m_apply;
    bool m_stepping = false;
};

// Both fields keep a reference to the Apply button, so it must be created first. The order of the
// members in the class decides this, not the order of this list.
CThresholdBar::CThresholdBar()
    : MPropertyBar("Thresholding", "id_segmentthresholding.htm")
    , m_apply(MakeButton("&Apply", [this] { OnApply(); }))
    , m_low(new Field(*m_apply))
    , m_high(new Field(*m_apply))
    , m_range(new MCtrlThreshold)
{
    m_apply->setAutoDefault(true);
    m_range->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    SetContent(
        Row({LabelFor("Thresholds:", m_range), m_range, LabelFor("Min:", m_low), m_low,
             LabelFor("Max:", m_high), m_high, m_apply, MakeButton("&Cancel", [this] { OnCancel(); })}));

    // An arrow step takes the upper threshold along: from 500 and 500, a step up gives 501 and
    // 501. A typed value does not: 600 typed against an upper threshold of 500 is cut to 500 in
    // Preview.
    connect(m_low, &QSpinBox::valueChanged, this, [this](int low) {
        Preview(low, m_low->IsStepping() ? std::max(low, m_high->value()) : m_high->value());
    });
    connect(m_high, &QSpinBox::valueChanged, this, [this](int high) { Preview(m_low->value(), high); });
    connect(m_range, &MCtrlRange::Moved, this, [this] { Preview(m_range->GetLower(), m_range->GetUpper()); });
}

void CThresholdBar::OnInfoNotice(const MUpdateInfo& notice)
{
    if (notice.code == NoticeCode::GreyRangeChanged) {
        m_document = notice.GetTarget();
        m_greyRange = {ToGreyValue(notice.GetParam(0)), ToGreyValue(notice.GetParam(1))};
        m_range->SetMaximum(m_greyRange.high);
        // Only pulls the shown values into the new range; ShowValues keeps the fields quiet, so
        // they start no preview.
        ShowValues(std::max<int>(m_low->value(), m_greyRange.low),
                   std::min<int>(m_high->value(), m_greyRange.high));
    } else if (notice.code == NoticeCode::ProjectClosing && notice.GetTarget() == m_document) {
        // Must run while m_document is still set, since either answer sends its notice there.
        EndPreview();
        m_document = nullptr;
    }
}

void CThresholdBar::OnOtherNotice(MUpdateBase& notice)
{
    if (const auto* selected = notice.DynCast<MUpdateMouseThreshold>(); selected && selected->mask) {
        m_document = notice.GetTarget();
        // Kept unclipped for OnCancel, whereas the bar shows the upper threshold no higher than
        // the brightest grey value.
        m_original = selected->mask->thresholds[0];
        m_wasThresholded = selected->mask->thresholded;
        m_range->SetBandColour(ToQColor(selected->mask->color));
        ShowValues(m_original.low, std::min(m_original.high, m_greyRange.high));
        // Selecting the tool opens no preview, so leaving it without a change raises no question.
        m_previewing = false;
    } else if (const auto* mouse = notice.DynCast<MUpdateMouse>();
               mouse && !mouse->temporary && mouse->tool != MouseToolId::Threshold) {
        // A temporary tool leaves the preview open, and so does the threshold tool itself.
        EndPreview();
    }
}

void CThresholdBar::ShowValues(int low, int high)
{
    // Without the blockers, the first setValue would call Preview again with the new lower and the
    // old upper value.
    const QSignalBlocker quietLow(m_low);
    const QSignalBlocker quietHigh(m_high);
    m_low->setValue(low);
    m_high->setValue(high);
    m_range->SetThresholds(low, high);
}

void CThresholdBar::Preview(int low, int high)
{
    if (!m_document)
        return;
    // The upper threshold wins: 400 and 300 become 300 and 300.
    low = std::min(low, high);
    ShowValues(low, high);
    m_apply->setEnabled(true);
    m_previewing = true;
    MakeNotice(ThresholdStep::Preview, low, high > m_greyRange.high ? kMaxGreyValue : high).Send();
}

void CThresholdBar::OnApply()
{
    // Cleared before any notice goes out, so that a tool change or closing that arrives meanwhile
    // does not ask about this preview again.
    m_previewing = false;
    // Reverses the clipping of the display: with a brightest value of 3000, 2999 is applied as it
    // is, but 3000 becomes kMaxGreyValue.
    const int high = m_high->value() < m_greyRange.high ? m_high->value() : kMaxGreyValue;
    if (!m_document)
        return;
    const MShortageWatch watch;
    MUpdateInfo notice = MakeNotice(ThresholdStep::Apply, m_low->value(), high);
    // The panes and the browser follow the new mask as a part of the command: where memory runs short for
    // them, the mask goes back too.
    if (auto* document = dynamic_cast<CPeloryNTDoc*>(m_document))
        document->ChangeMasks("Thresholding", [&] { notice.Send(); });
    else
        notice.Send();
    // The mask has stayed as it was, so its thresholds go back as well.
    if (watch.HasRunShort())
        OnCancel();
}

void CThresholdBar::OnCancel()
{
    m_previewing = false;
    // Not the values shown, which stop at the brightest grey value of the images.
    if (m_document) {
        // Parameter 2 goes with the Cancel step only and says whether the mask was thresholded
        // before.
        MakeNotice(ThresholdStep::Cancel, m_original.low, m_original.high)
            .SetParamInt(2, m_wasThresholded ? 1 : 0)
            .Send();
    }
}

void CThresholdBar::EndPreview()
{
    // The flag is cleared before the question appears, so a notice handled while the message box
    // is open cannot bring up a second one.
    if (!std::exchange(m_previewing, false))
        return;
    const Answer answer = MessageBoxf(
        kAskYesNo, "This will end the threshold operation. Do you want to apply the current values ?");
    answer == Answer::Yes ? OnApply() : OnCancel();
}

MUpdateInfo CThresholdBar::MakeNotice(ThresholdStep step, int low, int high) const
{
    MUpdateInfo notice(this, m_document, NoticeCode::MaskThresholds);
    notice.SetSubCode(step).SetParamInt(0, low).SetParamInt(1, high);
    return notice;
}
