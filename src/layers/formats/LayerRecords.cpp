#include "layers/formats/LayerRecords.h"

#include "contours/model/PointMaps.h"

std::vector<Vec2i> OrderedPoints(const MContourLoop& loop, bool reverse, bool close)
{
    std::vector<Vec2i> points = loop.points;
    if (reverse)
        std::reverse(points.begin(), points.end());
    if (close && !points.empty())
        points.push_back(points.front());
    return points;
}

std::vector<Vec2i> PolylineSegments(std::span<const Vec2i> points)
{
    std::vector<Vec2i> segments;
    for (size_t i = 1; i < points.size(); ++i)
        segments.insert(segments.end(), {points[i - 1], points[i]});
    return segments;
}

bool WriteWord(MFileStream& stream, int64_t value)
{
    return value >= 0 && value <= UINT16_MAX && stream.WriteValues(static_cast<uint16_t>(value));
}

bool WriteFloatPoints(MFileStream& stream, std::span<const Vec2i> points, double unitsPerValue)
{
    return std::all_of(points.begin(), points.end(), [&](Vec2i point) {
        return stream.WriteValues((point.As<double>() / unitsPerValue).As<float>());
    });
}

std::vector<Vec2i> RoundedPoints(std::span<const Vec2d> points)
{
    std::vector<Vec2i> result(points.size());
    std::transform(points.begin(), points.end(), result.begin(), RoundedPoint);
    return result;
}

std::vector<Vec2i> TruncatedPoints(std::span<const Vec2d> points)
{
    std::vector<Vec2i> result(points.size());
    std::transform(points.begin(), points.end(), result.begin(), TruncatedPoint);
    return result;
}

std::optional<std::string_view> TextAfter(std::string_view text, std::string_view keyword)
{
    const size_t start = text.find(keyword);
    return start == std::string_view::npos ? std::nullopt
                                           : std::optional(text.substr(start + keyword.size()));
}

std::tm GetLocalTimeNow()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return local;
}
