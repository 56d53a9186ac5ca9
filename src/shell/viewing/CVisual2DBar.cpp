/*
 * Keeps the contrast window, the display modes and the mask buttons in step with the project.
 * Incoming notices update the controls; user actions update them too and then send a notice to
 * m_document, the target of the last notice handled. The number fields hold the window that is
 * sent, so ShowWindow has to run before SendWindow. The mask buttons follow the items of the
 * active mask's list, and RefreshMasks rebuilds both together.
 */
#include "shell/viewing/CVisual2DBar.h"

#include "controls/MCtrlBitmapButton.h"
#include "project/CPeloryNTDoc.h"
#include "scene/notices/MaskToolNotices.h"
#include "shell/frame/MaskCombo.h"
#include "shell/frame/MaskNotices.h"

#include <QApplication>
#include <QGridLayout>

namespace {

// Modes without an item leave the choice as it is. Setting the index does not emit activated, so a
// mode that came in by notice is not sent out again.
void ShowMode(QComboBox& combo, int mode)
{
    if (mode >= 0 && mode < combo.count())
        combo.setCurrentIndex(mode);
}

} // namespace

CVisual2DBar::CVisual2DBar()
    : MPropertyBar("2D Visualization Properties", "id_viewvizualisationproperties.htm")
    , m_optimize(MakeButton("Optimize", [this] { OnOptimize(); }))
{
    m_contrast->setObjectName("Windowing");
    m_shades->addItems({"Full", "Active", "Binary"});
    m_maskMode->addItems({"All", "Active", "None"});
    // In a narrow window the name of the mask stays whole; the window stops shrinking first.
    m_activeMask->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Fixed);
    ShowWindow(m_fullRange.low, m_fullRange.high);

    QPushButton* reset = MakeButton("Reset", [this] { OnReset(); });
    QLayout* fields =
        Row({LabelFor("Min:", m_min), m_min, LabelFor("Max:", m_max), m_max, m_optimize, reset});
    SetContent(Row({Column({m_contrast, fields}), Form({{"Shades :", m_shades}, {"Masks :", m_maskMode}}),
                    Column({Row({LabelFor("Active Mask :", m_activeMask), m_activeMask}), kStretch}),
                    CreateMaskButtons(), kStretch}));

    // The fields must take over the slider's values first, since SendWindow reads the fields.
    connect(m_contrast, &MCtrlRange::Moved, this, [this] {
        ShowWindow(m_contrast->GetLower(), m_contrast->GetUpper());
        SendWindow();
    });
    for (MCtrlNumEdit* field : {m_min, m_max}) {
        connect(field, &MCtrlNumEdit::Committed, this, [this] { OnWindowTyped(); });
        // Optimize is disabled while a field has the focus, and a disabled button cannot take it,
        // so it is enabled first. Moving the focus makes the typed value count.
        connect(field, &QLineEdit::returnPressed, this, [this] {
            m_optimize->setEnabled(true);
            m_optimize->setFocus();
        });
    }
    // A typed value counts only once it has left its field, and Optimize would reload with the old one.
    connect(qApp, &QApplication::focusChanged, this,
            [this](QWidget*, QWidget* now) { m_optimize->setEnabled(now != m_min && now != m_max); });
    connect(m_shades, &QComboBox::activated, this, [this] { SendModes(DisplayModeChange::Shading); });
    connect(m_maskMode, &QComboBox::activated, this, [this] { SendModes(DisplayModeChange::Masks); });
    connect(m_activeMask, &QComboBox::activated, this, [this] { OnActiveMaskChange(); });
}

QLayout* CVisual2DBar::CreateMaskButtons()
{
    auto* grid = new QGridLayout;
    grid->setSpacing(0);
    // Fills columns from the bottom up: slot 0 goes to row 1 and slot 1 to row 0 of column 0, slot
    // 2 to row 1 of column 1. A button looks up its mask when pressed, because the list may have
    // been refilled since.
    for (int slot = 0; slot < kMaskCount; ++slot) {
        m_maskButtons[slot] = new MCtrlBitmapButton(
            "visible-on", {}, [this, slot] { OnMaskButton(m_activeMask->itemData(slot).toInt()); });
        grid->addWidget(m_maskButtons[slot], 1 - slot % 2, slot / 2, Qt::AlignBottom);
        m_maskButtons[slot]->hide();
    }
    return grid;
}

// Cases that break go on to take the notice's target as the document; those that return leave it
// as set.
void CVisual2DBar::OnInfoNotice(const MUpdateInfo& notice)
{
    switch (notice.code) {
    case NoticeCode::GreyWindowChanged:
        ShowWindow(notice.GetParam(1), notice.GetParam(2));
        break;
    case NoticeCode::MaskTableChanged:
        // A notice without a mask volume keeps the one held so far.
        if (auto* masks = notice.GetParamObject<MMaskVolumeBody>(0))
            m_masks = MMaskVolumeRef(masks);
        RefreshMasks();
        break;
    case NoticeCode::DisplayModes2D:
        // The threshold preview is not one of the choices.
        if (notice.HasSubCodeBit(DisplayModeChange::Shading))
            ShowMode(*m_shades, notice.GetParam(0));
        if (notice.HasSubCodeBit(DisplayModeChange::Masks))
            ShowMode(*m_maskMode, notice.GetParam(1));
        break;
    case NoticeCode::ProjectDataRange:
        // Remembers the full range, which limits typed values and is what Reset returns to, then
        // narrows the slider as for GreyRangeChanged, which leaves the full range alone.
        m_fullRange = {static_cast<uint16_t>(notice.GetParam(0)), static_cast<uint16_t>(notice.GetParam(1))};
        [[fallthrough]];
    case NoticeCode::GreyRangeChanged:
        SetRange(notice.GetParam(0), notice.GetParam(1));
        break;
    case NoticeCode::ProjectClosing:
        if (notice.GetTarget() != m_document)
            return;
        m_document = nullptr;
        // Dropping the masks before the refresh empties the list and hides all buttons.
        m_masks = {};
        return RefreshMasks();
    default:
        return;
    }
    m_document = notice.GetTarget();
}

