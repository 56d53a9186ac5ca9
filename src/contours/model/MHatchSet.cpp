/*
 * Holds the hatch records of a layer and a box around their points. Adding a record widens the
 * box, and a move maps the points in place and measures the box afresh. A rotation by 0 degrees
 * touches neither.
 */
#include "contours/model/MHatchSet.h"

#include "contours/model/PointMaps.h"

void MHatchSet::Clear()
{
    m_records.clear();
    m_extents = {};
}

void MHatchSet::AddCopy(std::span<const Vec2i> segments, int16_t type)
{
    if (segments.size() >= 2)
        Append({type, {segments.begin(), segments.end()}});
}

void MHatchSet::Append(MHatchRecord record)
{
    // This must come before the move, which takes the points out of the record.
    m_extents.AddPoints(record.points);
    m_records.push_back(std::move(record));
}

void MHatchSet::UpdateExtents()
{
    m_extents = {};
    for (const MHatchRecord& record : m_records)
        m_extents.AddPoints(record.points);
}

template <class Map>
void MHatchSet::MapPoints(const Map& map)
{
    m_extents = {};
    for (MHatchRecord& record : m_records)
        MapAndMeasure(record.points, map, m_extents);
}

void MHatchSet::Translate(Vec2i offset)
{
    MapPoints(Translation(offset));
}

void MHatchSet::Rotate(Vec2i centre, float degrees)
{
    if (degrees != 0)
        MapPoints(
            [rotate = Rotation(centre, degrees)](Vec2i point) { return TruncatedPoint(rotate(point)); });
}

void MHatchSet::Scale(Vec2i centre, float factorX, float factorY)
{
    MapPoints(Scaling(centre, factorX, factorY));
}

void MHatchSet::MirrorY(int32_t axis)
{
    Scale({0, axis}, 1, -1);
}
