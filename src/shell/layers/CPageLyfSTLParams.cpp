/*
 * Edits the slice range, sampling and triangle reduction of a surface conversion. OnInitDialog
 * copies surfaceParams into the fields, and Commit copies them back. The range is stored first,
 * and when it is refused none of the other fields are taken over. Whether the entries are masks or
 * files decides the method shown and whether smoothing is offered.
 */
#include "shell/layers/CPageLyfSTLParams.h"

CPageLyfSTLParams::CPageLyfSTLParams(MLyfConversion& conversion)
    : MWizardPage("LYF - STL / VRML Parameters", "page_lyf_stl.htm", Buttons::Finish)
    , m_conversion(conversion)
{
    m_sampling = Form({{"Method :", m_method},
                       FieldRow("XY resolution : ", m_xyResolution),
                       FieldRow("Z resolution :", m_zResolution),
                       FieldRow("Smoothing Iterations :", m_smoothing, "")});
    m_reduction = Group("Triangle reduction", Form({FieldRow("Tolerance :", m_tolerance),
                                                    FieldRow("Maximum angle :", m_angle, "deg"),
                                                    FieldRow("Number of iterations :", m_iterations, ""),
                                                    FieldRow("Buffer size :", m_bufferSize, "MB")}));
    m_reduction->setCheckable(true);
    setLayout(Column({Group("General parameters",
                            m_range.MakeLayout("Position of first slice :", "Position of last slice :")),
                      Row({Group("Sampling", m_sampling), m_reduction}), kStretch}));
}

void CPageLyfSTLParams::OnInitDialog()
{
    const MLyfStlParams& params = m_conversion.surfaceParams;
    const bool fromMasks = m_conversion.selection.IsFromMasks();
    m_method->setText(fromMasks ? "Greyvalue interpolation" : "Contour interpolation");
    // Smoothing is offered for masks only. It is found as the last of the four rows, index 3, so a
    // new row has to go above it.
    m_sampling->setRowVisible(m_sampling->rowCount() - 1, fromMasks);
    m_range.Load(params);
    ShowFraction(m_xyResolution, params.xyResolution);
    ShowFraction(m_zResolution, params.zResolution);
    m_smoothing->SetInt(params.smoothingCount);
    m_reduction->setChecked(params.reduction);
    ShowFraction(m_tolerance, params.reductionTolerance);
    ShowFraction(m_angle, params.reductionAngle);
    m_iterations->SetInt(params.reductionIterations);
    m_bufferSize->SetInt(params.reductionBuffer);
}

bool CPageLyfSTLParams::Commit()
{
    MLyfStlParams& params = m_conversion.surfaceParams;
    if (!m_range.Store(params))
        return false;
    params.reduction = m_reduction->isChecked();
    // With reduction off, its four parameters keep their former values whatever the disabled
    // fields show.
    if (params.reduction) {
        params.reductionTolerance = m_tolerance->GetFloat();
        params.reductionAngle = m_angle->GetFloat();
        params.reductionIterations = m_iterations->GetInt();
        params.reductionBuffer = m_bufferSize->GetInt();
    }
    params.xyResolution = m_xyResolution->GetFloat();
    params.zResolution = m_zResolution->GetFloat();
    // Stored for files too, where the row is hidden and the field still holds what OnInitDialog
    // put there.
    params.smoothingCount = m_smoothing->GetInt();
    // The page has no control for this, so a value set earlier is overwritten.
    params.useMaximum = false;
    return true;
}
