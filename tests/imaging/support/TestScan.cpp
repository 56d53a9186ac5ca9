/*
 * Builds scans of known shapes for the tests. A grey function or a slice renderer supplies the
 * values, MakeImage samples them into one image, and both the image files and the loaded volume
 * are made from such images, so they agree. PointAt leads from a file's pixel to a point in space;
 * ToVoxel leads from a point to the volume, whose rows run the other way and are shifted for the
 * tilt.
 */
#include "imaging/support/TestScan.h"

#include "core/feedback/Messages.h"
#include "imaging/files/MImageFile.h"
#include "phantom/PhantomScan.h"

namespace {

// Stops the program on failure, so a broken fixture is not mistaken for a failed check.
void Require(bool succeeded, const char* what)
{
    if (!succeeded)
        FatalErrorf("The test scan could not %s.", what);
}

uint16_t ToGrey(int value)
{
    return static_cast<uint16_t>(std::clamp(value, 0, kMaxGreyValue));
}

} // namespace

TestScan TestScan::Jaw(const PhantomOptions& options)
{
    // The renderer below shares ownership, so the phantom lives as long as any copy of the scan.
    const auto phantom = std::make_shared<PhantomScan>(options);
    const Vec3d first = phantom->GetPosition(0, 0, 0);
    return {
        .columns = options.columns,
        .rows = options.rows,
        .pixelSize = static_cast<float>(options.pixelSize),
        .positions = EvenPositions(options.slices, static_cast<float>(options.sliceDistance),
                                   static_cast<float>(first.z)),
        // In an image file, a positive tilt has the lower rows nearer the head.
        .gantryTilt = static_cast<float>(0 - options.gantryTilt),
        .corner = first.XY(),
        .hounsfieldSlice = [phantom](int slice) { return phantom->RenderSlice(slice); },
    };
}

std::vector<float> TestScan::EvenPositions(int count, float distance, float first)
{
    std::vector<float> even(count);
    // Each position is computed from the first in double and rounded once, so errors do not add up
    // over the slices.
    for (int slice = 0; slice < count; ++slice)
        even[slice] = static_cast<float>(first + double{distance} * slice);
    return even;
}

TestScan::GreyFunction TestScan::Solid(std::function<double(Vec3d)> depth, double blur)
{
    return [depth = std::move(depth), blur](Vec3d point) {
        // At depth 0 this is halfway, 24 + 2452 / 2 = 1250, the surface grey. Full bone starts at
        // half of `blur`, which must not be zero.
        return kAirGrey + (kBoneGrey - kAirGrey) * std::clamp(0.5 + depth(point) / blur, 0.0, 1.0);
    };
}

TestScan::GreyFunction TestScan::Ball(Vec3d centre, double radius, double blur)
{
    return Solid([=](Vec3d point) { return radius - Length(point - centre); }, blur);
}

Vec3d TestScan::PointAt(int column, int fileRow, int slice) const
{
    const double angle = gantryTilt * kRadiansPerDegree;
    // The table travels along its own axis, so a tilt turns part of the way into y. With 20
    // degrees, 30 mm become 10.3 in y and 28.2 in z. There must be at least one position.
    const double travel = double{positions[slice]} - positions.front();
    return {corner.x + column * double{pixelSize},
            corner.y + fileRow * double{pixelSize} + travel * std::sin(angle),
            positions.front() + travel * std::cos(angle)};
}

Vec3d TestScan::ToVoxel(Vec3d point) const
{
    const int last = GetSliceCount() - 1;
    const Vec3d shear = PointAt(0, 0, last) - PointAt(0, 0, 0);
    // A shift towards larger y adds whole rows above the first slice: 10.3 mm at 0.5 mm per pixel
    // add 20. With the opposite tilt, the first slice keeps its rows.
    const double addedRows = std::max(std::trunc(shear.y / pixelSize), 0.0);
    // File row 0 is the last row of its slice in the volume: 31 of 32 without tilt. The result is
    // not rounded, and a single slice gives 0 to avoid dividing by a zero distance.
    return {(point.x - corner.x) / pixelSize, rows - 1 + addedRows - (point.y - corner.y) / pixelSize,
            last > 0 ? (point.z - positions.front()) / shear.z * last : 0};
}

