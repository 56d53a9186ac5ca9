/*
 * Minimises the mean squared error over a primitive's parameters by conjugate gradients. A fit
 * first settles its starting parameters, then alternates a line minimisation with a fresh gradient
 * that is blended into the next direction. The trial points of a line minimisation are written
 * straight into m_parameters, because the error is measured at the parameters the model holds, so
 * a step must end by setting or restoring them.
 */
#include "fitting/engine/CFitModel.h"

#include "fitting/engine/LineMinimum.h"

namespace {

constexpr int kMostPointsFittedDirectly = 5000;
constexpr int kSubsampleStride = 100;
constexpr int kIterationLimit = 1000;
/// The directions lose their conjugacy as the fit moves on. Without a fresh start now and then, a cone creeps
/// along the valley between its apex and its angle until the iterations run out.
constexpr int kRestartInterval = 2 * CFitVector::kSize;
constexpr double kStalledStep = 3e-08;
/// The root of a third of the largest float.
constexpr double kAbandonThreshold = 1.0650232339226671e19;

} // namespace

double CFitModel::Fit(const CPointList& points, double tolerance, FitStart start)
{
    return LeastSquaresFit(points, tolerance, start);
}

double CFitModel::LeastSquaresFit(const CPointList& points, double tolerance, FitStart start)
{
    if (!PrepareFit(points, tolerance, start))
        return kFitFailed;

    CFitVector gradient = Gradient(points);
    if (HasRunAway(Norm(gradient)))
        return kFitFailed;

    // The direction points uphill, which does no harm: the line minimisation looks both ways.
    CFitVector direction = gradient;
    // Reset only after PrepareFit(), since a nested fit of a subsample can count its own stalls in
    // the same field.
    m_stallCount = 0;
    for (int i = 0; i < kIterationLimit && Norm(gradient) > tolerance && m_stallCount < ParameterCount();
         ++i) {
        if (!ComputeStep(points, direction, tolerance) || HasRunAway(Norm(m_parameters)))
            return kFitFailed;

        const CFitVector previous = gradient;
        gradient = Gradient(points);
        const double gamma = gradient.PolakRibiere(previous);
        if (HasRunAway(Norm(gradient)) || HasRunAway(gamma))
            return kFitFailed;

        direction = ConstrainDirection(gradient + direction * gamma);
        // With seven components the restart falls on every 14th iteration, at i = 13, 27 and so
        // on. It also replaces a combined direction that has all but vanished.
        if (Norm(direction) <= tolerance || (i + 1) % kRestartInterval == 0)
            direction = gradient;
    }
    return RmsError(points);
}

bool CFitModel::PrepareFit(const CPointList& points, double tolerance, FitStart start)
{
    if (points.GetCount() < ParameterCount())
        return false;
    // The nested fit's error is ignored; only the parameters it leaves matter, and they are
    // checked below. For 5001 points the sample has 51, and the full fit goes on from its outcome.
    if (points.GetCount() > kMostPointsFittedDirectly)
        Fit(Subsample(points), tolerance, start);
    else if (start == FitStart::Estimate)
        InitialEstimate(points);
    return m_parameters.IsFinite() && CanStart();
}

bool CFitModel::ComputeStep(const CPointList& points, const CFitVector& direction, double tolerance)
{
    const CFitVector origin = m_parameters;
    const std::optional<double> step = FindLineMinimum(
        [&](double t) {
            SetStep(origin, direction, t);
            return MeanSquaredError(points);
        },
        tolerance);
    if (!step) {
        m_parameters = origin;
        return false;
    }
    // The last trial need not be the best one, so the parameters are set again to the minimum
    // found.
    SetStep(origin, direction, *step);
    m_stallCount = std::abs(*step) < kStalledStep ? m_stallCount + 1 : 0;
    return true;
}

bool CFitModel::HasRunAway(double size)
{
    return !std::isfinite(size) || size > kAbandonThreshold;
}

void CFitModel::SetStep(const CFitVector& origin, const CFitVector& direction, double t)
{
    m_parameters = origin + direction * t;
    m_parameters.axis.Normalize();
}

double CFitModel::RmsError(const CPointList& points) const
{
    const int count = points.GetCount();
    const int spare = count - ParameterCount();
    if (spare < 0)
        return kFitFailed;
    const double meanSquare = MeanSquaredError(points);
    // With 10 points and 4 parameters, a mean square of 0.06 becomes 0.06 * 10 / 6 = 0.1. Without
    // spare points there is nothing to divide by, and the plain mean stands.
    const double corrected = spare == 0 ? meanSquare : meanSquare * count / spare;
    return corrected < kLargestDouble ? std::sqrt(corrected) : kFitFailed;
}

bool CFitModel::CanStart() const
{
    return m_parameters.axis.Length() > kShortestAxis;
}

double CFitModel::Norm(const CFitVector& vector) const
{
    return vector.point.Length() + vector.axis.Length() + std::abs(vector.scalar);
}

CFitVector CFitModel::ConstrainDirection(CFitVector direction) const
{
    direction.axis -= AlongAxis(direction.axis);
    return direction;
}

CPointList CFitModel::Subsample(const CPointList& points)
{
    CPointList sample;
    if (!points.IsEmpty())
        sample.Add(points[0]);
    // Positions count from 1: 250 points give the indices 0, 99 and 199.
    for (int position = kSubsampleStride; position <= points.GetCount(); position += kSubsampleStride)
        sample.Add(points[position - 1]);
    return sample;
}
