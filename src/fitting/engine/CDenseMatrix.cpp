/*
 * Solves square linear systems by LU decomposition with row exchanges. DecomposeLU reduces the
 * matrix in place and moves it, with the list of exchanges, into a CLUMatrix, whose Solve then
 * turns a right-hand side into the solution in the same span.
 */
#include "fitting/engine/CDenseMatrix.h"

#include <cmath>
#include <utility>

namespace {

constexpr double kSmallestDiagonal = 2.220446e-16;
constexpr double kRoundingPerColumn = 6.661338147750939e-16;

} // namespace

void CDenseMatrix::Resize(int rows, int columns)
{
    m_rows = rows;
    m_columns = columns;
    // Entries are zeroed only when their number changes: going from 2 x 3 to 3 x 2 keeps the six
    // old values.
    if (const size_t size = static_cast<size_t>(rows) * columns; size != m_entries.size())
        m_entries.assign(size, 0);
}

int CDenseMatrix::FindPivotRow(int column) const
{
    // Taking the largest entry as pivot keeps the multipliers at 1 or below, which limits rounding
    // errors.
    int pivotRow = column;
    for (int row = column + 1; row < m_rows; ++row) {
        if (std::abs(Get(row, column)) > std::abs(Get(pivotRow, column)))
            pivotRow = row;
    }
    return pivotRow;
}

void CDenseMatrix::EliminateBelow(int column)
{
    for (int row = column + 1; row < m_rows; ++row) {
        // The multiplier takes the place of the entry that becomes zero. It must be ready before
        // the inner loop, which reads it.
        At(row, column) /= Get(column, column);
        for (int other = column + 1; other < m_columns; ++other)
            At(row, other) -= Get(column, other) * Get(row, column);
    }
}

bool CDenseMatrix::DecomposeLU(CLUMatrix& lu)
{
    bool regular = true;
    lu.m_pivotRows.clear();
    for (int k = 0; k < m_rows; ++k) {
        const int pivotRow = lu.m_pivotRows.emplace_back(FindPivotRow(k));
        // Whole rows are exchanged, stored multipliers included, so Solve() can apply every
        // exchange before it substitutes.
        for (int column = 0; column < m_columns; ++column)
            std::swap(At(k, column), At(pivotRow, column));
        // The limit grows with the column and is 0 for the first, where only an exact zero fails.
        // A failed column is not eliminated, but the factors are still handed over.
        if (std::abs(Get(k, k)) <= k * kRoundingPerColumn)
            regular = false;
        else
            EliminateBelow(k);
    }
    lu.m_factors = std::exchange(*this, {});
    return regular;
}

bool CLUMatrix::Solve(std::span<double> values) const
{
    const int size = m_factors.GetRowCount();
    for (int k = 0; k < size; ++k)
        std::swap(values[k], values[m_pivotRows[k]]);
    // The lower factor has an implied diagonal of 1, so this pass needs no division.
    for (int k = 0; k < size; ++k) {
        for (int row = k + 1; row < size; ++row)
            values[row] -= m_factors.Get(row, k) * values[k];
    }
    for (int k = size - 1; k >= 0; --k) {
        // By now the values are partly overwritten, so after false they are neither the input nor
        // a solution.
        if (std::abs(m_factors.Get(k, k)) < kSmallestDiagonal)
            return false;
        for (int column = k + 1; column < size; ++column)
            values[k] -= m_factors.Get(k, column) * values[column];
        values[k] /= m_factors.Get(k, k);
    }
    return true;
}
