/*
 * Works out the geometry of slices through the image volume: their size in pixels, spacing, view
 * point, position, and the line where one crosses another. Slices across an axis take their
 * answers from GetSliceAxes; planes that contain one axis go through GetPlaneAxes, and what
 * neither covers gets an empty or neutral result. The parameter holds the slice's plane, while
 * this object holds the shared images, masks and grey table. Spacing depends on the pixel size, so
 * GetSliceSize comes before GetSliceSpacing.
 */
#include "scene/image/IVImageSeg3D.h"

#include "core/geometry/MResampleSteps.h"
#include "imaging/pixels/MStridedView.h"
#include "scene/base/IVViewPoint.h"
#include "scene/image/SliceAxes.h"
#include "scene/image/drags/MSliceDrag.h"

M_REGISTER_CLASS(IVImageSeg3D, IVObjectMouse);

namespace {

// Swaps an empty handle for a new value, because the methods below dereference theirs without a
// check.
template <class T>
MValueRef<T> OrNew(MValueRef<T> handle)
{
    if (!handle)
        handle.New();
    return handle;
}

/// How many voxels the line of a plane touches along an axis.
int CountVoxelsAlong(const MSlicePlane& plane, int axis, Vec3i extent)
{
    const float length = plane.direction[axis];
    // A line that runs backwards is measured from the far end, so that it can be counted forwards:
    // with extent 512, origin 500 and direction -40, it starts at 12 and has length 40.
    const float start =
        length > 0 ? plane.origin[axis] : static_cast<float>(extent[axis]) - plane.origin[axis];
    return ResampleExtents(start, 0, std::abs(length), 0).GetWidth();
}

/// 1 where a missing geometry or an empty picture leaves no ratio.
float RatioOrOne(float dividend, float divisor)
{
    return dividend > 0 && divisor > 0 ? dividend / divisor : 1;
}

// Gives the voxels covered by one pixel along the line, and the pixel's height divided by its
// width. Here line.x is the component along the dominant axis, not along x.
MSliceSpacing GetPlaneSpacing(const MSlicePlane& plane, MPlaneAxes axes, MSize size,
                              const MScanGeometry& geometry)
{
    const Vec2f line{plane.direction[axes.dominant], plane.direction[axes.minor]};
    // A line of components 40 and 30 is 50 voxels long; drawn with 40 pixels it has a step of
    // 1.25.
    const float step =
        RatioOrOne(Length(line), static_cast<float>(axes.IsLineVertical() ? size.height : size.width));
    // The rows follow the slices here. With a slice distance of 1, a step of 1.25 and a pixel size
    // of 0.4, the aspect is 1 / 0.5 = 2.
    if (axes.contained == 2)
        return {{step, 1}, RatioOrOne(geometry.sliceDistance, step * geometry.pixelSize)};

    // The picture has one pixel for each voxel of the dominant axis, however long that is in millimetres.
    const Vec3f voxel{geometry.pixelSize, geometry.pixelSize, geometry.sliceDistance};
    const float millimetres = Length(Vec2f{line.x * voxel[axes.dominant], line.y * voxel[axes.minor]});
    const float pixelLength = RatioOrOne(millimetres, std::abs(line.x));
    // The aspect is height over width, so the length along the line is the dividend when the line
    // runs down the picture and the divisor when it runs across.
    if (axes.IsLineVertical())
        return {{1, step}, RatioOrOne(pixelLength, geometry.pixelSize)};
    return {{step, 1}, RatioOrOne(geometry.pixelSize, pixelLength)};
}

} // namespace

IVImageSeg3D::IVImageSeg3D()
{
    SetKindMask(DrawPass::Raster | DrawPass::Overlay | DrawPass::Image);
    m_images.New();
    m_masks.New();
    m_greyTable.New();
}

// Defined here because the unique_ptr member needs the complete MSliceDrag, which the header only
// declares.
IVImageSeg3D::~IVImageSeg3D() = default;

