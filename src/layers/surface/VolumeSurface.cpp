/*
 * Turns the chosen slices of a distance volume into one closed STL surface. Run() settles the
 * slice range and the direction in which the slices run, then hands over to a plain or a reducing
 * writer. Both share Extract(), which closes the first slice with a cap, adds a band of facets
 * between neighbouring slices where the distance crosses 0, and closes the last one. The reducing
 * writer hooks in after each band to reduce the facets gathered so far. Run() must set the first
 * position and the direction before Extract(), because ReadSlice() computes its heights from them.
 */
#include "layers/surface/VolumeSurface.h"

#include "contours/tracing/ImaDistances.h"
#include "core/feedback/MProgressMonitor.h"
#include "core/feedback/Messages.h"
#include "core/io/FileFailureNote.h"
#include "layers/slicer/MSliceWalk.h"
#include "layers/surface/SurfaceBetweenLayers.h"
#include "layers/volume/M3ddFile.h"
#include "meshes/MTriangleMesh.h"
#include "meshes/editing/MTriangleReduction.h"
#include "meshes/files/StlFormat.h"
#include "meshes/isosurface/MReducedStlFile.h"
#include "platform/FileFailures.h"

namespace {

// Compared with the difference of the requested indices, before clamping and whatever the stride:
// 10 to 12 is refused, 10 to 13 goes on.
constexpr int kFewestBands = 3;
/// How far the caps of a translated surface lie from its first and last slice, in units of 0.0001 mm.
constexpr double kCapDistance = 20000;
/// The share of the reduction buffer that the facets of one chunk may fill.
constexpr double kChunkShare = 0.2857143;
constexpr double kMegabyte = 1 << 20;
/// Counted in before the last band, so that there is room for it and the cap.
constexpr uint32_t kFacetsOfLastBand = 170000;

MSurfaceGrid MakeGrid(const MLyfStlJobParams& params, const M3ddHeader& header)
{
    MSurfaceGrid grid{.step =
                          header.pixelSize * static_cast<float>(std::max<int>(params.downsampleFactor, 1)),
                      .mirrored = !header.rightHanded};
    auto rows = static_cast<float>(header.size.y);
    if (params.gantryTilt != 0) {
        // The tilt comes in ten-thousandths of a degree, so the factor for lengths serves here
        // too: 150000 is 15 degrees.
        const double tilt = params.gantryTilt / kUnitsPerMillimetre * kRadiansPerDegree;
        grid.tiltCosine = static_cast<float>(std::cos(tilt));
        grid.tiltSine = static_cast<float>(grid.mirrored ? std::sin(tilt) : -std::sin(tilt));
        grid.tiltBase = header.tiltBaseZ.value_or(0);
        // A sheared volume has its own row count, and mirroring must use that one. Without the
        // field the plain count stays.
        rows = header.tiltedRows.value_or(rows);
    }
    grid.mirrorHeight = rows * header.pixelSize;
    return grid;
}

class SurfaceBuilder {
public:
    // The volume must be open already, since its header and data box are read here. The requested
    // range is cut to the box in z. A skip of 2 gives a stride of 3, and a negative skip counts as
    // 0.
    SurfaceBuilder(const MLyfStlJobParams& params, M3ddFile& volume)
        : m_params(params)
        , m_volume(volume)
        , m_grid(MakeGrid(params, volume.GetHeader()))
        , m_first(std::max<int>(params.firstSliceIndex, volume.GetDataBox().min.z))
        , m_last(std::min<int>(params.lastSliceIndex, volume.GetDataBox().max.z))
        , m_stride(std::max<int>(params.sliceSkip, 0) + 1)
    {
    }

    bool Run()
    {
        if (m_params.lastSliceIndex - m_params.firstSliceIndex < kFewestBands
            || m_first + m_stride > m_last) {
            Warnf("Area to calculate is too small");
            return false;
        }
        // Both heights are read before any output is created. Their order alone decides whether
        // the stack falls.
        const std::optional<float> first = m_volume.ReadSliceHeight(m_first);
        const std::optional<float> second =
            first ? m_volume.ReadSliceHeight(m_first + m_stride) : std::nullopt;
        if (!second)
            return false;
        m_firstPosition = *first;
        m_falling = *second < *first;
        // Bands that go down would come out inside out.
        const bool flip = m_grid.mirrored != (m_falling && !m_params.autoTranslate);
        return m_params.reductionTolerance == 0 ? WritePlain(flip) : WriteReduced(flip);
    }

private:
    bool WritePlain(bool flip)
    {
        // The callback that gives true lets the walk run through to the upper cap.
        MStlStreamWriter writer(m_params.stlOutput, flip);
        if (!CheckStlWritten(writer.IsOpen(), m_params.stlOutput))
            return false;
        if (!Extract(writer, [](int) { return true; }))
            writer.Abandon();
        return writer.Close();
    }

