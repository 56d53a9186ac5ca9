/*
 * Packs a slice of signed distances into the few values next to its contours, and builds the full
 * slice again from them. The encoder computes the distances, keeps those smaller than one pixel
 * step, and writes a run count for each row, then the runs, then a checksum. The decoder puts the
 * runs back and notes on which side of the contour each stored pixel lies. It then grows the
 * distances in both directions and picks one of the two results per pixel by the side.
 */
#include "layers/volume/DistanceRuns.h"

#include "contours/tracing/ImaDistances.h"
#include "core/feedback/Messages.h"
#include "imaging/pixels/MImageBuffer.h"

#include <algorithm>

namespace {

// The length has the upper four bits of a run's first byte.
constexpr int kLongestRun = 15;
// The start column has twelve bits, four in the first byte and eight in the second.
constexpr int kLastStartColumn = 4095;
/// Stands for distance 0 where the pixels that follow are outside.
constexpr int8_t kZeroBeforeOutside = -128;

enum class Side : uint8_t { Outside, Inside, Unknown };

bool IsStored(int32_t distance)
{
    return std::abs(distance) < kDistancePerPixel;
}

/// Puts the stored distances into the image and notes their sides.
bool ReadRuns(MFileStream& stream, MImageBuffer32& image, std::span<Side> sides)
{
    Bytes runCounts(image.GetRows());
    if (!stream.ReadArray(runCounts))
        return false;
    uint32_t checksum = 0;
    for (int y = 0; y < image.GetRows(); ++y) {
        for (int run = 0; run < runCounts[y]; ++run) {
            std::array<uint8_t, 2> header{};
            std::array<int8_t, kLongestRun> values{};
            if (!stream.ReadArray(header))
                return false;
            // The bytes 0x31 0x2C give length 3 and start 0x12C, which is column 300.
            const int length = header[0] >> 4;
            const int start = (header[0] & 0x0F) << 8 | header[1];
            // Checked before any pixel is written, so that a damaged run cannot spill into the
            // next row or past the image.
            if (start + length > image.GetColumns() || !stream.ReadArray(std::span(values).first(length)))
                return false;
            checksum += header[0];
            const size_t first = static_cast<size_t>(y) * image.GetColumns() + start;
            for (int i = 0; i < length; ++i) {
                image.GetData()[first + i] = values[i] == kZeroBeforeOutside ? 0 : values[i];
                // The marker is negative and so counts as outside although its distance is 0. A
                // plain 0 counts as inside.
                sides[first + i] = values[i] < 0 ? Side::Outside : Side::Inside;
            }
        }
    }
    uint32_t storedChecksum = 0;
    return stream.ReadValues(storedChecksum) && storedChecksum == checksum;
}

/// Grows the stored distances inward and outward. A pixel that has none is on the side of the one before it.
void RebuildFarField(MImageBuffer32& image, std::span<const Side> sides)
{
    // Copied before the first chamfer pass, which overwrites the far values that mark the pixels
    // to be filled.
    MImageBuffer32 outside = image;
    std::replace(outside.GetData().begin(), outside.GetData().end(), kFarDistance, -kFarDistance);
    ImaChamferDistance(image, kDistancePerPixel, kDistancePerDiagonal);
    ImaChamferDistance(outside, -kDistancePerPixel, -kDistancePerDiagonal);
    // Not reset at the start of a row, so the side carries over from the row above. This works
    // because the encoder treats the column past the right edge as outside.
    Side side = Side::Outside;
    for (size_t i = 0; i < sides.size(); ++i) {
        if (sides[i] != Side::Unknown)
            side = sides[i];
        if (side == Side::Outside)
            image.GetData()[i] = outside.GetData()[i];
    }
}

} // namespace

std::optional<Bytes> EncodeDistanceRuns(const MImageBuffer16& source, int low, int high)
{
    MImageBuffer32 distances;
    ImaDistanceSliceBand(distances, source, low, high);
    const auto isOutside = [&](int x, int y) {
        return x == source.GetColumns() || source.At(x, y) < std::min(low, high)
               || source.At(x, y) > std::max(low, high);
    };

    // The run counts stand first, one byte per row, and are raised in place while the runs are
    // appended behind them.
    Bytes bytes(source.GetRows());
    uint32_t checksum = 0;
    for (int y = 0; y < source.GetRows(); ++y) {
        const std::span<const int32_t> row = distances.GetRow(y);
        for (auto run = row.begin(); (run = std::find_if(run, row.end(), IsStored)) != row.end();) {
            const auto start = static_cast<int>(run - row.begin());
            // Longer stretches are cut: 20 neighbouring pixels become a run of 15 and one of 5.
            run = std::find_if_not(run, run + std::min<ptrdiff_t>(kLongestRun, row.end() - run), IsStored);
            const auto end = static_cast<int>(run - row.begin());
            if (start > kLastStartColumn)
                return std::nullopt;
            // Tests the count before it is raised, so 255 runs fit in a row and the next one
            // fails.
            if (bytes[y]++ == UINT8_MAX) {
                Warnf("IMA-Error : number entries too high in compression");
                return std::nullopt;
            }
            bytes.push_back(static_cast<uint8_t>((end - start) << 4 | start >> 8));
            checksum += bytes.back();
            bytes.push_back(static_cast<uint8_t>(start));
            for (int x = start; x < end; ++x)
                bytes.push_back(
                    static_cast<uint8_t>(row[x] == 0 && isOutside(x + 1, y) ? kZeroBeforeOutside : row[x]));
        }
    }
    // Lowest byte first: a sum of 0x0102 is stored as 02 01 00 00.
    for (int shift = 0; shift < 32; shift += 8)
        bytes.push_back(static_cast<uint8_t>(checksum >> shift));
    return bytes;
}

bool DecodeDistanceRuns(MFileStream& stream, MImageBuffer32& image)
{
    // Must come before the runs are read: the pixels they leave at this value are the ones to be
    // regrown.
    image.Fill(kFarDistance);
    std::vector<Side> sides(image.GetCount(), Side::Unknown);
    if (!ReadRuns(stream, image, sides))
        return false;
    RebuildFarField(image, sides);
    return true;
}
