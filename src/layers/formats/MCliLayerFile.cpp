#include "layers/formats/MCliLayerFile.h"

#include "core/feedback/Messages.h"
#include "layers/formats/LayerRecords.h"

#include <cmath>

namespace {

enum Command : uint16_t {
    kLongLayer = 127,
    kShortLayer,
    kShortPolyline,
    kLongPolyline,
    kShortHatches,
    kLongHatches
};
enum Direction : int32_t { kInner = 0, kOuter = 1, kOpen = 2 };

constexpr uint16_t kSupportId = 0;
constexpr uint16_t kPartId = 1;
/// Half the last of the six decimals that a header prints, and a little for rounding.
constexpr double kPrintedPrecision = 0.51e-6;

bool StartsLayer(uint16_t command)
{
    return command == kLongLayer || command == kShortLayer;
}

Direction DirectionOf(const MContourLoop& loop)
{
    return loop.closure == Closure::Open ? kOpen : loop.kind == ContourKind::Hole ? kInner : kOuter;
}

bool WriteShortPoints(MFileStream& file, std::span<const Vec2i> points, const MLayerFileParams& params,
                      bool mirror)
{
    return std::all_of(points.begin(), points.end(), [&](Vec2i point) {
        const int64_t y = params.ToFileUnits(point.y);
        return WriteWord(file, params.ToFileUnits(point.x)) && WriteWord(file, mirror ? UINT16_MAX - y : y);
    });
}

bool WriteShortPolyline(MFileStream& file, uint16_t id, Direction direction, std::span<const Vec2i> points,
                        const MLayerFileParams& params, bool mirror)
{
    return file.WriteValues(kShortPolyline, id) && WriteWord(file, direction)
           && WriteWord(file, std::ssize(points)) && WriteShortPoints(file, points, params, mirror);
}

bool CliWriteLayerGeometry(MFileStream& file, const MSliceLayer& layer, const MLayerFileParams& params)
{
    for (const MContourLoop& loop : layer.contours.GetLoops()) {
        const Direction direction = DirectionOf(loop);
        if (!WriteShortPolyline(file, kPartId, direction,
                                OrderedPoints(loop, direction == kOuter, direction != kOpen), params, false))
            return false;
    }
    const auto writeLine = [&](std::span<const Vec2i> ends) {
        return WriteShortPolyline(file, kPartId, kOpen, ends, params, false);
    };
    const auto& records = layer.hatches.GetRecords();
    return std::all_of(records.begin(), records.end(),
                       [&](const MHatchRecord& record) { return ForEachSegment(record.points, writeLine); });
}

template <class Stored>
bool ReadCounts(MFileStream& stream, bool isPolyline, int32_t& direction, int64_t& pointCount)
{
    Stored id = 0;
    Stored storedDirection = 0;
    Stored count = 0;
    if (!stream.ReadValues(id) || (isPolyline && !stream.ReadValues(storedDirection))
        || !stream.ReadValues(count))
        return false;
    direction = storedDirection;
    pointCount = isPolyline ? count : 2 * int64_t{count};
    return true;
}

} // namespace

struct MCliLayerFile::Geometry {
    bool isPolyline = false;
    int32_t direction = 0;
    std::vector<Vec2d> points;

    void AddTo(MSliceLayer& layer, bool withHatches) const
    {
        std::vector<Vec2i> whole = TruncatedPoints(points);
        if (!isPolyline) {
            if (withHatches)
                layer.hatches.AddCopy(whole, kHatchRecord);
        } else if (direction == kOpen) {
            layer.hatches.AddCopy(PolylineSegments(whole), kPolylineRecord);
        } else if (direction == kOuter) {
            layer.contours.Add({std::move(whole), Closure::Closed, ContourKind::Outer,
                                Winding::CounterClockwise, ContourMark::CliOuter});
        } else if (direction == kInner) {
            layer.contours.Add({std::move(whole), Closure::Closed, ContourKind::Hole, Winding::Clockwise,
                                ContourMark::CliHole});
        }
    }
};

