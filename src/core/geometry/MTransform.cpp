/*
 * Builds and combines affine transforms that carry their inverse along, so that undoing one needs
 * no matrix inversion. A matrix is stored by rows and multiplies column vectors; the translation
 * is added after the linear part. Each method that changes the linear part must change the inverse
 * with it. The setters therefore work in order: linear part and inverse first, then the
 * translation, which depends on them. The angle functions at the top are shared by the rotations
 * and by the way back from a matrix to angles.
 */
#include "core/geometry/MTransform.h"

namespace {

constexpr int kAxisCount = 3;
/// Smaller components count as zero when an angle is worked out.
constexpr double kNegligible = 0.00001;

Mat3f Diagonal(Vec3f scale)
{
    return {{{{scale.x, 0, 0}, {0, scale.y, 0}, {0, 0, scale.z}}}};
}

// The constructor takes rows, so the columns are laid down as rows and transposed.
Mat3f FromColumns(Vec3f x, Vec3f y, Vec3f z)
{
    return Mat3f{{x, y, z}}.Transposed();
}

} // namespace

// The product applies b first and then a.
Mat3f MatMul3(const Mat3f& a, const Mat3f& b)
{
    return FromColumns(MatVecMul3(a, b.GetColumn(0)), MatVecMul3(a, b.GetColumn(1)),
                       MatVecMul3(a, b.GetColumn(2)));
}

// Turns the next axis in the cycle x, y, z towards the one after it: 90 degrees about axis 2 takes
// (1,0,0) to (0,1,0).
Vec3f RotateVector(Vec3f vector, int axis, float angle)
{
    const int i = (axis + 1) % kAxisCount;
    const int j = (axis + 2) % kAxisCount;
    const double cosine = std::cos(angle * kRadiansPerDegree);
    const double sine = std::sin(angle * kRadiansPerDegree);
    Vec3f turned = vector;
    turned[i] = static_cast<float>(cosine * vector[i] - sine * vector[j]);
    turned[j] = static_cast<float>(sine * vector[i] + cosine * vector[j]);
    return turned;
}

// Turns the columns, so the rotation acts after the matrix.
Mat3f RotateMatrix(const Mat3f& matrix, int axis, float angle)
{
    const auto turn = [&](int column) { return RotateVector(matrix.GetColumn(column), axis, angle); };
    return FromColumns(turn(0), turn(1), turn(2));
}

// The angle, from -90 to 270, whose turn about `axis` brings the component `kept` to a value of 0
// or more and the third component to 0. `kept` must differ from `axis`. For (0,1,0), axis 2 and
// kept 0 it is 270, which turns the vector to (1,0,0).
float VectorAxisAngle(Vec3f vector, int axis, int kept)
{
    const int next = (axis + 1) % kAxisCount;
    const double p = vector[next];
    const double q = vector[(axis + 2) % kAxisCount];
    const double staying = kept == next ? p : q;
    const double vanishing = kept == next ? -q : p;

    double angle = 0;
    if (std::abs(vanishing) >= kNegligible)
        angle = std::abs(staying) >= kNegligible ? std::atan(vanishing / staying) : kPi / 2;
    // The arctangent cannot tell a direction from its opposite; when the kept component would come
    // out negative, half a turn more puts it right.
    if (std::cos(angle) * staying + std::sin(angle) * vanishing < 0)
        angle += kPi;
    return static_cast<float>(angle * kDegreesPerRadian);
}

float MatrixAxisAngle(const Mat3f& matrix, int axis, int kept)
{
    return VectorAxisAngle(matrix.GetColumn(kept), axis, kept);
}

Vec3f MatrixToAngles(const Mat3f& rotation)
{
    // The turns about x and y bring the third column onto the z axis; the turn about z then brings
    // the second onto y.
    constexpr int kKeptColumn[kAxisCount] = {2, 2, 1};
    Mat3f rest = rotation;
    Vec3f angles;
    for (int axis = 0; axis < kAxisCount; ++axis) {
        const float undo = MatrixAxisAngle(rest, axis, kKeptColumn[axis]);
        rest = RotateMatrix(rest, axis, undo);
        // Undoing x, y and z in this order yields the angles for Rotate(), which applies z first.
        angles[axis] -= undo;
    }
    return angles;
}

// The angles with which Rotate() turns the given axis to the direction; the angle about that axis
// itself stays 0.
Vec3f VectorToAngles(Vec3f direction, int axis)
{
    Vec3f angles;
    for (int other = 0; other < kAxisCount; ++other) {
        if (other == axis)
            continue;
        const float undo = VectorAxisAngle(direction, other, axis);
        direction = RotateVector(direction, other, undo);
        angles[other] -= undo;
    }
    return angles;
}

// Takes the inverse on trust, so the caller must pass the one that belongs to the matrix.
MTransform::MTransform(const Mat3f& linear, const Mat3f& inverse, Vec3f translation)
    : m_linear(linear)
    , m_inverse(inverse)
    , m_translation(translation)
{
}

