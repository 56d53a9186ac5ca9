#pragma once

#include "core/geometry/MRect.h"

class IVParImageSeg3D;
class IVViewPoint;
class MSliceSource;

struct MSliceSpacing {
    /// Volume units for each pixel, along the two axes of the picture.
    Vec2f step{1, 1};
    /// The height of a pixel over its width, in millimetres.
    float pixelAspect = 1;
};

/// The picture of one slice.
struct MSliceExtent {
    MSize size;
    MSliceSpacing spacing;

    MSliceExtent() = default;
    MSliceExtent(const MSliceSource& source, IVParImageSeg3D& parameter);
};

/// Both ends included.
struct MSliceRange {
    int first = 0;
    int last = 0;

    bool operator==(const MSliceRange&) const = default;
};

/// The scene object that shows the images, as engines and their grids see it. The parameter says which slice
/// is meant; measuring a plane that nearly contains an axis makes it contain that axis exactly.
class MSliceSource {
public:
    virtual ~MSliceSource() = default;

    [[nodiscard]] virtual MSize GetSliceSize(IVParImageSeg3D& parameter) const = 0;
    [[nodiscard]] virtual MSliceSpacing GetSliceSpacing(IVParImageSeg3D& parameter, MSize size) const = 0;

    /// Turns the view point to face the slice, and leaves its window.
    virtual void FitViewPoint(IVViewPoint& viewPoint, const IVParImageSeg3D& parameter) const = 0;
    /// The same with a window that holds exactly the slice.
    virtual void ViewPointForSlice(IVViewPoint& viewPoint, const IVParImageSeg3D& parameter,
                                   const MSliceExtent& extent) const = 0;

    // An index counts the planes of the volume, a number the images that were scanned.
    [[nodiscard]] virtual MSliceRange GetSliceRange(const IVParImageSeg3D& parameter) const = 0;
    [[nodiscard]] virtual int GetSlicePlanePos(const IVParImageSeg3D& parameter) const = 0;
    [[nodiscard]] virtual int GetSliceNumber(const IVParImageSeg3D& parameter) const = 0;
    virtual void SetSliceIndex(IVParImageSeg3D& parameter, int index) const = 0;
    virtual void SetSliceNumber(IVParImageSeg3D& parameter, int number) const = 0;
};

inline MSliceExtent::MSliceExtent(const MSliceSource& source, IVParImageSeg3D& parameter)
    : size(source.GetSliceSize(parameter))
    , spacing(source.GetSliceSpacing(parameter, size))
{
}
