#include "segmentation/model/MaskSurface.h"

#include "contours/tracing/ImaImages.h"
#include "core/feedback/MProgressMonitor.h"
#include "core/feedback/Messages.h"
#include "core/io/FileFailureNote.h"
#include "core/system/MemoryOnAllCores.h"
#include "core/system/ParallelParts.h"
#include "imaging/files/MPeloryProjectInfo.h"
#include "imaging/pixels/MImageBuffer.h"
#include "layers/jobs/MLyfStlParams.h"
#include "meshes/files/StlFormat.h"
#include "meshes/isosurface/IsoSurface.h"
#include "meshes/isosurface/MReducedStlFile.h"
#include "segmentation/masks/Thresholding.h"

namespace {

/// How far beyond the end of the volume an empty slice closes a mask that reaches it, in millimetres.
constexpr float kCapDistance = 1;
constexpr int64_t kMegabyte = 1 << 20;
/// The room that a chunk must have left to take another slab.
constexpr int64_t kSlabReserve = 100000;
/// How many slabs are prepared and extracted together when the facets go to memory.
constexpr size_t kSlabsAtOnce = 64;

/// Grown one slab at a time, the list would be copied again and again into fresh memory. Each slab gives its
/// memory back as soon as it has been copied, so the facets are held about once, not twice; the memory is
/// brought in on all cores a few slabs ahead of the copying.
void Concatenate(std::vector<std::vector<MStlFacet>>& slabs, std::vector<MStlFacet>& facets)
{
    size_t total = facets.size();
    for (const std::vector<MStlFacet>& slab : slabs)
        total += slab.size();
    facets.reserve(total);
    for (size_t first = 0; first < slabs.size(); first += kSlabsAtOnce) {
        const auto group = std::span(slabs).subspan(first, std::min(kSlabsAtOnce, slabs.size() - first));
        size_t groupSize = 0;
        for (const std::vector<MStlFacet>& slab : group)
            groupSize += slab.size();
        FaultInOnAllCores(facets.data() + facets.size(), groupSize * sizeof(MStlFacet));
        for (std::vector<MStlFacet>& slab : group) {
            facets.insert(facets.end(), slab.begin(), slab.end());
            // Not `= {}`, which would empty the list but keep its memory.
            slab = std::vector<MStlFacet>();
        }
        GiveBackFreedMemory();
    }
}

/// Walks through the slices of one mask and writes the surface between each two of them.
class SlabWalk {
public:
    SlabWalk(const MMaskVolume& masks, int maskIndex, const MMaskBox& bounds,
             const MPeloryProjectInfo& project, const MLyfStlParams& settings)
        : m_masks(masks)
        , m_bit(masks.GetMaskBit(maskIndex))
        , m_thresholds(masks.GetMask(maskIndex).thresholds[0])
        , m_project(project)
        , m_step(SamplesPerStep(settings.xyResolution, project.geometry->pixelSize))
    {
        ChooseSlices(bounds, settings.zResolution);
        SetUpTransform();
    }

    /// What makes the facets face outward.
    [[nodiscard]] bool NeedsFlip() const { return m_mirrored == m_falling; }

    /// `afterSlab` may hand the writer's facets on; it is not called for the last two slabs.
    bool Run(MStlStreamWriter& writer, const std::function<bool()>& afterSlab)
    {
        const MProgressPass pass(0, 100, "Calculating Surface");
        const bool startsWithCap = m_slices.front() < 0;
        Level lower;
        Level upper;
        if (!Load(m_slices[startsWithCap ? 1 : 0], upper))
            return false;
        if (startsWithCap)
            upper = MakeCap(upper, m_slices.front());
        for (size_t next = 1; next < m_slices.size(); ++next) {
            if (pass.SetPosition(100.0 * static_cast<double>(next) / static_cast<double>(m_slices.size()))
                || theProgressMonitor.IsAborted())
                return false;
            std::swap(lower, upper);
            if (m_slices[next] == m_masks.GetExtent().z)
                upper = MakeCap(lower, m_slices[next]);
            else if (!Load(m_slices[next], upper))
                return false;
            m_transform.SetScale(static_cast<float>(m_step) * m_project.geometry->pixelSize, lower.position,
                                 upper.position);
            ExtractIsoSurface(writer, lower.image, upper.image, kMaskLevel, m_step,
                              upper.slice - lower.slice - 1, m_transform);
            if (!writer.IsOpen() || (next + 2 < m_slices.size() && !afterSlab()))
                return false;
        }
        return true;
    }

