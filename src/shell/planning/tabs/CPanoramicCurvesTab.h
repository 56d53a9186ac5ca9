/*
 * Declares the page that lists the open project's panoramic curves and deletes selected ones.
 */
#pragma once

#include "shell/planning/tabs/CPlanningTab.h"

class CPanoramicCurvesTab : public CPlanningTab {
public:
    CPanoramicCurvesTab();

private:
    [[nodiscard]] bool Lists(const MDynBase& object) const override;
    void FillList() override;
    void OnDelete();

    MCtrlList* m_list = MakeList();
};