MCompressedImage TestScan::MakeImage(int slice) const
{
    MCompressedImage image;
    image.CreateCache(rows, columns);
    if (hounsfieldSlice) {
        // The renderer has to return no more than rows x columns values. They are widened to int
        // before the offset is added, so large ones are limited and do not wrap.
        std::ranges::transform(hounsfieldSlice(slice), image.GetData().begin(),
                               [](int value) { return ToGrey(value + kWaterGrey); });
    } else {
        for (int row = 0; row < rows; ++row) {
            // Tilt moves whole slices, so within a row just x changes.
            const Vec3d start = PointAt(0, row, slice);
            for (int column = 0; column < columns; ++column)
                image.GetCache().At(column, row) =
                    ToGrey(RoundTo(grey(start + Vec3d{column * double{pixelSize}, 0, 0})));
        }
    }
    Require(!packed || image.CompressGreyValues(lowestKept), "pack an image");
    return image;
}

std::vector<MPathName> TestScan::WriteImageFiles(const std::string& folder) const
{
    const MPathName directory = MPathName::Directory(folder);
    Require(directory.CreateDirectories(), "create its folder");
    std::vector<MPathName> paths;
    for (int slice = 0; slice < GetSliceCount(); ++slice) {
        MCompressedImage image = MakeImage(slice);
        const auto [lowest, highest] = std::ranges::minmax(image.GetData());
        MImageFile file;
        file.SetInfo({columns, rows, pixelSize, orientation.GetText(), patientName, gantryTilt,
                      positions[slice], tiltFromGeometry});
        file.SetValueRange({lowest, highest});
        // Three digits keep the names in slice order up to 1000 files.
        paths.push_back(directory.WithFileName(Sprintf("Image%03d.img", slice)));
        Require(file.Save(paths.back(), image), "write an image file");
    }
    return paths;
}

MImageVolumeRef TestScan::MakeVolume(const MGreyTable& table) const
{
    MImageVolumeRef volume;
    // The width is rounded up to a multiple of four: 48 stays, 50 becomes 52.
    volume.New().Allocate((columns + 3) / 4 * 4, rows, GetSliceCount());
    MGreyRange range;
    for (int slice = 0; slice < GetSliceCount(); ++slice) {
        MCompressedImage image = MakeImage(slice);
        Require(volume->SetSlice(slice, image, table, range), "store a slice");
        volume->SetPhysicalPosition(slice, positions[slice]);
    }
    *volume->GetScanGeometry() = {
        .gantryTilt = gantryTilt, .pixelSize = pixelSize, .orientation = orientation};
    // The index needs the positions and the tilt table needs the geometry, so both are set before.
    // The tilt state comes last, once its table exists.
    Require(volume->BuildSliceIndex() && volume->BuildTiltTable(), "index its slices");
    if (gantryTilt != 0)
        volume->SetTiltState(TiltStateFor(gantryTilt));
    return volume;
}

MPeloryProjectInfo TestScan::MakeProjectInfo(const std::string& folder) const
{
    MPeloryProjectInfo info;
    info.patientName = patientName;
    info.volume = MakeVolume();
    info.geometry = info.volume->GetScanGeometry();
    // There is one position per logical slice, so a gap repeats some, while one file is written
    // per physical slice.
    for (int slice = 0; slice < info.volume->GetLogicalSliceCount(); ++slice)
        info.slicePositions.push_back(info.volume->GetSlicePosition(slice));
    info.imageFiles = WriteImageFiles(folder);
    return info;
}