    /// The facets that Run() writes, in the same order, worked out on all cores a few slabs at a time.
    bool Collect(std::vector<MStlFacet>& facets)
    {
        const MProgressPass pass(0, 100, "Calculating Surface");
        const size_t levelCount = m_slices.size();
        if (levelCount < 2) {
            Level only;
            return Load(m_slices.front(), only);
        }
        std::vector<Level> levels(levelCount);
        std::vector<uint8_t> isRead(levelCount);
        std::vector<std::vector<MStlFacet>> slabs(levelCount - 1);
        const auto read = [&](size_t level) {
            const bool isCap = m_slices[level] < 0 || m_slices[level] == m_masks.GetExtent().z;
            if (!isCap)
                isRead[level] = ReadLevel(m_slices[level], levels[level]) ? 1 : 0;
        };
        // The levels of the first slabs are read alone, those of the next ones while these are cut.
        ParallelParts::ForEachItem(std::min(kSlabsAtOnce, levelCount - 1) + 1,
                                   ParallelParts::Grain::kLargeItems, read);
        for (size_t first = 0; first + 1 < levelCount; first += kSlabsAtOnce) {
            if (pass.SetPosition(100.0 * static_cast<double>(first + 1) / static_cast<double>(levelCount))
                || theProgressMonitor.IsAborted())
                return false;
            // The first level is the last one of the slabs before.
            const size_t last = std::min(first + kSlabsAtOnce, levelCount - 1);
            if (!AcceptLevels(first, last, levels, isRead))
                return false;
            const size_t slabCount = last - first;
            const size_t readCount = std::min(last + kSlabsAtOnce, levelCount - 1) - last;
            ParallelParts::ForEachItem(
                slabCount + readCount, ParallelParts::Grain::kLargeItems, [&](size_t index) {
                    if (index < slabCount)
                        slabs[first + index] = Extract(levels[first + index], levels[first + index + 1]);
                    else
                        read(last + 1 + index - slabCount);
                });
            // Only the last level is still needed.
            for (size_t level = first; level < last; ++level)
                levels[level] = {};
        }
        Concatenate(slabs, facets);
        return true;
    }

private:
    struct Level {
        MImageBuffer16 image;
        int slice = 0;
        float position = 0;
        /// Before the padding.
        Vec2i readSize;
    };

    /// From the empty slice before the mask to the empty one after it, whatever the stride. Where the mask
    /// reaches an end of the volume, that slice is the one just outside.
    void ChooseSlices(const MMaskBox& bounds, float zResolution)
    {
        const int sliceCount = m_masks.GetExtent().z;
        const int first = std::max(bounds.min.z - 1, 0);
        const int last = std::min(bounds.max.z + 1, sliceCount - 1);
        const float length =
            m_project.volume->GetPhysicalPosition(last) - m_project.volume->GetPhysicalPosition(first);
        const int stride =
            SamplesPerStep(zResolution, length / static_cast<float>(std::max(last - first, 1)));
        m_falling = length < 0;

        if (bounds.min.z == 0)
            m_slices.push_back(-1);
        for (int slice = first; slice < last; slice += stride)
            m_slices.push_back(slice);
        m_slices.push_back(last);
        if (bounds.max.z == sliceCount - 1)
            m_slices.push_back(sliceCount);
    }

    /// Shears and shrinks the surface as the tilt table does the images.
    void SetUpTransform()
    {
        const MScanGeometry& geometry = *m_project.geometry;
        const MTiltTable& table = *m_project.volume->GetTiltTable();
        const std::span<const float> positions = table.GetOriginalPositions();
        int rows = m_masks.GetUntiltedRowCount();
        if (geometry.gantryTilt != 0 && !positions.empty()) {
            const TiltState state = TiltStateFor(geometry.gantryTilt);
            const float pivot = state == TiltState::Negative ? positions.front() : positions.back();
            m_transform.SetTilt(-geometry.gantryTilt, pivot, positions.front());
            rows = table.GetRowCount(state);
        }
        MOrientationCode ofVolume;
        m_mirrored = !CopyOrientation(ofVolume, CompletedOrientation(geometry.orientation), true);
        m_transform.SetMirror(m_mirrored, static_cast<float>(rows) * geometry.pixelSize);
    }

    /// With a low threshold of 0 all values are raised by 1, so that something can lie below it.
    [[nodiscard]] int GetRaise() const { return m_thresholds.low == 0 ? 1 : 0; }

    bool Load(int slice, Level& level) { return Accept(slice, ReadLevel(slice, level), level); }

    /// Reads and maps a slice; nothing else is touched, so that several may be read at once.
    bool ReadLevel(int slice, Level& level) const
    {
        const std::optional<float> position = m_project.LoadSliceImage(slice, level.image);
        if (!position)
            return false;
        level.slice = slice;
        level.position = *position;
        level.readSize = {level.image.GetColumns(), level.image.GetRows()};
        if (GetRaise() != 0)
            AddToImage16(level.image, GetRaise());
        MaskToLevelImage16Centered(level.image, m_masks, slice, m_thresholds.low + GetRaise(),
                                   m_thresholds.high + GetRaise(), m_bit, LevelRows::Untilted);
        ImaPadForFactor(level.image, m_step, 0);
        return true;
    }

