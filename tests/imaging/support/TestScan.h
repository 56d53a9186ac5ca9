#pragma once

#include "imaging/files/MPeloryProjectInfo.h"
#include "imaging/pixels/MCompressedImage.h"
#include "imaging/pixels/MGreyTable.h"

#include <functional>

struct PhantomOptions;

/// A scan of a known shape, as image files or as a loaded volume.
///
/// Points are in millimetres, in the frame of the slices: x runs with the columns and y with the FILE's rows,
/// both from `corner` at the first pixel of slice 0; z stands square on the slices and is positions[0] at
/// slice 0. For "RAB" without tilt, these are the patient coordinates of DICOM.
struct TestScan {
    using GreyFunction = std::function<double(Vec3d point)>;

    /// Added to Hounsfield units, this gives grey values.
    static constexpr int kWaterGrey = 1024;
    static constexpr int kAirGrey = 24;
    static constexpr int kBoneGrey = 2476;
    /// Halfway between the two, and the default threshold of a mask.
    static constexpr int kSurfaceGrey = 1250;

    int columns = 48;
    int rows = 32;
    float pixelSize = 0.5F;
    /// Along the table.
    std::vector<float> positions = EvenPositions(20, 0.5F);
    float gantryTilt = 0;
    /// Whether the files say that their image planes give the tilt, as DICOM files do.
    bool tiltFromGeometry = false;
    Vec2d corner;
    MOrientationCode orientation = "RAB";
    std::string patientName = "Test^Patient";
    /// Whether files hold packed rows; these leave out what is below `lowestKept`.
    bool packed = true;
    int lowestKept = 0;
    /// The grey value at a point; it is rounded and limited to 12 bits.
    GreyFunction grey = [](Vec3d) { return kAirGrey; };
    /// When set, this gives whole slices in place of `grey`: Hounsfield units, row by row.
    std::function<std::vector<int16_t>(int slice)> hounsfieldSlice;

    /// The jaw phantom, such as PhantomOptions::Coarse(4) from "phantom/PhantomScan.h".
    [[nodiscard]] static TestScan Jaw(const PhantomOptions& options);
    [[nodiscard]] static std::vector<float> EvenPositions(int count, float distance, float first = 0);
    /// Bone where `depth` is positive and air elsewhere, with an edge `blur` millimetres wide.
    [[nodiscard]] static GreyFunction Solid(std::function<double(Vec3d)> depth, double blur = 1);
    [[nodiscard]] static GreyFunction Ball(Vec3d centre, double radius, double blur = 1);

    [[nodiscard]] int GetSliceCount() const { return static_cast<int>(positions.size()); }
    [[nodiscard]] Vec3d PointAt(int column, int fileRow, int slice) const;
    /// The column, volume row and logical slice of a point in the loaded volume, for even positions.
    [[nodiscard]] Vec3d ToVoxel(Vec3d point) const;

    /// One slice as its file has it.
    [[nodiscard]] MCompressedImage MakeImage(int slice) const;
    /// Writes "Image000.img" and so on into the folder, and returns their paths.
    std::vector<MPathName> WriteImageFiles(const std::string& folder) const;
    /// The volume as an open project has it: indexed, and corrected for the tilt if there is one.
    [[nodiscard]] MImageVolumeRef MakeVolume(const MGreyTable& table = {}) const;
    /// The files and the volume together.
    [[nodiscard]] MPeloryProjectInfo MakeProjectInfo(const std::string& folder) const;
};
