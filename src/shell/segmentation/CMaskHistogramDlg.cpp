/*
 * Lays out finished statistics of one mask as figures that can be read but not changed; nothing is
 * calculated here.
 */
#include "shell/segmentation/CMaskHistogramDlg.h"

#include "core/text/Format.h"
#include "project/ProjectDialogs.h"

#include <QLineEdit>

namespace {

// A read-only field rather than a plain label, so that the value can be selected and copied.
QLineEdit* ResultField(const std::string& text)
{
    auto* field = new QLineEdit(ToQString(text));
    field->setReadOnly(true);
    field->setAlignment(Qt::AlignRight);
    return field;
}

} // namespace

CMaskHistogramDlg::CMaskHistogramDlg(const std::string& maskName, const MMaskStatistics& statistics)
    : MDialog("Mask Histogram", {}, QDialogButtonBox::Close)
{
    // The average and the deviation are rounded to four decimals, so 1023.45678 reads 1023.4568.
    // The extremes and the count are whole numbers.
    SetContent(Column({ValueLabel(ToQString(Sprintf("%s mask histogram :", maskName.c_str()))),
                       Form({{"Minimum value :", ResultField(Sprintf("%hu", statistics.minimum))},
                             {"Maximum value :", ResultField(Sprintf("%hu", statistics.maximum))},
                             {"Average value :", ResultField(Sprintf("%.4f", statistics.mean))},
                             {"Standard Deviation :", ResultField(Sprintf("%.4f", statistics.deviation))},
                             {"Number of Pixels :", ResultField(std::to_string(statistics.count))}}),
                       "(Scale : 0 - 4095)"}));
}
