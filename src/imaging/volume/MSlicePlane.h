#pragma once

#include "core/geometry/Vec.h"

#include <optional>
#include <vector>

/// A cut through a volume, in voxels: x counts columns, y volume rows and z logical slices.
///
/// A plane must contain an axis, so that its normal has a component of exactly 0. It shows the line from
/// `origin` along `direction`, one pixel for each voxel of the axis that changes faster, drawn out along the
/// contained axis by that component of `size`. The line runs along the picture's rows, except in a plane that
/// contains x, where it runs across them.
///
/// With one of the three normals below, met exactly, and no such line (or one of unit length), the plane is
/// the whole slice through the origin.
struct MSlicePlane {
    static constexpr Vec3f kAxialNormal{0, 0, 1};
    static constexpr Vec3f kCoronalNormal{0, -1, 0};
    static constexpr Vec3f kSagittalNormal{1, 0, 0};

    Vec3f origin;
    Vec3f normal = kAxialNormal;
    Vec3f direction;
    Vec3f size;

    /// Columns by rows.
    [[nodiscard]] static MSlicePlane Axial(int slice) { return {{0, 0, float(slice)}, kAxialNormal}; }
    /// Columns by logical slices.
    [[nodiscard]] static MSlicePlane Coronal(int row) { return {{0, float(row), 0}, kCoronalNormal}; }
    /// Rows by logical slices.
    [[nodiscard]] static MSlicePlane Sagittal(int column) { return {{float(column), 0, 0}, kSagittalNormal}; }
};

/// Which voxel each pixel of a plane shows: pixel (u, v) shows columns[u] + rows[v], which may lie outside
/// the volume. Images and masks are both sampled through it, so they cannot drift apart.
struct MPlaneSampling {
    std::vector<Vec3i> columns;
    std::vector<Vec3i> rows;
    /// The columns are consecutive voxels of one volume row.
    bool followsVolumeRows = false;

    /// `extent` is the volume's logical size. Nothing for a plane that contains no axis or is not finite.
    [[nodiscard]] static std::optional<MPlaneSampling> For(const MSlicePlane& plane, Vec3i extent);
};
