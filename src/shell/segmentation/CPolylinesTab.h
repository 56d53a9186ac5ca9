#pragma once

#include "scene/polylines/MLayerdBaseGlobal.h"
#include "shell/browser/CProjectTab.h"

class CPeloryNTDoc;

/// The browser page of the polyline sets. A row's number is the slot of its set.
class CPolylinesTab : public CProjectTab {
public:
    CPolylinesTab();

private:
    void FillList();
    void OnInfoNotice(const MUpdateInfo& notice) override;
    void OnListItemChanged(const MCtrlListChange& change);
    void OnDelete();
    void OnColor();
    /// The fit commands work on the database's active set.
    void OnFit(Command command);
    void OnIgesExport();
    /// Warns unless exactly one is selected.
    [[nodiscard]] std::optional<int> RequireOneSet() const;
    void Announce();

    CPeloryNTDoc* m_document = nullptr;
    MRefHandle<MLayerdBaseGlobal> m_database;
    /// Those of the masks of the first project in which the colour dialog opens.
    CustomColours m_customColours;
    bool m_customColoursFilled = false;
    MCtrlList* m_list = MakeList();
};
