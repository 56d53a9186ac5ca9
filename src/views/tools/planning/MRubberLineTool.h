#pragma once

#include "views/tools/MCreateTool.h"

#include <optional>

class MMouseHost;

/// A creation tool that draws an inverted line from its last click to the pointer.
class MRubberLineTool : public MCreateTool {
public:
    void OnMouseMove(const MMouseEvent& event) override;
    void OnRedraw() override;
    void OnDeactivate() override;

protected:
    MRubberLineTool(MouseToolId id, MMouseHost& pane)
        : MCreateTool(id)
        , m_pane(pane)
    {
    }

    /// The last click; nothing before the first.
    [[nodiscard]] virtual std::optional<Vec3f> GetAnchor() const = 0;
    [[nodiscard]] virtual bool CanClick(const MMouseEvent& event) const { return event.HasDepth(); }

    /// Where the anchor was clicked, or, once the pane shows something else, where it lies now.
    [[nodiscard]] MPoint GetAnchorPixel(IVEngine& engine, Vec3f anchor) const;
    /// Takes the line away, and notes the click that it starts from next.
    void SetAnchorPixel(Vec3f anchor, MPoint pixel);
    void HideLine();

private:
    void InvertLine() const;

    MMouseHost& m_pane;
    std::optional<std::pair<MPoint, MPoint>> m_line;
    std::optional<std::pair<Vec3f, MPoint>> m_click;
};
