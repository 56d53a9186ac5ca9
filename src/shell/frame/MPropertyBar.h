#pragma once

#include "controls/Layouts.h"
#include "framework/MCommandTarget.h"
#include "shell/frame/MNoticeReceiver.h"

#include <QToolBar>

/// The settings of a tool or of the display, in a strip above or below the panes.
class MPropertyBar : public QToolBar, public MNoticeReceiver, public MCommandTarget {
protected:
    MPropertyBar(const QString& title, const char* helpPage);

    /// Call once. It should fit a window 1000 pixels wide.
    void SetContent(QLayout* content);
};
