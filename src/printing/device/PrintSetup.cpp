#include "printing/device/PrintSetup.h"

#include "controls/dialogs/MDialog.h"
#include "core/feedback/Messages.h"
#include "core/system/Directories.h"
#include "platform/Folders.h"
#include "platform/MRegistry.h"

#include <QDir>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>

namespace {

/// Markers and hairlines have their sizes in dots, and would vanish at the full resolution of a printer.
constexpr int kDotsPerInch = 300;
constexpr char kPrintKey[] = "Software\\Kestrelvane\\velonmark-dental\\Print";
constexpr char kFolderName[] = "Folder";
constexpr char kPrintFileName[] = "print.pdf";

struct Setup {
    std::unique_ptr<QPrinter> printer;
    std::string confirmedFile;
    bool contextKnown = false;
    std::optional<MPrinterContext> context;
    MPageRange range;
};

std::unique_ptr<Setup> g_setup;

Setup& GetSetup()
{
    InitPrintSetup();
    return *g_setup;
}

std::optional<MPrinterContext> DescribePrinter()
{
    QPrinter& printer = GetChosenPrinter();
    printer.setResolution(kDotsPerInch);
    const QRect page = printer.pageLayout().paintRectPixels(kDotsPerInch);
    if (page.isEmpty())
        return std::nullopt;

    MPrinterContext context{"PDF",
                            "file",
                            {page.width(), page.height()},
                            {{kDotsPerInch, kDotsPerInch}, printer.colorMode() == QPrinter::GrayScale}};
    if (IsPrintingToFile())
        return context;
    const QPrinterInfo queue = QPrinterInfo::printerInfo(printer.printerName());
    if (queue.isNull())
        return std::nullopt;
    context.deviceName = queue.printerName().toStdString();
    context.portName = queue.location().isEmpty() ? "CUPS" : queue.location().toStdString();
    return context;
}

/// The set-up dialog proposes a file in the current directory, which for a program started from the desktop
/// menu is the program's folder. While it lives, the current directory is the one to propose.
class ProposedFolder {
public:
    explicit ProposedFolder(const MPathName& folder)
        : m_previous(QDir::currentPath())
    {
        QDir::setCurrent(QString::fromStdString(folder.GetDirectory(false)));
    }
    ProposedFolder(const ProposedFolder&) = delete;
    ProposedFolder& operator=(const ProposedFolder&) = delete;
    ~ProposedFolder() { QDir::setCurrent(m_previous); }

private:
    QString m_previous;
};

} // namespace

void InitPrintSetup()
{
    if (!g_setup)
        g_setup = std::make_unique<Setup>();
}

void FreePrintSetup()
{
    g_setup.reset();
}

QPrinter& GetChosenPrinter()
{
    std::unique_ptr<QPrinter>& printer = GetSetup().printer;
    if (!printer)
        printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    return *printer;
}

bool IsPrintingToFile()
{
    return GetChosenPrinter().outputFormat() == QPrinter::PdfFormat;
}

bool RunPrintSetupDialog()
{
    const ProposedFolder proposed(ProposePrintFile().GetFolder());
    QPrintDialog dialog(&GetChosenPrinter(), GetFrontWindow());
    dialog.setWindowTitle("Print Setup");
    dialog.setOptions(QPrintDialog::PrintToFile | QPrintDialog::PrintShowPageSize
                      | QPrintDialog::PrintCollateCopies);
    // Its button says "Print", but nothing is printed yet.
    if (const auto* buttons = dialog.findChild<QDialogButtonBox*>({}, Qt::FindDirectChildrenOnly)) {
        if (QPushButton* ok = buttons->button(QDialogButtonBox::Ok))
            ok->setText("OK");
    }

    const bool accepted = dialog.exec() == QDialog::Accepted;
    if (accepted)
        GetSetup().confirmedFile = GetChosenPrinter().outputFileName().toStdString();
    if (accepted && !GetSetup().confirmedFile.empty())
        RememberPrintFile(MPathName(GetSetup().confirmedFile));
    RefreshPrinterContext();
    return accepted;
}

std::string TakeConfirmedPrintFile()
{
    return std::exchange(GetSetup().confirmedFile, {});
}

MPathName ProposePrintFile()
{
    const MPathName remembered =
        MPathName::Directory(MRegistry().GetValue(kPrintKey, kFolderName).value_or(""));
    if (!remembered.IsEmpty() && remembered.Exists())
        return remembered.WithFileName(kPrintFileName);
    const MPathName project = GetProjectDirectory();
    return (project.IsEmpty() ? MPathName::Directory(DocumentsFolder()) : project)
        .WithFileName(kPrintFileName);
}

void RememberPrintFile(const MPathName& file)
{
    MRegistry().SetValue(kPrintKey, kFolderName, file.GetDirectory(false));
}

std::optional<MPrinterContext> CreateDefaultPrinterDC()
{
    Setup& setup = GetSetup();
    if (!std::exchange(setup.contextKnown, true)) {
        setup.context = DescribePrinter();
        if (!setup.context)
            Errorf("Failed creating printer DC !");
    }
    return setup.context;
}

void RefreshPrinterContext()
{
    GetSetup().contextKnown = false;
}

MPageRange& GetSharedPageRange()
{
    return GetSetup().range;
}

int GetSharedCopyCount()
{
    const QPrinter& printer = GetChosenPrinter();
    return !IsPrintingToFile() && printer.supportsMultipleCopies() ? 1 : printer.copyCount();
}
