/*
 * Checks the tables that map grey values to display levels and back, with their rounding, clamping
 * and degenerate windows.
 */
#include "imaging/pixels/MByteTable.h"
#include "imaging/pixels/MGreyTable.h"

#include <gtest/gtest.h>

TEST(GreyTable, MapsGreyValuesThroughItsWindowAndBack)
{
    // Limits may come in either order and are clamped to 0 and 4095. In the first case 2048 * 255
    // / 4095 is about 127.5 and gives 128, which maps back to 2056.
    const struct {
        int a, b, grey, level, greyOfLevel;
    } cases[] = {
        {0, 4095, 2048, 128, 2056},    {3000, 1000, 1000, 0, 1000},   {3000, 1000, 1500, 64, 1502},
        {3000, 1000, 3001, 255, 3000}, {1500, 1500, 1499, 0, 1500},   {1500, 1500, 1500, 255, 1500},
        {-7, 65535, 2048, 128, 2056},  {9000, 8000, 4095, 255, 4095},
    };
    for (const auto& [a, b, grey, level, greyOfLevel] : cases) {
        MGreyTable table;
        table.SetWindow(a, b);
        EXPECT_EQ(table.ToDisplay(grey), level) << a << " " << b;
        EXPECT_EQ(table.ToGrey(level), greyOfLevel) << a << " " << b;
    }
}

TEST(ByteTable, SpreadsItsWindowOverTheOutputRange)
{
    MByteTable table;
    for (int level = 0; level < 256; ++level)
        ASSERT_TRUE(table[level] == level && table.GetInverse(level) == level);

    table.SetOutputRange(26, 135);
    table.SetRamp(0, 255);
    EXPECT_FALSE(table.IsIdentity());
    // Level 128 gives 26 + 128 * 109 / 255, about 80.7, hence 81.
    EXPECT_EQ((std::array{table[0], table[128], table[255]}), (std::array<uint8_t, 3>{26, 81, 135}));

    table.SetRamp(100, 200);
    // Values outside 26 to 135 go back to the nearer end of the window.
    EXPECT_EQ(table.GetInverse(0), 100);
    EXPECT_EQ(table.GetInverse(81), 150);
    EXPECT_EQ(table.GetInverse(136), 200);

    // A reversed window is a step at its lower end.
    table.SetRamp(200, 100);
    EXPECT_EQ(table[99], 26);
    EXPECT_EQ(table[100], 135);
}
