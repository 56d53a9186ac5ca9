#pragma once

#include "views/tools/ToolsOfAllPanes.h"
#include "views/tools/planning/MTwoClickTool.h"

/// Makes a cross-section between two points of an axial slice.
class IVResliceCreateTool : public MTwoClickTool {
public:
    explicit IVResliceCreateTool(MMouseHost& pane)
        : MTwoClickTool(MouseToolId::DrawCrossSection, pane, ToolsOfAllPanes().firstCrossSectionClick)
    {
    }

private:
    [[nodiscard]] bool CanClick(const MMouseEvent& event) const override;
    void Create(const IVEngine& engine, Vec3f first, Vec3f second) override;
};
