#pragma once

#include "contours/model/MExtents.h"
#include "core/object/MRefObject.h"

#include <vector>

class MFileStream;
class MTransform;

/// The height of a polyline or a layer that has none yet.
inline constexpr int32_t kUnsetHeight = INT32_MIN;

/// The points of several polylines, one after the other, in millimetres.
template <class T>
struct MPolylinePoints {
    std::vector<Vec3<T>> points;
    /// How many belong to each polyline.
    std::vector<int> counts;
};

/// A polyline in the plane of a slice, in units of 0.0001 mm. It is closed when it repeats its first point at
/// the end.
class MPolyLine2D {
public:
    /// Without any points, the present ones stay.
    void SetPoints(std::vector<Vec2i> points, int32_t z);
    void SetHeight(int32_t z) { m_z = z; }
    void ComputeBounds();

    [[nodiscard]] std::span<const Vec2i> GetPoints() const { return m_points; }
    /// Without the repeated end of a closed polyline.
    [[nodiscard]] std::span<const Vec2i> GetDistinctPoints() const;
    [[nodiscard]] int32_t GetHeight() const { return m_z; }
    [[nodiscard]] bool IsClosed() const { return m_closed; }
    [[nodiscard]] const MExtents& GetBounds() const { return m_bounds; }

    // These append every step-th of the distinct points, from the first on.
    void ToFloatPoints(MPolylinePoints<float>& output, int step = 1) const;
    void ToDoublePoints(MPolylinePoints<double>& output, int step = 1) const;

    /// Whether a vertex lies in the rectangle. One that only touches the bounds is never hit.
    [[nodiscard]] bool HitsRect(const MExtents& rect) const;
    /// Moves the points in their plane, and leaves the bounds.
    void ApplyTransform(const MTransform& transform);

    [[nodiscard]] bool WriteTo(MFileStream& stream) const;
    [[nodiscard]] bool ReadFrom(MFileStream& stream);
    bool operator==(const MPolyLine2D&) const = default;

private:
    std::vector<Vec2i> m_points;
    int32_t m_z = kUnsetHeight;
    bool m_closed = false;
    MExtents m_bounds;
};

using MPolyLine2DRef = MValueRef<MPolyLine2D>;

/// The stored form of the bounds of a polyline or a layer.
[[nodiscard]] bool WritePolylineBounds(MFileStream& stream, const MExtents& bounds);
[[nodiscard]] bool ReadPolylineBounds(MFileStream& stream, MExtents& bounds);
