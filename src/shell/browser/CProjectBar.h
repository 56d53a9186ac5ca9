#pragma once

#include "controls/frame/ContextHelp.h"
#include "shell/browser/CProjectTabSet.h"

#include <QDockWidget>

/// Holds the project browser at the left or right of the panes, or afloat.
class CProjectBar : public QDockWidget {
public:
    CProjectBar()
        : QDockWidget("Project Management")
    {
        setAllowedAreas(Qt::LeftDockWidgetArea | Qt::RightDockWidgetArea);
        setWidget(m_tabSet);
        SetHelpPage(*this, "id_viewprojectmanagenement.htm");
    }

    [[nodiscard]] CProjectTabSet& GetTabSet() const { return *m_tabSet; }

private:
    CProjectTabSet* m_tabSet = new CProjectTabSet;
};
