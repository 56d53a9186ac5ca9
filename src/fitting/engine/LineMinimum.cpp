/*
 * Finds a local minimum in two stages. Three samples first slide downhill from 0 until the middle
 * one is no higher than its neighbours, then Brent's method narrows the interval between the outer
 * two. A value that is not finite ends either stage without a result.
 */
#include "fitting/engine/LineMinimum.h"

#include <cmath>

namespace {

struct Sample {
    double at = 0;
    double value = 0;
};

struct Bracket {
    Sample left;
    Sample middle;
    Sample right;
};

Sample Probe(const LineFunction& function, double at)
{
    return {at, function(at)};
}

/// Slides three samples downhill, ever wider apart, until the middle one is the lowest.
std::optional<Bracket> BracketMinimum(const LineFunction& function)
{
    constexpr int kShiftsPerExpansion = 4;
    constexpr int kExpansionsToTheLeft = 8;

    double step = 0.1;
    Sample right = Probe(function, 0);
    Sample middle = Probe(function, -step);
    Sample left = Probe(function, -2 * step);
    // One sum tests all three values and the step at once, since any part that is not finite
    // spoils it.
    for (int shifts = 1; std::isfinite(left.value + middle.value + right.value + step); ++shifts) {
        if (middle.value > right.value) {
            left = middle;
            middle = right;
            right = Probe(function, right.at + step);
        } else if (middle.value > left.value) {
            right = middle;
            middle = left;
            left = Probe(function, left.at - step);
        } else {
            return Bracket{left, middle, right};
        }

        // For (t - 0.35)^2 four shifts to the right bring the middle to 0.3; the step then doubles
        // to 0.2, and the samples at 0.1, 0.3 and 0.5 form the bracket. From the 32nd shift on,
        // making the left value equal to the middle one rules out a move to the left.
        if (shifts % kShiftsPerExpansion == 0) {
            step *= 2;
            left = Probe(function, middle.at - step);
            right = Probe(function, middle.at + step);
            // A valley that goes on and on is cut off here.
            if (shifts / kShiftsPerExpansion >= kExpansionsToTheLeft)
                left.value = middle.value;
        }
    }
    return std::nullopt;
}

/// Brent's method: steps to the vertex of a parabola while that behaves, golden sections otherwise.
class BrentSearch {
public:
    BrentSearch(const Bracket& bracket, double tolerance)
        : m_tolerance(tolerance)
        , m_low(bracket.left.at)
        , m_high(bracket.right.at)
        , m_best(bracket.middle)
        , m_second(m_best)
        , m_third(m_best)
    {
    }

    std::optional<double> Run(const LineFunction& function)
    {
        constexpr int kIterationLimit = 200;
        for (int i = 0; i < kIterationLimit && !HasConverged(); ++i) {
            ChooseStep();
            const double step =
                std::abs(m_step) >= GetShortestStep() ? m_step : std::copysign(GetShortestStep(), m_step);
            const Sample trial = Probe(function, m_best.at + step);
            if (!std::isfinite(trial.value))
                return std::nullopt;
            Record(trial);
        }
        return m_best.at;
    }

private:
    // The small constant keeps the step above zero when the minimum lies at 0.
    [[nodiscard]] double GetShortestStep() const { return m_tolerance * std::abs(m_best.at) + 1e-20; }
    [[nodiscard]] double GetMiddle() const { return (m_low + m_high) / 2; }
    [[nodiscard]] bool HasConverged() const
    {
        // True once the farther end of the interval is within two shortest steps of the best
        // point.
        return std::abs(m_best.at - GetMiddle()) <= 2 * GetShortestStep() - (m_high - m_low) / 2;
    }

    [[nodiscard]] std::optional<double> GetParabolicStep() const
    {
        if (std::abs(m_stepBefore) <= GetShortestStep())
            return std::nullopt;
        const double toSecond = m_best.at - m_second.at;
        const double toThird = m_best.at - m_third.at;
        const double r = toSecond * (m_best.value - m_third.value);
        const double q = toThird * (m_best.value - m_second.value);
        if (q == r)
            return std::nullopt;

        // For t^2 sampled at 1, 2 and 3, best first, r is 8 and q is 6, so the step is 4 / -4 = -1
        // and leads to the vertex at 0.
        const double step = (toSecond * r - toThird * q) / (2 * (q - r));
        const double vertex = m_best.at + step;
        // Demanding less than half the step before last makes parabolic steps shrink; otherwise a
        // golden section is taken. The negated test also rejects a step that is not a number.
        if (!(std::abs(step) < std::abs(m_stepBefore) / 2 && vertex > m_low && vertex < m_high))
            return std::nullopt;
        if (std::min(vertex - m_low, m_high - vertex) < 2 * GetShortestStep())
            return std::copysign(GetShortestStep(), GetMiddle() - m_best.at);
        return step;
    }

    void ChooseStep()
    {
        constexpr double kGoldenSection = 0.38196601;
        if (const std::optional<double> step = GetParabolicStep()) {
            m_stepBefore = m_step;
            m_step = *step;
        } else {
            // Goes into the wider side. With ends 0 and 3 and the best point at 1, the reference
            // length is 2 and the step about 0.76.
            m_stepBefore = (m_best.at >= GetMiddle() ? m_low : m_high) - m_best.at;
            m_step = kGoldenSection * m_stepBefore;
        }
    }

    void Record(Sample trial)
    {
        // The old best point becomes the end of the interval on the side away from the trial, so
        // its place must be read before it is overwritten.
        if (trial.value <= m_best.value) {
            (trial.at >= m_best.at ? m_low : m_high) = m_best.at;
            m_third = m_second;
            m_second = m_best;
            m_best = trial;
            return;
        }
        (trial.at < m_best.at ? m_low : m_high) = trial.at;
        // All three points start out equal, so a worse trial is also accepted where a place still
        // holds a duplicate; a parabola needs three distinct points.
        if (trial.value <= m_second.value || m_second.at == m_best.at) {
            m_third = m_second;
            m_second = trial;
        } else if (trial.value <= m_third.value || m_third.at == m_best.at || m_third.at == m_second.at) {
            m_third = trial;
        }
    }

    double m_tolerance;
    double m_low;
    double m_high;
    Sample m_best;
    Sample m_second;
    Sample m_third;
    double m_step = 0;
    double m_stepBefore = 0;
};

} // namespace

// The function may be called at other places after the minimum was sampled, so a caller whose
// function changes state must set that state again from the result.
std::optional<double> FindLineMinimum(const LineFunction& function, double tolerance)
{
    const std::optional<Bracket> bracket = BracketMinimum(function);
    return bracket ? BrentSearch(*bracket, tolerance).Run(function) : std::nullopt;
}
