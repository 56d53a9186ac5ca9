/*
 * Runs BFGS steps until one is no longer than the tolerance, then Newton steps if that one needed
 * a full line minimisation. Conjugate gradients finish when the gradient is still above the
 * tolerance. Both phases work on one Descent, and each has its own limit of 250 iterations.
 */
#include "fitting/engine/CNewtonFitModel.h"

namespace {

constexpr int kIterationsPerPhase = 250;

} // namespace

double CNewtonFitModel::Fit(const CPointList& points, double tolerance, FitStart start)
{
    if (!PrepareFit(points, tolerance, start))
        return kFitFailed;

    Descent descent = BeginDescent(points, tolerance);
    for (int i = 0; i < kIterationsPerPhase && descent.gradientNorm > tolerance; ++i) {
        const StepResult result = QuasiNewtonStep(descent);
        if (result == StepResult::NotFinite)
            return kFitFailed;
        if (descent.stepLength > tolerance)
            continue;
        if (result == StepResult::Minimised && !RunNewtonPhase(descent))
            return kFitFailed;
        break;
    }
    return FinishDescent(descent);
}

bool CNewtonFitModel::RunNewtonPhase(Descent& descent)
{
    for (int i = 0; i < kIterationsPerPhase && descent.gradientNorm > descent.tolerance; ++i) {
        const Derivatives derivatives = GradientAndHessian(descent.points);
        descent.gradient = derivatives.gradient;
        descent.gradientNorm = Norm(descent.gradient);
        if (HasRunAway(descent.gradientNorm) || HasRunAway(derivatives.hessian.MatrixNorm()))
            return false;

        descent.direction = SolveNewton(derivatives);
        // The norm that the loop tests was taken before this move, so one more move follows the
        // gradient that meets the tolerance.
        if (MoveDownhill(descent) == StepResult::NotFinite)
            return false;
    }
    return true;
}
