/*
 * Exports one mask as a distance volume. Export3DD() brings a copy of the masks into the untilted
 * state and hands it to a DistanceExport, whose constructor settles the band of grey values.
 * Write() then finds the box of slices, gives the file its labels, header and data box, and
 * creates it. After that each slice of the box is written in rising order, from its image or as a
 * blank, and a failure on the way abandons the file.
 */
#include "contours/tracing/ImaDistances.h"
#include "contours/tracing/ImaImages.h"
#include "core/feedback/MProgressMonitor.h"
#include "imaging/files/MImageFile.h"
#include "imaging/files/MPeloryProjectInfo.h"
#include "layers/volume/M3ddFile.h"
#include "segmentation/masks/Thresholding.h"

namespace {

/// Writes one mask of an untilted volume, slice by slice, from the image files.
class DistanceExport {
public:
    DistanceExport(const MMaskVolume& masks, int index, const MPeloryProjectInfo& project,
                   const M3ddOptions& options)
        : m_masks(masks)
        , m_project(project)
        , m_options(options)
        , m_bit(masks.GetMaskBit(index))
    {
        // What lies outside the mask is given low - 1, so there must be room below `low`.
        const MThresholds thresholds = masks.GetMask(index).thresholds[0];
        // Thresholds 0 to 200 become 1 to 201, and the pixels are raised by 1 as well, so 0 is
        // left for the outside. With a low threshold of 100 nothing is raised and the outside gets
        // 99.
        m_raise = thresholds.low == 0 ? 1 : 0;
        m_low = thresholds.low + m_raise;
        m_high = thresholds.high >= kMaxGreyValue ? kOpenBand : thresholds.high + m_raise;
    }

    bool Write(const MPathName& path)
    {
        // Sought before the file is created, so an empty mask leaves no file behind.
        const std::optional<MMaskBox> box = FindBox();
        if (!box)
            return false;
        if (m_options.labels)
            m_file.GetLabels().CopyMaskLabels(*m_options.labels, m_bit);
        // The size of a box is its last slice minus its first: slices 4 to 9 give 5, hence 6
        // slices to write.
        m_file.SetHeader(MakeHeader(box->GetSize().z + 1));
        m_file.SetDataBox(ToDataBox(*box));
        if (!m_file.Create(path))
            return false;

        const MProgressTask task("Exporting 3DD");
        const MProgressPass pass(box->min.z, box->max.z);
        for (int z = box->min.z; z <= box->max.z; ++z) {
            if (!(m_options.labelsOnly ? WriteBlankSlice(z) : WriteMaskSlice(z))) {
                m_file.Abandon();
                return false;
            }
            pass.SetPosition(z);
        }
        return m_file.Close();
    }

private:
    /// The last slice when there is none.
    [[nodiscard]] int FindSliceAtOrAbove(float position) const
    {
        // Relies on positions that rise with the slice number. With slices at 0, 2 and 4, position
        // 3 gives slice 2.
        int slice = 0;
        while (slice < m_masks.GetExtent().z - 1 && m_project.volume->GetPhysicalPosition(slice) < position)
            ++slice;
        return slice;
    }

    /// Around the mask, and over the slices of its labels.
    [[nodiscard]] std::optional<MMaskBox> FindBox() const
    {
        std::optional<MMaskBox> box = m_masks.GetMaskBounds(m_bit);
        // A mask without voxels ends here even if it has labels, so an export of labels alone
        // needs voxels too.
        if (!box || !m_options.labels)
            return box;
        const MLabelExtents labels =
            m_options.labels->GetMaskLabelExtents(m_bit, m_project.geometry->pixelSize);
        if (labels.lowestZ <= labels.highestZ) {
            // Labels can widen the range but not narrow it: a mask on slices 10 to 20 with labels
            // on 8 to 15 gives 8 to 20.
            box->min.z = std::min(box->min.z, FindSliceAtOrAbove(labels.lowestZ));
            box->max.z = std::max(box->max.z, FindSliceAtOrAbove(labels.highestZ));
        }
        return box;
    }

