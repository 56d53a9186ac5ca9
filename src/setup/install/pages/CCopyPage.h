/*
 * A wizard page that is also the display of the run it starts: Apply() lends itself to
 * MInstallRun, which reports back through the private MRunDisplay overrides.
 */
#pragma once

#include "controls/MCtrlPathStatic.h"
#include "setup/install/MInstallRun.h"
#include "setup/install/pages/CInstallPage.h"

#include <QProgressBar>

/// Carries out the run and shows its progress.
class CCopyPage : public CInstallPage, private MRunDisplay {
public:
    explicit CCopyPage(MInstallContext& context);

    [[nodiscard]] bool IsAutoRun() const override { return true; }
    // The run is a temporary that ends with this call, and its result becomes the page's.
    bool Apply() override { return MInstallRun(m_context, *this).Run(); }

private:
    void ShowStatus(const std::string& text) override;
    void ShowPaths(const std::string& from, const std::string& to) override;
    void ShowProgress(int done, int total) override;
    void LetUserIn() override;

    QLabel* m_status = Paragraph();
    MCtrlPathStatic* m_from = new MCtrlPathStatic;
    MCtrlPathStatic* m_to = new MCtrlPathStatic;
    QProgressBar* m_progress = new QProgressBar;
};

/// Unlike PumpMessages(), this takes the user's input too.
void DispatchPendingMessages();
