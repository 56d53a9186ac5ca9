#pragma once

#include "views/tools/MCreateTool.h"

#include <span>

/// Makes an object out of a series of clicks, which may be made in different panes. A click can be dragged
/// to its place before the button is let go.
class MPointSequenceTool : public MCreateTool {
public:
    bool OnLButtonDown(const MMouseEvent& event) override;
    void OnLButtonDrag(const MMouseEvent& event) override;
    void OnLButtonUp(const MMouseEvent& event) override;
    void OnLButtonDblClk(const MMouseEvent& event) override;
    void OnRedraw() override { m_mark.reset(); }

protected:
    static constexpr size_t kUntilDoubleClick = 0;

    /// Which point a release gives.
    enum class Release {
        /// Where the button is let go; over the background, where it was pressed or last dragged.
        Position,
        /// Where the button was pressed or last dragged.
        Held,
        /// The same, but nothing when the button is let go over the background.
        HeldOverSurface,
    };

    MPointSequenceTool(MouseToolId id, size_t clickCount, Release release = Release::Position,
                       Cursor cursor = Cursor::Crosshair);

    /// Empty when the points make no such object.
    [[nodiscard]] virtual MRefHandle<IVObject> Build(std::span<const Vec3f> points) const = 0;
    virtual void Deliver(IVEngine& engine, IVObject& object) const { Announce(engine, object); }

private:
    [[nodiscard]] std::vector<Vec3f>& GetClicks() const;
    void ShowMark(MDeviceContext& dc, std::optional<MPoint> place);
    void Finish(IVEngine& engine);

    size_t m_clickCount;
    Release m_release;
    /// Where something was last drawn under the pointer.
    Vec3f m_current;
    std::optional<MPoint> m_mark;
};
