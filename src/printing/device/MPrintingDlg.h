#pragma once

#include "controls/dialogs/MDialog.h"

struct MPageRange;
struct MPrinterContext;

/// Shows how far a job is. While it lives, its Cancel button is all that takes input.
class MPrintingDlg : public MDialog {
public:
    explicit MPrintingDlg(const MPrinterContext& printer);
    ~MPrintingDlg() override;

    void ShowPage(int page, const MPageRange& range);
    /// Handles pending events first.
    [[nodiscard]] bool IsCancelled();

private:
    bool OnCancel() override;

    QLabel* m_progress;
    bool m_cancelled = false;
};
