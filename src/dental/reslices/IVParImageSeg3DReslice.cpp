#include "dental/reslices/IVParImageSeg3DReslice.h"

#include "dental/reslices/IVResliceSetReformat.h"

M_REGISTER_CLASS(IVParImageSeg3DReslice, IVParImageSeg3D, MDependency);

namespace {

constexpr int kX = 0;
constexpr int kY = 1;
constexpr int kZ = 2;

/// In voxels: a line that changes less than this along an axis is square to it.
constexpr float kLeastChange = 0.01f;

/// The two axes in which the line of a plane runs.
std::optional<std::array<int, 2>> GetLineAxes(Vec3f normal)
{
    if (normal.z == 0)
        return {{kX, kY}};
    if (normal.y == 0)
        return {{kX, kZ}};
    if (normal.x == 0)
        return {{kZ, kY}};
    return std::nullopt;
}

/// A stretch of a line, in parts of its length.
struct Stretch {
    float first = 0;
    float last = 1;

    /// Keeps what lies between the bounds in one coordinate. A line that runs along them stays whole.
    void Limit(float origin, float change, float low, float high)
    {
        if (change == 0)
            return;
        first = std::max(first, ((change > 0 ? low : high) - origin) / change);
        last = std::min(last, ((change > 0 ? high : low) - origin) / change);
    }
};

float Clamp(float value, float low, float high)
{
    // A volume may be too thin to have a voxel between the bounds.
    return std::max(std::min(value, high), low);
}

} // namespace

bool IVParImageSeg3DReslice::AttachReslice(IVReslice& reslice, IVObject& image, const IVParImageSeg3D& model)
{
    const MDynHandle keepAlive = MakeHandle();
    RemoveFromSuppliers();
    ShareColours(model);
    m_image = &image;
    if (!SetPlaneFrom(reslice))
        return false;
    SetMode(reslice.GetSupplier<IVResliceSetReformat>(0) ? kCrossSectionMode : kStripMode);
    AddSupplier(reslice.MakeHandle());
    return true;
}

void IVParImageSeg3DReslice::RefreshFromReslice()
{
    const IVReslice* const reslice = GetReslice();
    if (reslice && !SetPlaneFrom(*reslice) && reslice->GetP1() == reslice->GetP2())
        RemoveFromSuppliers();
}

bool IVParImageSeg3DReslice::SetPlaneFrom(const IVReslice& reslice)
{
    kind = SliceKind::None;
    const MTransform toVoxels = reslice.GetRelativeMatrix(m_image->GetAxis());
    Vec3f origin = toVoxels.Apply(reslice.GetP1());
    Vec3f line = toVoxels.Apply(reslice.GetP2()) - origin;
    if (line == Vec3f{} || !IsFinite(line))
        return false;

    for (const int contained : {kZ, kX, kY}) {
        if (std::abs(line[contained]) >= kLeastChange)
            continue;
        const Vec3f extent = m_image->GetBox3D().max;
        origin[contained] = 0;
        line[contained] = 0;
        plane = {origin, RotateVector(Normalized(line), contained, -90), line};
        plane.size[contained] = extent[contained];
        kind = SliceKind::Resampled;
        ClipToVolume(extent);
        return true;
    }
    return false;
}

void IVParImageSeg3DReslice::ClipToVolume(Vec3f extent)
{
    const auto axes = GetLineAxes(plane.normal);
    if (!axes)
        return;
    Vec3f& origin = plane.origin;
    Vec3f& line = plane.direction;

    // The end may lie on the outermost voxel. The start keeps one voxel further in, where the line gets
    // there.
    Stretch inVolume;
    Stretch inMargin;
    for (const int axis : *axes) {
        inVolume.Limit(origin[axis], line[axis], 0, extent[axis] - 1);
        inMargin.Limit(origin[axis], line[axis], 1, extent[axis] - 2);
    }
    const float first = std::min(inMargin.first < inVolume.last ? inMargin.first : inVolume.first, 1.0f);
    origin += line * first;
    line *= std::max(inVolume.last - first, 0.0f);

    for (const int axis : *axes) {
        origin[axis] = Clamp(origin[axis], 1, extent[axis] - 2);
        line[axis] = Clamp(line[axis], -origin[axis], extent[axis] - 1 - origin[axis]);
    }
    // The picture keeps at least one column.
    const auto [a, b] = *axes;
    if (std::abs(line[a]) < 1 && std::abs(line[b]) < 1)
        line[a] = line[a] >= 0 ? 1 : -1;
}

IVReslice* IVParImageSeg3DReslice::GetReslice() const
{
    return GetSupplier<IVReslice>(0);
}

IVResliceSet* IVParImageSeg3DReslice::GetResliceSet() const
{
    const IVReslice* const reslice = GetReslice();
    return reslice ? reslice->GetSet() : nullptr;
}

MResliceSeries* IVParImageSeg3DReslice::GetResliceSeries()
{
    return GetResliceSet();
}

std::optional<MResliceLabels> IVParImageSeg3DReslice::GetResliceLabels() const
{
    const IVReslice* const reslice = GetReslice();
    if (!reslice)
        return std::nullopt;
    return MResliceLabels{reslice->GetName(), reslice->GetKind() != ResliceKind::Free};
}

IVReslice* IVParImageSeg3DReslice::StepReslice(bool add)
{
    IVReslice* const reslice = GetReslice();
    if (reslice)
        reslice->CountView(add);
    return reslice;
}

void IVParImageSeg3DReslice::DetachReslice()
{
    if (IVReslice* const reslice = GetReslice())
        reslice->RemoveFromSuppliers();
}
