#pragma once

#include "views/tools/planning/MRubberLineTool.h"

#include <vector>

/// Collects points click by click, until a double click or a right click. The points belong to one pane, and
/// are kept while another tool is in use.
class MPolylineCreateTool : public MRubberLineTool {
public:
    void AttachDocument(CPeloryNTDoc& document) override;
    bool AddPopupItems(MPopupMenu&) override { return false; }
    bool OnLButtonDown(const MMouseEvent& event) override;
    void OnLButtonUp(const MMouseEvent& event) override;
    void OnLButtonDblClk(const MMouseEvent& event) override;
    bool OnRButtonDown(const MMouseEvent& event) override;

protected:
    using MRubberLineTool::MRubberLineTool;

    /// There are at least two points.
    virtual void Finish(const IVEngine& engine, std::vector<Vec3f> points) = 0;

private:
    [[nodiscard]] std::optional<Vec3f> GetAnchor() const override;

    std::vector<Vec3f> m_points;
    Vec3f m_press;
    MPoint m_pressPixel;
};