bool CliWriteHeader(MFileStream& file, const MLayerFileParams& params, const MBuildSummary& build)
{
    const std::tm now = GetLocalTimeNow();
    const auto& [min, max] = build.extents;
    return file.Printf("$$HEADERSTART\n$$BINARY\n$$UNITS/%015f\n$$VERSION/200\n$$LABEL/1,part1\n",
                       1.0 / params.resolution)
           && file.Printf("$$DATE/%06d\n", now.tm_mday * 10000 + (now.tm_mon + 1) * 100 + now.tm_year % 100)
           && file.Printf("$$DIMENSION/%015f,%015f,%015f,%015f,%015f,%015f\n", ToMillimetres(min.x),
                          ToMillimetres(min.y), ToMillimetres(build.lowestZ), ToMillimetres(max.x),
                          ToMillimetres(max.y), ToMillimetres(build.highestZ))
           && file.Printf("$$LAYERS/%06d\n$$HEADEREND", build.layerCount);
}

bool CliWriteLayer(MFileStream& file, const MSliceLayer& layer, const MLayerFileParams& params)
{
    const double height = static_cast<double>(layer.z) * params.resolution / kUnitsPerMillimetre;
    return file.WriteValues(kShortLayer) && WriteWord(file, RoundTo(height))
           && CliWriteLayerGeometry(file, layer, params);
}

bool MCliLayerFile::WriteHeader(MFileStream& file)
{
    return CliWriteHeader(file, GetParams(), GetSummary());
}

bool MCliLayerFile::WriteRecords(const MSliceLayer& layer, MLayerWriteOptions options)
{
    MFileStream& file = GetStream();
    const MLayerFileParams& params = GetParams();
    if (m_version != kKnownVersion || params.resolution == 0)
        return false;
    const double unit = kUnitsPerMillimetre / params.resolution;
    if (options.layerRecord && !file.WriteValues(kLongLayer, static_cast<float>(layer.z / unit)))
        return false;
    for (const MContourLoop& loop : layer.contours.GetLoops()) {
        const std::vector<Vec2i> points = OrderedPoints(loop, false, DirectionOf(loop) != kOpen);
        if (!file.WriteValues(kLongPolyline, int32_t{kSupportId}, DirectionOf(loop),
                              static_cast<int32_t>(points.size()))
            || !WriteFloatPoints(file, points, unit))
            return false;
    }
    for (const MHatchRecord& record : layer.hatches.GetRecords()) {
        const auto writeLine = [&](std::span<const Vec2i> ends) {
            if (record.type != kHatchRecord)
                return WriteShortPolyline(file, kSupportId, kOpen, ends, params, params.mirrorY);
            return file.WriteValues(kShortHatches, kSupportId, uint16_t{1})
                   && WriteShortPoints(file, ends, params, params.mirrorY);
        };
        if (!ForEachSegment(record.points, writeLine))
            return false;
    }
    return true;
}

void MCliLayerFile::SetUnits(double millimetres)
{
    MLayerFileParams params = GetParams();
    params.resolution = std::max<uint16_t>(RoundTo<uint16_t>(1 / millimetres), 1);
    SetParams(params);
    const bool isWhole = std::abs(1.0 / params.resolution - millimetres) <= kPrintedPrecision;
    const double scale =
        isWhole ? kUnitsPerMillimetre / params.resolution : millimetres * kUnitsPerMillimetre;
    m_scale = static_cast<float>(std::min<double>(scale, kLargestFloat));
}

namespace {

/// "x0,y0,z0,x1,y1,z1" in millimetres; nothing unless it is a box of finite numbers.
std::optional<MBuildBox> ReadDimensions(std::string_view text)
{
    std::array<double, 6> values{};
    for (size_t i = 0; i < values.size(); ++i) {
        const std::optional<double> value = TakeDouble(text);
        if (!value || !std::isfinite(*value) || (i + 1 < values.size() && !text.starts_with(',')))
            return std::nullopt;
        values[i] = *value * kUnitsPerMillimetre;
        text.remove_prefix(i + 1 < values.size() ? 1 : 0);
    }
    const auto [x0, y0, z0, x1, y1, z1] = values;
    if (x0 > x1 || y0 > y1 || z0 > z1)
        return std::nullopt;
    return MBuildBox{{RoundTo(x0), RoundTo(y0)}, {RoundTo(x1), RoundTo(y1)}, RoundTo(z0), RoundTo(z1)};
}

} // namespace

