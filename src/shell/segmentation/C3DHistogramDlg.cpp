/*
 * Plots how many pixels of the scan have each grey value, and exports those counts as text.
 * SetHistogram hands the counts to the graph, from which the search for the highest count and the
 * export read them back, and works out the limit of each axis. Changes of the ranges end in
 * ShowRanges, which settles them, fills the fields and sets the axes of the graph. Typed values
 * get there only through OnUpdate, so the fields may differ from the graph until then. Notices
 * bring the counts of an opened project, clear them when it closes and move the threshold marks.
 */
#include "shell/segmentation/C3DHistogramDlg.h"

#include "core/feedback/Messages.h"
#include "core/io/FileFailureNote.h"
#include "core/io/MFileStream.h"
#include "core/system/Directories.h"
#include "framework/MFileChooser.h"
#include "platform/FileFailures.h"
#include "project/CPeloryNTDoc.h"

#include <QKeyEvent>

namespace {

/// Grey value 0 is the padding around the scan, and would dwarf everything else.
constexpr int64_t kFirstShownGrey = 1;
constexpr unsigned kLastGrey = kGreyTableSize - 1;

// Writes every grey value, 0 included, although the graph starts at 1. Closing is part of the
// result, so an error that shows only then is reported too.
bool WriteCounts(const MPathName& path, std::span<const uint32_t> counts)
{
    std::string text = "Grey value    Nr. of Pixels\r\n";
    for (size_t grey = 0; grey < counts.size(); ++grey)
        text += Sprintf("%10zu    %13u\r\n", grey, counts[grey]);
    MFileStream file;
    return file.OpenWrite(path) && file.WriteString(text) && file.Close();
}

} // namespace

C3DHistogramDlg::C3DHistogramDlg(QWidget& frame)
    : MDialog("3D Histogram", "dlg_hist.htm", QDialogButtonBox::Close, &frame)
    , m_update(MakeButton("&Update", [this] { OnUpdate(); }))
{
    m_logarithmic->setChecked(true);
    connect(m_logarithmic, &QCheckBox::clicked, this, [this] { ShowRanges(); });
    QBoxLayout* greys = CreateAxisFields(m_x);
    QBoxLayout* counts = CreateAxisFields(m_y);
    counts->addWidget(m_logarithmic);
    SetContent(
        Row({m_graph, Column({Group("X-Range", greys), Group("Y-Range", counts), m_update, kStretch})}));
    AddButton("&Save...", [this] { OnSave(); });
    setSizeGripEnabled(true);
    ShowRanges();
}

QBoxLayout* C3DHistogramDlg::CreateAxisFields(Axis& axis)
{
    // The largest 32-bit count with a blank on either side, so that any count fits the field.
    constexpr const char* kLargestCount = " 4294967295 ";
    for (MCtrlNumEdit* field : {axis.min, axis.max})
        field->setMinimumWidth(fontMetrics().horizontalAdvance(kLargestCount));
    axis.automatic->setChecked(true);
    // The signal comes from the user's clicks and not from setChecked, so SetHistogram can tick
    // the boxes without moving the focus. The focus goes to Close when the fields are about to be
    // disabled, and to Update when they open for typing.
    connect(axis.automatic, &QCheckBox::clicked, this, [this](bool automatic) {
        (automatic ? GetButtons().button(QDialogButtonBox::Close) : m_update)->setFocus();
        ShowRanges();
    });
    return Column({Form({{"Min :", axis.min}, {"Max :", axis.max}}), axis.automatic});
}

void C3DHistogramDlg::SetHistogram(std::span<const uint32_t> counts)
{
    m_graph->SetCounts(counts);
    // Empty grey values at the end are cut off: for the counts 9, 4, 0, 7, 0, 0 the limit starts
    // at 5 and stops at 3. Without counts it is 0, and the loop reads nothing.
    m_x.limit = std::max<int64_t>(std::ssize(counts) - 1, 0);
    while (m_x.limit > 0 && counts[m_x.limit] == 0)
        --m_x.limit;
    // In that example this gives 7, since the 9 at grey value 0 is left out.
    m_y.limit = FindHighestCount({kFirstShownGrey, m_x.limit});
    m_x.automatic->setChecked(true);
    m_y.automatic->setChecked(true);
    ShowRanges();
}

