/*
 * Edits the hatching, build and filter values of a layer conversion. ForEachSpacing and
 * ForEachFraction pair fields with parameters, and both LoadFromParameters and Commit walk through
 * them, so a pair added there is shown and stored alike. Hatch spacings are held as whole units
 * and shown in millimetres, while the other lengths are floats.
 */
#include "shell/layers/CPageLyfContourParams2.h"

#include "layers/formats/MFsLayerFile.h"

CPageLyfContourParams2::CPageLyfContourParams2(MLyfConversion& conversion)
    : MWizardPage("LYF - Calculation Parameters", "page_lyf_params2.htm", Buttons::BackAndFinish)
    , m_conversion(conversion)
{
    m_hatching =
        Group("&Hatching Parameters",
              Form({FieldRow("X hatching space :", m_spacingX), FieldRow("Y hatching space :", m_spacingY),
                    FieldRow("X hatching space (color) :", m_colourSpacingX),
                    FieldRow("Y hatching space (color) :", m_colourSpacingY)}));
    QGroupBox* build =
        Group("&Build Parameters", Form({FieldRow("Layer thickness :", m_thickness),
                                         FieldRow("Slice resolution :", m_resolution, "per mm"),
                                         FieldRow("First layer height :", m_firstHeight),
                                         FieldRow("Scale factor :", m_scale, "")}));
    QFormLayout* filters =
        Form({FieldRow("Minimal &Segment Length :", m_segmentLength),
              FieldRow("Out of &Line Distance :", m_outOfLine), FieldRow("&All Contours :", m_allContours),
              FieldRow("&Inner Contours :", m_innerContours)});
    // Inserted once the form exists: segment length and line distance stay rows 0 and 1, and the
    // heading lands as row 2 above the two contour lengths.
    filters->insertRow(2, new QLabel("Minimal Contour length:"));
    m_filters = Group("&Enable Filters", filters);
    // The check mark of the box is the filter switch itself, and Qt disables the fields inside
    // while it is off.
    m_filters->setCheckable(true);
    setLayout(
        Column({Row({m_hatching, build}), m_filters,
                Row({kStretch, MakeButton("Restore Defaults", [this] { OnRestoreDefaults(); })}), kStretch}));
}

void CPageLyfContourParams2::ForEachSpacing(const auto& visit)
{
    MLyfParams& params = m_conversion.layerParams;
    visit(m_spacingX, params.hatchSpacing.x);
    visit(m_spacingY, params.hatchSpacing.y);
    visit(m_colourSpacingX, params.colourHatchSpacing.x);
    visit(m_colourSpacingY, params.colourHatchSpacing.y);
}

// The values go to the visitor by reference, so the same list serves for showing and for storing.
// The field for the first layer height belongs to layerHeight, not to layerThickness.
void CPageLyfContourParams2::ForEachFraction(const auto& visit)
{
    MLyfParams& params = m_conversion.layerParams;
    visit(m_thickness, params.layerThickness);
    visit(m_firstHeight, params.layerHeight);
    visit(m_scale, params.scale);
    visit(m_segmentLength, params.filter.contractionLength);
    visit(m_outOfLine, params.filter.outOfLineDistance);
    visit(m_allContours, params.filter.minimalGlobalLength);
    visit(m_innerContours, params.filter.minimalInnerLength);
}

void CPageLyfContourParams2::LoadFromParameters()
{
    const MLyfParams& params = m_conversion.layerParams;
    const JobType format = m_conversion.selection.format;
    ForEachSpacing([](MCtrlNumEdit* field, int32_t units) {
        ShowFraction(field, static_cast<float>(units / kUnitsPerMillimetre));
    });
    ForEachFraction(ShowFraction);
    // Fs shows its fixed resolution. Commit reads the field even while it is disabled, so this
    // value also ends up in sliceResolution.
    m_resolution->SetInt(format == JobType::Fs ? MFsLayerFile::kResolution : params.sliceResolution);
    m_resolution->setEnabled(format == JobType::Cli || format == JobType::Sli);
    // Disabling only stops editing. The spacings keep their values and are committed for the other
    // formats too.
    m_hatching->setEnabled(format == JobType::Sli || format == JobType::Fs);
    m_filters->setChecked(params.filter.enabled);
}

void CPageLyfContourParams2::OnRestoreDefaults()
{
    // This changes the conversion at once, without waiting for Commit. The fields must be reloaded
    // afterwards, or Commit would write the old entries back.
    m_conversion.RestoreDefaults();
    LoadFromParameters();
}

bool CPageLyfContourParams2::Commit()
{
    MLyfParams& params = m_conversion.layerParams;
    ForEachSpacing([](MCtrlNumEdit* field, int32_t& units) { units = ToTenThousandths(field->GetFloat()); });
    ForEachFraction([](MCtrlNumEdit* field, float& value) { value = field->GetFloat(); });
    params.sliceResolution = m_resolution->GetInt();
    params.filter.enabled = m_filters->isChecked();
    // The check runs on values already stored, so a refusal leaves them in layerParams.
    return ValidateBuildParameters(params);
}
