#pragma once

#include "controls/MCtrlListBoxEx.h"
#include "controls/dialogs/MDialog.h"
#include "core/feedback/MProgressMonitor.h"

#include <QProgressBar>

#include <array>

/// A progress bar that shows what is being done beside its percentage.
class MGauge : public QProgressBar {
public:
    void SetText(const QString& text);
    /// Without it the gauge shows its text alone.
    void SetShowsPercentage(bool shows) { m_showsPercentage = shows; }
    [[nodiscard]] QString text() const override;

private:
    QString m_text;
    bool m_showsPercentage = true;
};

/// The window of a long operation: one or two gauges, Abort, and a list of messages that unfolds. It is
/// modal, so the events that it lets through reach no other window's controls.
class CProgressDlg : public MDialog, public MProgressDialog {
public:
    /// With one level there is a single gauge, which shows the inner passes.
    explicit CProgressDlg(int levels);

    void Show(const MProgressOptions& options) override;
    void SetTitle(const std::string& title) override;
    void SetProgress(int level, int percent, const std::string& text) override;
    void AddMessage(int level, const std::string& text) override;
    void SetMessageLevels(int lower, int upper) override;
    [[nodiscard]] bool IsAborted() const override { return m_aborted; }

private:
    bool OnCancel() override;
    void ToggleMessages();

    std::array<MGauge*, 2> m_gauges{new MGauge, new MGauge};
    MCtrlListBoxEx* m_messages = new MCtrlListBoxEx;
    QPushButton* m_showButton;
    QPushButton* m_abortButton;
    bool m_singleGauge;
    int m_lowestMessageLevel = 2;
    bool m_aborted = false;
};