// The lists are locked while thresholding, whose preview has no item in them. Any other tool that
// is not temporary sends both modes again, so the slices return to what the lists say. The
// document is set first because SendModes needs it.
void CVisual2DBar::OnOtherNotice(MUpdateBase& notice)
{
    const auto* mouse = notice.DynCast<MUpdateMouse>();
    if (!mouse || mouse->temporary)
        return;
    m_document = notice.GetTarget();
    const bool thresholding = mouse->tool == MouseToolId::Threshold;
    for (QComboBox* combo : std::initializer_list<QComboBox*>{m_shades, m_maskMode, m_activeMask})
        combo->setEnabled(!thresholding);
    if (!thresholding)
        SendModes(DisplayModeChange::Both);
}

// Either order is accepted: 300 and 100 put 100 in the lower field and 300 in the upper one.
void CVisual2DBar::ShowWindow(int first, int second)
{
    m_contrast->SetWindow(first, second);
    m_min->SetInt(std::min(first, second));
    m_max->SetInt(std::max(first, second));
}

void CVisual2DBar::SetRange(int low, int high)
{
    m_contrast->SetRange(low, high);
    // Cuts the window to the new range without sending it: 100 to 4000 in a range of 0 to 3000
    // becomes 100 to 3000.
    ShowWindow(std::max(m_min->GetInt(), low), std::min(m_max->GetInt(), high));
}

void CVisual2DBar::SendWindow()
{
    if (m_document)
        MUpdateInfo(this, m_document, NoticeCode::GreyWindowChanged)
            .SetParamInt(0, 1)
            .SetParamInt(1, m_min->GetInt())
            .SetParamInt(2, m_max->GetInt())
            .Send();
}

void CVisual2DBar::OnWindowTyped()
{
    const auto limited = [this](const MCtrlNumEdit* field) {
        return std::max<int>(m_fullRange.low, std::min<int>(field->GetInt(), m_fullRange.high));
    };
    // Both fields are read before ShowWindow writes to either, so values typed in reverse are
    // swapped and not lost. With a full range of 0 to 4095, a typed 5000 becomes 4095.
    ShowWindow(limited(m_min), limited(m_max));
    SendWindow();
}

void CVisual2DBar::OnOptimize()
{
    // A null document stays null through the cast, so nothing happens while no project is open.
    if (auto* document = dynamic_cast<CPeloryNTDoc*>(m_document))
        document->ReloadWithContrast();
}

// The window is sent before the reload, so that the images are reloaded with the reset contrast
// and not the previous one.
void CVisual2DBar::OnReset()
{
    ShowWindow(m_fullRange.low, m_fullRange.high);
    SendWindow();
    OnOptimize();
}

// Both indices always go along; the sub-code tells the receiver which of them to apply, as
// OnInfoNotice does with its bits.
void CVisual2DBar::SendModes(DisplayModeChange which)
{
    if (m_document)
        MUpdateInfo(this, m_document, NoticeCode::DisplayModes2D)
            .SetSubCode(which)
            .SetParamInt(0, m_shades->currentIndex())
            .SetParamInt(1, m_maskMode->currentIndex())
            .Send();
}

void CVisual2DBar::RefreshMasks()
{
    if (m_masks)
        FillMaskCombo(*m_activeMask, *m_masks, m_masks->GetCurrentMask());
    else
        m_activeMask->clear();

    for (int slot = 0; slot < kMaskCount; ++slot) {
        MCtrlBitmapButton& button = *m_maskButtons[slot];
        button.setVisible(slot < m_activeMask->count());
        // Without masks the list is empty, so every slot stops here and m_masks is not touched
        // below.
        if (slot >= m_activeMask->count())
            continue;
        const MMaskInfo& mask = m_masks->GetMask(m_activeMask->itemData(slot).toInt());
        button.SetSwatchColour(ToQColor(mask.color));
        button.SetImages(mask.visible ? "visible-on" : "visible-off");
        button.setObjectName(ToQString(mask.name));
        // A tool tip may be read as rich text, so a mask name with angle brackets has to be
        // escaped to appear as typed.
        button.setToolTip("Show or hide " + ToQString(mask.name).toHtmlEscaped());
    }
}

void CVisual2DBar::OnMaskButton(int mask)
{
    // The active mask cannot be hidden from here; OnActiveMaskChange makes a mask visible when it
    // becomes active.
    if (mask == m_masks->GetCurrentMask())
        return;
    m_masks->GetMask(mask).SetVisible(!m_masks->GetMask(mask).visible);
    SendMaskChange(MaskChange::DisplayChanged, mask);
}

void CVisual2DBar::OnActiveMaskChange()
{
    if (const std::optional<int> mask = m_activeMask->GetSelectedValue()) {
        m_masks->SetCurrentMask(*mask);
        m_masks->GetMask().SetVisible(true);
        SendMaskChange(MaskChange::MadeCurrent, *mask);
    }
}

// The global function needs its colons, since this member hides its name. The refresh afterwards
// brings the button images up to date with the change.
void CVisual2DBar::SendMaskChange(MaskChange change, int mask)
{
    ::SendMaskChange(this, m_document, m_masks, change, mask);
    RefreshMasks();
}
