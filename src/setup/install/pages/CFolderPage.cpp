/*
 * Settles where the program icons go. The constructor offers the folders that the programs menu
 * already has and copies a selected one into the name field, whose text is what counts. Validate()
 * refuses names that lead upwards out of the menu, and only then may Apply() join the name to the
 * menu's path and queue the folder.
 */
#include "setup/install/pages/CFolderPage.h"

#include "core/feedback/Messages.h"
#include "setup/system/SetupFiles.h"
#include "setup/system/ShellFolders.h"

#include <QDir>

CFolderPage::CFolderPage(MInstallContext& context)
    : CInstallPage(context)
{
    const std::string name = context.profile.GetString("Folder", "Default");
    m_name->setText(name.empty() ? "Kestrelvane" : ToQString(name));
    m_desktopIcons->setChecked(ReadYes(context.profile, "Folder", "Desktop", true));
    FillFolderList();
    // The loop also covers an empty selection, which leaves the typed name alone.
    connect(m_folders, &QListWidget::itemSelectionChanged, this, [this] {
        for (const QListWidgetItem* item : m_folders->selectedItems())
            m_name->setText(item->text());
    });

    SetContent("setup/menu",
               "The installation program will add program icons to the program folder listed below.",
               Column({Paragraph("To install into a different program folder, enter a new folder name or "
                                 "select an existing folder out of the list below."),
                       LabelFor("&Program Folder:", m_name), m_name, m_desktopIcons,
                       LabelFor("Existing &Folders:", m_folders), m_folders}));
}

// Also sets the desktop and startup folders in the context. A menu folder that does not exist is
// no error and gives an empty list; one that exists but cannot be read is reported.
void CFolderPage::FillFolderList()
{
    m_context.desktopFolder = MPathName::Directory(DesktopFolder());
    m_context.startupFolder = MPathName::Directory(StartupFolder());
    const QDir menu(ToQString(ProgramsMenuFolder()));
    if (IsNameTaken(ProgramsMenuFolder()) && !menu.isReadable())
        Errorf("Cannot bind to folder locations !");
    m_folders->addItems(menu.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase));
}

// The leading slash lets Apply() append the result directly to the menu folder.
std::string CFolderPage::GetFolderPath() const
{
    return NativePath("/" + m_name->text().trimmed().toStdString());
}

bool CFolderPage::Validate()
{
    if (GetFolderPath().find_first_of("<>\"|") != std::string::npos) {
        Warnf("You did not enter a valid folder name.\nA valid folder name cannot contain < > \" |");
        return false;
    }
    if (LeadsUpwards(GetFolderPath())) {
        Warnf("You did not enter a valid folder name.\nA valid folder name cannot contain ..");
        return false;
    }
    m_context.desktopIcons = m_desktopIcons->isChecked();
    return true;
}

bool CFolderPage::Apply()
{
    m_context.programFolder = MPathName::Directory(ProgramsMenuFolder() + GetFolderPath());
    m_context.commands.folders.emplace_back().SetPath(m_context.programFolder);
    return true;
}
