#pragma once

#include "shell/models/MMeshTab.h"

/// The browser page of the 3D models of masks, and of the nerves.
class C3DTab : public MMeshTab {
public:
    C3DTab();

private:
    void OnIgesExport();
    [[nodiscard]] std::vector<IVSTLBased*> GetModels() const override;
    void AddModelRow(IVSTLBased& model) override;
    [[nodiscard]] static bool OnBeginLabelEdit(const MCtrlListData& row);
};
