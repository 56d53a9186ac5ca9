#pragma once

#include "core/MServiceSlot.h"
#include "core/system/Help.h"

#include <QPointer>
#include <QUrl>
#include <QWidget>

class QTextBrowser;

/// The program's own window for its help pages, for a desktop that has no program for web pages. It shows
/// one page at a time with its pictures; a link to another page leads there in the same window, and Back and
/// Forward go through the pages seen. Other links go to the desktop.
class MHelpWindow : public QWidget {
public:
    /// Without an owner the window stands alone; with one it belongs to it, and goes with it.
    explicit MHelpWindow(QWidget* owner = nullptr);

    /// A local page, at the place that the URL's fragment names, and brings the window to the front. False,
    /// with a message, when there is no such file.
    bool ShowPage(const QUrl& page);
    /// What a click on the link does; a relative link leads from the page shown.
    void Follow(const QUrl& link);

    [[nodiscard]] QTextBrowser& GetBrowser() const { return *m_browser; }

private:
    /// Puts the window, the first time it shows, over its owner or the active window, within the screen.
    void PlaceOnScreen();

    QTextBrowser* m_browser;
    bool m_placed = false;
};

/// While it lives, the help pages that the desktop cannot show appear in an `MHelpWindow`.
class MOwnHelpViewer : private MHelpViewer {
public:
    MOwnHelpViewer() = default;
    MOwnHelpViewer(const MOwnHelpViewer&) = delete;
    MOwnHelpViewer& operator=(const MOwnHelpViewer&) = delete;
    ~MOwnHelpViewer() override;

private:
    bool ShowPage(const std::string& path, const std::string& anchor) override;

    /// The one that stands alone; a modal dialog's help gets one that belongs to the dialog.
    QPointer<MHelpWindow> m_window;
    MServiceSlot<MHelpViewer> m_slot{this};
};
