#pragma once

#include "core/io/MPathName.h"
#include "render/context/MDeviceContext.h"

#include <string>

class QPrinter;

// The printer that the user has chosen, for the whole program. Without any printer, output goes to a PDF
// file.

/// What pages need to know of the chosen printer.
struct MPrinterContext {
    std::string deviceName;
    std::string portName;
    /// The part of the paper that the printer can reach, in dots.
    MSize size;
    MDeviceCaps caps;
};

/// Both ends included, counted from 1.
struct MPageRange {
    int first = 1;
    int last = 1;
};

/// Later calls do nothing. The system is not asked for its printers until one is needed.
void InitPrintSetup();
void FreePrintSetup();

/// True after OK.
bool RunPrintSetupDialog();
/// Call RefreshPrinterContext() after changing it.
[[nodiscard]] QPrinter& GetChosenPrinter();
[[nodiscard]] bool IsPrintingToFile();
/// The file that was named in the set-up dialog, once: a second report must not replace the first unasked.
[[nodiscard]] std::string TakeConfirmedPrintFile();
/// The file that printing to a file offers: one named after the open project in the folder that the user
/// chose last, or else in the open project's folder, or else in the user's documents folder. Never the
/// program's own folder, unless the user chose it.
[[nodiscard]] MPathName ProposePrintFile();
/// "Phantom Jaw.pdf" for "Phantom Jaw.vpj", "Smith v1.2.pdf" for "Smith v1.2"; "print.pdf" without a project
/// or a name to go by. Control characters become "_", and a name too long for a file is shortened.
[[nodiscard]] std::string ReportFileNameOf(const MPathName& project);
/// Keeps the folder of a file that the user chose to print to, in the user's settings.
void RememberPrintFile(const MPathName& file);

/// Nothing when the chosen printer has gone or its paper has no room. The answer is kept, and a failure
/// reported only once, until RefreshPrinterContext().
[[nodiscard]] std::optional<MPrinterContext> CreateDefaultPrinterDC();
void RefreshPrinterContext();

/// The sheets that the next job prints.
[[nodiscard]] MPageRange& GetSharedPageRange();
/// How often a job must repeat its sheets; 1 when the printer makes the copies itself.
[[nodiscard]] int GetSharedCopyCount();
