/*
 * Asks for one conversion page by page and prepares it for the job queue. Every page edits the
 * same MLyfConversion, so the choices of one page steer the next. RunLyfWizard loads the last
 * format before the pages are built, and after the dialog converts masks through the document
 * before it saves the parameters.
 */
#include "shell/layers/CBatchWizard.h"

#include "layers/jobs/ConversionFormats.h"
#include "project/document/MaskConversions.h"
#include "shell/layers/CPageLyfContourParams1.h"
#include "shell/layers/CPageLyfContourParams2.h"
#include "shell/layers/CPageLyfFileSelect.h"
#include "shell/layers/CPageLyfMaskSelect.h"
#include "shell/layers/CPageLyfSTLParams.h"

CBatchWizard::CBatchWizard(CPeloryNTDoc* document, MLyfConversion& conversion)
    : MWizard("LYF Wizard")
    , m_conversion(conversion)
    , m_filePage(new CPageLyfFileSelect(conversion))
    , m_formatPage(new CPageLyfContourParams1(conversion))
    , m_calculationPage(new CPageLyfContourParams2(conversion))
    , m_surfacePage(new CPageLyfSTLParams(conversion))
{
    if (document) {
        m_maskPage = new CPageLyfMaskSelect(*document, conversion, [this] { ShowPage(*m_filePage); });
        AddPage(m_maskPage);
    }
    for (MWizardPage* page : {m_filePage, m_formatPage, m_calculationPage, m_surfacePage})
        AddPage(page);
    ShowPage(m_maskPage ? *m_maskPage : *m_filePage);
}

MWizardPage* CBatchWizard::GetNextPage(MWizardPage& page)
{
    if (&page == m_formatPage)
        return m_calculationPage;
    // From a selection page the chosen format decides: layer formats go on to the format page, the
    // others to the surface page.
    return IsLayerConversion(m_conversion.selection.format) ? m_formatPage : m_surfacePage;
}

bool CBatchWizard::OnCancel()
{
    // Adding masks has already written placeholder files, so cancelling must remove them.
    if (m_maskPage)
        m_maskPage->DeletePlaceholderFiles();
    return true;
}

bool RunLyfWizard(CPeloryNTDoc* document, MLyfConversion& conversion)
{
    conversion.LoadLastFormat();
    if (!CBatchWizard(document, conversion).DoModal())
        return false;
    // Mask entries come from the mask page, which is there only with a document, so the pointer is
    // set here.
    if (conversion.selection.IsFromMasks())
        ConvertMasks(*document, conversion);
    conversion.SaveFormatParameters();
    return !conversion.selection.entries.empty();
}
