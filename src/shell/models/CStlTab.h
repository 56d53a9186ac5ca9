#pragma once

#include "scene/interaction/MouseToolId.h"
#include "shell/models/MMeshTab.h"

/// The browser page of the meshes that were loaded from STL files. It also starts the tools that move them.
class CStlTab : public MMeshTab {
public:
    CStlTab();

private:
    [[nodiscard]] std::vector<IVSTLBased*> GetModels() const override;
    void AddModelRow(IVSTLBased& model) override;
    void OnInfoNotice(const MUpdateInfo& notice) override;
    void OnOtherNotice(MUpdateBase& notice) override;

    void OnRemove();
    void OnSaveAs();
    void OnProperties();
    /// For Move and Rotate: starts that tool, switches to it from the other, or ends it.
    void OnToolButton(MouseToolId tool);
    void StartManipulation(MouseToolId tool);
    void EndManipulation();
    [[nodiscard]] bool IsManipulating() const;
    void SelectTool(MouseToolId tool);
    void ShowTool(MouseToolId tool);

    MouseToolId m_tool = MouseToolId::Selection;
};
