#pragma once

#include "scene/base/IVDependency.h"
#include "scene/parameters/IVParBaseLine.h"
#include "scene/parameters/IVParClip.h"

#include <optional>
#include <span>

class MUvSurface;

class IVParCurveBased : public IVParBaseLine, public IVParClip {
    M_DECLARE_PERSISTENT(IVParCurveBased)

    /// In which a slice view marks where the curve meets the slice.
    DrawPass drawPass = DrawPass::Overlay;
};

/// A point of a curve with its derivatives.
struct MCurveDerivatives {
    Vec3d point;
    Vec3d first;
    /// Zero from EvaluateD1().
    Vec3d second;
};

/// The base of the curves. Each is drawn through its samples: as a polyline in the 3D view, and on a slice
/// where that polyline meets it.
class IVCurveBased : public IVDependency {
    M_DECLARE_PERSISTENT(IVCurveBased)

    /// The tolerance, in millimetres, with which curves are sampled for display.
    static constexpr float kSampleTolerance = 0.01f;

    IVCurveBased();

    /// Starts from InitialBreaks(), and halves intervals until each chord is within the tolerance.
    virtual void Sample(float tolerance);
    virtual void Resample(float tolerance) { Sample(tolerance); }
    /// Reads x and y of the curve as the (u, v) of a surface, and samples the curve on that surface. The
    /// pairs are appended to `pairs`, from the last to the first if `reverse` is set.
    virtual void SampleOnSurface(const MUvSurface& surface, std::vector<Vec2d>& pairs, bool reverse,
                                 float tolerance);

    virtual void SetPoints(std::vector<Vec3f> points) { m_points = std::move(points); }
    [[nodiscard]] std::span<const Vec3f> GetPoints() const { return m_points; }
    [[nodiscard]] Vec3f GetPoint(int index) const { return m_points[index]; }
    [[nodiscard]] int GetPointCount() const { return static_cast<int>(m_points.size()); }
    /// Only the two samplers above record the parameters of their points.
    [[nodiscard]] std::span<const double> GetParameters() const { return m_parameters; }
    [[nodiscard]] double GetParameter(int index) const { return m_parameters[index]; }
    /// The first and the last sample are exactly equal.
    [[nodiscard]] virtual bool IsClosed() const;
    [[nodiscard]] bool IsNearPoint(Vec3f point, float tolerance) const;

    // A curve that has no formula answers nothing.
    [[nodiscard]] virtual std::optional<Vec3d> GetStartPoint() const { return Evaluate(m_startParameter); }
    [[nodiscard]] virtual std::optional<Vec3d> GetEndPoint() const { return Evaluate(m_endParameter); }
    [[nodiscard]] virtual std::optional<Vec3d> Evaluate(double parameter) const;
    [[nodiscard]] virtual std::optional<MCurveDerivatives> EvaluateD1(double parameter) const;
    [[nodiscard]] virtual std::optional<MCurveDerivatives> EvaluateD2(double parameter) const;
    /// The parameters that every sampling includes, ascending.
    [[nodiscard]] virtual std::vector<double> InitialBreaks() const { return {}; }

    [[nodiscard]] IVColor GetColour() const { return m_colour; }
    void SetColour(IVColor colour) { m_colour = colour; }

    /// Samples again.
    void SetAxis(const IVAxis& axis) override;
    /// Maps the samples; a derived class maps its own geometry and then calls this.
    void ApplyTransform(const MTransform& transform) override;
    [[nodiscard]] MRefHandle<IVPar> CreateDefaultPar() const override { return MakeRef<IVParCurveBased>(); }
    bool Draw(IVEngine& engine, IVPar* par) override;
    bool Draw2D(IVEngine& engine, IVPar* par, MDeviceContext& dc, DrawPass pass) override;
    /// Copies neither the colour nor the samples.
    void CopyFrom(const MDynBase& source) override;

protected:
    void SetParameterRange(double start, double end);
    /// Takes the parameters, and the curve's points at them, as the samples.
    void SetSamples(std::vector<double> parameters);

private:
    // Marks the engine's clip plane on the curve in the 3D view too.
    bool m_alwaysCut = false;
    double m_startParameter = 0;
    double m_endParameter = 0;
    IVColor m_colour = IVColor::White;
    std::vector<Vec3f> m_points;
    std::vector<double> m_parameters;
};
