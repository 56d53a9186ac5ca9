/*
 * Replaces a product or length by a fixed value when the largest component is outside the limits.
 */
#include "scene/objects/GuardedMath.h"

namespace {

template <class T>
T Guard(T result, T magnitude, T tiny, T huge)
{
    // Two float vectors (1e-5, 0, 0) give the epsilon, not 1e-10. The replacements are positive
    // whatever the directions.
    if (magnitude < tiny)
        return std::numeric_limits<T>::epsilon();
    return magnitude > huge ? std::numeric_limits<T>::max() : result;
}

} // namespace

float DotProduct3F(Vec3f a, Vec3f b)
{
    return Guard(Dot(a, b), LargestMagnitude(a, b), kTinyFloat, kHugeFloat);
}

double DotProduct3D(Vec3d a, Vec3d b)
{
    return Guard(Dot(a, b), LargestMagnitude(a, b), kTinyDouble, kHugeDouble);
}

double Length3D(Vec3d vector)
{
    return Guard(Length(vector), LargestMagnitude(vector), kTinyDouble, kHugeDouble);
}
