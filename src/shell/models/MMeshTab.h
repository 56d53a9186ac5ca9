#pragma once

#include "scene/objects/meshes/IVSTLBased.h"
#include "shell/browser/CProjectTab.h"

class CPeloryNTDoc;

/// A browser page of meshes, each with a name, a colour, a visibility and a transparency.
class MMeshTab : public CProjectTab {
protected:
    enum ColumnIndex { kNameColumn, kVisibleColumn, kTransparencyColumn };

    struct Wording {
        const char* noneSelected;
        const char* severalSelected;
        const char* deleteWithoutSelection;
        const char* transparencyWhileHidden;
    };

    MMeshTab(const QString& title, const char* helpPage, const Wording& wording);

    /// In the order of the rows. Asked only while a project is open.
    [[nodiscard]] virtual std::vector<IVSTLBased*> GetModels() const = 0;
    virtual void AddModelRow(IVSTLBased& model) = 0;
    /// Adds a row with the cells that every such page has.
    MCtrlListRow& AddRow(IVSTLBased& model, const QString& name, BrowserImage image);
    void FillList();

    void OnInfoNotice(const MUpdateInfo& notice) override;
    void OnOtherNotice(MUpdateBase& notice) override;
    void OnDelete();
    void OnColor();
    /// Empty, with a warning, unless exactly one is selected.
    [[nodiscard]] MRefHandle<IVSTLBased> RequireOneModel() const;
    [[nodiscard]] static bool IsShown(const IVSTLBased& model);

    CPeloryNTDoc* m_document = nullptr;
    MCtrlList* m_list = MakeList();

private:
    [[nodiscard]] bool OnListItemChanging(const MCtrlListChange& change) const;
    void OnListItemChanged(const MCtrlListChange& change);
    void SetShown(IVSTLBased& model, bool shown);

    Wording m_wording;
    CustomColours m_customColours;
};
