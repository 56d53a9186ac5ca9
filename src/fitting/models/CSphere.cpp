/*
 * Fits a sphere with Newton steps on the mean squared gap between points and surface. The gradient
 * and the second derivatives are laid out over the full parameter vector shared by the models; the
 * solver picks out centre and radius, solves the small system and puts the step back into that
 * layout.
 */
#include "fitting/models/CSphere.h"

#include "core/io/MFileStream.h"
#include "fitting/engine/CDenseMatrix.h"

namespace {

/// Keeps a point at the centre from dividing by zero.
constexpr double kShortestReach = 1e-07;

constexpr int kRadius = CFitVector::kSize - 1;
// Leaves out the axis, which a sphere does not have; its empty rows would make the matrix
// singular.
constexpr std::array kComponents{0, 1, 2, kRadius};

} // namespace

bool CSphere::Serialize(MFileStream& stream, ArchiveMode mode)
{
    return SerializeValues(stream, mode, m_parameters.point, m_parameters.scalar);
}

double CSphere::MeanSquaredError(const CPointList& points) const
{
    return points.Mean([this](const CPoint3& point) { return std::pow(Distance(point), 2); });
}

CFitVector CSphere::Gradient(const CPointList& points) const
{
    return points.Mean([this](const CPoint3& point) {
        const Vec3d offset = point - GetCentre();
        const double reach = Length(offset);
        // The centre's slope follows the offset, the radius has slope one. With radius 5 and a
        // point 3 from the centre the factor is 4, so a larger radius raises the error.
        return CFitVector{offset / std::max(reach, kShortestReach), {}, 1} * (2 * (GetRadius() - reach));
    });
}

void CSphere::InitialEstimate(const CPointList& points)
{
    m_parameters.point = points.GetCentroid();
    // Measured from the centre set just above, so the order matters.
    m_parameters.scalar = points.MeanDistance(GetCentre());
}

CSphere::Derivatives CSphere::GradientAndHessian(const CPointList& points) const
{
    const double weight = 2.0 / points.GetCount();
    CFitMatrix hessian;
    for (const CPoint3& point : points) {
        const Vec3d offset = point - GetCentre();
        const double reach = std::max(Length(offset), kShortestReach);
        hessian.AddOuterProduct(weight * GetRadius() / (reach * reach * reach), {offset});
        for (int i = 0; i < 3; ++i) {
            // Negative for points inside the sphere: -0.5 for a single point at distance 4 with
            // radius 5. The matrix therefore need not be positive definite, which an LU
            // decomposition does not require.
            hessian.rows[i][i] += weight * (Length(offset) - GetRadius()) / reach;
            hessian.rows[i][kRadius] += weight * offset[i] / reach;
            hessian.rows[kRadius][i] = hessian.rows[i][kRadius];
        }
    }
    // Each point would add 2 / count, which sums to 2.
    hessian.rows[kRadius][kRadius] = 2;
    return {Gradient(points), hessian};
}

CFitVector CSphere::SolveNewton(const Derivatives& derivatives) const
{
    constexpr int kCount = kComponents.size();
    CDenseMatrix matrix;
    matrix.Resize(kCount, kCount);
    std::array<double, kCount> values{};
    for (int row = 0; row < kCount; ++row) {
        // Newton's step solves Hessian times step equals minus gradient.
        values[row] = -derivatives.gradient[kComponents[row]];
        for (int column = 0; column < kCount; ++column)
            matrix.At(row, column) = derivatives.hessian.rows[kComponents[row]][kComponents[column]];
    }

    CLUMatrix lu;
    matrix.DecomposeLU(lu);
    // Replaces the right-hand side with the solution.
    lu.Solve(values);
    return {{values[0], values[1], values[2]}, {}, values[3]};
}
