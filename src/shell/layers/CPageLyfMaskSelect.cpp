/*
 * Lists the masks in use and turns the selected ones into entries of the conversion. Adding a mask
 * exports a placeholder 3DD file to the output directory, and the entry holds both that file and
 * the mask's index. Going over to 3DD files drops these entries first.
 */
#include "shell/layers/CPageLyfMaskSelect.h"

#include "controls/MCtrlList.h"
#include "core/feedback/Messages.h"
#include "project/CPeloryNTDoc.h"
#include "segmentation/masks/MMaskVolume.h"

namespace {

constexpr int kThresholdColumnWidth = 130;
/// An upper threshold from here on is no limit.
constexpr int kHighestGrey = 4095;

} // namespace

CPageLyfMaskSelect::CPageLyfMaskSelect(CPeloryNTDoc& document, MLyfConversion& conversion,
                                       std::function<void()> onSelectFiles)
    : MSelectionPage({.caption = "LYF - Mask Selection",
                      .helpPage = "page_lyf_masks.htm",
                      .listLabel = "Masks to &Convert:",
                      .sourceColumn = "Mask",
                      .nothingToRemove = "Please select a mask from the conversion list to delete.",
                      .nothingToConvert = "Please select a mask first and add it to the conversion list."},
                     conversion, JobType::Cli)
    , m_document(document)
    , m_masks(new MCtrlList)
{
    m_masks->AddTextColumn("Name", 0);
    m_masks->AddTextColumn("Lower Threshold", kThresholdColumnWidth);
    m_masks->AddTextColumn("Higher Threshold", kThresholdColumnWidth);
    FillMaskList();
    // The entries must go before the other page opens, because both pages fill the selection of
    // the same conversion.
    QPushButton* selectFiles = MakeButton("Select\n3DD Files >", [this, goOn = std::move(onSelectFiles)] {
        DeletePlaceholderFiles();
        goOn();
    });
    QHBoxLayout* sources =
        Row({Group("Start From Masks:",
                   Column({m_masks, Row({kStretch, MakeAddButton([this] { OnAddMasks(); })})})),
             Group("Start from 3DD File", Column({selectFiles, kStretch}))});
    sources->setStretch(0, 1);
    SetSources(sources);
}

void CPageLyfMaskSelect::FillMaskList()
{
    for (int index = 0; index < kMaskCount; ++index) {
        const MMaskInfo& mask = m_document.GetMasks().GetMask(index);
        if (!mask.inUse)
            continue;
        const auto [low, high] = mask.thresholds[0];
        // The row is numbered with the mask's index, since unused masks are skipped. With masks 0
        // and 3 in use, the second row holds number 3.
        MCtrlListRow& row = m_masks->AddRow(index);
        row.AddCell(ToQString(mask.name)).colour = ToQColor(mask.color);
        row.AddCell(mask.thresholded ? QString::number(low) : QString());
        // Limits of 100 and 4095 show only the 100, while 100 and 3000 show both.
        row.AddCell(mask.thresholded && high < kHighestGrey ? QString::number(high) : QString());
        row.setSelected(mask.selected);
    }
}

void CPageLyfMaskSelect::OnAddMasks()
{
    // The selection is copied before the loop, which deselects rows as it goes.
    const std::vector<int> rows = m_masks->GetSelectedIndices();
    if (rows.empty())
        Warnf("Please select a mask from the mask list first.");
    for (const int row : rows) {
        m_masks->GetRow(row)->setSelected(false);
        const int index = m_masks->GetRow(row)->GetData().number;
        const MMaskInfo& mask = m_document.GetMasks().GetMask(index);
        // Entries are told apart by name, so a second mask of the same name is passed over as
        // well.
        if (HasEntry(ToQString(mask.name))) {
            Informf("The '%s' mask is already present in the conversion list.", mask.name.c_str());
            continue;
        }
        MPathName placeholder;
        placeholder.MakeTemporary(GetOutputDirectory().GetFullPath(), mask.name, ".3dd");
        // A failed export ends the whole round. Masks added before it stay in the list, and those
        // not yet reached stay selected.
        if (!m_document.Export3dd(index, placeholder, true))
            return;
        AddEntry(ToQString(mask.name), {.input = placeholder, .mask = index}).GetCell(0)->colour =
            ToQColor(mask.color);
    }
}
