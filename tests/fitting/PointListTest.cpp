/*
 * Checks two rules of the fitting values: a coordinate index outside 0 to 2 reads and writes x,
 * and a long point list is thinned by position.
 */
#include "fitting/engine/CFitModel.h"

#include <gtest/gtest.h>

namespace {

TEST(FitValues, AnIndexBeyondZReadsX)
{
    CPoint3 point(1, 2, 3);
    EXPECT_EQ(point.Coord(-1), 1);
    EXPECT_EQ(point.Coord(1), 2);
    EXPECT_EQ(point.Coord(2), 3);
    EXPECT_EQ(point.Coord(3), 1);
    point.Coord(7) = 9;
    EXPECT_EQ(point, CPoint3(9, 2, 3));
}

TEST(FitValues, ALongListIsSampledAtTheFirstPointAndEveryHundredth)
{
    CPointList points;
    for (int i = 0; i < 5001; ++i)
        points.Add({double(i), 0, 0});
    const CPointList sample = CFitModel::Subsample(points);
    // The first point and positions 100, 200 and so on up to 5000 make 1 + 50 = 51.
    ASSERT_EQ(sample.GetCount(), 51);
    EXPECT_EQ(sample[0].x, 0);
    // Positions counted from 1: the hundredth point is index 99.
    EXPECT_EQ(sample[1].x, 99);
    EXPECT_EQ(sample[50].x, 4999);
    EXPECT_EQ(CFitModel::Subsample(CPointList{{1, 2, 3}}).GetCount(), 1);
    EXPECT_TRUE(CFitModel::Subsample({}).IsEmpty());
}

} // namespace
