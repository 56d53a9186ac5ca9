#pragma once

#include "core/notices/MUpdateBase.h"
#include "dental/MRubberBand.h"
#include "dental/curve/MCurvePosition.h"
#include "scene/base/IVDependency.h"

#include <optional>

class IVCylImplant;
class IVReslice;
class IVResliceSetMultiPanoramic;
enum class ResliceKind : uint32_t;

class IVParDentalPolyline : public IVPar {
    M_DECLARE_CLASS(IVParDentalPolyline)
};

/// Which way a distance counts: Left goes towards the end of the curve, Right towards its start.
enum class CurveSide { Left = 0, Right = 1 };

/// What a new implant takes from the one that it is modelled on.
struct MImplantModelling {
    /// Parallel to z, instead of leaning in its cross-section as the model does in its own.
    bool keepVertical = false;
    /// Default parts instead of the model's.
    bool defaultFixture = false;
};

/// Neither is announced yet, and the cross-section belongs to no set.
struct MPlannedImplant {
    MRefHandle<IVCylImplant> implant;
    MRefHandle<IVReslice> crossSection;
};

struct MImplantRow {
    /// In the direction of the curve.
    std::vector<MPlannedImplant> implants;
    /// The second of the two given implants lies nearer to the start of the curve.
    bool swapped = false;
};

struct MDistribution {
    /// In the direction of the curve.
    std::vector<MCurvePosition> positions;
    float spacing = 0;
    bool swapped = false;
    /// There is at least one position, and the spacing is not below the wanted distance.
    bool meetsRequest = false;
};

/// The panoramic curve: a polyline along the dental arch, in an axial plane. Panoramic images are cut along
/// it, cross-sections stand across it, and it measures the distances between implants. Lengths ignore z.
///
/// Its reslice sets are its dependants. The multi-panoramic set follows an edit when the document hears of
/// it; cross-sections stay where they are.
class IVDentalPolyline : public IVDependency {
    M_DECLARE_PERSISTENT(IVDentalPolyline)

    /// The hit codes.
    enum Grip : int { kPoint = 3, kSegment = 5, kCrossSectionPlace = 6 };
    /// The construction mode of a curve that is parallel to another.
    static constexpr int32_t kOffsetMode = 1;

    struct Ends {
        Vec3f a;
        Vec3f b;
    };
    /// On either side of a cross-section, in the direction of the curve.
    struct Children {
        std::vector<MRefHandle<IVReslice>> before;
        std::vector<MRefHandle<IVReslice>> after;
    };

    IVDentalPolyline();

    // The points.

    [[nodiscard]] const std::vector<Vec3f>& GetPoints() const { return m_points; }
    [[nodiscard]] int GetPointCount() const { return static_cast<int>(m_points.size()); }
    [[nodiscard]] Vec3f GetPoint(int index) const { return m_points[index]; }
    void SetPoints(std::vector<Vec3f> points);
    // Nine points for an image of that size. The narrow arch opens towards larger y, the wide one away.
    void SetNarrowParabola(float width, float height, const IVAxis& axis);
    void SetWideParabola(float width, float height, const IVAxis& axis);

    // The settings at the time when the curve was created.
    [[nodiscard]] float GetPanoramicDistance() const { return m_panoramicDistance; }
    [[nodiscard]] float GetCrossSectionDistance() const { return m_crossSectionDistance; }

    // Geometry. A position that is passed in must be valid.

    [[nodiscard]] float GetTotalLength() const { return m_arcLengths.empty() ? 0 : m_arcLengths.back(); }
    [[nodiscard]] bool IsValid(MCurvePosition position) const;
    [[nodiscard]] float GetArcLength(MCurvePosition position) const;
    /// Nothing before the start or beyond the end.
    [[nodiscard]] std::optional<MCurvePosition> ArcToSegment(float arcLength) const;
    [[nodiscard]] float ArcDistanceBetween(MCurvePosition first, MCurvePosition second) const;
    [[nodiscard]] Vec3f PointOnSegment(MCurvePosition position) const;
    /// The place on that segment which is nearest to the point.
    [[nodiscard]] MCurvePosition ProjectOnSegment(Vec2f point, int segment) const;
    /// The nearest place of all; nothing for a point that lies far outside any scan.
    [[nodiscard]] std::optional<MCurvePosition> FindNearestSegment(Vec2f point) const;
    /// So far along the curve from the place nearest to the reference, but not past an end. Warns when there
    /// is no such place.
    [[nodiscard]] std::optional<MCurvePosition> PointAtArcDistance(Vec3f reference, float distance,
                                                                   CurveSide side) const;
    /// That of the segment at its middle, turning evenly to the mean of two segments at a corner.
    [[nodiscard]] Vec2f NormalAt(MCurvePosition position) const;
    /// `a` lies on the side of the normal.
    [[nodiscard]] Ends CrossSectionEnds(Vec3f centre, MCurvePosition position, float width) const;
    /// One point for each of the curve's, so that the segments are parallel to its own at that distance.
    [[nodiscard]] std::vector<Vec3f> OffsetPoints(float offset) const;

    // Reslices, with the sizes of the current ReformatSettings. Those that are created belong to no set.

