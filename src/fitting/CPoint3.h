#pragma once

#include "core/geometry/Vec.h"
#include "fitting/Archive.h"

/// A point (in millimetres) or a direction of the fits: a Vec3d whose length and cross product saturate
/// instead of overflowing.
struct CPoint3 : Vec3d {
    constexpr CPoint3() = default;
    constexpr CPoint3(double newX, double newY, double newZ)
        : Vec3d{newX, newY, newZ}
    {
    }
    constexpr CPoint3(const Vec3d& vector)
        : Vec3d(vector)
    {
    }

    void Set(double newX, double newY, double newZ) { *this = {newX, newY, newZ}; }
    void Assign(const Vec3d& other) { *this = other; }
    /// 1 is y, 2 is z, and every other index is x.
    double& Coord(int index) { return index == 1 ? y : index == 2 ? z : x; }

    [[nodiscard]] static CPoint3 Sum(const Vec3d& a, const Vec3d& b) { return a + b; }
    [[nodiscard]] static CPoint3 Difference(const Vec3d& a, const Vec3d& b) { return a - b; }
    [[nodiscard]] static CPoint3 Times(double factor, const Vec3d& point) { return factor * point; }
    [[nodiscard]] static double Dot(const Vec3d& a, const Vec3d& b) { return ::Dot(a, b); }
    /// The largest double in every coordinate when an operand is too long.
    [[nodiscard]] static CPoint3 Cross(const CPoint3& a, const CPoint3& b);

    void Add(const Vec3d& other) { *this += other; }
    void Subtract(const Vec3d& other) { *this -= other; }
    void ScaleBy(double factor) { *this *= factor; }

    /// The largest double when the squares could overflow.
    [[nodiscard]] double Length() const;
    /// The zero vector stays as it is.
    void Normalize();

    [[nodiscard]] bool Serialize(MFileStream& stream, ArchiveMode mode);
};
