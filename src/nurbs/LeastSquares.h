#pragma once

#include <cstddef>
#include <vector>

/// A matrix stored column by column, as LAPACK takes it; all zeros at first.
struct ColumnMatrix {
    ColumnMatrix(int rowCount, int columnCount)
        : rows(rowCount)
        , columns(columnCount)
        , entries(static_cast<size_t>(rowCount) * columnCount)
    {
    }

    double& operator()(int row, int column) { return entries[static_cast<size_t>(column) * rows + row]; }

    int rows;
    int columns;
    std::vector<double> entries;
};

/// Minimises |a x - b| for each column of b, and leaves x in the first rows of b; a is used up. `band` is how
/// far above its diagonal the triangular factor of a reaches. False when there is no single finite solution.
[[nodiscard]] bool SolveLeastSquaresQR(ColumnMatrix& a, ColumnMatrix& b, int band);
