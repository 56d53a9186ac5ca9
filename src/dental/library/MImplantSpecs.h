#pragma once

#include "dental/library/CAbutmentSpec.h"
#include "dental/library/CFixtureSpec.h"
#include "dental/library/CGoldCylinderSpec.h"

/// The three library entries that make up one implant.
struct MImplantSpecs {
    CFixtureSpec fixture;
    CAbutmentSpec abutment;
    CGoldCylinderSpec goldCylinder;
};
