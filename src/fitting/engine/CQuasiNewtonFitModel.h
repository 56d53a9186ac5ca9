#pragma once

#include "fitting/engine/CFitModel.h"

/// A fit model that minimises by the BFGS method and leaves what remains to conjugate gradients.
class CQuasiNewtonFitModel : public CFitModel {
public:
    double Fit(const CPointList& points, double tolerance, FitStart start = FitStart::Estimate) override;
    double QuasiNewtonFit(const CPointList& points, double tolerance, FitStart start);

    /// The BFGS update; skipped when the step and the gradient's change are all but perpendicular.
    static void UpdateInverseHessian(CFitMatrix& inverseHessian, const CFitVector& step,
                                     const CFitVector& gradientChange);

protected:
    using CFitModel::CFitModel;

    /// The state of one running fit.
    struct Descent {
        const CPointList& points;
        double tolerance = 0;
        double longestStep = 0;
        /// The mean squared error at the current parameters.
        double error = 0;
        CFitVector gradient;
        double gradientNorm = 0;
        CFitMatrix inverseHessian;
        CFitVector direction;
        double stepLength = 0;
    };

    enum class StepResult {
        Descended,
        /// Backtracking was of no use, and a full line minimisation took its place.
        Minimised,
        NotFinite,
    };

    [[nodiscard]] Descent BeginDescent(const CPointList& points, double tolerance) const;
    /// Moves along the descent's direction and brings its error up to date.
    [[nodiscard]] StepResult MoveDownhill(Descent& descent);
    /// MoveDownhill(), and then the choice of the next direction.
    [[nodiscard]] StepResult QuasiNewtonStep(Descent& descent);
    /// The result of the fit.
    [[nodiscard]] double FinishDescent(const Descent& descent);

private:
    enum class SearchResult { Accepted, Doubtful, NotFinite };

    [[nodiscard]] SearchResult LineSearch(Descent& descent);
    void UpdateGradient(Descent& descent) const;
    void RestartDescent(Descent& descent) const;
    void InitDirection(Descent& descent) const;
};
