/*
 * Puts the reformat settings into six fields in four groups, and reads them back in GetValues.
 * OnOK runs through a chain of checks that stops at the first field that fails, so the user gets
 * one message at a time and the focus goes to the field it is about.
 */
#include "shell/planning/dialogs/CReformatPreferencesDlg.h"

namespace {

/// The forms of several groups line up only when their labels have one width.
void AlignLabels(const std::vector<QFormLayout*>& forms)
{
    std::vector<QWidget*> labels;
    int width = 0;
    for (const QFormLayout* form : forms) {
        for (int row = 0; row < form->rowCount(); ++row) {
            // Every row needs a label widget, because itemAt returns null for a row without one.
            labels.push_back(form->itemAt(row, QFormLayout::LabelRole)->widget());
            width = std::max(width, labels.back()->sizeHint().width());
        }
    }
    // A second pass is needed, as the greatest width is known only after all the forms have been
    // measured. Labels of 120, 180 and 150 pixels all get a minimum of 180.
    for (QWidget* label : labels)
        label->setMinimumWidth(width);
}

// The upper limit also keeps the casts to int in GetValues within range. A count of 0 passes here;
// the number of images has a separate check for that.
bool RequireCountInRange(MCtrlNumEdit* count)
{
    // The formatted text is a temporary that lives until Require has returned, so its c_str()
    // stays valid while the message is shown.
    return Require(
        count->GetUInt() <= ReformatSettings::kLargestCount, count,
        Sprintf("Please specify a number of no more than %d.", ReformatSettings::kLargestCount).c_str());
}

} // namespace

CReformatPreferencesDlg::CReformatPreferencesDlg(const ReformatSettings& settings)
    : MDialog("Reformat Preferences", "dlg_reformatpreferences.htm")
    , m_width(MakeDecimalField(settings.resliceWidth))
    , m_distance(MakeDecimalField(settings.resliceDistance))
    , m_childDistance(MakeDecimalField(settings.resliceDistanceChildren))
    , m_imageDistance(MakeDecimalField(settings.panoramicDistance))
{
    // The two count fields are made in the class definition, without a value, so they are filled
    // here.
    m_childCount->SetUInt(settings.resliceNumChildren);
    m_imageCount->SetUInt(settings.panoramicNumChildren);
    QFormLayout* sections = Form({{"Cross-section width :", WithUnit(m_width)}});
    QFormLayout* reformat = Form({{"Distance between cross-sections :", WithUnit(m_distance)}});
    QFormLayout* inPoint = Form({{"Number of additional cross-sections :", Row({m_childCount, kStretch})},
                                 {"Distance between cross-sections :", WithUnit(m_childDistance)}});
    QFormLayout* images = Form({{"Number of panoramic images :", Row({m_imageCount, kStretch})},
                                {"Distance between images :", WithUnit(m_imageDistance)}});
    AlignLabels({sections, reformat, inPoint, images});
    SetContent(Column({Group("Cross-Sections", sections), Group("Automatic Reformat", reformat),
                       Group("Cross-section in point on Panoramic Curve", inPoint),
                       Group("Panoramic Images", images)}));
}

ReformatSettings CReformatPreferencesDlg::GetValues() const
{
    // Designated initialisers have to keep the order in which ReformatSettings declares its
    // members.
    return {.resliceDistance = m_distance->GetFloat(),
            .resliceWidth = m_width->GetFloat(),
            .resliceDistanceChildren = m_childDistance->GetFloat(),
            .resliceNumChildren = static_cast<int>(m_childCount->GetUInt()),
            .panoramicDistance = m_imageDistance->GetFloat(),
            .panoramicNumChildren = static_cast<int>(m_imageCount->GetUInt())};
}

bool CReformatPreferencesDlg::OnOK()
{
    // The limit itself is accepted. The complaints spell out their numbers, so a change to
    // kLeastDistance or kLeastWidth needs a change to the texts as well.
    const auto requireDistance = [](MCtrlNumEdit* field, const char* complaint) {
        return Require(field->GetFloat() >= ReformatSettings::kLeastDistance, field, complaint);
    };
    // Two fields share this text; the focus shows which of them is meant.
    const char* const sectionsTooClose = "Please specify at least 0.1 mm as inter cross-section distance.";
    // When the width and the number of images are both too small, only the width is complained
    // about until it is corrected.
    return Require(m_width->GetFloat() >= ReformatSettings::kLeastWidth, m_width,
                   "Please specify a cross-section width of at least 5 mm.")
           && requireDistance(m_distance, sectionsTooClose)
           && requireDistance(m_childDistance, sectionsTooClose)
           && Require(m_imageCount->GetUInt() >= 1, m_imageCount,
                      "Please specify at least 1 as number of panoramic images.")
           && requireDistance(m_imageDistance,
                              "Please specify at least 0.1 mm as inter panoramic image distance.")
           && RequireCountInRange(m_childCount) && RequireCountInRange(m_imageCount);
}