    [[nodiscard]] Box3i ToDataBox(const MMaskBox& box) const
    {
        const int lastRow = m_masks.GetExtent().y - 1;
        // Must agree with the Flip() in WriteMaskSlice(). Of 512 rows, 100 and 200 turn into 411
        // and 311; adding both corners to the box puts them in order again.
        const auto toRow = [&](int y) { return m_options.flip ? y : lastRow - y; };
        Box3i data;
        data.Add(Vec3i{box.min.x, toRow(box.min.y), 0});
        // Slices count from the first one written, not from the first of the volume.
        data.Add(Vec3i{box.max.x, toRow(box.max.y), box.GetSize().z});
        return data;
    }

    [[nodiscard]] M3ddHeader MakeHeader(int sliceCount) const
    {
        const MScanGeometry& geometry = *m_project.geometry;
        MOrientationCode orientation;
        // This call also fills `orientation`, so it has to come before the header takes its text.
        const bool rightHanded =
            CopyOrientation(orientation, CompletedOrientation(geometry.orientation), m_options.flip);
        M3ddHeader header{
            .size = {m_masks.GetExtent().x, m_masks.GetExtent().y, sliceCount},
            .pixelSize = geometry.pixelSize,
            .gantryTilt = geometry.gantryTilt,
            .orientation = orientation.GetText(),
            .rightHanded = rightHanded,
            .patientName = m_project.patientName,
            .institute = m_project.instituteName,
        };

        const MTiltTable& tilt = *m_project.volume->GetTiltTable();
        // An empty table has no first or last position to take, so the tilt fields then keep their
        // defaults.
        if (geometry.gantryTilt != 0 && tilt.GetSliceCount() > 0) {
            const std::span<const float> positions = tilt.GetOriginalPositions();
            header.tiltBaseZ = geometry.gantryTilt > 0 ? positions.back() : positions.front();
            header.tiltedRows = static_cast<float>(tilt.GetRowCount(TiltStateFor(geometry.gantryTilt)));
        }
        return header;
    }

    bool WriteMaskSlice(int z)
    {
        const std::optional<float> position = m_project.LoadSliceImage(z, m_image);
        if (!position)
            return false;
        // Must precede the masking, which compares with thresholds that are already raised.
        if (m_raise != 0)
            AddToImage16(m_image, m_raise);
        MaskToLevelImage16(m_image, m_masks, z, m_low, m_high, m_bit);
        ImaSetBorder(m_image, 0);
        // The mask rows are in the volume's order, so the picture is turned only after they have
        // been applied.
        if (!m_options.flip)
            m_image.Flip();
        return m_file.WriteSlice(m_image, m_low, m_high, *position);
    }

    bool WriteBlankSlice(int z)
    {
        MImageFile imageFile;
        // Only the header of the image file is read, for the slice position. A slice without an
        // image file makes the export fail.
        return z < std::ssize(m_project.imageFiles) && imageFile.OpenAndReadHeader(m_project.imageFiles[z])
               && m_file.WriteSlice(m_image, m_low, m_high, imageFile.GetInfo().slicePosition, /*skip=*/true);
    }

    // These are references, so the object must not outlive its arguments; Export3DD() uses it as a
    // temporary.
    const MMaskVolume& m_masks;
    const MPeloryProjectInfo& m_project;
    const M3ddOptions& m_options;
    MaskBits m_bit;
    /// Added to the grey values and to both thresholds.
    int m_raise = 0;
    int m_low = 0;
    int m_high = 0;
    M3ddFile m_file;
    MImageBuffer16 m_image;
};

} // namespace

bool MMaskVolume::Export3DD(int index, const MPathName& path, const MPeloryProjectInfo& project,
                            const M3ddOptions& options) const
{
    // DistanceExport dereferences both without testing them.
    if (!project.geometry || !project.volume)
        return false;
    // A copy, since the way to the untilted state and back loses what lies in the added rows.
    MMaskVolume untilted = *this;
    untilted.SetTiltState(m_tiltTable, TiltState::Untilted);
    return DistanceExport(untilted, index, project, options).Write(path);
}