void C3DHistogramDlg::OnInfoNotice(const MUpdateInfo& notice)
{
    if (const auto* document = dynamic_cast<CPeloryNTDoc*>(notice.GetTarget());
        document && notice.code == NoticeCode::ProjectOpened) {
        SetHistogram(document->GetProject().GetImageVolume()->GetHistogram());
    } else if (notice.code == NoticeCode::ProjectClosing) {
        hide();
        SetHistogram({});
    } else if (const auto* masks = notice.GetParamObject<MMaskVolumeBody>(0);
               masks && notice.code == NoticeCode::MaskTableChanged) {
        const MMaskInfo& mask = masks->value.GetMask();
        m_graph->SetThresholds(mask.thresholds[0].low, mask.thresholds[0].high);
        m_graph->SetThresholdColour(ToQColor(mask.color));
    } else if (notice.code == NoticeCode::MaskThresholds) {
        m_graph->SetThresholds(ToGreyValue(notice.GetParam(0)), ToGreyValue(notice.GetParam(1)));
    }
}

// Return and Enter are kept from the base class, so that they cannot press a button of the dialog.
// In a number field they apply what has been typed; elsewhere they do nothing.
void C3DHistogramDlg::keyPressEvent(QKeyEvent* event)
{
    if (event->key() != Qt::Key_Return && event->key() != Qt::Key_Enter)
        MDialog::keyPressEvent(event);
    else if (qobject_cast<MCtrlNumEdit*>(focusWidget()))
        OnUpdate();
}

// Both ends of the range count. The search also stops at the end of the table, and gives 0 when
// there is nothing to look at.
int64_t C3DHistogramDlg::FindHighestCount(MAxisRange greys) const
{
    const std::span<const uint32_t> counts = m_graph->GetCounts();
    uint32_t highest = 0;
    for (int64_t grey = greys.min; grey <= greys.max && grey < std::ssize(counts); ++grey)
        highest = std::max(highest, counts[grey]);
    return highest;
}

void C3DHistogramDlg::ShowRanges()
{
    if (m_x.automatic->isChecked())
        m_x.range = {kFirstShownGrey, m_x.limit};
    // X is settled before Y, because an automatic Y range reaches up to the highest count within
    // the X range on show. A typed minimum of 0 becomes 1.
    m_x.range.min = std::max(m_x.range.min, kFirstShownGrey);
    if (m_y.automatic->isChecked())
        m_y.range = {0, FindHighestCount(m_x.range)};

    for (const Axis* axis : {&m_x, &m_y}) {
        axis->min->SetUInt(static_cast<unsigned>(axis->range.min));
        axis->max->SetUInt(static_cast<unsigned>(axis->range.max));
        axis->min->setEnabled(!axis->automatic->isChecked());
        axis->max->setEnabled(!axis->automatic->isChecked());
    }
    m_graph->SetAxes(m_x.range, m_y.range, m_logarithmic->isChecked());
}

void C3DHistogramDlg::OnUpdate()
{
    // Nothing is taken over before all fields have passed, so a refused entry leaves the graph as
    // it was.
    if (!CheckNumericFields(*this))
        return;
    for (MCtrlNumEdit* field : {m_x.min, m_x.max}) {
        if (field->GetUInt() > kLastGrey) {
            Warnf("Please enter an integer between 0 and %u.", kLastGrey);
            RefuseField(field);
            return;
        }
    }
    // The fields of an automatic axis are read too, but ShowRanges then replaces that range.
    for (Axis* axis : {&m_x, &m_y})
        axis->range = MAxisRange{axis->min->GetUInt(), axis->max->GetUInt()}.Fitted(axis->limit);
    ShowRanges();
}

void C3DHistogramDlg::OnSave()
{
    const std::optional<MChosenFile> chosen =
        ChooseFileToSave({.title = "Export as Text file",
                          .filter = "Text Files (*.txt)|*.txt|All Files (*.*)|*.*||",
                          .defaultExtension = ".txt",
                          .start = GetWorkingDirectory().WithFileName("histogram.txt")});
    // Comes after the chooser has closed, so that the note tells of the writing alone. A cancelled
    // choice writes nothing and gives no message.
    FileFailures::Forget();
    if (chosen && !WriteCounts(chosen->path, m_graph->GetCounts()))
        MessageBoxf({.caption = "Error opening file"}, "Unable to open file for output !%s",
                    SaveFailureNoteNaming(chosen->path).c_str());
}
