#pragma once

#include "dental/library/CImplantSpec.h"

/// The post on top of a fixture. The angulation is how far it leans from the axis of the fixture.
class CAbutmentSpec : public CImplantSpec {
public:
    static constexpr Kind kKind{"Abutments", "Abutment", 3};

    CAbutmentSpec()
        : CAbutmentSpec("Branemark", "Standard", 3.75f, 5.5f, 0)
    {
    }
    CAbutmentSpec(MText brand, MText type, float diameter, float length, float angulation)
        : CImplantSpec(kKind, std::move(brand), std::move(type), {diameter, length, angulation})
    {
    }

    [[nodiscard]] float GetDiameter() const { return GetNumber(kDiameter); }
    [[nodiscard]] float GetLength() const { return GetNumber(kLength); }
    [[nodiscard]] float GetAngulation() const { return GetNumber(kAngulation); }

private:
    enum Field : size_t { kDiameter, kLength, kAngulation };
};
