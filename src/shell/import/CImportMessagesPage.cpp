/*
 * Keeps the status lines of an import in a list, which can be cleared or saved as a text file with
 * a dated heading. EnableButtons must run after each change to the list, as both buttons are
 * enabled only while there are lines.
 */
#include "shell/import/CImportMessagesPage.h"

#include "controls/dialogs/MDialog.h"
#include "core/feedback/Messages.h"
#include "core/io/FileFailureNote.h"
#include "core/system/Directories.h"
#include "framework/MFileChooser.h"
#include "platform/FileFailures.h"
#include "platform/FileSystem.h"

#include <ctime>

CImportMessagesPage::CImportMessagesPage()
    : m_clear(MakeButton("Clear",
                         [this] {
                             m_lines->clear();
                             EnableButtons();
                         }))
    , m_save(MakeButton("Save...", [this] { Save(); }))
{
    setLayout(Column({LabelFor("Messages:", m_lines), m_lines, Row({kStretch, m_clear, m_save})}));
    // Needed once here, so that both buttons start disabled with the empty list.
    EnableButtons();
}

void CImportMessagesPage::AddLine(const std::string& line)
{
    m_lines->AddString(ToQString(line));
    EnableButtons();
}

void CImportMessagesPage::EnableButtons()
{
    m_clear->setEnabled(m_lines->count() > 0);
    m_save->setEnabled(m_lines->count() > 0);
}

void CImportMessagesPage::Save() const
{
    const auto file = ChooseFileToSave({.title = {},
                                        .filter = "Text files (*.TXT)|*.txt|All Files (*.*)|*.*||",
                                        .defaultExtension = ".TXT",
                                        .start = GetWorkingDirectory().WithFileName("kestrelvane.txt")});
    if (!file)
        return;
    constexpr char kRule[] = "-------------------------------\n";
    const std::time_t now = std::time(nullptr);
    // The text from std::ctime ends with a line break, and so does kRule, so the rule after the
    // time starts on a line of its own.
    std::string text = Sprintf("%s Kestrelvane Trace Output File\n   %s%s\n", kRule, std::ctime(&now), kRule);
    for (int row = 0; row < m_lines->count(); ++row)
        text += m_lines->item(row)->text().toStdString() + '\n';
    // Older failures are forgotten, so that the note speaks of this write.
    FileFailures::Forget();
    if (!WriteWholeFile(file->path.GetFullPath(), text))
        Errorf("The file %s could not be written.%s", file->path.GetFullPath().c_str(),
               SaveFailureNote(file->path).c_str());
}
