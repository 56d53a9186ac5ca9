#pragma once

#include "contours/model/MContourLoop.h"
#include "core/io/MFileStream.h"

#include <ctime>

// What the readers and writers of several layer formats have in common.

inline constexpr double kUnitsPerInch = 254000;

[[nodiscard]] constexpr double ToMillimetres(int32_t length)
{
    return length / kUnitsPerMillimetre;
}

[[nodiscard]] inline Vec2i RoundedPoint(Vec2d point)
{
    return {RoundTo(point.x), RoundTo(point.y)};
}

/// The points in the order of a file; `close` repeats the first of them.
[[nodiscard]] std::vector<Vec2i> OrderedPoints(const MContourLoop& loop, bool reverse, bool close);
/// The two ends of each edge of an open polyline.
[[nodiscard]] std::vector<Vec2i> PolylineSegments(std::span<const Vec2i> points);
/// Calls write(points) for each segment until it gives false.
[[nodiscard]] bool ForEachSegment(std::span<const Vec2i> segments, const auto& write)
{
    for (size_t start = 0; start + 1 < segments.size(); start += 2) {
        if (!write(segments.subspan(start, 2)))
            return false;
    }
    return true;
}

/// False when the value does not fit 16 unsigned bits.
[[nodiscard]] bool WriteWord(MFileStream& stream, int64_t value);
/// Pairs of floats, each the coordinate divided by `unitsPerValue`.
[[nodiscard]] bool WriteFloatPoints(MFileStream& stream, std::span<const Vec2i> points, double unitsPerValue);

/// Pairs of stored numbers, times the scale. Nothing when the file is too short.
template <class Stored>
[[nodiscard]] std::optional<std::vector<Vec2d>> ReadScaledPoints(MFileStream& stream, int64_t count,
                                                                 double scale)
{
    if (!stream.HasRoomFor(count, 2 * sizeof(Stored)))
        return std::nullopt;
    std::vector<Stored> values(2 * count);
    if (!stream.ReadArray(values))
        return std::nullopt;
    std::vector<Vec2d> points(count);
    for (size_t i = 0; i < points.size(); ++i)
        points[i] = {values[2 * i] * scale, values[2 * i + 1] * scale};
    return points;
}

[[nodiscard]] std::vector<Vec2i> RoundedPoints(std::span<const Vec2d> points);
[[nodiscard]] std::vector<Vec2i> TruncatedPoints(std::span<const Vec2d> points);

/// The text behind the first `keyword`.
[[nodiscard]] std::optional<std::string_view> TextAfter(std::string_view text, std::string_view keyword);
[[nodiscard]] std::tm GetLocalTimeNow();
