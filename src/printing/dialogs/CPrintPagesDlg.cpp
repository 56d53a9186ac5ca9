/*
 * Gathers the parts of a report as tabs and prints the ticked ones through one output. AddPage
 * appends to m_pages, the tabs and the list together, so that one index finds the same part in
 * each; the printing loop relies on this. Page Setup hands the shared settings to the pages before
 * saving them, while Print Setup makes the pages renew their device contexts.
 */
#include "printing/dialogs/CPrintPagesDlg.h"

#include "controls/Icons.h"
#include "printing/device/MPrintOutput.h"
#include "printing/device/PrintSetup.h"
#include "printing/dialogs/CPageSettingsDlg.h"
#include "printing/dialogs/PrintFields.h"

#include <QListWidget>
#include <QTabWidget>

namespace {

constexpr int kDecorationSize = 130;
constexpr int kListWidthInCharacters = 24;

} // namespace

CPrintPagesDlg::CPrintPagesDlg()
    : MDialog("Print", kPrintHelpPage)
    , m_decoration(new QLabel)
    , m_selection(new QListWidget)
    , m_selectionLabel(LabelFor("Print Selection :", m_selection))
    , m_tabs(new QTabWidget)
{
    RefreshPrinterContext();
    m_decoration->setPixmap(LoadIcon("print").pixmap(kDecorationSize));
    m_decoration->setAlignment(Qt::AlignTop | Qt::AlignHCenter);
    m_selection->setFixedWidth(kListWidthInCharacters * fontMetrics().averageCharWidth());
    m_tabs->setTabBarAutoHide(true);

    QHBoxLayout* content = Row({Column({m_decoration, m_selectionLabel, m_selection,
                                        MakeButton("Page Setup...", [this] { OnPageSetup(); }),
                                        MakeButton("Print Setup...", [this] { OnPrintSetup(); })}),
                                m_tabs});
    content->setStretch(1, 1);
    SetContent(content);
    setSizeGripEnabled(true);
}

bool CPrintPagesDlg::AddPage(std::unique_ptr<CPrintPage> page)
{
    if (!page->CanPrint())
        return false;
    // A page that is added after a Page Setup still starts with the settings of the others.
    page->ApplySettings(m_settings);
    const QString title = page->windowTitle();
    // The vector only borrows the page; the tab widget takes ownership. The title is read before
    // this, since release() empties the pointer.
    m_pages.push_back(page.get());
    m_tabs->addTab(page.release(), title);
    m_selection->addItem(title);
    m_selection->item(m_selection->count() - 1)->setCheckState(Qt::Checked);

    // The second page swaps the decoration for the list. A lone page is still ticked in its hidden
    // list, so OK prints it.
    const bool several = m_pages.size() > 1;
    m_decoration->setVisible(!several);
    m_selectionLabel->setVisible(several);
    m_selection->setVisible(several);
    return true;
}

void CPrintPagesDlg::OnPageSetup()
{
    CPageSettingsDlg dialog(m_settings);
    if (!dialog.DoModal())
        return;
    m_settings = dialog.GetSettings();
    for (CPrintPage* page : m_pages)
        page->ApplySettings(m_settings);
    m_settings.Save();
}

void CPrintPagesDlg::OnPrintSetup()
{
    RunPrintSetupDialog();
    for (CPrintPage* page : m_pages)
        page->RecreatePrinter();
}

void CPrintPagesDlg::PrintCheckedPages(MPrintOutput& output)
{
    // A cancelled file ends the loop, so that the remaining pages are not printed. Finish() runs
    // in that case too.
    for (int i = 0; i < m_selection->count() && !output.IsFileCancelled(); ++i) {
        if (m_selection->item(i)->checkState() == Qt::Checked)
            m_pages[i]->Print(output);
    }
    output.Finish();
}

bool CPrintPagesDlg::OnOK()
{
    bool anyChecked = false;
    for (int i = 0; i < m_selection->count(); ++i)
        anyChecked |= m_selection->item(i)->checkState() == Qt::Checked;
    // With nothing ticked, OK counts as done and no output is opened.
    if (!anyChecked)
        return true;

    MPrintOutput output;
    if (!output.Open())
        return false;
    PrintCheckedPages(output);
    return true;
}
