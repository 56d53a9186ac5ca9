#pragma once

#include "imaging/support/TestScan.h"

/// "RAB", 48 x 40 x 20 voxels of 0.5 x 0.5 x 1 mm, with bone high up at the patient's left front: in columns
/// 34 to 41, file rows 4 to 9 (volume rows 30 to 35) and slices 13 to 16.
inline TestScan MakeBlockScan()
{
    TestScan scan{.columns = 48, .rows = 40, .positions = TestScan::EvenPositions(20, 1, 100)};
    scan.grey = [](Vec3d p) {
        const bool inside = p.x > 16.9 && p.x < 20.6 && p.y > 1.9 && p.y < 4.6 && p.z > 112.5 && p.z < 116.5;
        return inside ? TestScan::kBoneGrey : TestScan::kAirGrey;
    };
    return scan;
}

inline constexpr Vec3f kInBlock{37, 32, 14};
