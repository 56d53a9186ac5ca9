#pragma once

#include "fitting/CPoint3.h"

#include <vector>

/// The measured points of a fit, in millimetres.
class CPointList {
public:
    CPointList() = default;
    CPointList(std::initializer_list<CPoint3> points)
        : m_points(points)
    {
    }

    void Add(const CPoint3& point) { m_points.push_back(point); }
    void DeleteAll() { m_points.clear(); }

    [[nodiscard]] int GetCount() const { return static_cast<int>(m_points.size()); }
    [[nodiscard]] bool IsEmpty() const { return m_points.empty(); }
    const CPoint3& operator[](int index) const { return m_points[index]; }
    [[nodiscard]] auto begin() const { return m_points.begin(); }
    [[nodiscard]] auto end() const { return m_points.end(); }

    [[nodiscard]] CPoint3 Sum() const;
    /// The mean of `term(point)`. Like GetCentroid(), it needs at least one point.
    [[nodiscard]] auto Mean(auto term) const
    {
        decltype(term(CPoint3{})) sum{};
        for (const CPoint3& point : m_points)
            sum += term(point);
        return sum * (1.0 / GetCount());
    }
    [[nodiscard]] CPoint3 GetCentroid() const { return Sum() * (1.0 / GetCount()); }
    /// -1 without points.
    [[nodiscard]] double MeanDistance(const CPoint3& centre) const;
    /// Twice the largest distance from the first point; -2 without points.
    [[nodiscard]] double DiameterFromFirst() const;

    /// A 32-bit count, then the points.
    [[nodiscard]] bool Serialize(MFileStream& stream, ArchiveMode mode);

private:
    std::vector<CPoint3> m_points;
};
