/*
 * Edits the parameters of the quality presets, with one set of fields for all of them. The presets
 * are loaded into m_presets, and m_shown tells which of them the fields hold at the moment.
 * ShowPreset copies from there to the fields and StorePreset copies back, so StorePreset must
 * succeed before m_shown changes. Nothing is saved before OK, and Cancel just drops the copies.
 */
#include "shell/models/CModelQualityDlg.h"

#include "core/feedback/Messages.h"
#include "core/io/FileFailureNote.h"
#include "platform/FileFailures.h"

namespace {

constexpr int kCoarsestResolution = 100;
constexpr int kToleranceDecimals = 4;

bool CheckResolution(MCtrlNumEdit* field)
{
    // Both ends are allowed: 1 and 100 pass, 0 and 101 bring the warning.
    if (field->GetInt() >= 1 && field->GetInt() <= kCoarsestResolution)
        return true;
    Warnf("Please enter an integer between 1 and %d.", kCoarsestResolution);
    return RefuseField(field);
}

} // namespace

CModelQualityDlg::CModelQualityDlg(QualityPreset quality)
    : MDialog("3D Generation Parameters", "dlg_model_quality.htm")
    , m_shown(quality)
{
    // The presets are later found by their enum value as index, so kQualityPresets must list them
    // in the order of the enum.
    for (const QualityPreset preset : kQualityPresets)
        m_presets.emplace_back(preset).Load();
    // Has to exist before ShowPreset, which enables or disables the group.
    m_reductionFields = CreateReductionFields();
    // The box only displays whether the preset uses reduction; the user cannot change it, and
    // StorePreset does not read it.
    m_reduction->setEnabled(false);
    ShowPreset();

    QLayout* sampling = Form({{"XY resolution :\n(relative to pixel size)", m_xyResolution},
                              {"Z resolution :\n(relative to slice distance)", m_zResolution},
                              {"Smoothing Iterations :", m_smoothing}});
    SetContent(Column({Group("Quality", m_quality.MakeLayout(quality)),
                       Group("Greyvalue interpolation", sampling), m_reduction, m_reductionFields}));
    connect(&m_quality, &QButtonGroup::idClicked, this, [this] { SwitchPreset(m_quality.GetQuality()); });
}

QWidget* CModelQualityDlg::CreateReductionFields()
{
    return Group({}, Form({{"Tolerance :\n(relative to pixel size)", m_tolerance},
                           {"Number of iterations : ", m_iterations},
                           {"Maximum angle :", Row({m_angle, "deg", kStretch})},
                           {"Buffer size :", Row({m_bufferSize, "MB", kStretch})}}));
}

void CModelQualityDlg::SwitchPreset(QualityPreset to)
{
    // When a field is refused, m_shown and the fields stay as they are, so the wrong entry can be
    // corrected.
    if (to != m_shown && StorePreset()) {
        m_shown = to;
        ShowPreset();
    }
    // The click has already moved the button. This moves it back after a refusal and changes
    // nothing after a successful switch.
    m_quality.SetQuality(m_shown);
}

void CModelQualityDlg::ShowPreset()
{
    const MModelQuality& preset = m_presets[static_cast<size_t>(m_shown)];
    m_xyResolution->SetInt(preset.xyResolution);
    m_zResolution->SetInt(preset.zResolution);
    m_smoothing->SetInt(preset.smoothingCount);
    m_reduction->setChecked(preset.useReduction);
    m_tolerance->SetFloat(preset.reductionTolerance, kToleranceDecimals);
    m_iterations->SetInt(preset.reductionIterations);
    m_angle->SetInt(preset.reductionAngle);
    m_bufferSize->SetInt(preset.reductionBufferSize);
    m_reductionFields->setEnabled(preset.useReduction);
}

bool CModelQualityDlg::StorePreset()
{
    // The general check comes first, so that the range checks read proper numbers. The first
    // failure ends the chain, and the preset keeps its old values because nothing has been written
    // yet.
    if (!CheckNumericFields(*this) || !CheckResolution(m_xyResolution) || !CheckResolution(m_zResolution))
        return false;
    MModelQuality& preset = m_presets[static_cast<size_t>(m_shown)];
    preset.xyResolution = m_xyResolution->GetInt();
    preset.zResolution = m_zResolution->GetInt();
    preset.smoothingCount = m_smoothing->GetInt();
    preset.reductionTolerance = m_tolerance->GetFloat();
    preset.reductionIterations = m_iterations->GetInt();
    preset.reductionAngle = m_angle->GetInt();
    preset.reductionBufferSize = m_bufferSize->GetInt();
    preset.useMaximum = false;
    return true;
}

bool CModelQualityDlg::OnOK()
{
    // Only the preset on show needs storing; the others were stored when the user left them, or
    // are still as loaded.
    if (!StorePreset())
        return false;
    // Clears earlier failures, so that the note in the warning below speaks of these saves.
    FileFailures::Forget();
    // Stops at the first preset that fails. Those before it are saved already, and another OK
    // saves the whole set again.
    const bool isSaved = std::ranges::all_of(m_presets, &MModelQuality::Save);
    if (!isSaved)
        Warnf("The settings could not be saved.%s", SaveFailureNote().c_str());
    return isSaved;
}
