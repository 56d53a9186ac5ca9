/*
 * Cuts a volume into layers at a fixed thickness and writes their contours, with the letters of
 * labels punched into the part, sent to a second output, or both. SliceVolumeFile() opens the
 * volume, builds the frame and runs one VolumeSlicer. For each height the slicer has the walk
 * interpolate an image, adds the label plates, traces and filters the contours, places them in the
 * build and writes them. Outputs are opened before the first layer and closed after the last. The
 * hatch offsets in the job's record change along the way.
 */
#include "layers/slicer/VolumeSlicer.h"

#include "contours/filter/ContourFilter.h"
#include "contours/tracing/ImaContours.h"
#include "contours/tracing/ImaDistances.h"
#include "contours/tracing/ImaImages.h"
#include "core/feedback/MProgressMonitor.h"
#include "core/feedback/Messages.h"
#include "core/io/FileFailureNote.h"
#include "layers/slicer/MBuildFrame.h"
#include "layers/slicer/MLayerOutput.h"
#include "layers/slicer/MSliceWalk.h"
#include "layers/volume/M3ddFile.h"
#include "meshes/files/StlFormat.h"
#include "platform/FileFailures.h"

namespace {

constexpr int kPointsOfPolygon = 3;
constexpr int kRightAngle = 90;

// Called again after contours are removed, because a contour's class depends on which others still
// surround it.
void Reclassify(MContourSet& contours)
{
    contours.RemoveDuplicates(kPointsOfPolygon);
    contours.ClassifyContours();
    contours.UpdateClockwiseFlags();
}

// The global minimum goes first and applies to outer contours and holes alike; the inner minimum
// then applies to holes alone, which is why the classes must be current before each of its rounds.
void ApplyFilters(MContourSet& contours, const MContourFilterParams& filter)
{
    Reclassify(contours);
    contours.RemoveByLength(ToTenThousandths(filter.minimalGlobalLength));
    // Twice, because an island in a hole that goes is then a hole itself.
    for (int round = 0; round < 2; ++round) {
        Reclassify(contours);
        contours.RemoveByLength(ToTenThousandths(filter.minimalInnerLength), ContourScope::HolesOnly);
    }
    Reclassify(contours);
    FilterLayerContours(contours, {filter.contractionLength, filter.outOfLineDistance});
    contours.RemoveDuplicates(kPointsOfPolygon);
}

// Turns the letters over about the middle of their own extents, so that they stay in place on the
// label. Text at 90 or 270 degrees runs the other way and takes the other mirror: 270 % 180 is 90,
// while 0 and 180 both give 0.
void MirrorAboutCentre(MContourSet& letters, int angle)
{
    const Vec2d centre = (letters.GetExtents().min.As<double>() + letters.GetExtents().max.As<double>()) / 2;
    if (angle % (2 * kRightAngle) == kRightAngle)
        letters.MirrorY(TruncateTo(centre.y));
    else
        letters.MirrorX(TruncateTo(centre.x));
}

// The box spans the extents and heights gathered in the build summary, converted to millimetres.
// After the first failure `written` stays false, which skips the remaining facets and the closing,
// and one warning is given.
bool WriteBoxStl(const MPathName& path, const MBuildSummary& build)
{
    // Each face with its normal and its corners, counter-clockwise from outside, as Box3 numbers them. The
    // normals are written as they are, so that a flat box of one layer keeps all twelve facets.
    struct Face {
        Vec3f normal;
        std::array<int, 4> corners;
    };
    // The corner numbers are bit sets: 1 stands for high x, 2 for high y and 4 for high z. Corner
    // 6 is therefore at low x, high y and high z.
    constexpr Face kFaces[] = {{{0, 0, -1}, {0, 2, 3, 1}}, {{0, 0, 1}, {4, 5, 7, 6}},
                               {{-1, 0, 0}, {0, 4, 6, 2}}, {{1, 0, 0}, {1, 3, 7, 5}},
                               {{0, -1, 0}, {0, 1, 5, 4}}, {{0, 1, 0}, {2, 6, 7, 3}}};
    constexpr uint32_t kFacetCount = 2 * std::size(kFaces);
    const auto& [min, max] = build.extents;
    const Box3d box{Vec3i{min.x, min.y, build.lowestZ}.As<double>(),
                    Vec3i{max.x, max.y, build.highestZ}.As<double>()};
    const auto corner = [&](int index) { return (box.GetCorner(index) / kUnitsPerMillimetre).As<float>(); };
    MFileStream file;
    bool written = file.OpenWrite(path) && WriteStlHeader(file, kFacetCount);
    for (const auto& [normal, corners] : kFaces) {
        // Splits the face into two triangles that share its first corner and keep its winding: {0,
        // 2, 3, 1} gives 0, 2, 3 and 0, 3, 1.
        for (const int second : {1, 2}) {
            written = written
                      && WriteStlFacet(
                          file, {normal,
                                 {corner(corners[0]), corner(corners[second]), corner(corners[second + 1])}});
        }
    }
    written = written && file.Close();
    if (!written)
        Warnf("Unable to write %s%s", path.GetFullPath().c_str(), SaveFailureNote(path).c_str());
    return written;
}

// Hands the result back unchanged, so that calls can be chained with && and the first failure is
// the one that gets reported.
bool CheckWritten(bool written, const MLayerOutput& output)
{
    if (!written)
        Warnf("Unable to write %s%s", output.GetPath().GetFullPath().c_str(),
              SaveFailureNote(output.GetPath()).c_str());
    return written;
}

// Serves a single run. It keeps references to the record, the volume and the frame, which must
// outlive it, and its walk calls back through `this`, so an object must not be copied or moved
// once built.
class VolumeSlicer {
public:
    VolumeSlicer(JobType format, MLyfLayerJobParams& params, M3ddFile& volume, const MBuildFrame& frame)
        : m_format(format)
        , m_params(params)
        , m_volume(volume)
        , m_frame(frame)
        , m_walk(frame.GetSliceCount(), params.cubic != 0,
                 [this](int n, MImageBuffer32& image) { return ReadSlice(n, image); })
    {
    }

