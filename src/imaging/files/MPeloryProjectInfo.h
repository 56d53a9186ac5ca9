#pragma once

#include "core/io/MPathName.h"
#include "core/object/MDynBase.h"
#include "core/system/MVersionInfo.h"
#include "imaging/volume/MImageVolume.h"

/// One respect in which a plan was made on other images than those of the open project.
struct MPlanningDifference {
    std::string description;
    std::string projectValue;
    std::string planningValue;

    bool operator==(const MPlanningDifference&) const = default;
};

/// The shell offers it in an MServiceSlot. Without it, a plan that differs is refused.
class MPlanningMismatchDialog {
public:
    virtual ~MPlanningMismatchDialog() = default;
    /// True to take the plan all the same.
    virtual bool ConfirmMismatch(std::span<const MPlanningDifference> differences) = 0;
};

/// The image data set that a project is built on. A planning file starts with one; the volume and the image
/// files are not stored, and are empty after reading.
struct MPeloryProjectInfo : virtual MDynBase {
    M_DECLARE_PERSISTENT(MPeloryProjectInfo)

    /// Of the program that made the description.
    MVersionInfo::StoredVersion programVersion = MVersionInfo::GetStoredVersion();
    std::string patientName;
    std::string instituteName;
    MScanGeometryRef geometry;
    MImageVolumeRef volume;
    TiltState tiltState = TiltState::Untilted;
    /// Columns, rows and physical slices.
    Vec3i extent;
    Vec3i logicalExtent;
    /// In millimetres, one for each logical slice.
    std::vector<float> slicePositions;
    /// Full paths, one for each physical slice.
    std::vector<MPathName> imageFiles;

    /// Shares the volume and its geometry, and notes its sizes, tilt state and positions.
    void Describe(const MImageVolumeRef& images);

    /// Reads the grey values of a physical slice from its file, with the rows in the order of an UNTILTED
    /// volume, and returns its table position in millimetres. Nothing when the file cannot be read.
    [[nodiscard]] std::optional<float> LoadSliceImage(int slice, MImageBuffer16& image) const;

    /// For the description of the open project: true when the plan's is the same, or when the user has seen
    /// the differences and accepts them. Sizes, tilts and positions are the same when older files could
    /// not tell them apart (SameToThreeDecimals).
    [[nodiscard]] bool Compare(const MPeloryProjectInfo& planning) const;
};
