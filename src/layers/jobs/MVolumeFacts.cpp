/*
 * Gathers what must be known of a volume file before its conversion, and turns away volumes that
 * cannot share a build. Read collects the header, the data box and one position per slice, and
 * gives nothing as soon as a part fails. FindNearestSlice maps wanted positions onto those slices,
 * so that the jobs can work with indices.
 */
#include "layers/jobs/MVolumeFacts.h"

#include "core/feedback/Messages.h"
#include "core/io/FileFailureNote.h"
#include "core/io/MTypedValue.h"

namespace {

constexpr size_t kOrientationLetters = 3;

/// Null when they agree.
const char* FindDifference(const M3ddHeader& first, const M3ddHeader& other, const char* pixelSizeWarning)
{
    if (!SameToThreeDecimals(other.gantryTilt, first.gantryTilt))
        return "Not all objects have te same Gantry tilt.";
    // Only the first three letters are compared; whatever follows them may differ.
    if (other.rightHanded != first.rightHanded
        || other.orientation.substr(0, kOrientationLetters)
               != first.orientation.substr(0, kOrientationLetters))
        return "Not all objects are defined in the same orientation.";
    // Without a warning text the result is null either way, so differing pixel sizes pass.
    return SameToThreeDecimals(other.pixelSize, first.pixelSize) ? nullptr : pixelSizeWarning;
}

} // namespace

std::optional<MVolumeFacts> MVolumeFacts::Read(const MPathName& path)
{
    M3ddFile file;
    if (!path.Exists()) {
        Warnf("Unable to open %s%s", path.GetFullPath().c_str(), OpenFailureNote(path).c_str());
        return std::nullopt;
    }
    if (!file.Open(path))
        return std::nullopt;
    MVolumeFacts facts{
        .header = file.GetHeader(), .dataBox = file.GetDataBox(), .hasLabels = file.GetLabels().HasLabels()};
    const int sliceCount = facts.header.size.z;
    // The negated comparison also turns away a pixel size that is not a number.
    if (sliceCount < 1 || !(facts.header.pixelSize > 0)) {
        Warnf("%s holds no volume.", path.GetFullPath().c_str());
        return std::nullopt;
    }
    for (int slice = 0; slice < sliceCount; ++slice) {
        const std::optional<float> position = file.ReadSliceHeight(slice);
        if (!position)
            return std::nullopt;
        facts.positions.push_back(*position);
    }
    // The clamp needs at least one slice, which the check above ensures.
    facts.dataBox.min.z = std::clamp(facts.dataBox.min.z, 0, sliceCount - 1);
    facts.dataBox.max.z = std::clamp(facts.dataBox.max.z, 0, sliceCount - 1);
    return facts;
}

uint16_t FindNearestSlice(std::span<const float> positions, float wanted)
{
    // The positions must not be empty, or this index would wrap around.
    const auto last = static_cast<uint16_t>(positions.size() - 1);
    const bool falling = positions.front() >= positions.back();
    // The lowest end is the last slice when the positions fall, and the first when they rise.
    if (wanted == std::numeric_limits<float>::min())
        return falling ? last : 0;
    if (wanted == kLargestFloat)
        return positions.front() > positions.back() ? 0 : last;
    // Stops at the first pair whose second slice lies beyond the wanted position. Among 30, 20 and
    // 10, a wanted 24 stops at the first pair and gives index 1, as 20 is nearer. A tie at 25
    // gives index 0, the higher slice; in the rising order 10, 20, 30 a tie at 15 gives index 1.
    for (uint16_t i = 0; i < last; ++i) {
        const float toThis = std::abs(wanted - positions[i]);
        const float toNext = std::abs(wanted - positions[i + 1]);
        if (falling && wanted > positions[i + 1])
            return toNext < toThis ? i + 1 : i;
        if (!falling && wanted < positions[i + 1])
            return toThis < toNext || wanted < positions[i] ? i : i + 1;
    }
    // No slice lies beyond the wanted position, so the last one is nearest.
    return last;
}

std::optional<std::vector<MVolumeFacts>> ReadMatchingVolumes(std::span<const MPathName> paths,
                                                             const char* pixelSizeWarning)
{
    std::vector<MVolumeFacts> volumes;
    for (const MPathName& path : paths) {
        std::optional<MVolumeFacts> facts = MVolumeFacts::Read(path);
        if (!facts)
            return std::nullopt;
        volumes.push_back(std::move(*facts));
        // Comparing with the first volume, not the previous one, keeps small tolerated differences
        // from adding up along the list. The first is compared with itself.
        if (const char* warning =
                FindDifference(volumes.front().header, volumes.back().header, pixelSizeWarning)) {
            Warnf("%s", warning);
            return std::nullopt;
        }
    }
    // No paths give an empty list, which is not a failure.
    return volumes;
}
