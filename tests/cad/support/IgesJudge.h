#pragma once

#include "core/geometry/Vec.h"
#include "support/Sandbox.h"

#include <gtest/gtest.h>

#include <sstream>

/// What an independent CAD kernel finds in an IGES file whose lines and counts are in order.
struct IgesContents {
    struct Curve {
        double length = 0;
        Vec3d size;
    };

    explicit IgesContents(const std::string& path)
    {
        const ToolResult result = RunPython("tests/cad/read_iges.py", {path});
        EXPECT_EQ(result.status, 0) << result.output;
        std::istringstream text(result.output);
        EXPECT_TRUE(text >> area) << result.output;
        for (Curve curve; text >> curve.length >> curve.size.x >> curve.size.y >> curve.size.z;)
            curves.push_back(curve);
    }

    double area = 0;
    std::vector<Curve> curves;
};
