#include "controls/dialogs/MDesktopServices.h"

#include "controls/Icons.h"
#include "controls/dialogs/MDialog.h"
#include "platform/Folders.h"

#include <QApplication>
#include <QCloseEvent>
#include <QColorDialog>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QMessageBox>
#include <QSettings>

#include <clocale>

namespace {

constexpr QMessageBox::Icon kIcons[] = {QMessageBox::NoIcon, QMessageBox::Information, QMessageBox::Question,
                                        QMessageBox::Warning, QMessageBox::Critical};
/// In the order of Answer.
constexpr QMessageBox::StandardButton kButtons[] = {
    QMessageBox::Ok,    QMessageBox::Cancel, QMessageBox::Yes,   QMessageBox::No,
    QMessageBox::Retry, QMessageBox::Abort,  QMessageBox::Ignore};

std::vector<Answer> AnswersOf(MessageButtons buttons)
{
    using enum Answer;
    const std::vector<Answer> answers[] = {
        {Ok}, {Ok, Cancel}, {Yes, No}, {Yes, No, Cancel}, {Retry, Cancel}, {Abort, Retry, Ignore}};
    return answers[static_cast<int>(buttons)];
}

/// Qt takes the patterns from the brackets at the end of each text, and ignores case.
QStringList NameFilters(const std::string& filter)
{
    QStringList filters;
    const QStringList fields = ToQString(filter).split('|');
    for (int i = 0; i + 1 < fields.size() && !fields[i].isEmpty(); i += 2) {
        const QString patterns = QString(fields[i + 1]).replace("*.*", "*").replace(';', ' ');
        filters << QString("%1 (%2)").arg(fields[i].left(fields[i].lastIndexOf(" (")), patterns);
    }
    return filters;
}

void Prepare(QFileDialog& dialog, const MFileRequest& request)
{
    dialog.setDirectory(ToQString(request.start.GetDirectory()));
    dialog.setNameFilters(NameFilters(request.filter));
    dialog.setDefaultSuffix(ToQString(request.defaultExtension));
    if (request.start.HasFileName())
        dialog.selectFile(ToQString(request.start.GetFileName()));
    if (!request.title.empty())
        dialog.setWindowTitle(ToQString(request.title));
}

/// Qt adds the default extension only to a name without a dot, so that "Smith v1.2" would be saved without
/// it. While a filter of that extension is chosen, this dialog gives it to every name that does not end with
/// it, before the question whether to replace a file of that name.
class SaveFileDialog : public QFileDialog {
public:
    explicit SaveFileDialog(QWidget* parent)
        : QFileDialog(parent)
    {
        setAcceptMode(QFileDialog::AcceptSave);
        // A dialog of the desktop would not let the name be completed before it asks.
        setOption(QFileDialog::DontUseNativeDialog);
    }

private:
    void accept() override
    {
        // The name field, which Qt reads again below; selectFile() would not change it while it has the
        // focus.
        auto* name = findChild<QLineEdit*>("fileNameEdit");
        const QStringList files = selectedFiles();
        if (name && !name->text().isEmpty() && files.size() == 1 && NeedsExtension(files.front()))
            name->setText(name->text() + defaultSuffix().prepend('.'));
        QFileDialog::accept();
    }

    [[nodiscard]] bool NeedsExtension(const QString& path) const
    {
        const QString extension = defaultSuffix().prepend('.');
        const QString name = QFileInfo(path).fileName();
        // A folder is opened, and a pattern filters the list.
        return extension.size() > 1 && !name.isEmpty() && !name.contains('*') && !QFileInfo(path).isDir()
               && !name.endsWith(extension, Qt::CaseInsensitive)
               && IsFilterOf(selectedNameFilter(), extension);
    }

    /// "Velonmark Project Files (*.vpj)" is one of ".vpj"; "All Files (*)" is of none.
    static bool IsFilterOf(const QString& filter, const QString& extension)
    {
        const qsizetype open = filter.lastIndexOf('(');
        if (open < 0 || !filter.endsWith(')'))
            return false;
        const QStringList patterns = filter.mid(open + 1).chopped(1).split(' ', Qt::SkipEmptyParts);
        return patterns.contains("*" + extension, Qt::CaseInsensitive) && !patterns.contains("*");
    }
};

/// Qt lets Escape and the close button answer No, which to "Save changes?" would throw work away.
class MessageBox : public QMessageBox {
public:
    using QMessageBox::QMessageBox;