MTransform::MTransform(const Mat3f& linear, Vec3f translation)
    : m_linear(linear)
    , m_translation(translation)
{
    const Vec3d x = linear[0].As<double>();
    const Vec3d y = linear[1].As<double>();
    const Vec3d z = linear[2].As<double>();
    const double determinant = Dot(x, Cross(y, z));
    m_valid = std::isnormal(determinant);
    if (m_valid) {
        // The inverse's columns are cross products of the matrix's rows over the determinant.
        const auto column = [&](Vec3d a, Vec3d b) { return (Cross(a, b) / determinant).As<float>(); };
        m_inverse = FromColumns(column(y, z), column(z, x), column(x, y));
    }
}

// The result is the box around the mapped corners, which after a rotation can be larger than the
// mapped shape.
Box3f MTransform::ApplyToBox(const Box3f& box) const
{
    constexpr int kCornerCount = 8;
    Box3f mapped;
    for (int corner = 0; corner < kCornerCount && !box.IsEmpty(); ++corner)
        mapped.Add(Apply(box.GetCorner(corner)));
    return mapped;
}

MTransform MTransform::Compose(const MTransform& a, const MTransform& b)
{
    // Inverses combine in the opposite order, and b's translation still has to pass through a.
    return {MatMul3(a.m_linear, b.m_linear), MatMul3(b.m_inverse, a.m_inverse), a.Apply(b.m_translation)};
}

MTransform MTransform::Inverted() const
{
    return {m_inverse, m_linear, -ApplyInverseToDirection(m_translation)};
}

MTransform MTransform::CopyWithoutScale() const
{
    Mat3f linear = m_linear;
    Mat3f inverseColumns = m_inverse.Transposed();
    for (int row = 0; row < kAxisCount; ++row) {
        // Must come before the row is normalized, while its length is still known. A row (2,0,0)
        // becomes (1,0,0), and the inverse's column (0.5,0,0) becomes (1,0,0).
        inverseColumns[row] *= Length(linear[row]);
        linear[row] = Normalized(linear[row]);
    }
    return {linear, inverseColumns.Transposed(), {}};
}

void MTransform::SetConjugate(const MTransform& a, const MTransform& b)
{
    // Where the origin goes under b, then a, then b undone. Worked out before the assignment, as a
    // or b may be this very object.
    const Vec3f translation = b.ApplyInverse(a.Apply(b.m_translation));
    *this = Compose(b.Inverted(), Compose(a, b));
    m_translation = translation;
}

void MTransform::SetRotationAbout(Vec3f angles, Vec3f centre)
{
    SetIdentity();
    Rotate(angles);
    SetFixedPoint(centre);
}

// No component of the scale may be 0, since the inverse divides by each.
void MTransform::SetScaleAbout(Vec3f scale, Vec3f centre)
{
    *this = {Diagonal(scale), Diagonal({1 / scale.x, 1 / scale.y, 1 / scale.z}), {}};
    SetFixedPoint(centre);
}

void MTransform::SetWindowMapping(Vec2f windowFrom, Vec2f windowTo, Vec2f viewportFrom, Vec2f viewportTo)
{
    // Both end pixels count, so 0 to 99 is 100 wide.
    const Vec2f window = windowTo - windowFrom + Vec2f{1, 1};
    const Vec2f viewport = viewportTo - viewportFrom + Vec2f{1, 1};
    const Vec2f ratio{viewport.x / window.x, viewport.y / window.y};
    // The smaller ratio makes the whole window fit without distortion: ratios 2 and 1 give 1. The
    // signs are put back below, so a mirrored axis stays mirrored.
    const float scale = std::min(std::abs(ratio.x), std::abs(ratio.y));
    SetScaleAbout({std::copysign(scale, ratio.x), std::copysign(scale, ratio.y), scale});

    const Vec2f from = (windowFrom + windowTo) / 2;
    const Vec2f to = (viewportFrom + viewportTo) / 2;
    SetPointMapping({from.x, from.y, 0}, {to.x, to.y, 0});
}

// The rows must be perpendicular unit vectors in the xy-plane; only then is the transpose the
// inverse.
void MTransform::SetAxes(Vec3f xRow, Vec3f yRow)
{
    m_linear = {{xRow, yRow, {0, 0, 1}}};
    m_inverse = m_linear.Transposed();
    m_translation = {};
}

void MTransform::Rotate(Vec3f angles)
{
    for (const int axis : {2, 1, 0})
        RotateAboutAxis(axis, angles[axis]);
}

void MTransform::RotateAboutAxis(int axis, float angle)
{
    m_linear = RotateMatrix(m_linear, axis, angle);
    // The transposed inverse turns just as the matrix does, which keeps the two matched.
    m_inverse = RotateMatrix(m_inverse.Transposed(), axis, angle).Transposed();
}

// Gives z as a constant plus multiples of x and y. With the identity, normal (0,1,1) and point
// (0,0,5) give 5, 0 and -1, so z is 3 at y = 2.
MDepthPlane PlaneToDepthCoefficients(const MTransform& transform, Vec3f normal, Vec3f point)
{
    const Vec3f turned = transform.ApplyToDirection(normal);
    // A plane seen edge-on has no single depth at a given x and y.
    if (turned.z == 0)
        return {};
    return {Dot(turned, transform.Apply(point)) / turned.z, -turned.x / turned.z, -turned.y / turned.z};
}
