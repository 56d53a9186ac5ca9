/*
 * Checks how values of odd bit lengths are packed into bytes and read back, lowest bits first.
 */
#include "core/io/MBitStream.h"

#include "core/io/MMemoryStream.h"

#include <gtest/gtest.h>

TEST(BitStream, PacksTheLowestBitFirstAndPadsWithZeros)
{
    MMemoryStream stream;
    MBitStream bits(stream);
    const uint8_t twelve[] = {0xBC, 0xFA};
    EXPECT_EQ(bits.WriteBits(twelve, 12), 12);
    EXPECT_EQ(stream.CopyBytes(), Bytes{0xBC});
    // The nibble A waits for the 5 of 0x1235 to make 0x5A; 0x23 follows, and the left-over 1 with
    // the single bit above it gives 0x11.
    ASSERT_TRUE(bits.WriteValue(0x1235, 16) && bits.WriteValue(1, 1) && bits.Finish());
    EXPECT_EQ(stream.CopyBytes(), (Bytes{0xBC, 0x5A, 0x23, 0x11}));
}

TEST(BitStream, ReadsNoFurtherThanItMustAndReportsAShortRead)
{
    const Bytes bytes{0xBC, 0x5A, 0x23};
    MMemoryStream stream(bytes);
    MBitStream bits(stream);
    uint32_t value = 0;
    ASSERT_TRUE(bits.ReadValue(value, 12));
    EXPECT_EQ(value, 0xABCu);
    EXPECT_EQ(stream.Tell(), 2);

    Bytes rest(2);
    EXPECT_EQ(bits.ReadBits(rest.data(), 16), 12);
    EXPECT_EQ(rest, (Bytes{0x35, 0x02}));
}
