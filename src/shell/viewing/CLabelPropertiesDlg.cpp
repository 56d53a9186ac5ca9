/*
 * Edits the properties of a label. The constructor fills the controls from the given values, and
 * GetValues reads them back, so the caller's values stay untouched. Sizes travel as the text of
 * their list items.
 */
#include "shell/viewing/CLabelPropertiesDlg.h"

#include "shell/frame/MaskCombo.h"

#include <QButtonGroup>

namespace {

/// From 1 mm to `last`, with the one nearest to `chosen` selected.
QComboBox* MakeSizeList(float step, float last, float chosen)
{
    auto* list = new QComboBox;
    // Each size is computed from its index, so rounding errors do not add up. A step of 0.5 up to
    // 10 gives 19 items; a chosen 2.6 gives (2.6 - 1) / 0.5 = 3.2, so item 3, which is 2.5. Sizes
    // outside the list select its first or last item.
    for (int i = 0; 1 + step * static_cast<float>(i) <= last; ++i)
        list->addItem(QString::number(1 + step * static_cast<float>(i), 'f', 1));
    list->setCurrentIndex(std::clamp(RoundTo((chosen - 1) / step), 0, list->count() - 1));
    return list;
}

QLayout* MakeChoice(const QString& firstText, QRadioButton* second, bool secondChosen)
{
    auto* first = new QRadioButton(firstText);
    // Two such pairs share one group box, where radio buttons without a group of their own would
    // all exclude one another. The group belongs to the first button and goes with it.
    auto* pair = new QButtonGroup(first);
    pair->addButton(first);
    pair->addButton(second);
    (secondChosen ? second : first)->setChecked(true);
    return Column({first, second});
}

} // namespace

CLabelPropertiesDlg::CLabelPropertiesDlg(const MLabelValues& values, const MMaskTable& masks)
    : MDialog("Label Properties", "dlg_prop_label.htm")
    , m_initialMask(values.maskIndex)
    , m_size(MakeSizeList(0.5f, 10, values.height))
    , m_depth(MakeSizeList(1, 15, values.depth))
{
    m_text->setText(ToQString(values.text));
    FillMaskCombo(*m_mask, masks, values.maskIndex);
    SetContent(
        Column({Form({{"&Label:", m_text}, {"&Mask:", m_mask}}),
                Group("&Placement", Row({Form({{"Size:", m_size}, {"Depth:", m_depth}}),
                                         MakeChoice("Horizontal", m_vertical, values.vertical),
                                         MakeChoice("View from Top", m_fromBottom, !values.viewFromTop)}))}));
}

MLabelValues CLabelPropertiesDlg::GetValues() const
{
    // The mask falls back to the initial one when the list has no selection.
    return {.text = m_text->text().toStdString(),
            .maskIndex = m_mask->GetSelectedValue().value_or(m_initialMask),
            .height = m_size->currentText().toFloat(),
            .depth = m_depth->currentText().toFloat(),
            .vertical = m_vertical->isChecked(),
            .viewFromTop = !m_fromBottom->isChecked()};
}
