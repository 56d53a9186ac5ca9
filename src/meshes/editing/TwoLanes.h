#pragma once

// The arithmetic of two vertices at once, one in each lane of a vector of two doubles.

#include "core/geometry/Vec.h"

#include <cmath>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace TwoLanes {

/// Two doubles that are worked on together. Each lane takes exactly the steps that a single double would, so
/// that the results are those of plain arithmetic. A mask is a pair whose lanes have all bits set or none.
using Lanes = double __attribute__((vector_size(16)));

/// The value in both lanes.
inline Lanes BothLanes(double value)
{
    return Lanes{value, value};
}

#ifdef __SSE2__
inline Lanes SquareRoot(Lanes value)
{
    return _mm_sqrt_pd(value);
}
inline Lanes IsAbove(Lanes a, Lanes b)
{
    return _mm_cmpgt_pd(a, b);
}
inline Lanes IsAtLeast(Lanes a, Lanes b)
{
    return _mm_cmpge_pd(a, b);
}
inline Lanes And(Lanes a, Lanes b)
{
    return _mm_and_pd(a, b);
}
inline Lanes Or(Lanes a, Lanes b)
{
    return _mm_or_pd(a, b);
}
/// Bit i for lane i.
inline int MaskBits(Lanes mask)
{
    return _mm_movemask_pd(mask);
}
#else
using LaneBits = uint64_t __attribute__((vector_size(16)));
inline Lanes SquareRoot(Lanes value)
{
    return Lanes{std::sqrt(value[0]), std::sqrt(value[1])};
}
inline Lanes IsAbove(Lanes a, Lanes b)
{
    return (Lanes)(a > b);
}
inline Lanes IsAtLeast(Lanes a, Lanes b)
{
    return (Lanes)(a >= b);
}
inline Lanes And(Lanes a, Lanes b)
{
    return (Lanes)((LaneBits)a & (LaneBits)b);
}
inline Lanes Or(Lanes a, Lanes b)
{
    return (Lanes)((LaneBits)a | (LaneBits)b);
}
inline int MaskBits(Lanes mask)
{
    const LaneBits bits = (LaneBits)mask;
    return int(bits[0] >> 63) | int(bits[1] >> 63) << 1;
}
#endif

/// Three coordinates of both lanes.
struct LaneVector {
    Lanes x;
    Lanes y;
    Lanes z;

    LaneVector operator-(const LaneVector& other) const { return {x - other.x, y - other.y, z - other.z}; }
    [[nodiscard]] Vec3d Get(int lane) const { return {x[lane], y[lane], z[lane]}; }
};

inline LaneVector Cross(const LaneVector& a, const LaneVector& b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

inline Lanes Dot(const LaneVector& a, const LaneVector& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

inline LaneVector Join(Vec3i a, Vec3i b)
{
    return {Lanes{double(a.x), double(b.x)}, Lanes{double(a.y), double(b.y)},
            Lanes{double(a.z), double(b.z)}};
}

inline LaneVector Join(Vec3d a, Vec3d b)
{
    return {Lanes{a.x, b.x}, Lanes{a.y, b.y}, Lanes{a.z, b.z}};
}

} // namespace TwoLanes