    // An early return leaves the outputs unclosed, so nothing appears at their paths. A lost label
    // is different: it is looked for after closing, so the files exist although the result is
    // false.
    bool Run(MHatchPattern& pattern)
    {
        if (!OpenOutputs(pattern) || !CheckDepth())
            return false;
        const int32_t end = m_frame.GetEndHeight();
        const MProgressPass pass(m_frame.GetStartHeight(), end, "Converting %s",
                                 m_part->GetPath().GetFullPath().c_str());
        int32_t height = m_frame.GetStartHeight();
        // The end height itself gets no layer. From 0 to 1000 in steps of 300 the layers lie at 0,
        // 300, 600 and 900, and the outputs are closed with 1200 as their top. The sum is made in
        // double, which keeps it from overflowing an int32_t.
        for (; height < end;
             height = TruncateTo(static_cast<double>(height) + m_params.output.layerThickness)) {
            pass.SetPosition(height);
            if (!SliceLayer(height))
                return false;
        }
        return CloseOutputs(height) && !HasLostLabel();
    }

private:
    [[nodiscard]] bool UsesLabels(LabelMode mode) const
    {
        return m_volume.GetLabels().HasLabels()
               && (m_params.labelMode == mode || m_params.labelMode == LabelMode::Both);
    }
    [[nodiscard]] bool HasShortCoordinates() const
    {
        return m_format == JobType::Cli || m_format == JobType::Sli;
    }

    // Gives a fresh copy each time, because ShiftHatchLines() changes the offsets between layers.
    [[nodiscard]] MLayerFileParams GetFileParams(bool coloured) const
    {
        MLayerFileParams params = m_params.output;
        if (coloured)
            params.hatchSpacing = m_params.colourHatchSpacing;
        return params;
    }
    // A colour spacing of 0 on either axis leaves the part with its ordinary hatching, even in a
    // coloured job.
    [[nodiscard]] MLayerFileParams GetPartParams() const
    {
        return GetFileParams(m_params.isColoured && m_params.colourHatchSpacing.x != 0
                             && m_params.colourHatchSpacing.y != 0);
    }

    // The walk counts from the start of its range, and the frame translates that into an index of
    // the volume. The height set here is what the walk compares with the layer heights, so it has
    // to be in build units.
    bool ReadSlice(int n, MImageBuffer32& image)
    {
        const auto position =
            ReadSampledSlice(m_volume, m_frame.GetSliceIndex(n), m_params.downsampleFactor, image);
        if (position)
            image.SetHeight(m_frame.GetHeightAt(*position));
        return position.has_value();
    }