    /// Null when there is none.
    [[nodiscard]] IVResliceSetMultiPanoramic* GetMultiPanoramicSet() const;
    /// Deletes every reformat set of the curve, and announces one that covers all of it.
    void Reformat(NoticeSender sender, MNoticeTarget* document);
    /// Stands the reslice across the curve, and names it by the number of cross-section distances from the
    /// start.
    void SetResliceGeometry(IVReslice& reslice, Vec3f centre, MCurvePosition position,
                            ResliceKind kind) const;
    /// Near a point of one segment, and at the height of that point.
    void PlaceResliceAtPoint(IVReslice& reslice, Vec3f point, int segment) const;
    /// Also makes it the implant's cross-section. Warns, and changes nothing, when the curve has no place for
    /// the implant.
    bool PlaceResliceAtImplant(IVReslice& reslice, IVCylImplant& implant) const;
    [[nodiscard]] std::vector<MRefHandle<IVReslice>> CreateCrossSections() const;
    [[nodiscard]] Children CreateChildCrossSections(const IVReslice& parent) const;
    /// The strip of one segment of a panoramic image.
    [[nodiscard]] MRefHandle<IVReslice> CreateStrip(Vec3f from, Vec3f to) const;
    [[nodiscard]] std::vector<MRefHandle<IVReslice>> CreatePanoramicReslices() const;
    [[nodiscard]] MRefHandle<IVDentalPolyline> BuildOffsetCurve(float offset) const;

    // Implants count as standing where the curve is nearest to their top. Each of these warns and answers
    // nothing when there is no such place.

    /// At the height of the reference, which is its model.
    [[nodiscard]] std::optional<MPlannedImplant> CreateImplantAtDistance(const IVCylImplant& reference,
                                                                         float distance, CurveSide side,
                                                                         MImplantModelling modelling) const;
    /// Evenly spaced and modelled on the first: `count` of them, or with 0 as many as keep the distance. Asks
    /// the user, and says so when the request cannot be met.
    [[nodiscard]] std::optional<MImplantRow> PlaceImplantsBetween(const IVCylImplant& first,
                                                                  const IVCylImplant& second, float distance,
                                                                  int count,
                                                                  MImplantModelling modelling) const;
    [[nodiscard]] MDistribution DistributeBetween(MCurvePosition first, MCurvePosition second, float distance,
                                                  int count) const;
    [[nodiscard]] std::optional<float> MeasureImplants(const IVCylImplant& first,
                                                       const IVCylImplant& second) const;

    // State. An inactive curve cannot be dragged, deleted or hidden with the mouse.

    [[nodiscard]] bool IsActive() const { return m_active; }
    // These tell the active document.
    void Activate();
    void Deactivate();
    void Show();
    void Hide();
    /// Asks for a text file.
    void ExportPoints() const;

    /// The same for every curve.
    [[nodiscard]] Box3f GetBox3D() const override;
    void ApplyTransform(const MTransform& transform) override;
    [[nodiscard]] MRefHandle<IVPar> CreateDefaultPar() const override;
    bool Draw2D(IVEngine& engine, IVPar* par, MDeviceContext& dc, DrawPass pass) override;

    bool AddPopupItems(IVPar* par, MPopupMenu& menu, int hitCode) override;
    [[nodiscard]] int HitTest(const MMouseEvent& event) override;
    [[nodiscard]] Cursor SetCursor(const MMouseEvent& event) override;
    bool OnLButtonDown(const MMouseEvent& event) override;
    void OnLButtonDrag(const MMouseEvent& event) override;
    void OnLButtonUp(const MMouseEvent& event) override;
    bool OnCommand(PopupCommand command, IVPar* par, IVEngine& engine) override;
    bool OnUpdateCommandUI(MPopupItem& item, IVPar* par, IVEngine& engine) override;

private:
    /// Works out the arc lengths and the direction flag from the points.
    void Rebuild();
    void SetParabola(Vec2f apex, float halfSpan, float rise, const IVAxis& axis);
    /// Of unit length and towards the start of the curve: that of the first segment with a length, looking
    /// from `segment` on in steps of +1 or -1.
    [[nodiscard]] std::optional<Vec2f> FindDirection(int segment, int step) const;
    [[nodiscard]] std::optional<MCurvePosition> LocateOrWarn(Vec3f point) const;
    [[nodiscard]] MRefHandle<IVReslice> CreateCrossSection(MCurvePosition position, ResliceKind kind) const;
    [[nodiscard]] MPlannedImplant PlaceImplantAt(MCurvePosition position, const IVCylImplant& model,
                                                 MImplantModelling modelling) const;

    void CommitDrag(const MMouseEvent& event);
    void AddCrossSectionInPoint(const IVEngine& engine);
    bool AddPoint(const IVEngine& engine);

    std::vector<Vec3f> m_points;
    /// From the start to each point.
    std::vector<float> m_arcLengths;
    /// The middle of the curve has a larger y than its start. This decides which end of a cross-section is
    /// p1, so that an arch drawn from smaller to larger x always has p1 on its outside.
    bool m_bulgesUp = false;
    float m_panoramicDistance;
    float m_crossSectionDistance;
    bool m_active = true;

    /// The point, or the end of the segment, that was hit last.
    int m_hitIndex = 0;
    Vec3f m_pickedPoint;
    MRubberBand m_drag;
};
