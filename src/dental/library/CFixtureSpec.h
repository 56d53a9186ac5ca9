#pragma once

#include "dental/library/CImplantSpec.h"

/// The body of an implant, which sits in the bone. Its top is the end that carries the abutment.
class CFixtureSpec : public CImplantSpec {
public:
    static constexpr Kind kKind{"Fixtures", "Fixture", 3};

    CFixtureSpec()
        : CFixtureSpec("Branemark", "Mk II", 3.3f, 3.3f, 10)
    {
    }
    CFixtureSpec(MText brand, MText type, float topDiameter, float bottomDiameter, float length)
        : CImplantSpec(kKind, std::move(brand), std::move(type), {topDiameter, bottomDiameter, length})
    {
    }

    [[nodiscard]] float GetTopDiameter() const { return GetNumber(kTopDiameter); }
    [[nodiscard]] float GetBottomDiameter() const { return GetNumber(kBottomDiameter); }
    [[nodiscard]] float GetLength() const { return GetNumber(kLength); }

private:
    enum Field : size_t { kTopDiameter, kBottomDiameter, kLength };
};