    bool OpenOutputs(MHatchPattern& pattern)
    {
        m_part = MLayerOutput::Create(m_format, pattern);
        if (!m_part) {
            Warnf("Unknown file format");
            return false;
        }
        MLayerFileParams params = GetPartParams();
        if (!m_part->Open(params)) {
            Warnf("Unable to open %s%s", params.layerFileName.GetFullPath().c_str(),
                  SaveFailureNote(params.layerFileName).c_str());
            return false;
        }
        if (!UsesLabels(LabelMode::Colour))
            return true;
        params.layerFileName = params.layerFileName.WithFileName("l_" + params.layerFileName.GetFileName());
        // Needs no test for null, since the same format has just given the part its output.
        m_labels = MLayerOutput::Create(m_format, pattern);
        const bool opened = m_labels->Open(params);
        if (!opened)
            Warnf("Unable to create label-file %s%s", params.layerFileName.GetFullPath().c_str(),
                  SaveFailureNote(params.layerFileName).c_str());
        return opened;
    }

    // Tests the depth once, before any slice is read, and keeps ten resolution steps in hand: at a
    // resolution of 20, the depth must stay 200 below the largest coordinate. CheckCoordinates()
    // later tests each layer as it is placed.
    [[nodiscard]] bool CheckDepth() const
    {
        constexpr double kMarginPerResolution = 10;
        const MLayerFileParams& file = m_params.output;
        const bool fits =
            !HasShortCoordinates()
            || kMarginPerResolution * file.resolution + m_frame.GetDepth() <= file.GetLargestCoordinate();
        if (!fits)
            Warnf("Data extents could be too large");
        return fits;
    }

    // A height without contours counts as success and writes nothing. It also leaves the hatch
    // offsets alone, so that they alternate over the layers that have contours.
    bool SliceLayer(int32_t height)
    {
        m_image.SetHeight(height);
        if (!m_walk.MakeLayerImage(m_image))
            return false;
        // Has to come before the contours are traced, so that the plates become part of the
        // outline.
        const std::optional<MSliceLayer> letters = AddLabelPlates();
        MSliceLayer part;
        if (ImaFindContours(part, m_image, kLayerLevel, m_frame.GetPixelSize()) == 0)
            return true;
        if (m_params.filter.enabled)
            ApplyFilters(part.contours, m_params.filter);
        if (part.contours.IsEmpty())
            return true;
        ShiftHatchLines();
        m_frame.Place(part);
        if (letters && UsesLabels(LabelMode::Punched)) {
            // Appended after filtering and placing: the letters are already placed, and small ones
            // must not fall to the length limits. It is a copy, because in the mode for both the
            // same letters still go to the label output.
            MContourSet punched = letters->contours;
            part.contours.Append(punched);
            part.UpdateExtents();
        }
        if (!CheckCoordinates(part))
            return false;
        // Must precede the write, which moves the layer away.
        m_build.Add(part);
        return CheckWritten(m_part->WriteLayer(std::move(part), GetPartParams()), *m_part)
               && WriteLabelLayer(letters, height);
    }

    /// Adds the plates of the labels at the image's height to the image, and gives their placed letters.
    std::optional<MSliceLayer> AddLabelPlates()
    {
        MLabelPlacement& placement = m_volume.GetLabelPlacement();
        const MLabelTable& labels = m_volume.GetLabels();
        const float position = m_frame.GetPositionAt(m_image.GetHeight());
        if (!(UsesLabels(LabelMode::Colour) || UsesLabels(LabelMode::Punched))
            || !placement.PlaceLabels(labels, position))
            return std::nullopt;
        ImaMaxImages(m_image, placement.GetImage());

        MSliceLayer layer{.z = m_image.GetHeight()};
        for (int slot = 0; slot < MLabelTable::kSlotCount; ++slot) {
            if (!labels.IsSlotFree(slot) && !placement.HasFailed(slot))
                AppendLetters(layer.contours, labels.GetSlot(slot), position);
        }
        // Makes one voxel of the text as large as one pixel of the image, in build units.
        const auto scale =
            static_cast<float>(m_frame.GetPixelSize() * kUnitsPerMillimetre / kLabelUnitsPerVoxel);
        layer.Scale({}, scale, scale);
        m_frame.Place(layer);
        return layer;
    }

