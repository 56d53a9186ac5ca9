#pragma once

#include "core/io/MPathName.h"

#include <QMenuBar>

#include <functional>

/// The menus of the main window: a short set without a project and the full set with one. The File menu
/// lists the projects that were opened last.
class MainMenuBar : public QMenuBar {
public:
    explicit MainMenuBar(std::function<void(const MPathName&)> openRecentFile);
    void ShowMenus(bool withProject);

private:
    void AddRecentFiles(QMenu& fileMenu);

    std::function<void(const MPathName&)> m_openRecentFile;
    /// Both sets stay alive, because a command of one brings up the other.
    std::vector<QMenu*> m_menus[2];
};
