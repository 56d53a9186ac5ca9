#pragma once

#include "controls/dialogs/MDialog.h"
#include "dental/library/CImplantLibrary.h"
#include "shell/planning/dialogs/MSpecPanel.h"

class QComboBox;

/// Chooses the three parts of an implant from the library. Entries that are added or removed meanwhile stay
/// so after Cancel; OK also makes the choice the default, and saves the library.
class CImplantPropertiesDlg : public MDialog {
public:
    /// The parts of an existing implant are added to the library. A new one starts from the defaults.
    CImplantPropertiesDlg(CImplantLibrary& library, const std::optional<MImplantSpecs>& current);
    [[nodiscard]] MImplantSpecs GetValues() const;

private:
    bool OnOK() override;
    void FillBrands();
    void ShowBrand();

    CImplantLibrary& m_library;
    QComboBox* m_brands;
    MSpecPanel<CFixtureSpec>* m_fixtures = nullptr;
    MSpecPanel<CAbutmentSpec>* m_abutments = nullptr;
    MSpecPanel<CGoldCylinderSpec>* m_goldCylinders = nullptr;
};