    // The margin comes off the high end in a descending frame and off the low end otherwise. With
    // a margin of 1, a label from 10 to 14 has letters from 11 to 14, or from 10 to 13 when
    // descending, both ends included.
    void AppendLetters(MContourSet& contours, const MLabelEntry& label, float position) const
    {
        const bool descending = m_frame.IsDescending();
        const float lowest = label.lowestZ + (descending ? 0 : m_params.labelMargin);
        const float highest = label.highestZ - (descending ? m_params.labelMargin : 0);
        if (position < lowest || position > highest)
            return;
        MContourSet letters = label.textLayer.contours;
        // Two reversals cancel out, so the letters are turned over only for an odd number of them.
        if (label.mirrored ^ m_frame.IsMirrored() ^ descending)
            MirrorAboutCentre(letters, label.angle);
        contours.Append(letters);
    }

    // Switches each axis between no offset and half a spacing: with a spacing of 300 the layers
    // get 150, 0, 150 and so on. The state lives in the record, which is how it carries over to
    // the next input.
    void ShiftHatchLines()
    {
        MLayerFileParams& file = m_params.output;
        if (!file.alternateStart)
            return;
        for (const int axis : {0, 1})
            file.hatchOffset[axis] = file.hatchOffset[axis] != 0 ? 0 : file.hatchSpacing[axis] / 2;
    }

    [[nodiscard]] bool CheckCoordinates(const MSliceLayer& layer) const
    {
        const MLayerFileParams& file = m_params.output;
        const auto& [min, max] = layer.extents;
        if (!HasShortCoordinates()
            || (std::min({min.x, min.y, layer.z}) >= 0
                && std::max({max.x, max.y, layer.z}) <= file.GetLargestCoordinate()))
            return true;
        // Names the two slices around the layer, counted from 1: an upper slice of 4, counted from
        // 0, lies above slice 3, and the pair reads 4 - 5.
        const int slice = m_walk.GetUpperSlice();
        const std::string place = m_format == JobType::Sli ? Sprintf("At : %d - %d, ", slice, slice + 1) : "";
        Warnf("Slice coordinates out of range\n%sCOORD : [%6ld,%6ld] -> [%6ld,%6ld]\nUse a different slice "
              "resolution",
              place.c_str(), file.ToFileUnits(min.x), file.ToFileUnits(min.y), file.ToFileUnits(max.x),
              file.ToFileUnits(max.y));
        return false;
    }

    bool WriteLabelLayer(const std::optional<MSliceLayer>& letters, int32_t height)
    {
        // An SLC layer lasts until the next one, so an empty one has to end the letters.
        if (!m_labels || (!letters && m_format != JobType::Slc))
            return true;
        return CheckWritten(
            m_labels->WriteLayer(letters.value_or(MSliceLayer{.z = height}), GetFileParams(true)), *m_labels);
    }

    // Stops at the first failure, so the box is written only once the layer files are complete.
    // Both outputs get the part's summary.
    bool CloseOutputs(int32_t top)
    {
        return CheckWritten(m_part->Close(m_build, top), *m_part)
               && (!m_labels || CheckWritten(m_labels->Close(m_build, top), *m_labels))
               && (m_format != JobType::Sli || WriteBoxStl(m_part->GetPath().WithExtension(".stl"), m_build));
    }

    [[nodiscard]] bool HasLostLabel() const
    {
        for (int slot = 0; slot < MLabelTable::kSlotCount; ++slot) {
            if (m_volume.GetLabelPlacement().HasFailed(slot))
                return true;
        }
        return false;
    }

    JobType m_format;
    MLyfLayerJobParams& m_params;
    M3ddFile& m_volume;
    const MBuildFrame& m_frame;
    MSliceWalk m_walk;
    MImageBuffer16 m_image;
    std::unique_ptr<MLayerOutput> m_part;
    // Null unless the label mode asks for a separate file.
    std::unique_ptr<MLayerOutput> m_labels;
    MBuildSummary m_build;
};

} // namespace

bool SliceVolumeFile(JobType format, MLyfLayerJobParams& params, MHatchPattern& pattern)
{
    FileFailures::Forget();
    M3ddFile volume;
    // A thickness below 1 could leave the height unchanged after truncation, and the loop in Run()
    // would not end.
    if (params.output.layerThickness < 1 || !volume.Open(params.inputVolume))
        return false;
    const std::optional<MBuildFrame> frame = MBuildFrame::Create(format, params, volume);
    return frame && VolumeSlicer(format, params, volume, *frame).Run(pattern);
}
