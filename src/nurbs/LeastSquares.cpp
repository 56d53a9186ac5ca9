#include "nurbs/LeastSquares.h"

#include <algorithm>
#include <cmath>
#include <limits>

extern "C" {
void dgeqrf_(const int* rows, const int* columns, double* a, const int* strideA, double* scalars,
             double* work, const int* workSize, int* info);
// Fortran passes the length of each text after all other arguments.
void dormqr_(const char* side, const char* transposition, const int* rows, const int* columns,
             const int* reflectors, double* a, const int* strideA, const double* scalars, double* c,
             const int* strideC, double* work, const int* workSize, int* info, size_t sideLength,
             size_t transpositionLength);
}

namespace {

/// Factorises a into Q R, and multiplies b by the transpose of Q.
bool Triangulate(ColumnMatrix& a, ColumnMatrix& b)
{
    // LAPACK ends the whole process over an illegal argument, such as too little work space.
    const int workSize = a.rows;
    if (a.columns < 1 || workSize < std::max(a.columns, b.columns))
        return false;

    std::vector<double> scalars(a.columns);
    std::vector<double> work(workSize);
    int info = 0;
    dgeqrf_(&a.rows, &a.columns, a.entries.data(), &a.rows, scalars.data(), work.data(), &workSize, &info);
    if (info != 0)
        return false;
    dormqr_("L", "T", &b.rows, &b.columns, &a.columns, a.entries.data(), &a.rows, scalars.data(),
            b.entries.data(), &b.rows, work.data(), &workSize, &info, 1, 1);
    return info == 0;
}

/// Rounding rarely leaves an exact zero on the diagonal of a singular system.
bool HasFullRank(ColumnMatrix& r)
{
    double smallest = std::numeric_limits<double>::max();
    double largest = 0;
    for (int k = 0; k < r.columns; ++k) {
        smallest = std::min(smallest, std::abs(r(k, k)));
        largest = std::max(largest, std::abs(r(k, k)));
    }
    return smallest > largest * r.rows * std::numeric_limits<double>::epsilon();
}

bool SubstituteBack(ColumnMatrix& r, ColumnMatrix& b, int band)
{
    for (int column = 0; column < b.columns; ++column) {
        for (int k = r.columns - 1; k >= 0; --k) {
            const double x = b(k, column) /= r(k, k);
            if (!std::isfinite(x))
                return false;
            for (int i = std::max(k - band, 0); i < k; ++i)
                b(i, column) -= r(i, k) * x;
        }
    }
    return true;
}

} // namespace

bool SolveLeastSquaresQR(ColumnMatrix& a, ColumnMatrix& b, int band)
{
    return Triangulate(a, b) && HasFullRank(a) && SubstituteBack(a, b, band);
}
