/*
 * Connects the planning dialogs, settings, commands and browser pages to the main frame. Code
 * elsewhere asks for a dialog through one of three interfaces, which PlanningDialogs implements,
 * and gets back plain values or nothing, so it needs no dialog class. The implant library and the
 * reformat settings are shared objects reached through Current(), which AddPlanningFeature fills
 * before it creates anything else.
 */
#include "dental/library/CImplantLibrary.h"
#include "project/planning/TemplateOrder.h"
#include "shell/Features.h"
#include "shell/frame/CMainFrame.h"
#include "shell/planning/dialogs/CImplantPlacementDlg.h"
#include "shell/planning/dialogs/CImplantPropertiesDlg.h"
#include "shell/planning/dialogs/CPlanningMismatchDlg.h"
#include "shell/planning/dialogs/CReformatPreferencesDlg.h"
#include "shell/planning/dialogs/CRestorativeSpaceDlg.h"
#include "shell/planning/dialogs/CTubePropertiesDlg.h"
#include "shell/planning/tabs/CCrossSectionsTab.h"
#include "shell/planning/tabs/CImplantsTab.h"
#include "shell/planning/tabs/CPanoramicCurvesTab.h"
#include "views/tools/planning/IVCylImplantCreateTool.h"

namespace {

/// The values of the dialog after OK.
template <class Dialog, class... Arguments>
auto Ask(Arguments&&... arguments)
{
    Dialog dialog(std::forward<Arguments>(arguments)...);
    // The values are taken while the dialog still exists, since it is destroyed on return. Cancel
    // gives an empty optional, which callers must tell apart from unchanged values.
    return dialog.DoModal() ? std::optional(dialog.GetValues()) : std::nullopt;
}

// The bases are private, so this class converts to them only within itself, as in the slot
// initialisers at the end. The overrides are private too and are reached through the interfaces.
class PlanningDialogs : MPlanningDialogs, MNewImplantDialog, MPlanningMismatchDialog {
    std::optional<MImplantSpecs> ChooseImplantSpecs() override
    {
        // An empty second argument means that there are no present specs to start from;
        // EditImplantSpecs passes them.
        return Ask<CImplantPropertiesDlg>(CImplantLibrary::Current(), std::nullopt);
    }
    std::optional<MImplantSpecs> EditImplantSpecs(const MImplantSpecs& current) override
    {
        return Ask<CImplantPropertiesDlg>(CImplantLibrary::Current(), current);
    }
    std::optional<MPlacementValues> EditPlacement(const MPlacementValues& initial,
                                                  const PlacementPreview& preview) override
    {
        return Ask<CImplantPlacementDlg>(initial, preview);
    }
    std::optional<MRestorativeSpaceValues>
    EditRestorativeSpace(const MRestorativeSpaceValues& current) override
    {
        return Ask<CRestorativeSpaceDlg>(current);
    }
    std::optional<MTubeValues> EditTube(const MTubeValues& current) override
    {
        return Ask<CTubePropertiesDlg>(current);
    }
    bool ConfirmMismatch(std::span<const MPlanningDifference> differences) override
    {
        // The answer itself is the result here, so Ask, which returns values, is not used.
        return CPlanningMismatchDlg(differences).DoModal();
    }

    MServiceSlot<MPlanningDialogs> m_objects{this};
    MServiceSlot<MNewImplantDialog> m_newImplant{this};
    MServiceSlot<MPlanningMismatchDialog> m_mismatch{this};
};

void LoadPlanningSettings()
{
    // Assigning a fresh object first keeps entries of an earlier load from mixing with the new
    // ones. The settings below are treated alike.
    CImplantLibrary::Current() = {};
    CImplantLibrary::Current().LoadAll();
    ReformatSettings::Current() = {};
    ReformatSettings::Current().Load();
}

void OnReformatPreferences()
{
    if (const auto settings = Ask<CReformatPreferencesDlg>(ReformatSettings::Current())) {
        // The new settings take effect in memory and are then saved; Cancel changes neither.
        ReformatSettings::Current() = *settings;
        settings->Save();
    }
}

} // namespace

void AddPlanningFeature(CMainFrame& frame)
{
    // Comes first so that the dialogs and pages find the library and the settings loaded.
    LoadPlanningSettings();
    frame.AddPart<PlanningDialogs>();
    frame.AddCommand(Command::ReformatPreferences, OnReformatPreferences);
    frame.AddCommand(Command::EditTemplateOrder, EditDefaultTemplateOrder);
    frame.GetTabSet().AddPage(BrowserPage::Implants, new CImplantsTab);
    frame.GetTabSet().AddPage(BrowserPage::CrossSections, new CCrossSectionsTab);
    frame.GetTabSet().AddPage(BrowserPage::PanoramicCurves, new CPanoramicCurvesTab);
}
