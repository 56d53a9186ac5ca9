/*
 * Describes a sphere as a model for the Newton fit, with centre and radius in the shared
 * parameters and the axis left at zero. GradientAndHessian() yields the derivatives from which
 * SolveNewton() works out a step.
 */
#pragma once

#include "fitting/engine/CNewtonFitModel.h"

/// A sphere, in millimetres.
class CSphere final : public CNewtonFitModel {
public:
    explicit CSphere(const CPoint3& centre = {}, double radius = 0)
        : CNewtonFitModel({centre, {}, radius})
    {
    }

    [[nodiscard]] const CPoint3& GetCentre() const { return m_parameters.point; }
    [[nodiscard]] double GetRadius() const { return m_parameters.scalar; }
    /// From the surface.
    [[nodiscard]] double Distance(const Vec3d& point) const
    {
        // Inside and outside count alike: with radius 5, points 3 and 7 from the centre are both 2
        // away.
        return std::abs(Length(point - GetCentre()) - GetRadius());
    }
    // Covers the centre and the radius.
    [[nodiscard]] bool Serialize(MFileStream& stream, ArchiveMode mode);

    [[nodiscard]] int ParameterCount() const override { return 4; }
    [[nodiscard]] double MeanSquaredError(const CPointList& points) const override;
    [[nodiscard]] CFitVector Gradient(const CPointList& points) const override;
    void InitialEstimate(const CPointList& points) override;
    [[nodiscard]] bool CanStart() const override { return true; }
    // The axis part is zero in this model's gradients and steps, so it adds nothing to the length.
    [[nodiscard]] double Norm(const CFitVector& vector) const override { return vector.Length(); }
    [[nodiscard]] Derivatives GradientAndHessian(const CPointList& points) const override;
    // Returns a change to the parameters, not new parameters.
    [[nodiscard]] CFitVector SolveNewton(const Derivatives& derivatives) const override;
};
