/*
 * Edits the slice range, build direction, interpolation and labels of a layer conversion, and
 * marks its coloured outputs. OnInitDialog copies layerParams into the controls and Commit copies
 * them back. The number held by each list row ties its check box to a place in
 * layerParams.outputs.
 */
#include "shell/layers/CPageLyfContourParams1.h"

#include "controls/MCtrlList.h"

namespace {

constexpr int kColourColumnWidth = 60;

} // namespace

CPageLyfContourParams1::CPageLyfContourParams1(MLyfConversion& conversion)
    : MWizardPage("LYF - RP-Format Parameters", "page_lyf_params1.htm", Buttons::Next)
    , m_conversion(conversion)
    , m_outputs(new MCtrlList)
{
    // Eliding in the middle keeps both the start of a long path and its file name readable.
    m_outputs->setTextElideMode(Qt::ElideMiddle);
    m_outputs->AddCheckColumn("Color", kColourColumnWidth);
    m_outputs->AddTextColumn("Output Files", 0);
    setLayout(Column(
        {m_description,
         Group("Slice &Positions",
               Column({m_range.MakeLayout("Position &First slice :", "Position &Last slice :"), m_cubic})),
         Row({Group("Build &Direction", Column({m_ascending, m_descending})),
              Group("&Labels", MakeLabelChoice())}),
         LabelFor("Conversion &File List :", m_outputs), m_outputs}));
}

// Stacks the notice and the buttons in one column. OnInitDialog then shows either the notice or
// the buttons. With the mode as button id, loading and storing need no table between the two.
QLayout* CPageLyfContourParams1::MakeLabelChoice()
{
    m_noLabels->setAlignment(Qt::AlignCenter);
    QLayout* column = Column({m_noLabels});
    for (const auto& [text, mode] : {std::pair{"&None", LabelMode::None},
                                     {"&Color", LabelMode::Colour},
                                     {"&Punched", LabelMode::Punched}}) {
        auto* button = new QRadioButton(text);
        m_labelChoice.addButton(button, static_cast<int>(mode));
        column->addWidget(button);
    }
    return column;
}

void CPageLyfContourParams1::OnInitDialog()
{
    const MLyfParams& params = m_conversion.layerParams;
    const bool hasLabels = params.labelMode != LabelMode::Absent;
    m_noLabels->setVisible(!hasLabels);
    for (QAbstractButton* button : m_labelChoice.buttons()) {
        const auto mode = static_cast<LabelMode>(m_labelChoice.id(button));
        button->setVisible(hasLabels
                           && !(mode == LabelMode::Colour && m_conversion.selection.format == JobType::Ssl));
        // A mode ordered below None selects the None button, so that one is checked even while the
        // buttons are hidden.
        button->setChecked(mode == std::max(params.labelMode, LabelMode::None));
    }
    m_description->setText(ToQString(params.description));
    m_range.Load(params);
    m_cubic->setChecked(params.cubic);
    (params.reverseBuild ? m_descending : m_ascending)->setChecked(true);
    FillOutputList();
}

void CPageLyfContourParams1::FillOutputList()
{
    // Each row is numbered with the index of its output, which holds only if the list is empty at
    // the start.
    for (const MPathName& output : m_conversion.layerParams.outputs) {
        MCtrlListRow& row = m_outputs->AddRow(m_outputs->GetRowCount());
        row.AddCheckCell(false);
        row.AddCell(ToQString(output.GetFullPath()));
    }
}

bool CPageLyfContourParams1::Commit()
{
    MLyfParams& params = m_conversion.layerParams;
    // Sized first, because the loop writes by output index and not by row. If sorting puts the
    // third output on top, row 0 holds number 2 and sets colourFlags[2].
    params.colourFlags.resize(params.outputs.size());
    // The list may have been sorted.
    for (int row = 0; row < m_outputs->GetRowCount(); ++row)
        params.colourFlags[m_outputs->GetRow(row)->GetData().number] = m_outputs->GetCell(row, 0)->checked;
    params.cubic = m_cubic->isChecked();
    params.reverseBuild = m_descending->isChecked();
    params.labelMode = static_cast<LabelMode>(m_labelChoice.checkedId());
    // The values above are already stored when the range is refused.
    return m_range.Store(params);
}
