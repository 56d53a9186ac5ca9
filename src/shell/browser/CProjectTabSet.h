#pragma once

#include "controls/MCtrlDlgContainer.h"
#include "shell/browser/CProjectTab.h"

#include <map>

/// In the order of the panels.
enum class BrowserPage {
    Masks,
    Models,
    Implants,
    CrossSections,
    PanoramicCurves,
    Stl,
    Objects,
    Polylines,
    Fixture1,
    Fixture2,
    Fixture3
};

/// The project browser: its pages as panels that open and close.
class CProjectTabSet : public MCtrlDlgContainer {
public:
    /// Takes the page over.
    void AddPage(BrowserPage place, CProjectTab* page);
    /// Null for a page that is not there.
    [[nodiscard]] CProjectTab* GetPage(BrowserPage place) const;
    bool OpenPage(BrowserPage place) { return ExpandPanel(GetPage(place)); }

    void OnUpdateNotice(MUpdateBase& notice);
    void AppendToRoute(MCommandRoute& route) const;

private:
    std::map<BrowserPage, CProjectTab*> m_pages;
};