bool MCliLayerFile::ReadHeader()
{
    const std::optional<std::string> header = ReadThrough("$$HEADEREND");
    if (!header || !TextAfter(*header, "$$HEADERSTART") || !TextAfter(*header, "$$BINARY"))
        return false;
    std::string_view unitsText = TextAfter(*header, "$$UNITS/").value_or("");
    const std::optional<double> units = TakeDouble(unitsText);
    if (!units || !(*units > 0))
        return false;
    SetUnits(*units);
    if (auto versionText = TextAfter(*header, "$$VERSION/")) {
        const std::optional<int64_t> version = TakeInt(*versionText);
        if (!version)
            return false;
        m_version = *version;
    }
    const std::optional<std::string_view> dimensionText = TextAfter(*header, "$$DIMENSION/");
    m_dimensions = dimensionText ? ReadDimensions(*dimensionText) : std::nullopt;
    return true;
}

std::optional<int32_t> MCliLayerFile::ReadHeight(uint16_t command)
{
    float real = 0;
    uint16_t whole = 0;
    // A height that is no number would pass for 0.
    if (command == kLongLayer && GetStream().ReadValues(real))
        return std::isfinite(real) ? std::optional(RoundTo(double{real} * m_scale)) : std::nullopt;
    if (command == kShortLayer && GetStream().ReadValues(whole))
        return RoundTo(whole * double{m_scale});
    return std::nullopt;
}

std::optional<MCliLayerFile::Geometry> MCliLayerFile::ReadGeometry(uint16_t command)
{
    if (command < kShortPolyline || command > kLongHatches)
        return std::nullopt;
    const bool isShort = command == kShortPolyline || command == kShortHatches;
    Geometry geometry{.isPolyline = command <= kLongPolyline};
    int64_t count = 0;
    if (!(isShort ? ReadCounts<uint16_t> : ReadCounts<int32_t>)(GetStream(), geometry.isPolyline,
                                                                geometry.direction, count))
        return std::nullopt;
    auto points =
        (isShort ? ReadScaledPoints<uint16_t> : ReadScaledPoints<float>)(GetStream(), count, m_scale);
    if (!points)
        return std::nullopt;
    geometry.points = std::move(*points);
    return geometry;
}

bool MCliLayerFile::ReadLayer(MSliceLayer& layer, bool withHatches)
{
    MFileStream& file = GetStream();
    uint16_t command = 0;
    const auto height =
        m_version == kKnownVersion && file.ReadValues(command) ? ReadHeight(command) : std::nullopt;
    if (!height)
        return false;
    layer.z = *height;
    bool valid = true;
    while (valid && file.ReadValues(command)) {
        if (StartsLayer(command)) {
            file.Seek(-int64_t{sizeof command}, SeekOrigin::Current);
            break;
        }
        const std::optional<Geometry> geometry = ReadGeometry(command);
        valid = geometry.has_value();
        if (valid)
            geometry->AddTo(layer, withHatches);
    }
    layer.UpdateExtents();
    return valid;
}

bool MCliLayerFile::ScanRecords(Index& index)
{
    if (!ReadHeader()) {
        Warnf("Missing information");
        return false;
    }
    if (m_dimensions)
        index.Declare(*m_dimensions);
    uint16_t command = 0;
    for (int64_t position = GetStream().Tell(); GetStream().ReadValues(command);
         position = GetStream().Tell()) {
        if (const std::optional<int32_t> height = ReadHeight(command)) {
            index.BeginLayer(*height, position);
        } else if (const std::optional<Geometry> geometry = ReadGeometry(command)) {
            index.AddPoints(geometry->points);
        } else {
            Warnf("Error in scanning file");
            return false;
        }
    }
    return true;
}
