#pragma once

#include "contours/model/MExtents.h"

#include <vector>

/// Hatch or support lines of one type, in units of 0.0001 mm.
struct MHatchRecord {
    /// What the lines are; each layer format and the support generator have their own codes.
    int16_t type = 0;
    /// Two points for each segment, so a chain of segments holds every joint twice.
    std::vector<Vec2i> points;

    bool operator==(const MHatchRecord&) const = default;
};

/// The hatch and support lines of one layer. Who changes points through GetRecords() calls UpdateExtents().
class MHatchSet {
public:
    [[nodiscard]] const std::vector<MHatchRecord>& GetRecords() const { return m_records; }
    [[nodiscard]] std::vector<MHatchRecord>& GetRecords() { return m_records; }
    [[nodiscard]] int GetCount() const { return static_cast<int>(m_records.size()); }
    [[nodiscard]] bool IsEmpty() const { return m_records.empty(); }
    [[nodiscard]] const MExtents& GetExtents() const { return m_extents; }

    void Clear();
    /// Appends a record, unless the points are too few for one segment.
    void AddCopy(std::span<const Vec2i> segments, int16_t type);
    void Append(MHatchRecord record);
    void UpdateExtents();

    void Translate(Vec2i offset);
    /// Counter-clockwise; truncates, unlike the rotation of contours.
    void Rotate(Vec2i centre, float degrees);
    void Scale(Vec2i centre, float factorX, float factorY);
    void MirrorY(int32_t axis);

private:
    template <class Map>
    void MapPoints(const Map& map);

    std::vector<MHatchRecord> m_records;
    MExtents m_extents;
};