void IVImageSeg3D::SetImageVolume(MImageVolumeRef images)
{
    m_images = OrNew(std::move(images));
}

void IVImageSeg3D::SetMaskVolume(MMaskVolumeRef masks)
{
    m_masks = OrNew(std::move(masks));
}

void IVImageSeg3D::SetGreyTable(MGreyTableRef greyTable)
{
    m_greyTable = OrNew(std::move(greyTable));
}

Box3f IVImageSeg3D::GetBox3D() const
{
    return {{}, m_images->GetLogicalExtent().As<float>()};
}

MSize IVImageSeg3D::GetSliceSize(IVParImageSeg3D& parameter) const
{
    const Vec3i extent = m_images->GetLogicalExtent();
    if (const auto axes = GetSliceAxes(parameter.kind))
        return {extent[axes->horizontal], extent[axes->vertical]};
    const auto axes = GetPlaneAxes(parameter);
    if (!axes)
        return {};

    MSlicePlane& plane = parameter.plane;
    // Changes the caller's parameter: a plane that contains an axis has a normal without a
    // component along it, so any rounding remainder is cleared.
    plane.normal[axes->contained] = 0;
    const int alongLine = CountVoxelsAlong(plane, axes->dominant, extent);
    const int alongAxis = TruncateTo(std::abs(plane.size[axes->contained]));
    return axes->IsLineVertical() ? MSize{alongAxis, alongLine} : MSize{alongLine, alongAxis};
}

MSliceSpacing IVImageSeg3D::GetSliceSpacing(IVParImageSeg3D& parameter, MSize size) const
{
    const MScanGeometry& geometry = *m_images->GetScanGeometry();
    if (const auto axes = GetPlaneAxes(parameter))
        return GetPlaneSpacing(parameter.plane, *axes, size, geometry);
    // The rows of these slices are scanned images: 1 mm apart with pixels of 0.4 mm, a picture
    // pixel is 2.5 times as high as wide.
    if (parameter.kind == SliceKind::Sagittal || parameter.kind == SliceKind::Coronal)
        return {.pixelAspect = RatioOrOne(geometry.sliceDistance, geometry.pixelSize)};
    return {};
}

void IVImageSeg3D::FitViewPoint(IVViewPoint& viewPoint, const IVParImageSeg3D& parameter) const
{
    const MSlicePlane& plane = parameter.plane;
    Mat3f rotation{{Normalized(plane.direction), Normalized(plane.size), Normalized(plane.normal)}};
    // The line then runs down the picture, so the first two rows change places. That alone would
    // mirror the matrix; negating the third row keeps it a rotation.
    if (const auto axes = GetPlaneAxes(parameter); axes && axes->IsLineVertical())
        rotation = {{rotation[1], rotation[0], -rotation[2]}};
    viewPoint.SetRotation(MatrixToAngles(rotation));
    viewPoint.SetCenterAndTarget(plane.origin, {});
}

void IVImageSeg3D::ViewPointForSlice(IVViewPoint& viewPoint, const IVParImageSeg3D& parameter,
                                     const MSliceExtent& extent) const
{
    FitViewPoint(viewPoint, parameter);
    const Vec2f pixels = Vec2i{extent.size.width, extent.size.height}.As<float>();
    // The window is in voxels along the plane: 200 pixels with a step of 1.25 make it 250 wide.
    // This replaces any zoom and pan, which FitViewPoint does not set.
    viewPoint.SetWindow({{}, {pixels.x * extent.spacing.step.x, pixels.y * extent.spacing.step.y}});
}

