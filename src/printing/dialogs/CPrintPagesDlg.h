#pragma once

#include "controls/dialogs/MDialog.h"
#include "printing/dialogs/CPrintPage.h"
#include "printing/dialogs/MPrinterSettings.h"

class QListWidget;
class QTabWidget;

/// The Print dialog: a tab for each part of a report, and a list in which to tick those that OK prints. With
/// a single part it has neither.
class CPrintPagesDlg : public MDialog {
public:
    /// Make it before its pages, so that a missing printer is reported once.
    CPrintPagesDlg();

    /// False, dropping the page, when that has nothing to print.
    bool AddPage(std::unique_ptr<CPrintPage> page);
    void PrintCheckedPages(MPrintOutput& output);

private:
    void OnPageSetup();
    void OnPrintSetup();
    bool OnOK() override;

    MPrinterSettings m_settings = MPrinterSettings::Load();
    std::vector<CPrintPage*> m_pages;
    QLabel* m_decoration;
    QListWidget* m_selection;
    QLabel* m_selectionLabel;
    QTabWidget* m_tabs;
};
