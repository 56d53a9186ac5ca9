#pragma once

#include "shell/layers/MSelectionPage.h"

class CPeloryNTDoc;

/// Chooses masks of the project. Each gets a placeholder 3DD file, from which the later pages learn its
/// range.
class CPageLyfMaskSelect : public MSelectionPage {
public:
    /// `onSelectFiles` leads to the page for 3DD files.
    CPageLyfMaskSelect(CPeloryNTDoc& document, MLyfConversion& conversion,
                       std::function<void()> onSelectFiles);

    void DeletePlaceholderFiles() { RemoveAllEntries(); }

private:
    void FillMaskList();
    void OnAddMasks();

    CPeloryNTDoc& m_document;
    MCtrlList* m_masks;
};
