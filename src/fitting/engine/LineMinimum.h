#pragma once

#include <functional>
#include <optional>

using LineFunction = std::function<double(double)>;

/// Where a function of one variable has a local minimum, searching both ways from 0, to a relative
/// tolerance. Nothing when the search meets a value that is not finite.
[[nodiscard]] std::optional<double> FindLineMinimum(const LineFunction& function, double tolerance);
