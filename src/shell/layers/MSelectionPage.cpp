/*
 * Collects what is to be converted and hands it to the conversion as a selection of inputs,
 * outputs and a format. A derived page calls SetSources once to build the layout, then fills the
 * list through AddEntry. The rows carry the names that the outputs will get, while m_entries holds
 * the rest of each entry. Commit joins the two.
 */
#include "shell/layers/MSelectionPage.h"

#include "controls/MCtrlList.h"
#include "core/feedback/Messages.h"
#include "layers/jobs/ConversionFormats.h"

#include <QComboBox>

namespace {

enum { kSourceColumn, kOutputColumn };
constexpr int kOutputColumnWidth = 200;

} // namespace

MSelectionPage::MSelectionPage(const Texts& texts, MLyfConversion& conversion, JobType format)
    : MWizardPage(texts.caption, texts.helpPage, Buttons::Next)
    , m_texts(texts)
    , m_conversion(conversion)
    , m_format(new QComboBox)
    , m_list(new MCtrlList)
{
    for (const MConversionFormat& offered : kConversionFormats)
        m_format->addItem(offered.title);
    // The position in the box stands for the JobType, here and in Commit, so kConversionFormats
    // must keep the order of that enum.
    m_format->setCurrentIndex(static_cast<int>(format));
    m_list->setTextElideMode(Qt::ElideMiddle);
    m_list->AddTextColumn(texts.sourceColumn, 0);
    m_list->AddTextColumn("Output Filename", kOutputColumnWidth, true);
}

void MSelectionPage::SetSources(QLayout* sources)
{
    QFormLayout* output =
        Form({{"&Output Directory:", m_directory.MakeLayout()}, {"Output &Format:", m_format}});
    // A widget takes only one layout, and MWizard::AddPage reads it, so this must have run before
    // the page is added.
    setLayout(Column({sources, output, LabelFor(m_texts.listLabel, m_list),
                      Row({m_list, Column({MakeButton("&Remove", [this] { OnRemove(); }), kStretch})})}));
}

MCtrlListRow& MSelectionPage::AddEntry(const QString& source, const MLyfSelection::Entry& entry)
{
    // The size before push_back is the index that the new entry is about to get.
    MCtrlListRow& row = m_list->AddRow(static_cast<int>(m_entries.size()));
    m_entries.push_back(entry);
    row.AddCell(source);
    row.AddCell(ToQString(entry.input.GetName()));
    return row;
}

bool MSelectionPage::HasEntry(const QString& source) const
{
    return !m_list->findItems(source, Qt::MatchExactly, kSourceColumn).isEmpty();
}

const MLyfSelection::Entry& MSelectionPage::GetEntry(int row) const
{
    // The row number will not do as an index. After adding A, B and C and removing A, B stands in
    // row 0 but is still entry 1. The reference holds only until the next AddEntry, which may move
    // the vector's contents.
    return m_entries[m_list->GetRow(row)->GetData().number];
}

void MSelectionPage::RemoveRow(int row)
{
    // The input of a mask entry is a placeholder file and goes with its row; an input without a
    // mask is left on disk. The entry itself stays in m_entries, as erasing it would shift the
    // indices held by later rows.
    if (const MLyfSelection::Entry& entry = GetEntry(row); entry.mask)
        entry.input.Remove();
    delete m_list->GetRow(row);
}

void MSelectionPage::RemoveAllEntries()
{
    while (m_list->GetRowCount() > 0)
        RemoveRow(0);
}

void MSelectionPage::OnRemove()
{
    const std::vector<int> rows = m_list->GetSelectedIndices();
    if (rows.empty())
        Warnf("%s", m_texts.nothingToRemove);
    // Back to front, so that a removal does not shift the rows still to go: of rows 1 and 3, row 3
    // goes first and row 1 keeps its number.
    std::for_each(rows.rbegin(), rows.rend(), [this](int row) { RemoveRow(row); });
}

bool MSelectionPage::Commit()
{
    if (m_list->GetRowCount() == 0) {
        Warnf("%s", m_texts.nothingToConvert);
        return false;
    }
    MLyfSelection& selection = m_conversion.selection;
    // Starts afresh each time, so a second Commit after Back or a refusal does not add the entries
    // twice.
    selection = {.format = static_cast<JobType>(m_format->currentIndex())};
    for (int row = 0; row < m_list->GetRowCount(); ++row) {
        MLyfSelection::Entry entry = GetEntry(row);
        entry.output = m_directory.Get();
        entry.output.SetName(m_list->GetCell(row, kOutputColumn)->text.toStdString());
        entry.output.SetExtension(GetConversionFormat(selection.format).extension);
        // Holds just the rows above this one. If rows 0 and 2 both lead to the same path, row 2 is
        // the one that gets selected after the warning.
        const std::vector<MPathName> earlier = selection.GetOutputs();
        if (entry.output.GetName().empty() || std::count(earlier.begin(), earlier.end(), entry.output) > 0) {
            Warnf("Please give every output a file name of its own.");
            m_list->SelectRow(row);
            return false;
        }
        selection.entries.push_back(entry);
    }
    return m_conversion.LoadFormatParameters();
}
