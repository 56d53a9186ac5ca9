#pragma once

#include "core/geometry/MRect.h"
#include "core/io/MPathName.h"

#include <QPainter>
#include <QPicture>

#include <deque>
#include <optional>

class QPagedPaintDevice;

/// Takes the jobs of one printout to the chosen printer, or gathers them into one PDF file. Sheets are only
/// recorded until their job ends, because Qt cannot take back what it has begun to spool.
/// An operation that fails has told the user why.
class MPrintOutput {
public:
    /// Asks for the file when one is needed. False when the user cancels that.
    [[nodiscard]] bool Open();

    void StartDoc(std::string_view name);
    /// The painter counts in dots, and lasts until EndPage().
    [[nodiscard]] QPainter& StartPage(MSize size);
    void EndPage() { m_painter.end(); }
    [[nodiscard]] bool EndDoc();
    /// Drops the sheets of this job.
    void AbortDoc() { m_sheets.resize(m_sheetsOfEndedJobs); }
    /// The user has had enough: drops this job, or the whole file.
    void Cancel();
    [[nodiscard]] bool IsFileCancelled() const { return m_fileCancelled; }

    /// Writes the file, if there is one with any sheets. One that exists stays as it is after a failure.
    bool Finish();

private:
    [[nodiscard]] bool Spool(QPagedPaintDevice& device);

    std::optional<MPathName> m_file;
    bool m_fileCancelled = false;
    QString m_documentName;
    std::deque<QPicture> m_sheets;
    size_t m_sheetsOfEndedJobs = 0;
    QPainter m_painter;
};

void ReportAbortedPrintJob();