    /// Whether a slice that has been read fits with those before it, as the slices are taken in order.
    bool Accept(int slice, bool isRead, const Level& level)
    {
        const Vec2i size = level.readSize;
        if (!isRead || size != m_imageSize.value_or(size)) {
            const MPathName file =
                slice < std::ssize(m_project.imageFiles) ? m_project.imageFiles[slice] : MPathName();
            Warnf("Cannot read image file %s%s", file.GetFullPath().c_str(),
                  file.IsEmpty() ? "" : ReadFailureNote(file).c_str());
            return false;
        }
        m_imageSize = size;
        return true;
    }

    /// Checks the levels from `first` to `last` that have been read, as the slices are taken in order, and
    /// makes the caps. The first level is checked only when it is the very first.
    bool AcceptLevels(size_t first, size_t last, std::vector<Level>& levels,
                      const std::vector<uint8_t>& isRead)
    {
        for (size_t level = first; level <= last; ++level) {
            if (m_slices[level] < 0) {
                if (!Accept(m_slices[level + 1], isRead[level + 1] != 0, levels[level + 1]))
                    return false;
                levels[level] = MakeCap(levels[level + 1], m_slices[level]);
            } else if (m_slices[level] == m_masks.GetExtent().z) {
                levels[level] = MakeCap(levels[level - 1], m_slices[level]);
            } else if ((level > first || first == 0)
                       && !Accept(m_slices[level], isRead[level] != 0, levels[level])) {
                return false;
            }
        }
        return true;
    }

    /// The facets of one slab; touches nothing else, so that several may be cut at once.
    [[nodiscard]] std::vector<MStlFacet> Extract(const Level& lower, const Level& upper) const
    {
        // Kept apart from the others until the slab is done: neighbouring lists share cache lines.
        std::vector<MStlFacet> slab;
        MStlStreamWriter writer(slab, NeedsFlip());
        MIsoTransform transform = m_transform;
        transform.SetScale(static_cast<float>(m_step) * m_project.geometry->pixelSize, lower.position,
                           upper.position);
        ExtractIsoSurface(writer, lower.image, upper.image, kMaskLevel, m_step, upper.slice - lower.slice - 1,
                          transform);
        writer.Close();
        return slab;
    }

    [[nodiscard]] Level MakeCap(const Level& neighbour, int slice) const
    {
        const bool above = (slice > neighbour.slice) != m_falling;
        Level cap{neighbour.image, slice, neighbour.position + (above ? kCapDistance : -kCapDistance)};
        cap.image.Fill(static_cast<uint16_t>(GetRaise()));
        ImaPadForFactor(cap.image, m_step, 0);
        return cap;
    }

    const MMaskVolume& m_masks;
    MaskBits m_bit;
    MThresholds m_thresholds;
    const MPeloryProjectInfo& m_project;
    int m_step;
    std::vector<int> m_slices;
    bool m_falling = false;
    bool m_mirrored = false;
    MIsoTransform m_transform;
    std::optional<Vec2i> m_imageSize;
};

bool WriteSurface(SlabWalk& walk, const MPathName& path)
{
    MStlStreamWriter writer(path, walk.NeedsFlip());
    if (writer.IsOpen() && walk.Run(writer, [] { return true; }))
        return writer.Close();
    writer.Abandon();
    return false;
}

bool WriteReducedSurface(SlabWalk& walk, const MPathName& path, const MLyfStlParams& settings)
{
    const MReducedStlFile::Reduction reduction{TruncateTo(kUnitsPerMillimetre * settings.reductionTolerance),
                                               settings.reductionIterations / 2, settings.reductionAngle};
    const int64_t capacity = settings.reductionBuffer * kMegabyte / kStlFacetSize;
    MReducedStlFile file(walk.NeedsFlip());
    const auto reduceWhenFull = [&] {
        return file.GetWriter().GetTriangleCount() + kSlabReserve < capacity
               || file.ReduceAndAppendSTL(reduction);
    };
    return file.Create(path) && walk.Run(file.GetWriter(), reduceWhenFull)
           && file.ReduceAndAppendSTL(reduction) && file.Close();
}

} // namespace

bool CalculateMaskSurface(const MMaskVolume& masks, int maskIndex, const MPeloryProjectInfo& project,
                          const MLyfStlParams& settings)
{
    const std::optional<MMaskBox> bounds = masks.GetMaskBounds(masks.GetMaskBit(maskIndex));
    if (!bounds || settings.outputs.empty())
        return false;
    SlabWalk walk(masks, maskIndex, *bounds, project, settings);
    const MPathName& path = settings.outputs.front();
    return settings.reduction ? WriteReducedSurface(walk, path, settings) : WriteSurface(walk, path);
}

bool CalculateMaskSurface(const MMaskVolume& masks, int maskIndex, const MPeloryProjectInfo& project,
                          const MLyfStlParams& settings, std::vector<MStlFacet>& facets)
{
    facets.clear();
    const std::optional<MMaskBox> bounds = masks.GetMaskBounds(masks.GetMaskBit(maskIndex));
    if (!bounds)
        return false;
    SlabWalk walk(masks, maskIndex, *bounds, project, settings);
    const bool isComplete = walk.Collect(facets);
    if (!isComplete)
        facets.clear();
    return isComplete;
}
