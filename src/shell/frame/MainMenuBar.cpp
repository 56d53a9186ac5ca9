/*
 * Builds both sets of menus once and swaps them as projects open and close. The recent file
 * entries are fixed in number and are filled in each time their File menu is about to open.
 */
#include "shell/frame/MainMenuBar.h"

#include "controls/QtValues.h"
#include "core/text/MText.h"
#include "shell/app/UserProfile.h"
#include "shell/frame/Menus.h"

namespace {

constexpr size_t kLongestShownPath = 50;

} // namespace

MainMenuBar::MainMenuBar(std::function<void(const MPathName&)> openRecentFile)
    : m_openRecentFile(std::move(openRecentFile))
{
    for (const bool withProject : {false, true}) {
        for (const MMenuItem& menu : GetMainMenus(withProject))
            m_menus[withProject].push_back(new MBitmapMenu(menu.text, menu.items, this));
        // The File menu has to be the first of each set, as the recent files and Exit are added to
        // it.
        auto& fileMenu = static_cast<MBitmapMenu&>(*m_menus[withProject].front());
        AddRecentFiles(fileMenu);
        fileMenu.AddItems({kSeparator, {"E&xit", Command::Exit}});
    }
    ShowMenus(false);
}

void MainMenuBar::ShowMenus(bool withProject)
{
    // The actions are taken off the bar but not deleted, so the menus can be added again.
    for (QAction* action : actions())
        removeAction(action);
    for (QMenu* menu : m_menus[withProject])
        addMenu(menu);
}

void MainMenuBar::AddRecentFiles(QMenu& fileMenu)
{
    fileMenu.addSeparator();
    for (int index = 0; index < kRecentFileCount; ++index) {
        QAction* action = fileMenu.addAction("Recent File");
        action->setStatusTip("Opens this project.");
        connect(&fileMenu, &QMenu::aboutToShow, action, [action, index] {
            const MPathArray files = GetRecentFiles();
            MText shown = "Recent File";
            if (index < files.GetCount())
                shown.SetAbbreviatedPath(files[index].GetFullPath(), kLongestShownPath);
            // A single & would mark a shortcut letter, so "R&D" becomes "R&&D".
            const QString text = ToQString(shown).replace("&", "&&");
            action->setText(files.empty() ? text : QString("&%1 %2").arg(index + 1).arg(text));
            // With no recent files, the first entry remains as a disabled placeholder.
            action->setVisible(index == 0 || index < files.GetCount());
            action->setEnabled(!files.empty());
        });
        connect(action, &QAction::triggered, this, [this, index] {
            // The list is read again, since it may have changed after the menu opened.
            if (const MPathArray files = GetRecentFiles(); index < files.GetCount())
                m_openRecentFile(files[index]);
        });
    }
}
