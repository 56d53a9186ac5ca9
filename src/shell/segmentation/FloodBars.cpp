/*
 * Runs the property bars of the two flood tools, with the mask volume as the one place where the
 * settings are kept. A choice by the user is written to the volume and then announced by
 * SendSettings. In the other direction, a notice about the masks or settings makes FillLists read
 * the volume and show it through SelectMasks. Both directions pass through OnSelectionShown, where
 * a derived bar adjusts its own controls.
 */
#include "shell/segmentation/FloodBars.h"

#include "scene/notices/MaskToolNotices.h"
#include "shell/frame/MaskCombo.h"

MFloodBar::MFloodBar(const QString& title, const char* helpPage, NoticeCode settingsCode)
    : MToolPropertyBar(title, helpPage)
    , m_settingsCode(settingsCode)
{
    m_multipleLayer->setChecked(true);
    connect(m_source, &QComboBox::activated, this, [this] {
        m_masks->SetSourceMask(m_source->currentData().toInt());
        SendSettings();
    });
    connect(m_target, &QComboBox::activated, this, [this] {
        m_masks->SetTargetMask(m_target->currentData().toInt());
        SendSettings();
    });
    connect(m_multipleLayer, &QCheckBox::clicked, this, [this](bool multiple) {
        // Without masks the two lists are empty and cannot be activated, but the check box can
        // still be clicked.
        if (!m_masks)
            return;
        SetMultipleLayer(multiple);
        SendSettings();
    });
}

void MFloodBar::OnInfoNotice(const MUpdateInfo& notice)
{
    // Each derived bar passes its own settings code, so a change to region growing does not refill
    // the cavity fill bar.
    if (notice.code == NoticeCode::MaskTableChanged || notice.code == m_settingsCode) {
        m_document = notice.GetTarget();
        if (auto* masks = notice.GetParamObject<MMaskVolumeBody>(0)) {
            m_masks = MMaskVolumeRef(masks);
            FillLists();
        }
    } else if (notice.code == NoticeCode::ProjectClosing && notice.GetTarget() == m_document) {
        m_document = nullptr;
        m_masks = {};
        m_source->clear();
        m_target->clear();
    }
}

void MFloodBar::FillLists()
{
    FillMaskCombo(*m_source, *m_masks, kCurrentMask);
    FillMaskCombo(*m_target, *m_masks, kCurrentMask);
    // The entry carries the number of a mask that is still free, and choosing it makes that number
    // the target. When there is no free mask, the entry is left out.
    if (const std::optional<int> unused = m_masks->PeekFreeMask())
        m_target->AddString("New Mask", *unused, ToQColor(m_masks->GetMask(*unused).color));
    // Both checks come before the numbers are read below, so that the lists show what the volume
    // holds after them.
    m_masks->ValidateSourceMask();
    m_masks->ValidateTargetMask();
    // setChecked does not emit clicked, so showing the setting does not send it out again.
    m_multipleLayer->setChecked(IsMultipleLayer());
    SelectMasks(m_masks->GetSourceMask(), m_masks->GetTargetMask());
}

// Only shows the two masks; callers that want to change them must also write them to the volume,
// as OnSwap does.
void MFloodBar::SelectMasks(int source, int target)
{
    m_source->SelectValue(source);
    m_target->SelectValue(target);
    OnSelectionShown();
}

void MFloodBar::SendSettings()
{
    OnSelectionShown();
    MUpdateInfo(this, m_document, m_settingsCode).SetParamObject(0, m_masks.GetBody()).Send();
}

CRegionGrowBar::CRegionGrowBar()
    : MFloodBar("Region Growing Properties", "id_segmentregiongrowing.htm", NoticeCode::RegionGrowSettings)
    , m_swap(MakeButton("< >", [this] { OnSwap(); }))
{
    m_swap->setToolTip("Exchange source and target");
    SetContent(Row({LabelFor("&Source:", m_source), m_source, m_swap, LabelFor("&Target:", m_target),
                    m_target, m_multipleLayer, kStretch, MakeCloseButton()}));
}

void CRegionGrowBar::OnInfoNotice(const MUpdateInfo& notice)
{
    // Bound to the same condition as the button, so the notice cannot make an unused mask the
    // source. A hidden bar ignores it.
    if (notice.code == NoticeCode::ToggleDrawErase && !isHidden() && m_swap->isEnabled())
        OnSwap();
    else
        MFloodBar::OnInfoNotice(notice);
}

void CRegionGrowBar::OnOtherNotice(MUpdateBase& notice)
{
    if (const auto* selected = notice.DynCast<MUpdateMouseRegGrow>())
        SelectMasks(selected->sourceMask, selected->targetMask);
}

void CRegionGrowBar::OnSelectionShown()
{
    const std::optional<int> target = m_target->GetSelectedValue();
    // "New Mask" as target stands for a mask not yet in use, which cannot serve as a source. With
    // empty lists there is no target, and m_masks is not touched.
    m_swap->setEnabled(target && m_masks->GetMask(*target).inUse);
}

void CRegionGrowBar::OnSwap()
{
    // Both numbers are read before either is written: source 2 and target 5 become source 5 and
    // target 2.
    const int source = m_masks->GetTargetMask();
    const int target = m_masks->GetSourceMask();
    m_masks->SetSourceMask(source);
    m_masks->SetTargetMask(target);
    SelectMasks(source, target);
    SendSettings();
}

CCavityFillBar::CCavityFillBar()
    : MFloodBar("Cavity Fill Properties", "id_segmentcavityfill.htm", NoticeCode::CavityFillSettings)
{
    SetContent(Row({LabelFor("&Fill Cavity Of :", m_source), m_source, LabelFor("&Using Mask :", m_target),
                    m_target, m_multipleLayer, kStretch, MakeCloseButton()}));
}

void CCavityFillBar::OnOtherNotice(MUpdateBase& notice)
{
    // Shows the masks that came with the tool selection; the volume is not written and no settings
    // notice is sent.
    if (const auto* selected = notice.DynCast<MUpdateMouseCavity>())
        SelectMasks(selected->sourceMask, selected->targetMask);
}
