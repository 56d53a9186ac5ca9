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
    void SetTopDiameter(float value) { SetNumber(kTopDiameter, value); }
    [[nodiscard]] float GetBottomDiameter() const { return GetNumber(kBottomDiameter); }
    void SetBottomDiameter(float value) { SetNumber(kBottomDiameter, value); }
    [[nodiscard]] float GetLength() const { return GetNumber(kLength); }
    void SetLength(float value) { SetNumber(kLength, value); }

private:
    enum Field : size_t { kTopDiameter, kBottomDiameter, kLength };
};
