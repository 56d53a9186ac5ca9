/*
 * Points a slice parameter at a plane across one axis, or makes it follow another slice together
 * with its colours.
 */
#include "scene/image/IVParImageSeg3D.h"

M_REGISTER_CLASS(IVParImageSeg3D, IVParImageSeg2D);

bool IVParImageSeg3D::SetOrientation(SliceKind newKind, float position)
{
    constexpr Vec3f kX{1, 0, 0};
    constexpr Vec3f kY{0, 1, 0};
    constexpr Vec3f kZ{0, 0, 1};

    // Coronal at position 40 gives the origin {0, 40, 0}, with the picture's edges along x and z.
    kind = newKind;
    if (kind == SliceKind::Axial)
        plane = {{0, 0, position}, MSlicePlane::kAxialNormal, kX, kY};
    else if (kind == SliceKind::Sagittal)
        plane = {{position, 0, 0}, MSlicePlane::kSagittalNormal, kY, kZ};
    else if (kind == SliceKind::Coronal)
        plane = {{0, position, 0}, MSlicePlane::kCoronalNormal, kX, kZ};
    else
        kind = SliceKind::None;
    return kind != SliceKind::None;
}

void IVParImageSeg3D::CopyFrom(const MDynBase& source)
{
    // A source of any other type changes nothing.
    if (const auto* const other = source.DynCast<IVParImageSeg3D>()) {
        ShareColours(*other);
        kind = other->kind;
        plane = other->plane;
    }
}
