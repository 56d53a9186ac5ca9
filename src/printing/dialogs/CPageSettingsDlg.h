#pragma once

#include "controls/dialogs/MDialog.h"
#include "printing/dialogs/MPrinterSettings.h"

class MMarginFields;

/// Edits the margins and the font of a report.
class CPageSettingsDlg : public MDialog {
public:
    explicit CPageSettingsDlg(const MPrinterSettings& settings);

    [[nodiscard]] MPrinterSettings GetSettings() const;

private:
    void SetFontRecord(MLogFont font);
    void OnSelectFont();

    MMarginFields* m_margins;
    QLabel* m_fontDescription;
    MLogFont m_font;
};
