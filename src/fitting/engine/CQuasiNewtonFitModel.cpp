/*
 * Minimises the mean squared error with an inverse Hessian that is built up from successive
 * gradients. Each step tries the full direction and shortens it until the error drops enough; if
 * that search is doubtful, a full line minimisation takes over and the inverse Hessian starts
 * afresh. The parameters live in the model, while the Descent carries the error, gradient, matrix
 * and direction from one step to the next.
 */
#include "fitting/engine/CQuasiNewtonFitModel.h"

#include <optional>

namespace {

constexpr int kIterationLimit = 1000;
constexpr double kLongestStepFactor = 100;
/// A step within the tolerance still counts as progress while it is this large a share of the gradient.
constexpr double kUsefulStepShare = 0.1;
constexpr double kSmallestRelativeStep = 1e-07;
constexpr double kSufficientDecrease = 0.0001;

/// A share of the full step, and how much the error rose there.
struct Trial {
    double share = 0;
    double rise = 0;
};

// Holds only for a trial at share 1. The rise is modelled as slope * t + (rise - slope) * t * t,
// so a slope of -2 and a rise of 2 put the minimum at 2 / 8 = 0.25.
double ParabolaMinimum(double slope, Trial fullStep)
{
    return -slope / (2 * (fullStep.rise - slope));
}

/// Of the cubic with this slope at 0 that passes through both trials; nothing when it has no minimum.
std::optional<double> CubicMinimum(double slope, Trial last, Trial before)
{
    // For a rise of a * t^3 + b * t^2 + slope * t this is a * t + b, so two trials determine a and
    // b. Their shares must differ, which holds because the line search at least halves the share
    // each time.
    const auto bend = [slope](Trial trial) {
        return (trial.rise - trial.share * slope) / (trial.share * trial.share);
    };
    const double a = (bend(last) - bend(before)) / (last.share - before.share);
    const double b = (last.share * bend(before) - before.share * bend(last)) / (last.share - before.share);
    if (a == 0)
        return -slope / (2 * b);
    const double discriminant = b * b - 3 * a * slope;
    if (discriminant < 0)
        return std::nullopt;
    return (std::sqrt(discriminant) - b) / (3 * a);
}

} // namespace

double CQuasiNewtonFitModel::Fit(const CPointList& points, double tolerance, FitStart start)
{
    return QuasiNewtonFit(points, tolerance, start);
}

double CQuasiNewtonFitModel::QuasiNewtonFit(const CPointList& points, double tolerance, FitStart start)
{
    if (!PrepareFit(points, tolerance, start))
        return kFitFailed;

    Descent descent = BeginDescent(points, tolerance);
    for (int i = 0; i < kIterationLimit && descent.gradientNorm > tolerance; ++i) {
        // With a tolerance of 2.5e-05, a step of 1e-05 ends the loop at a gradient of 2e-04 (share
        // 0.05), but not at one of 5e-05 (share 0.2).
        if (descent.stepLength <= tolerance && descent.stepLength / descent.gradientNorm <= kUsefulStepShare)
            break;
        if (QuasiNewtonStep(descent) == StepResult::NotFinite)
            return kFitFailed;
    }
    return FinishDescent(descent);
}

CQuasiNewtonFitModel::Descent CQuasiNewtonFitModel::BeginDescent(const CPointList& points,
                                                                 double tolerance) const
{
    Descent descent{points, tolerance};
    descent.longestStep = kLongestStepFactor * std::max<double>(Norm(m_parameters), ParameterCount());
    descent.error = MeanSquaredError(points);
    RestartDescent(descent);
    // Left at 0, the step length would end the loop of QuasiNewtonFit() before its first step.
    descent.stepLength = descent.gradientNorm;
    return descent;
}

double CQuasiNewtonFitModel::FinishDescent(const Descent& descent)
{
    // A gradient norm that is not a number also ends the callers' loops, as it compares false with
    // the tolerance, and is caught here.
    if (!descent.gradient.IsFinite())
        return kFitFailed;
    if (descent.gradientNorm > descent.tolerance)
        return LeastSquaresFit(descent.points, descent.tolerance, FitStart::Continue);
    return RmsError(descent.points);
}

CQuasiNewtonFitModel::StepResult CQuasiNewtonFitModel::QuasiNewtonStep(Descent& descent)
{
    const CFitVector before = m_parameters;
    const StepResult result = MoveDownhill(descent);
    // Taken from the parameters themselves, since SetStep() normalises the axis and the real move
    // can differ from share * direction.
    const CFitVector step = m_parameters - before;
    descent.stepLength = Norm(step);

    if (result == StepResult::Minimised) {
        RestartDescent(descent);
    } else if (result == StepResult::Descended && descent.stepLength > descent.tolerance) {
        const CFitVector gradientBefore = descent.gradient;
        UpdateGradient(descent);
        UpdateInverseHessian(descent.inverseHessian, step, descent.gradient - gradientBefore);
        InitDirection(descent);
    }
    return result;
}

