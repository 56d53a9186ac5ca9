#pragma once

#include "controls/Layouts.h"

class MPagePreview;
class MPrintOutput;
class MProject;
class MReportPage;
struct MPrinterSettings;

/// One tab of the Print dialog: the options of a part of the report, beside its preview. Its window title is
/// the tab's text.
class CPrintPage : public QWidget {
public:
    /// For the header.
    void SetSource(const MProject& project);
    void ApplySettings(const MPrinterSettings& settings);

    [[nodiscard]] virtual bool CanPrint() const { return true; }
    /// All its sheets, as one job.
    bool Print(MPrintOutput& output);
    /// After a change of printer.
    void RecreatePrinter();

protected:
    explicit CPrintPage(const QString& title) { setWindowTitle(title); }

    /// Call once, from the constructor. The further options go below those of the header.
    void SetPrinter(MReportPage& printer, const std::vector<MLayoutItem>& furtherOptions = {});
    /// A check box that starts ticked, and refreshes the preview after calling the function.
    [[nodiscard]] QWidget* MakeOption(const QString& text, std::function<void(bool)> onToggle);
    [[nodiscard]] MPagePreview& GetPreview() const { return *m_preview; }
    void RefreshPreview();

private:
    MReportPage* m_printer = nullptr;
    MPagePreview* m_preview = nullptr;
};
