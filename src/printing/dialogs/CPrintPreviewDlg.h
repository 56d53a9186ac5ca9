#pragma once

#include "controls/dialogs/MDialog.h"
#include "printing/device/MPageMargins.h"

class MMarginFields;
class MPagePreview;
class MPrintDC;
class QCheckBox;
class QComboBox;

/// Sets up and prints a single printout. Every change acts on the printout at once; Cancel undoes them.
class CPrintPreviewDlg : public MDialog {
public:
    // The options that can be hidden or disabled.
    static constexpr uint32_t kWhiteBackground = 1;
    static constexpr uint32_t kResolution = 2;

    explicit CPrintPreviewDlg(MPrintDC& printer);

    void SetOptionsVisible(uint32_t hide, uint32_t show);
    /// A disabled resolution reads "Maximum", whatever the factor is.
    void SetOptionsEnabled(uint32_t enable, uint32_t disable);

private:
    [[nodiscard]] std::vector<QWidget*> GetOptionWidgets(uint32_t options) const;
    void ApplyMargins();
    void OnPrintSetup();
    bool OnOK() override;
    bool OnCancel() override;

    MPrintDC& m_printer;
    const MPageMargins m_oldMargins;
    const bool m_oldBlackAndWhite;
    const uint32_t m_oldResolutionFactor;

    MPagePreview* m_preview;
    MMarginFields* m_margins;
    QCheckBox* m_whiteBackground;
    QComboBox* m_resolution;
    QLabel* m_resolutionLabel;
};
