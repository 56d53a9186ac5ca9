#pragma once

#include "core/feedback/MProgressMonitor.h"
#include "core/feedback/Messages.h"

class CPelNTCommandLineInfo;

/// The program when it has been started for a job. While this lives, every message goes to the standard error
/// output, and into a box too when there is a display.
class MJobProcess : private MMessageHost, private MProgressHost {
public:
    /// Call before Qt starts: it then does without a display in place of ending the program.
    static void AllowMissingDisplay();
    [[nodiscard]] static bool HasDisplay();

    MJobProcess();
    ~MJobProcess() override;

    /// Returns the exit status (see JobStatus).
    [[nodiscard]] int Run(const CPelNTCommandLineInfo& commandLine);

private:
    Answer ShowMessage(const std::string& text, MMessageStyle style) override;
    void PumpMessages() override;
    void OnFatalError() override;

    void ShowProgressText(const std::string& /*text*/) override {}
    void ShowProgressPercent(int /*percent*/) override {}
    std::unique_ptr<MProgressDialog> CreateProgressDialog(int levels) override;

    MMessageHost* m_desktop;
    MProgressHost* m_previousProgressHost;
    bool m_hasWarned = false;
};
