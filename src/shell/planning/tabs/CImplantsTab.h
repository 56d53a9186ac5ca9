#pragma once

#include "dental/curve/IVDentalPolyline.h"
#include "dental/implants/IVCylImplant.h"
#include "shell/planning/tabs/CPlanningTab.h"

/// The implants with their sizes and angles. It also answers the commands of its "Automatic" menu.
class CImplantsTab : public CPlanningTab {
public:
    CImplantsTab();

private:
    [[nodiscard]] bool Lists(const MDynBase& object) const override;
    void FillList() override;
    void AddRow(IVCylImplant& implant, Vec3f meanDirection);
    void OnListItemChanged(const MCtrlListChange& change);

    /// Null, after a warning, unless exactly one is selected.
    [[nodiscard]] MRefHandle<IVCylImplant> RequireOneImplant() const;
    [[nodiscard]] std::vector<MRefHandle<IVDentalPolyline>> GetCurves() const;

    void OnDelete();
    void OnProperties();
    void OnPlacement();
    void OnRestorativeSpace();
    void OnDistance();

    // The "Automatic" menu.
    void AddAutomaticCommands();
    void ShowAutomaticMenu(QWidget& button);
    [[nodiscard]] bool CheckHasCurve() const;
    void SelectImplantTool() const;
    void OnDuplicate();
    void OnTranslate();
    void OnImplantAtDistance();
    void OnImplantsBetween();
    void OnAttachCrossSection();
    void OnSort();
    void OnRenumber();

    MCtrlList* m_list = MakeList();
};
