#pragma once

#include "fitting/CPointList.h"
#include "fitting/engine/CFitVector.h"

enum class FitStart {
    /// Estimate the parameters from the points first. Cylinders and cones keep their axis for that.
    Estimate = 0,
    /// Go on from the parameters that the model holds.
    Continue = 1,
};

/// What Fit() returns when it could not start or had to give up.
inline constexpr double kFitFailed = kLargestDouble;
/// The tolerance of the fit commands and tools.
inline constexpr double kDefaultFitTolerance = 2.5e-05;
/// A normal or direction no longer than this counts as missing.
inline constexpr double kShortestAxis = 1.1754944e-38;

/// A geometric primitive that can fit itself to points by least squares. This level minimises by conjugate
/// gradients; CQuasiNewtonFitModel and CNewtonFitModel add faster methods and fall back on it.
class CFitModel {
public:
    virtual ~CFitModel() = default;

    /// Moves the primitive onto the points and returns the RMS error in millimetres. The tolerance bounds the
    /// final gradient. With too few points, or when a value runs away or is not finite, the result is
    /// kFitFailed and the parameters mean nothing. Reaching an iteration limit is no failure.
    virtual double Fit(const CPointList& points, double tolerance, FitStart start = FitStart::Estimate);
    double LeastSquaresFit(const CPointList& points, double tolerance, FitStart start);

    [[nodiscard]] const CFitVector& GetParameters() const { return m_parameters; }
    /// Takes the parameters origin + t * direction, with the axis brought back to unit length.
    void SetStep(const CFitVector& origin, const CFitVector& direction, double t);

    /// The fewest points that a fit accepts, and the degrees of freedom that RmsError() allows for.
    [[nodiscard]] virtual int ParameterCount() const = 0;
    [[nodiscard]] virtual double MeanSquaredError(const CPointList& points) const = 0;
    [[nodiscard]] double RmsError(const CPointList& points) const;
    /// Of MeanSquaredError(), within the directions that ConstrainDirection() allows.
    [[nodiscard]] virtual CFitVector Gradient(const CPointList& points) const = 0;
    /// Needs at least ParameterCount() points.
    virtual void InitialEstimate(const CPointList& points) = 0;
    /// By default: whether there is an axis.
    [[nodiscard]] virtual bool CanStart() const;
    /// The size of a parameter vector, gradient or step. By default: the sum of its parts' lengths.
    [[nodiscard]] virtual double Norm(const CFitVector& vector) const;
    /// A direction less the moves that leave the shape as it is. By default: less stretching the axis.
    [[nodiscard]] virtual CFitVector ConstrainDirection(CFitVector direction) const;

    /// The first point and every hundredth.
    [[nodiscard]] static CPointList Subsample(const CPointList& points);

protected:
    explicit CFitModel(const CFitVector& parameters)
        : m_parameters(parameters)
    {
    }
    CFitModel(const CFitModel&) = default;
    CFitModel& operator=(const CFitModel&) = default;

    /// What every minimiser does first; false when there can be no fit.
    [[nodiscard]] bool PrepareFit(const CPointList& points, double tolerance, FitStart start);
    /// Moves to the nearest minimum on either side along a direction; false when an error was not finite.
    [[nodiscard]] bool ComputeStep(const CPointList& points, const CFitVector& direction, double tolerance);
    /// Whether a norm is so large, or not a number, that the fit must be given up.
    [[nodiscard]] static bool HasRunAway(double size);

    [[nodiscard]] Vec3d AlongAxis(const Vec3d& vector) const
    {
        return m_parameters.axis * Dot(vector, m_parameters.axis);
    }
    /// From the line through the parameters' point along their axis.
    [[nodiscard]] double DistanceFromAxis(const Vec3d& point) const
    {
        return Length(Cross(m_parameters.point - point, m_parameters.axis));
    }
    /// The gradient of DistanceFromAxis(), which is `distance` at this point; zero on the axis itself.
    [[nodiscard]] CFitVector AxisDistanceGradient(const Vec3d& point, double distance) const
    {
        if (distance == 0)
            return {};
        const Vec3d offset = m_parameters.point - point;
        const Vec3d tangent = Cross(offset, m_parameters.axis) * (1 / distance);
        return {Cross(m_parameters.axis, tangent), Cross(tangent, offset)};
    }
    /// How far the parameters' point lies beyond a point, along the axis.
    [[nodiscard]] double AxialOffset(const Vec3d& point) const
    {
        return Dot(m_parameters.point - point, m_parameters.axis);
    }
    [[nodiscard]] CFitVector AxialOffsetGradient(const Vec3d& point) const
    {
        return {m_parameters.axis, m_parameters.point - point};
    }

    CFitVector m_parameters;

private:
    /// The line minimisations in a row that have hardly moved.
    int m_stallCount = 0;
};
