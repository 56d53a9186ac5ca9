#pragma once

#include "imaging/pixels/GreyValues.h"
#include "segmentation/masks/MMaskTable.h"
#include "shell/frame/MPropertyBar.h"

class MCtrlThreshold;

/// The two thresholds of the active mask. A change is only previewed on the slices until it is applied.
class CThresholdBar : public MPropertyBar {
public:
    CThresholdBar();

private:
    class Field;

    void OnInfoNotice(const MUpdateInfo& notice) override;
    void OnOtherNotice(MUpdateBase& notice) override;

    void ShowValues(int low, int high);
    void Preview(int low, int high);
    void OnApply();
    /// Gives the mask back the thresholds that it had when the tool was selected.
    void OnCancel();
    /// Asks what is to become of a preview that is still on.
    void EndPreview();
    [[nodiscard]] MUpdateInfo MakeNotice(ThresholdStep step, int low, int high) const;

    MNoticeTarget* m_document = nullptr;
    MGreyRange m_greyRange = kFullGreyRange;
    /// The mask's thresholds when the tool was selected, which may lie above the grey range that the bar
    /// shows, and whether it was thresholded.
    MThresholds m_original;
    bool m_wasThresholded = false;
    bool m_previewing = false;

    QPushButton* m_apply;
    Field* m_low;
    Field* m_high;
    MCtrlThreshold* m_range;
};
