/*
 * Describes the image set behind a project, stores that description and checks a plan's
 * description against it. Describe() fills the record from a live volume, and WriteData() and
 * ReadData() carry the same fields in the same order, without volume and imageFiles. Compare()
 * turns two records into rows of text and leaves the decision to a dialog when there are any.
 * LoadSliceImage() needs imageFiles, which Describe() does not fill and ReadData() clears, so they
 * have to be set separately.
 */
#include "imaging/files/MPeloryProjectInfo.h"

#include "core/MServiceSlot.h"
#include "core/io/MTypedValue.h"
#include "core/text/MText.h"
#include "imaging/files/MImageFile.h"
#include "imaging/pixels/MCompressedImage.h"

#include <algorithm>

M_REGISTER_PERSISTENT(MPeloryProjectInfo, "PELINF", 1, 1, MDynBase);

namespace {

using Differences = std::vector<MPlanningDifference>;

MScanGeometry GeometryOf(const MPeloryProjectInfo& info)
{
    // A record without geometry is compared and written with the values of a default
    // MScanGeometry.
    return info.geometry ? *info.geometry : MScanGeometry{};
}

std::string ToText(const std::string& text)
{
    // Lets the generic comparison in ListDifferences() call ToText() on texts as well.
    return text;
}

std::string ToText(float number)
{
    return MText(number);
}

std::string ToText(TiltState state)
{
    return state < TiltState::Untilted ? "Negative" : state > TiltState::Untilted ? "Positive" : "Neutral";
}

std::string ToText(Vec3i extent)
{
    return Sprintf("%d x %d x %d", extent.x, extent.y, extent.z);
}

template <class Value>
bool Same(const Value& ours, const Value& theirs)
{
    return ours == theirs;
}

/// Plans of older projects hold what those projects' image files held.
bool Same(float ours, float theirs)
{
    // For two floats this overload wins over the template, which needs exact equality.
    return SameToThreeDecimals(ours, theirs);
}

// Works in one direction only, so ListDifferences() calls it twice. Repeated positions share a
// partner: 5 and 5 against a single 5 add no row.
void AddUnmatchedSlices(Differences& rows, const std::vector<float>& positions,
                        const std::vector<float>& others, const char* verdict)
{
    for (const float position : positions) {
        if (std::ranges::none_of(others, [&](float other) { return SameToThreeDecimals(position, other); }))
            rows.push_back({Sprintf("Slice at %0.3f", position), "", verdict});
    }
}

Differences ListDifferences(const MPeloryProjectInfo& project, const MPeloryProjectInfo& planning)
{
    Differences rows;
    const auto compare = [&](const char* description, const auto& ours, const auto& theirs) {
        if (!Same(ours, theirs))
            rows.push_back({description, ToText(ours), ToText(theirs)});
    };
    const MScanGeometry projectScan = GeometryOf(project);
    const MScanGeometry planningScan = GeometryOf(planning);
    compare("Patient Name", project.patientName, planning.patientName);
    compare("Institute Name", project.instituteName, planning.instituteName);
    compare("Pixel Size", projectScan.pixelSize, planningScan.pixelSize);
    compare("Slice Distance", projectScan.sliceDistance, planningScan.sliceDistance);
    compare("Original Slice Distance", projectScan.originalSliceDistance, planningScan.originalSliceDistance);
    compare("Orientation", projectScan.orientation.GetText(), planningScan.orientation.GetText());
    compare("Gantry Tilt", projectScan.gantryTilt, planningScan.gantryTilt);
    compare("Gantry Tilt State", project.tiltState, planning.tiltState);
    compare("Dimensions", project.extent, planning.extent);
    compare("Logical Dimensions", project.logicalExtent, planning.logicalExtent);
    // A slice found only in the project counts as removed, one found only in the plan as added. A
    // slice moved from 10 to 12 therefore gives two rows.
    AddUnmatchedSlices(rows, project.slicePositions, planning.slicePositions, "Removed");
    AddUnmatchedSlices(rows, planning.slicePositions, project.slicePositions, "Added");
    return rows;
}

} // namespace

