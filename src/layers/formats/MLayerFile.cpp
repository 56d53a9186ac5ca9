/*
 * Holds what the layer formats share: safe assembly of a written file, indexing of a read one, and
 * the choice of class for a format. Records go to a scratch stream first, and Close puts header,
 * layers and trailer together in the output, so a header can give totals known only at the end.
 * For reading, Scan lets the format's ScanRecords feed an Index, which collects extents and layer
 * positions and remembers the first sign of damage.
 */
#include "layers/formats/MLayerFile.h"

#include "core/feedback/MProgressMonitor.h"
#include "core/feedback/Messages.h"
#include "core/text/Format.h"
#include "layers/formats/LayerRecords.h"
#include "layers/formats/MCliLayerFile.h"
#include "layers/formats/MFsLayerFile.h"
#include "layers/formats/MGlLayerFile.h"
#include "layers/formats/MSlcLayerFile.h"
#include "layers/formats/MSliLayerFile.h"
#include "layers/formats/MSslLayerFile.h"

#include <cmath>

void MBuildSummary::Add(const MSliceLayer& layer)
{
    // An empty layer does not count, nor does its height widen the range of the build.
    if (layer.contours.IsEmpty() && layer.hatches.IsEmpty())
        return;
    ++layerCount;
    extents.Add(layer.contours.GetExtents());
    extents.Add(layer.hatches.GetExtents());
    lowestZ = std::min(lowestZ, layer.z);
    highestZ = std::max(highestZ, layer.z);
}

bool MLayerFile::OpenWrite(const MPathName& path)
{
    m_path = path;
    m_layerOffsets.clear();
    m_summary = {};
    m_reversed = false;
    return m_stream.Open(m_scratch.emplace().GetPath(), FileMode::Scratch) && m_output.OpenWrite(path);
}

bool MLayerFile::WriteLayer(const MSliceLayer& layer, MLayerWriteOptions options)
{
    // What continues a layer must stay behind it when the order is reversed.
    if (options.layerRecord || m_layerOffsets.empty())
        MarkLayer();
    m_summary.Add(layer);
    // A failure abandons the output, so later calls write no records and Close reports failure
    // too.
    if (!m_output.IsOpen() || !WriteRecords(layer, options))
        m_output.Abandon();
    return m_output.IsOpen();
}

// Only requests the reversal; the layers are copied in that order when Close runs.
bool MLayerFile::Finish()
{
    m_reversed = true;
    return m_output.IsOpen() && m_stream.Flush();
}

bool MLayerFile::CopyLayersReversed(MFileStream& target)
{
    int64_t end = m_stream.GetLength();
    // Each layer ends where the one marked after it starts. Offsets 0, 100 and 250 in a stream of
    // 400 bytes are copied as 250 to 400, 100 to 250 and 0 to 100.
    for (auto start = m_layerOffsets.rbegin(); start != m_layerOffsets.rend(); end = *start++) {
        if (!m_stream.Seek(*start) || target.CopyBytesFrom(m_stream, end - *start) != end - *start)
            return false;
    }
    return true;
}

// A file opened for reading has no scratch file and counts as complete. For a written one the
// steps run in the order of the finished file, and the first failure stops them; the clean-up
// below follows in either case.
bool MLayerFile::Close()
{
    const bool complete =
        !m_scratch
        || (m_output.IsOpen() && m_stream.Flush() && WriteHeader(m_output)
            && (m_reversed ? CopyLayersReversed(m_output) : m_stream.Seek(0) && m_output.CopyFrom(m_stream))
            && WriteTrailer(m_output) && m_output.Close());
    m_output.Abandon();
    m_stream.Abandon();
    m_scratch.reset();
    return complete;
}

bool MLayerFile::OpenRead(const MPathName& path)
{
    m_path = path;
    return m_stream.OpenRead(path);
}

bool MLayerFile::Scan(MExtents& extents, MTarnLayerList& layers, int slot)
{
    const MProgressPass pass(0, static_cast<double>(m_stream.GetLength()), "Scanning file %s",
                             m_path.GetFullPath().c_str());
    extents = {};
    Index index(extents, layers, slot);
    if (!ScanRecords(index))
        return false;
    if (index.GetDamage().empty())
        return true;
    // Only damage noted by the index is reported here; when ScanRecords itself fails, the result
    // is false without this warning.
    Warnf("The layer file %s is damaged: %s.", m_path.GetFullPath().c_str(), index.GetDamage().c_str());
    return false;
}

// Gives the text from the start of the file to where the search for the marker stops, and leaves
// the stream there. Without the marker there is no text.
std::optional<std::string> MLayerFile::ReadThrough(std::string_view marker, bool caseSensitive)
{
    if (!m_stream.Seek(0) || !m_stream.FindText(marker, -1, caseSensitive))
        return std::nullopt;
    const int64_t size = m_stream.Tell();
    std::string text;
    if (!m_stream.Seek(0) || !m_stream.ReadString(text, size))
        return std::nullopt;
    return text;
}

