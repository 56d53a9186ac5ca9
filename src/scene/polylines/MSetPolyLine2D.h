#pragma once

#include "scene/base/IVObject.h"
#include "scene/polylines/MPolyLine2D.h"

#include <optional>

/// The polylines of one slice, in units of 0.0001 mm. Its set draws and stores it: it stands in no scene.
/// The bounds only ever widen.
class MSetPolyLine2D : public IVObject {
    M_DECLARE_CLASS(MSetPolyLine2D)

    /// The bytes of a stored layer without polylines.
    static constexpr size_t kSmallestStoredSize = 24;

    struct Match {
        int index = 0;
        /// The mean squared distance between the two shapes, in square millimetres.
        float distance = 0;
    };

    /// The handle must not be empty. A layer without a height takes the polyline's.
    void AddPolyline(MPolyLine2DRef polyline);
    /// Removes the polyline, which must exist, and hands it over.
    MPolyLine2DRef TakePolyline(int index);
    void RemoveAll() { m_polylines.clear(); }
    /// Copies the polylines instead of sharing them.
    void Assign(const MSetPolyLine2D& other);
    void SetHeight(int32_t z) { m_z = z; }

    [[nodiscard]] const std::vector<MPolyLine2DRef>& GetPolylines() const { return m_polylines; }
    [[nodiscard]] int GetCount() const { return static_cast<int>(m_polylines.size()); }
    [[nodiscard]] bool IsEmpty() const { return m_polylines.empty(); }
    [[nodiscard]] int32_t GetHeight() const { return m_z; }
    [[nodiscard]] const MExtents& GetBounds() const { return m_bounds; }

    void WidenBounds();
    /// The same after working out the bounds of each polyline again.
    void RecomputeBounds();

    /// The closed polyline that is most like a closed reference; of equals, the last.
    [[nodiscard]] std::optional<Match> FindBestMatch(const MPolyLine2D& reference) const;

    /// Whether the bounds reach into the part of the engine's buffer that is shown.
    [[nodiscard]] bool IsInView(const IVEngine& engine) const;
    bool Draw(IVEngine& engine, IVPar* par) override;
    /// With the current pen, when the layer lies in the slice of the IVParSetPolyline2D.
    bool Draw2D(IVEngine& engine, IVPar* par, MDeviceContext& dc, DrawPass pass) override;
    /// Heights and bounds stay.
    void ApplyTransform(const MTransform& transform) override;

    // The layer as the database stores it, without a chunk of its own. Reading appends, and gives every
    // polyline the height of the layer.
    [[nodiscard]] bool Write(MFileStream& stream) const override;
    [[nodiscard]] bool Read(MFileStream& stream) override;

private:
    std::vector<MPolyLine2DRef> m_polylines;
    int32_t m_z = kUnsetHeight;
    MExtents m_bounds;
};
