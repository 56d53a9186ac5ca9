#pragma once

#include <span>
#include <vector>

class CLUMatrix;

/// A small matrix of doubles.
class CDenseMatrix {
public:
    /// The entries are kept only while their number stays the same.
    void Resize(int rows, int columns);
    [[nodiscard]] int GetRowCount() const { return m_rows; }
    double& At(int row, int column) { return m_entries[row * m_columns + column]; }
    [[nodiscard]] double Get(int row, int column) const { return m_entries[row * m_columns + column]; }

    /// Factorises a square matrix with partial pivoting, and leaves it empty. False when it is singular.
    bool DecomposeLU(CLUMatrix& lu);

private:
    [[nodiscard]] int FindPivotRow(int column) const;
    void EliminateBelow(int column);

    int m_rows = 0;
    int m_columns = 0;
    std::vector<double> m_entries;
};

/// The result of CDenseMatrix::DecomposeLU(): the upper factor, and below it the unit lower one.
class CLUMatrix {
public:
    /// Replaces the right-hand side by the solution. False, half-way, when the matrix is singular.
    bool Solve(std::span<double> values) const;

private:
    friend class CDenseMatrix;

    CDenseMatrix m_factors;
    /// The row that changed places with each row in turn.
    std::vector<int> m_pivotRows;
};
