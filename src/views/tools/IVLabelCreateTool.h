#pragma once

#include "scene/objects/IVLabel.h"
#include "views/mouse/MMouseTool.h"

/// Carries a new label over an axial slice, until a click puts it down.
class IVLabelCreateTool : public MMouseTool {
public:
    IVLabelCreateTool()
        : MMouseTool(MouseToolId::Label, Priority::Tool, Lifetime::OneShot)
    {
    }

    /// `colour` is that of the label's mask.
    void CreateLabel(const MLabelValues& values, IVColor colour, const IVAxis& axis);
    /// Those of the last label.
    [[nodiscard]] const MLabelValues& GetValues() const { return m_values; }

    [[nodiscard]] Cursor SetCursor(const MMouseEvent& event) override;
    void OnMouseMove(const MMouseEvent& event) override;
    bool OnLButtonDown(const MMouseEvent& event) override;
    void OnRedraw() override;

private:
    [[nodiscard]] bool CanPlace(const MMouseEvent& event) const;

    MLabelValues m_values;
    MRefHandle<IVLabel> m_label;
    MRefHandle<IVPar> m_par;
};

/// Gives the display parameter of a label the colour of its mask.
void SetLabelColour(IVPar* par, IVColor colour);
