/*
 * Accepts points closer than 2e-3 to the expected place, and prints their position.
 */
#pragma once

#include "core/geometry/Vec.h"

#include <gmock/gmock.h>

MATCHER_P3(IsAt, x, y, z, "")
{
    *result_listener << "is at " << arg.x << ", " << arg.y << ", " << arg.z;
    return Length(arg.template As<double>() - Vec3d{1.0 * x, 1.0 * y, 1.0 * z}) < 2e-3;
}
