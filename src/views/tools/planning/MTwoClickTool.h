#pragma once

#include "views/tools/planning/MRubberLineTool.h"

/// Makes an object between two clicks, which may lie in different panes and on different slices. The first
/// click waits for the second only while the user goes on with this object: choosing any tool, this one again
/// too, or Escape forgets it, since an object between a forgotten point and a new one is not what was meant.
class MTwoClickTool : public MRubberLineTool {
public:
    /// The panes go with their project, and a first click with them.
    ~MTwoClickTool() override { m_firstClick.reset(); }

    void AttachDocument(CPeloryNTDoc& document) override;
    [[nodiscard]] Cursor SetCursor(const MMouseEvent& event) override;
    bool OnLButtonDown(const MMouseEvent& event) override;
    void OnLButtonUp(const MMouseEvent& event) override;
    void OnDeactivate() override { GiveUp(); }
    void GiveUp() override;

protected:
    /// `firstClick` is shared by the tools of one class in all panes.
    MTwoClickTool(MouseToolId id, MMouseHost& pane, std::optional<Vec3f>& firstClick)
        : MRubberLineTool(id, pane)
        , m_firstClick(firstClick)
    {
    }

    /// The engine is that of the second click. The points may coincide.
    virtual void Create(const IVEngine& engine, Vec3f first, Vec3f second) = 0;

private:
    [[nodiscard]] std::optional<Vec3f> GetAnchor() const override { return m_firstClick; }

    std::optional<Vec3f>& m_firstClick;
    Vec3f m_press;
    MPoint m_pressPixel;
};
