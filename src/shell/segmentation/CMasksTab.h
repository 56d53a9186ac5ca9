#pragma once

#include "segmentation/masks/MMaskVolume.h"
#include "shell/browser/CProjectTab.h"

class CPeloryNTDoc;

/// The browser page of the masks in use. A row's number is the index of its mask.
class CMasksTab : public CProjectTab {
public:
    CMasksTab();

private:
    void InitColumns();
    void FillList();
    void OnInfoNotice(const MUpdateInfo& notice) override;
    void OnOtherNotice(MUpdateBase& notice) override;
    [[nodiscard]] bool OnListItemChanging(const MCtrlListChange& change) const;
    void OnListItemChanged(const MCtrlListChange& change);

    void OnCreate();
    void OnDelete();
    void OnClear();
    void OnDuplicate();
    void OnHistogram();
    void OnExport3dd();
    /// The command finds the selected masks marked in the mask table.
    void SendCommandForSelection(Command command);

    /// Both tell the user when there is none.
    [[nodiscard]] std::optional<int> RequireFreeMask() const;
    [[nodiscard]] std::optional<int> RequireOneMask() const;
    void Announce(MaskChange change, int parameter);

    CPeloryNTDoc* m_document = nullptr;
    MMaskVolumeRef m_masks;
    /// The active mask cannot change meanwhile.
    bool m_thresholding = false;
    MCtrlList* m_list = MakeList();
};