std::optional<MIndicatorLine> IVImageSeg3D::GetIndicatorLine(const IVParImageSeg3D& other,
                                                             const IVParImageSeg3D& shown) const
{
    const auto crossing = GetSliceAxes(other.kind);
    // Slices of the same kind are parallel, and a resampled `other` has no single axis across
    // which to place a line.
    if (!crossing || other.kind == shown.kind)
        return std::nullopt;
    const int axis = crossing->across;
    float position = other.plane.origin[axis];

    MIndicatorLine line;
    if (const auto axes = GetSliceAxes(shown.kind)) {
        const Vec3f last = (m_images->GetLogicalExtent() - Vec3i{1, 1, 1}).As<float>();
        line = {last, last};
        // Clears the picture axis that is not crossed, so the line spans the whole picture along
        // it. If x is crossed in a picture of x and y, y runs from 0 to its last voxel and x is
        // set to the position below.
        line.from[axis == axes->horizontal ? axes->vertical : axes->horizontal] = 0;
        // Lines along x run backwards.
        if (line.from.x != line.to.x)
            std::swap(line.from, line.to);
        // Where the grid repeats an image, the line marks the place at which that was really scanned.
        if (other.kind == SliceKind::Axial)
            position = static_cast<float>(m_images->GetSliceIndex()->ToLogical(GetSliceNumber(other)));
    } else if (const auto planeAxes = GetPlaneAxes(shown); planeAxes && planeAxes->contained == axis) {
        // The line follows the plane's direction at a fixed place on the contained axis. Crossings
        // with other axes give no line.
        line = {shown.plane.origin, shown.plane.origin + shown.plane.direction};
    } else {
        return std::nullopt;
    }
    line.from[axis] = line.to[axis] = position;
    return line;
}

MMaskImage8 IVImageSeg3D::GetSliceLevels(IVParImageSeg3D& parameter) const
{
    // Comes before the plane is read below, since it adjusts the plane's normal.
    const MSize size = GetSliceSize(parameter);
    MMaskImage8 levels(size.height, size.width);
    m_images->GetSliceImage(levels, MByteTable(), parameter.plane);
    return levels;
}

void IVImageSeg3D::SetupBrushImage(IVParImageSeg3D& parameter) const
{
    const MSliceExtent extent(*this, parameter);
    parameter.brush.SetPixelAspect(extent.spacing.pixelAspect);
    MMaskBrush::SetBuffer(parameter.brushImage, extent.size.width, extent.size.height);
}

MSliceRange IVImageSeg3D::GetSliceRange(const IVParImageSeg3D& parameter) const
{
    const auto axes = GetSliceAxes(parameter.kind);
    // An empty volume still gives the range 0 to 0; 100 slices give 0 to 99.
    return {0, axes ? std::max(m_images->GetLogicalExtent()[axes->across] - 1, 0) : 0};
}

int IVImageSeg3D::GetSlicePlanePos(const IVParImageSeg3D& parameter) const
{
    const auto axes = GetSliceAxes(parameter.kind);
    return axes ? TruncateTo(parameter.plane.origin[axes->across]) : 0;
}

int IVImageSeg3D::GetSliceNumber(const IVParImageSeg3D& parameter) const
{
    const int index = GetSlicePlanePos(parameter);
    // Axial slices are numbered by the scanned image, which several grid positions may share;
    // elsewhere the number equals the index.
    return parameter.kind == SliceKind::Axial ? m_images->GetSliceIndex()->ToPhysical(index) : index;
}

void IVImageSeg3D::SetSliceIndex(IVParImageSeg3D& parameter, int index) const
{
    // Indices out of range go to the nearest end: of 100 slices, 120 becomes 99 and -3 becomes 0.
    // The origin's other two components stay.
    if (const auto axes = GetSliceAxes(parameter.kind))
        parameter.plane.origin[axes->across] =
            static_cast<float>(std::clamp(index, 0, GetSliceRange(parameter).last));
}

void IVImageSeg3D::SetSliceNumber(IVParImageSeg3D& parameter, int number) const
{
    // The number is turned into a grid index first, so the clamping applies to the index and not
    // to the number.
    SetSliceIndex(parameter,
                  parameter.kind == SliceKind::Axial ? m_images->GetSliceIndex()->ToLogical(number) : number);
}