namespace {

/// What a declared extent may miss by: a millimetre, and a hundredth of its size for writers that round.
constexpr int64_t kDeclaredSlack = 10000;
constexpr int64_t kSlackShare = 100;

std::string Millimetres(int32_t units)
{
    return Sprintf("%.4f mm", units / 10000.0);
}

} // namespace

// Narrows what counts as plausible to the declared box plus slack, the same on all sides and based
// on the longest one. A box 100 mm long gets 10000 + 1000000 / 100 = 20000 units, or 2 mm.
void MLayerFile::Index::Declare(const MBuildBox& box)
{
    const int64_t size = std::max({int64_t{box.max.x} - box.min.x, int64_t{box.max.y} - box.min.y,
                                   int64_t{box.highestZ} - box.lowestZ, int64_t{0}});
    const int64_t slack = kDeclaredSlack + size / kSlackShare;
    const auto widen = [&](int32_t value, int64_t by) {
        // The sum is made in 64 bits and clamped before the cast, so a box near the limits of 32
        // bits cannot overflow.
        return static_cast<int32_t>(std::clamp<int64_t>(value + by, -kFarthestInBuild, kFarthestInBuild));
    };
    m_plausible = {{widen(box.min.x, -slack), widen(box.min.y, -slack)},
                   {widen(box.max.x, slack), widen(box.max.y, slack)},
                   widen(box.lowestZ, -slack),
                   widen(box.highestZ, slack)};
}

void MLayerFile::Index::NoteDamage(std::string fault)
{
    // Only the first fault is kept, as later ones may just follow from it.
    if (m_damage.empty())
        m_damage = std::move(fault);
}

// Has to come before the points of the layer, which are credited to m_current and checked against
// m_height. An implausible height is noted, but the layer is still entered.
void MLayerFile::Index::BeginLayer(int32_t height, int64_t position)
{
    // Widened first, because the lowest 32-bit value has no positive counterpart.
    if (std::abs(int64_t{height}) > kFarthestInBuild)
        NoteDamage(Sprintf("a layer lies at the height of %s", Millimetres(height).c_str()));
    m_height = height;
    m_current = &m_layers.FindOrInsert({.height = height})->parts[m_slot];
    *m_current = {.position = position};
    theProgressMonitor.SetPosition(static_cast<double>(position));
}

void MLayerFile::Index::AddPoints(std::span<const Vec2i> points)
{
    NoteImplausible(points);
    m_extents.AddPoints(points);
    // Points ahead of the first layer count only towards the extents of the whole file.
    if (m_current)
        m_current->extents.AddPoints(points);
}

void MLayerFile::Index::AddPoints(std::span<const Vec2d> points)
{
    // Checked before rounding, since whole numbers cannot show infinity or NaN any more.
    if (!std::ranges::all_of(points,
                             [](Vec2d point) { return std::isfinite(point.x) && std::isfinite(point.y); }))
        NoteDamage("a coordinate is not a number");
    AddPoints(RoundedPoints(points));
}

void MLayerFile::Index::NoteImplausible(std::span<const Vec2i> points)
{
    const MBuildBox& box = m_plausible;
    // Once damage is noted, further points are not compared. A layer without points is not held
    // against the declared heights.
    if (!m_damage.empty() || points.empty())
        return;
    if (m_height < box.lowestZ || m_height > box.highestZ) {
        NoteDamage(
            Sprintf("a layer at the height of %s lies outside the build", Millimetres(m_height).c_str()));
        return;
    }
    const auto outside = std::ranges::find_if(points, [&](Vec2i point) {
        return point.x < box.min.x || point.x > box.max.x || point.y < box.min.y || point.y > box.max.y;
    });
    if (outside != points.end())
        NoteDamage(Sprintf("the point (%s, %s) at the height of %s lies outside the build",
                           Millimetres(outside->x).c_str(), Millimetres(outside->y).c_str(),
                           Millimetres(m_height).c_str()));
}

std::unique_ptr<MLayerFile> CreateLayerFile(LayerFormat format)
{
    switch (format) {
    case LayerFormat::Cli:
        return std::make_unique<MCliLayerFile>();
    case LayerFormat::Sli:
        return std::make_unique<MSliLayerFile>();
    case LayerFormat::Slc:
        return std::make_unique<MSlcLayerFile>();
    case LayerFormat::Ssl:
        return std::make_unique<MSslLayerFile>();
    case LayerFormat::Fs:
        return std::make_unique<MFsLayerFile>();
    case LayerFormat::BinaryRecord:
        return std::make_unique<MGlLayerFile>();
    }
    // Reached only for a value that is none of the enumerators, so callers may get null.
    return nullptr;
}
