#pragma once

#include "dental/reslices/IVResliceSet.h"
#include "shell/planning/tabs/CPlanningTab.h"

/// The sets of cross-sections above, and the members of the current one below.
class CCrossSectionsTab : public CPlanningTab {
public:
    CCrossSectionsTab();

private:
    [[nodiscard]] bool Lists(const MDynBase& object) const override;
    void FillList() override;
    void FillSetList();
    void FillSectionList();
    void OnSetSelected();
    void OnListItemChanged(const MCtrlListChange& change);
    void OnDeleteSets();
    void OnDeleteSections();
    void OnLookAtSet();
    void OnLookAtSection();

    MCtrlList* m_sets = MakeList();
    MCtrlList* m_sections = MakeList();
    /// Let go of as soon as the upper list no longer has it.
    MRefHandle<IVResliceSet> m_currentSet;
};