void MPeloryProjectInfo::Describe(const MImageVolumeRef& images)
{
    volume = images;
    geometry = images->GetScanGeometry();
    tiltState = images->GetTiltState();
    extent = images->GetExtent();
    logicalExtent = images->GetLogicalExtent();
    // Cleared first, so that a second call does not append. The loop leaves one position for each
    // logical slice, which WriteData() insists on.
    slicePositions.clear();
    for (int slice = 0; slice < logicalExtent.z; ++slice)
        slicePositions.push_back(images->GetSlicePosition(slice));
}

bool MPeloryProjectInfo::WriteData(MFileStream& stream) const
{
    const MScanGeometry scan = GeometryOf(*this);
    // ReadData() takes the number of positions from logicalExtent.z, so a list of another length
    // is refused before anything is written.
    return std::ssize(slicePositions) == logicalExtent.z
           && stream.WriteValues(MText(patientName), MText(instituteName), scan.pixelSize, scan.sliceDistance,
                                 scan.originalSliceDistance, scan.orientation, scan.gantryTilt, tiltState,
                                 extent.As<uint16_t>(), logicalExtent.As<uint16_t>())
           && stream.WriteArray(slicePositions) && stream.WriteArray(programVersion);
}

bool MPeloryProjectInfo::ReadData(MFileStream& stream, MChunkVersion stored)
{
    MText patient;
    MText institute;
    Vec3<uint16_t> physical;
    Vec3<uint16_t> logical;
    MScanGeometry& scan = geometry.New();
    // Dropped before the first read, so that even a failure leaves no volume or file list of an
    // earlier description.
    volume.Release();
    imageFiles.clear();
    if (!stream.ReadValues(patient, institute, scan.pixelSize, scan.sliceDistance, scan.originalSliceDistance,
                           scan.orientation, scan.gantryTilt, tiltState, physical, logical))
        return false;

    patientName = patient;
    instituteName = institute;
    extent = physical.As<int32_t>();
    logicalExtent = logical.As<int32_t>();
    // logicalExtent has to be set by now, as its z is the number of positions to read. Subversion
    // 0 holds no program version, and programVersion then keeps the value it had.
    return stream.ReadRecordArray(slicePositions, logicalExtent.z)
           && (stored.subversion == 0 || stream.ReadArray(programVersion));
}

bool MPeloryProjectInfo::Compare(const MPeloryProjectInfo& planning) const
{
    const Differences differences = ListDifferences(*this, planning);
    auto* dialog = MServiceSlot<MPlanningMismatchDialog>::Get();
    return differences.empty() || (dialog && dialog->ConfirmMismatch(differences));
}

std::optional<float> MPeloryProjectInfo::LoadSliceImage(int slice, MImageBuffer16& image) const
{
    MImageFile file;
    MCompressedImage stored;
    // The index is tested before imageFiles is accessed; the order of these conditions matters.
    if (slice < 0 || slice >= std::ssize(imageFiles) || !file.Load(imageFiles[slice], stored))
        return std::nullopt;

    // Packed rows are cheaper to turn over than unpacked ones.
    if (stored.IsCompressed()) {
        // Has to come before Decompress(), because FlipRows() turns only the packed rows and would
        // leave an unpacked cache as it is.
        stored.FlipRows();
        if (!stored.Decompress())
            return std::nullopt;
    } else {
        stored.GetCache().Flip();
    }
    // Detach() resets the size of the cache, not that of stored itself, so the order in which
    // these arguments are evaluated does not matter.
    image.Attach(stored.Detach(), stored.GetRows(), stored.GetColumns());
    image.SetValueRange(MImageBuffer::kGreyImageRange);
    return file.GetInfo().slicePosition;
}
