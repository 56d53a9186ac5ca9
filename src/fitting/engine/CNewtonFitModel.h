#pragma once

#include "fitting/engine/CQuasiNewtonFitModel.h"

/// A fit model that knows its second derivatives, and takes Newton steps where the BFGS method stalls.
class CNewtonFitModel : public CQuasiNewtonFitModel {
public:
    struct Derivatives {
        CFitVector gradient;
        CFitMatrix hessian;
    };

    double Fit(const CPointList& points, double tolerance, FitStart start = FitStart::Estimate) override;

    /// Of MeanSquaredError().
    [[nodiscard]] virtual Derivatives GradientAndHessian(const CPointList& points) const = 0;
    /// The Newton step. A singular Hessian gives a useless direction, which the line search survives.
    [[nodiscard]] virtual CFitVector SolveNewton(const Derivatives& derivatives) const = 0;

protected:
    using CQuasiNewtonFitModel::CQuasiNewtonFitModel;

private:
    /// False when the fit has to be given up.
    [[nodiscard]] bool RunNewtonPhase(Descent& descent);
};