    bool WriteReduced(bool flip)
    {
        MReducedStlFile file(flip);
        if (!CheckStlWritten(file.Create(m_params.stlOutput), m_params.stlOutput))
            return false;
        // A buffer of 100 gives 29959315 bytes, which is room for 599186 facets of 50 bytes.
        const double chunkBytes = std::trunc(m_params.reductionBuffer * kMegabyte * kChunkShare);
        const MReducedStlFile::Reduction whole{m_params.reductionTolerance, m_params.reductionIterations,
                                               m_params.reductionAngle / kUnitsPerMillimetre};
        // With chunks, most facets can pass through two reductions, so each gets half the passes.
        // An odd count rounds down: 15 becomes 7.
        const MReducedStlFile::Reduction half{whole.tolerance, whole.passCount / 2, whole.angle};
        bool inChunks = false;
        const auto reduceFullChunk = [&](int slice) {
            // With the limit of 599186 from a buffer of 100, 450000 facets just before the last
            // slice count as 620000, so the chunk is reduced now.
            const uint32_t facets =
                file.GetWriter().GetTriangleCount() + (slice + 1 == m_last ? kFacetsOfLastBand : 0);
            // After the last slice nothing is flushed: the cap is still to come, and the closing
            // reduction takes what is left.
            if (slice == m_last || facets < std::trunc(chunkBytes / kStlFacetSize))
                return true;
            inChunks = true;
            return file.ReduceAndAppendSTL(half);
        };
        // Without an earlier flush the mesh has no seams, so it gets the full number of passes at
        // once.
        if (!Extract(file.GetWriter(), reduceFullChunk) || !file.ReduceAndAppendSTL(inChunks ? half : whole)
            || !file.Close())
            return false;
        // The seam pass loads the whole file into memory. It therefore runs only for a surface
        // that was split and came out smaller than the chunk limit.
        return !inChunks || static_cast<double>(m_params.stlOutput.GetFileSize()) >= chunkBytes
               || ReduceSeams(half);
    }

    /// The borders of the chunks are still at full resolution.
    [[nodiscard]] bool ReduceSeams(const MReducedStlFile::Reduction& reduction) const
    {
        const MProgressPass finalPass(0, 100, "Final Reduction");
        MTriangleMesh mesh;
        if (!mesh.ReadBinarySTL(m_params.stlOutput)) {
            Warnf("Cannot read stl file.%s", ReadFailureNote(m_params.stlOutput).c_str());
            return false;
        }
        const MProgressPass pass(0, reduction.passCount, "Triangle Reduction");
        MTriangleReduction::Run(mesh, reduction.tolerance, reduction.passCount, reduction.angle);
        return CheckStlWritten(mesh.SaveBinarySTL(m_params.stlOutput), m_params.stlOutput);
    }

    /// `afterBand` gets the upper slice of each band, and stops the work by giving false.
    bool Extract(MStlStreamWriter& writer, const std::function<bool(int)>& afterBand)
    {
        const MProgressPass pass(m_first, m_last, "Calculating Surface");
        MImageBuffer32 lower;
        MImageBuffer32 upper;
        if (!ReadSlice(m_first, lower))
            return false;
        // The cap is outside everywhere, so the facets close off whatever is inside in the first
        // slice.
        ExtractSurfaceBetweenLayers(MakeCap(lower, -kCapDistance), lower, 0, m_grid, writer);
        // A stride that does not divide the range stops short of its end: from 0 to 10 in steps of
        // 3 the last slice is 9, and the cap goes there.
        for (int slice = m_first + m_stride; slice <= m_last; slice += m_stride) {
            pass.SetPosition(slice);
            if (!ReadSlice(slice, upper))
                return false;
            ExtractSurfaceBetweenLayers(lower, upper, 0, m_grid, writer);
            // The upper slice becomes the next lower one without a second read, and the old buffer
            // is reused. After the loop `lower` therefore holds the last slice, which the cap
            // needs.
            std::swap(lower, upper);
            if (!writer.IsOpen() || !afterBand(slice))
                return false;
        }
        ExtractSurfaceBetweenLayers(lower, MakeCap(lower, kCapDistance), 0, m_grid, writer);
        return true;
    }

    bool ReadSlice(int slice, MImageBuffer32& image)
    {
        const std::optional<float> position =
            ReadSampledSlice(m_volume, slice, m_params.downsampleFactor, image);
        if (!position)
            return false;
        // Counted upward even in a falling stack: with the first slice at 50 mm, one at 48.5 mm is
        // 15000 from it.
        const double fromFirst =
            (double{*position} - m_firstPosition) * (m_falling ? -kUnitsPerMillimetre : kUnitsPerMillimetre);
        // The first slice is raised by the cap distance so that the lower cap lands on the start
        // height: a start of 0 puts the slice at 20000 and its cap at 0.
        image.SetHeight(m_params.autoTranslate ? TruncateTo(m_params.startHeight + kCapDistance + fromFirst)
                                               : ToTenThousandths(*position));
        return true;
    }

    // Takes a copy, which keeps the size and height of the slice. Without translation the cap
    // stays at that height, so the closing facets lie flat in the plane of the slice.
    [[nodiscard]] MImageBuffer32 MakeCap(MImageBuffer32 slice, double distance) const
    {
        slice.Fill(-kFarDistance);
        if (m_params.autoTranslate)
            slice.SetHeight(TruncateTo(slice.GetHeight() + distance));
        return slice;
    }

    const MLyfStlJobParams& m_params;
    M3ddFile& m_volume;
    MSurfaceGrid m_grid;
    int m_first;
    int m_last;
    int m_stride;
    float m_firstPosition = 0;
    bool m_falling = false;
};

} // namespace

bool BuildSurfaceFromVolume(const MLyfStlJobParams& params)
{
    FileFailures::Forget();
    M3ddFile volume;
    // The builder may be made only after a successful Open(), as its constructor reads the header
    // and the box.
    return volume.Open(params.inputVolume) && SurfaceBuilder(params, volume).Run();
}
