/*
 * Describes a library entry with two numbers, kept in the base class and read by position.
 */
#pragma once

#include "dental/library/CImplantSpec.h"

/// The cap on an abutment. No geometry depends on it.
class CGoldCylinderSpec : public CImplantSpec {
public:
    // The count of 2 limits what is parsed, written and streamed; the third slot of the base class
    // stays 0.
    static constexpr Kind kKind{"Gold Cylinders", "GoldCyl", 2};

    CGoldCylinderSpec()
        : CGoldCylinderSpec("Branemark", "Standard", 3.25f, 4)
    {
    }
    CGoldCylinderSpec(MText brand, MText type, float diameter, float secondSize)
        : CImplantSpec(kKind, std::move(brand), std::move(type), {diameter, secondSize})
    {
    }

    [[nodiscard]] float GetDiameter() const { return GetNumber(kDiameter); }
    [[nodiscard]] float GetSecondSize() const { return GetNumber(kSecondSize); }

private:
    // The order must match the constructor's list and the order of the numbers in library files.
    enum Field : size_t { kDiameter, kSecondSize };
};