    bool dismissable = true;

private:
    void keyPressEvent(QKeyEvent* event) override
    {
        if (dismissable || !event->matches(QKeySequence::Cancel))
            QMessageBox::keyPressEvent(event);
    }

    void closeEvent(QCloseEvent* event) override
    {
        if (dismissable || clickedButton())
            QMessageBox::closeEvent(event);
        else
            event->ignore();
    }
};

/// A question may be asked while the wait cursor is shown.
int RunWithArrowCursor(QDialog& dialog)
{
    const bool waiting = QApplication::overrideCursor() != nullptr;
    if (waiting)
        QApplication::setOverrideCursor(Qt::ArrowCursor);
    const int result = dialog.exec();
    if (waiting)
        QApplication::restoreOverrideCursor();
    return result;
}

} // namespace

MDesktopServices::MDesktopServices()
    : m_previousHost(SetMessageHost(this))
{
}

MDesktopServices::~MDesktopServices()
{
    SetMessageHost(m_previousHost);
}

Answer MDesktopServices::ShowMessage(const std::string& text, MMessageStyle style)
{
    const QString caption = style.caption ? QString(style.caption) : QApplication::applicationName();
    MessageBox box(kIcons[static_cast<int>(style.icon)], caption, ToQString(text), QMessageBox::NoButton,
                   GetFrontWindow());
    box.setTextFormat(Qt::PlainText);
    const std::vector<Answer> answers = AnswersOf(style.buttons);
    for (int i = 0; i < std::ssize(answers); ++i) {
        QPushButton* button = box.addButton(kButtons[static_cast<int>(answers[i])]);
        if (i == style.defaultButton)
            box.setDefaultButton(button);
    }
    box.dismissable = style.buttons != MessageButtons::YesNo;

    const int pressed = RunWithArrowCursor(box);
    const auto isPressed = [&](Answer answer) { return kButtons[static_cast<int>(answer)] == pressed; };
    return *std::find_if(answers.begin(), answers.end() - 1, isPressed);
}

void MDesktopServices::PumpMessages()
{
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void MDesktopServices::Beep()
{
    QApplication::beep();
}

MPathArray MDesktopServices::ChooseToOpen(const MFileRequest& request, bool several)
{
    QFileDialog dialog(GetFrontWindow());
    dialog.setFileMode(several ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile);
    Prepare(dialog, request);

    MPathArray paths;
    if (RunWithArrowCursor(dialog) == QDialog::Accepted) {
        for (const QString& name : dialog.selectedFiles())
            paths.Add(name.toStdString());
    }
    return paths;
}

std::optional<MChosenFile> MDesktopServices::ChooseToSave(const MFileRequest& request)
{
    SaveFileDialog dialog(GetFrontWindow());
    Prepare(dialog, request);
    if (RunWithArrowCursor(dialog) != QDialog::Accepted)
        return std::nullopt;
    const auto filter = static_cast<int>(dialog.nameFilters().indexOf(dialog.selectedNameFilter()));
    return MChosenFile{dialog.selectedFiles().value(0).toStdString(), std::max(filter, 0)};
}

std::optional<QColor> ChooseColor(const QColor& initial)
{
    const QColor color = QColorDialog::getColor(initial, GetFrontWindow(), "Color");
    return color.isValid() ? std::optional(color) : std::nullopt;
}

std::string ToolkitSettingsFile()
{
    return SettingsFolder() + "/QtProject.conf";
}

void PrepareApplication(const QString& title)
{
    std::setlocale(LC_NUMERIC, "C");
    // The toolkit keeps what its dialogs remember (the file dialog's history) in a file of its own, which
    // belongs with the settings of these programs rather than among those of the whole desktop.
    const QString settings = QString::fromStdString(SettingsFolder());
    for (const QSettings::Format format : {QSettings::NativeFormat, QSettings::IniFormat})
        QSettings::setPath(format, QSettings::UserScope, settings);
    QApplication::setApplicationName(title);
    QApplication::setWindowIcon(LoadIcon("application"));
}
