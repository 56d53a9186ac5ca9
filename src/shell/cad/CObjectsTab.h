#pragma once

#include "cad/CCadDocument.h"
#include "scene/base/IVDependency.h"
#include "shell/browser/CProjectTab.h"

/// The browser page of the points, lines, planes, circles, solids and free-form shapes.
class CObjectsTab : public CProjectTab {
public:
    CObjectsTab();

    /// Also takes its own notices: the list shows what their receivers have made of them.
    void OnUpdateNotice(MUpdateBase& notice) override;

private:
    void OnInfoNotice(const MUpdateInfo& notice) override;
    void FillList();
    void OnListItemChanged(const MCtrlListChange& change);
    void OnCreate();
    void OnDelete();
    void OnColor();
    void OnProperties();
    void OnIgesExport();

    /// Empty, after a warning, unless exactly one is selected.
    [[nodiscard]] MRefHandle<IVDependency> GetOnlySelected() const;
    [[nodiscard]] MUpdateInfo MakeNotice(NoticeCode code, MRefObject* object) const;

    MCtrlList* m_list = MakeList();
    MNoticeTarget* m_document = nullptr;
    MRefHandle<CCadDocument> m_index;
    CustomColours m_customColours;
};
