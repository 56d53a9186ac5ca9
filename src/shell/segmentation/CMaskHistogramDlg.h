#pragma once

#include "controls/dialogs/MDialog.h"

struct MMaskStatistics;

/// Shows the statistics of the grey values inside one mask.
class CMaskHistogramDlg : public MDialog {
public:
    CMaskHistogramDlg(const std::string& maskName, const MMaskStatistics& statistics);
};
