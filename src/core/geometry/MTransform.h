#pragma once

#include "core/geometry/Vec.h"

#include <array>

// Points are column vectors. Angles are in degrees; three of them stand for Rx Ry Rz, so a point turns
// about z first. Axes are numbered 0 = x, 1 = y, 2 = z, and rotations are right-handed.

/// A 3 x 3 matrix, row by row; the unit matrix by default.
struct Mat3f {
    std::array<Vec3f, 3> rows{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};

    Vec3f& operator[](int row) { return rows[row]; }
    const Vec3f& operator[](int row) const { return rows[row]; }
    [[nodiscard]] Vec3f GetColumn(int column) const
    {
        return {rows[0][column], rows[1][column], rows[2][column]};
    }
    [[nodiscard]] Mat3f Transposed() const { return {{GetColumn(0), GetColumn(1), GetColumn(2)}}; }
    [[nodiscard]] float GetDeterminant() const { return Dot(rows[0], Cross(rows[1], rows[2])); }
    bool operator==(const Mat3f&) const = default;

    bool WriteTo(auto& stream) const { return stream.WriteValues(rows[0], rows[1], rows[2]); }
    bool ReadFrom(auto& stream) { return stream.ReadValues(rows[0], rows[1], rows[2]); }
};

[[nodiscard]] inline Vec3f MatVecMul3(const Mat3f& matrix, Vec3f vector)
{
    return {Dot(matrix[0], vector), Dot(matrix[1], vector), Dot(matrix[2], vector)};
}
[[nodiscard]] Mat3f MatMul3(const Mat3f& a, const Mat3f& b);
[[nodiscard]] Vec3f RotateVector(Vec3f vector, int axis, float angle);
/// Turns every column.
[[nodiscard]] Mat3f RotateMatrix(const Mat3f& matrix, int axis, float angle);

/// The three angles of a rotation matrix.
[[nodiscard]] Vec3f MatrixToAngles(const Mat3f& rotation);
/// The angles that turn a coordinate axis onto the direction; the angle about that axis is 0.
[[nodiscard]] Vec3f VectorToAngles(Vec3f direction, int axis);
/// The angle about `axis` that leaves the vector with a positive component `kept` and none along the third
/// axis.
[[nodiscard]] float VectorAxisAngle(Vec3f vector, int axis, int kept);
/// The same for column `kept` of a matrix.
[[nodiscard]] float MatrixAxisAngle(const Mat3f& matrix, int axis, int kept);

/// The affine map p -> M p + t. It keeps the inverse of M, so mapping back needs no inversion.
class MTransform {
public:
    MTransform() = default;
    /// `inverse` must be the inverse of `linear`.
    MTransform(const Mat3f& linear, const Mat3f& inverse, Vec3f translation);
    /// Works out the inverse; a singular matrix gives a transform that is not valid.
    explicit MTransform(const Mat3f& linear, Vec3f translation = {});
    [[nodiscard]] static MTransform Translation(Vec3f offset) { return {{}, {}, offset}; }

    [[nodiscard]] Vec3f Apply(Vec3f point) const { return MatVecMul3(m_linear, point) + m_translation; }
    [[nodiscard]] Vec3f ApplyInverse(Vec3f point) const
    {
        return MatVecMul3(m_inverse, point - m_translation);
    }
    [[nodiscard]] Vec3f ApplyToDirection(Vec3f direction) const { return MatVecMul3(m_linear, direction); }
    [[nodiscard]] Vec3f ApplyInverseToDirection(Vec3f direction) const
    {
        return MatVecMul3(m_inverse, direction);
    }
    /// The box around the mapped corners.
    [[nodiscard]] Box3f ApplyToBox(const Box3f& box) const;

    [[nodiscard]] const Mat3f& GetLinear() const { return m_linear; }
    [[nodiscard]] Vec3f GetTranslation() const { return m_translation; }
    [[nodiscard]] Vec3f GetAngles() const { return MatrixToAngles(m_linear); }
    [[nodiscard]] bool IsValid() const { return m_valid; }
    void SetValid(bool valid) { m_valid = valid; }
    bool operator==(const MTransform&) const = default;

    /// `a` after `b`.
    [[nodiscard]] static MTransform Compose(const MTransform& a, const MTransform& b);
    [[nodiscard]] MTransform Inverted() const;
    /// Only the rotation: no translation, and rows of unit length.
    [[nodiscard]] MTransform CopyWithoutScale() const;

    void SetIdentity() { *this = {}; }
    void Invert() { *this = Inverted(); }
    void SetProduct(const MTransform& a, const MTransform& b) { *this = Compose(a, b); }
    /// `a` as seen in the local frame of `b`: the inverse of b, after a, after b.
    void SetConjugate(const MTransform& a, const MTransform& b);
    void SetRotationAbout(Vec3f angles, Vec3f centre = {});
    void SetScaleAbout(Vec3f scale, Vec3f centre = {});
    /// Maps a window onto a viewport, centre on centre, with one scale for both axes. Both rectangles
    /// include their last pixel.
    void SetWindowMapping(Vec2f windowFrom, Vec2f windowTo, Vec2f viewportFrom, Vec2f viewportTo);
    /// The rotation about z that has these first two rows.
    void SetAxes(Vec3f xRow, Vec3f yRow);

    // These turn the linear part about the world axes and leave the translation.
    void Rotate(Vec3f angles);
    void RotateAboutAxis(int axis, float angle);

    // These change the translation only.
    void SetTranslation(Vec3f translation) { m_translation = translation; }
    void SetFixedPoint(Vec3f point) { SetPointMapping(point, point); }
    void SetPointMapping(Vec3f from, Vec3f to) { m_translation = to - ApplyToDirection(from); }

private:
    Mat3f m_linear;
    Mat3f m_inverse;
    Vec3f m_translation;
    bool m_valid = true;
};

/// The plane z = c0 + cx x + cy y. One that contains the z direction has the largest float as c0.
struct MDepthPlane {
    float c0 = kLargestFloat;
    float cx = 0;
    float cy = 0;

    bool operator==(const MDepthPlane&) const = default;
};

/// A plane of the transform's source frame, seen in its target frame.
[[nodiscard]] MDepthPlane PlaneToDepthCoefficients(const MTransform& transform, Vec3f normal, Vec3f point);
