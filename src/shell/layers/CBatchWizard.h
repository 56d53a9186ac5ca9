#pragma once

#include "shell/layers/MWizard.h"

class CPageLyfMaskSelect;
class CPeloryNTDoc;
struct MLyfConversion;

/// Asks for one conversion: of masks when a project is open, or else of 3DD files.
class CBatchWizard : public MWizard {
public:
    /// The document may be null.
    CBatchWizard(CPeloryNTDoc* document, MLyfConversion& conversion);

private:
    MWizardPage* GetNextPage(MWizardPage& page) override;
    bool OnCancel() override;

    MLyfConversion& m_conversion;
    CPageLyfMaskSelect* m_maskPage = nullptr;
    MWizardPage* m_filePage;
    MWizardPage* m_formatPage;
    MWizardPage* m_calculationPage;
    MWizardPage* m_surfacePage;
};

/// Runs the wizard and then does what needs the project: masks become 3DD files, or surfaces straight away.
/// True when entries are left for a job.
[[nodiscard]] bool RunLyfWizard(CPeloryNTDoc* document, MLyfConversion& conversion);
