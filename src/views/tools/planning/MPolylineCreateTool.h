#pragma once

#include "views/tools/planning/MRubberLineTool.h"

#include <vector>

class IVResliceSetPanoramic;

/// Collects points click by click, until a double click or a right click. The points belong to one pane, and
/// are kept while another tool is in use.
///
/// Two clicks on one panoramic image are joined as the line between them runs on the image: along the curved
/// surface that it shows, with a point added wherever the line passes from one strip into the next.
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

    /// Where a click lies on a panoramic image.
    struct StripPlace {
        MRefHandle<IVResliceSetPanoramic> image;
        int strip = 0;
    };
    [[nodiscard]] static std::optional<StripPlace> FindStripPlace(const IVEngine& engine);
    /// The points on the surface between the last point and the press, in the tool's axis.
    [[nodiscard]] std::vector<Vec3f> FollowSurfaceToPress() const;

    std::vector<Vec3f> m_points;
    /// That of the last point.
    std::optional<StripPlace> m_place;
    Vec3f m_press;
    MPoint m_pressPixel;
    std::optional<StripPlace> m_pressPlace;
};