CQuasiNewtonFitModel::StepResult CQuasiNewtonFitModel::MoveDownhill(Descent& descent)
{
    const SearchResult result = LineSearch(descent);
    if (result == SearchResult::Accepted)
        return StepResult::Descended;
    if (result == SearchResult::NotFinite
        || !ComputeStep(descent.points, descent.direction, descent.tolerance))
        return StepResult::NotFinite;
    // ComputeStep() moves the parameters but knows nothing of the descent, and the next line
    // search compares against this error.
    descent.error = MeanSquaredError(descent.points);
    return StepResult::Minimised;
}

CQuasiNewtonFitModel::SearchResult CQuasiNewtonFitModel::LineSearch(Descent& descent)
{
    if (const double length = Norm(descent.direction); length > descent.longestStep)
        descent.direction = descent.direction * (descent.longestStep / length);

    const CFitVector origin = m_parameters;
    const double slope = descent.direction.Dot(descent.gradient);
    // The share at which the largest relative change is down to 1e-07. A full step with a relative
    // size of 0.01 may shrink to 1e-05; one below 1e-07 is not tried at all, and the search ends
    // as doubtful.
    const double smallestShare = kSmallestRelativeStep / origin.RelativeStep(descent.direction);
    SearchResult result = SearchResult::Accepted;
    std::optional<Trial> before;
    double proposal = 0;
    for (double share = 1; share >= smallestShare;) {
        SetStep(origin, descent.direction, share);
        const double error = MeanSquaredError(descent.points);
        if (!std::isfinite(error)) {
            m_parameters = origin;
            return SearchResult::NotFinite;
        }
        // The slope is negative when the direction points downhill, so a small drop is demanded:
        // from an error of 1 with a slope of -2, the full step must reach 0.9998.
        if (error <= descent.error + kSufficientDecrease * share * slope) {
            descent.error = error;
            return result;
        }

        const Trial last{share, error - descent.error};
        const std::optional<double> minimum =
            before ? CubicMinimum(slope, last, *before) : ParabolaMinimum(slope, last);
        if (!minimum)
            result = SearchResult::Doubtful;
        // The next share stays between a tenth and a half of this one, so after 1 it lies from 0.1
        // to 0.5. Without a minimum the earlier proposal is used again within the same bounds.
        proposal = std::min(minimum.value_or(proposal), share / 2);
        before = last;
        share = proposal > share / 10 ? proposal : share / 10;
    }
    m_parameters = origin;
    return SearchResult::Doubtful;
}

void CQuasiNewtonFitModel::UpdateGradient(Descent& descent) const
{
    descent.gradient = Gradient(descent.points);
    descent.gradientNorm = Norm(descent.gradient);
}

void CQuasiNewtonFitModel::RestartDescent(Descent& descent) const
{
    UpdateGradient(descent);
    descent.inverseHessian.SetIdentity();
    descent.direction = -descent.gradient;
}

void CQuasiNewtonFitModel::InitDirection(Descent& descent) const
{
    // The matrix product can bring back a part along the axis, which normalising would undo, so it
    // is taken out here.
    descent.direction = ConstrainDirection(-descent.inverseHessian.MatrixTimes(descent.gradient));
}

void CQuasiNewtonFitModel::UpdateInverseHessian(CFitMatrix& inverseHessian, const CFitVector& step,
                                                const CFitVector& gradientChange)
{
    constexpr double kSmallestSquaredCosine = 1e-15;
    const double curvature = gradientChange.Dot(step);
    const double squaredLengths = gradientChange.Dot(gradientChange) * step.Dot(step);
    // The update divides by the curvature. The floor of 1 means that for short vectors the
    // curvature itself must exceed about 3.2e-08 in size.
    if (curvature * curvature <= kSmallestSquaredCosine * std::max(squaredLengths, 1.0))
        return;

    const CFitVector predictedStep = inverseHessian.MatrixTimes(gradientChange);
    const double predictedCurvature = gradientChange.Dot(predictedStep);
    // Afterwards the matrix maps the gradient's change exactly onto the step. In one dimension,
    // with a matrix of 1, a step of 2 and a change of 4, the three terms give 1 + 0.5 - 1 + 0 =
    // 0.5, which is 2 / 4. Both predicted values must come from the matrix before the first term
    // is added.
    inverseHessian.AddOuterProduct(1 / curvature, step);
    inverseHessian.AddOuterProduct(-1 / predictedCurvature, predictedStep);
    inverseHessian.AddOuterProduct(predictedCurvature,
                                   step * (1 / curvature) - predictedStep * (1 / predictedCurvature));
}
