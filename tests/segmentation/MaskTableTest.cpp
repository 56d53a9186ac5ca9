/*
 * Checks the rules of the mask table: how thresholds depend on each other, how slots are given out
 * and freed, and what a stored table restores. Tables are written to a memory stream and read into
 * a fresh one with the same version, because the version decides what comes back.
 */
#include "core/io/MMemoryStream.h"
#include "segmentation/masks/MMaskTable.h"

#include <gmock/gmock.h>

using testing::ElementsAre;

TEST(MaskTable, TheFirstPairOfThresholdsDerivesTheOthers)
{
    MMaskInfo mask;
    // With an index, only that pair is set: the other two keep their values, and the mask does not
    // count as thresholded.
    mask.SetThresholds(7, 8, 2);
    EXPECT_FALSE(mask.thresholded);
    EXPECT_THAT(mask.thresholds,
                ElementsAre(MThresholds{1250, 4095}, MThresholds{1187, 4095}, MThresholds{7, 8}));

    // Without an index the first pair is set and the others follow, even the third that was set by
    // hand. Their lower bounds are about 95 and 110 per cent of 1000, and all share the upper
    // bound.
    mask.SetThresholds(1000, 3000);
    EXPECT_TRUE(mask.thresholded);
    EXPECT_THAT(mask.thresholds,
                ElementsAre(MThresholds{1000, 3000}, MThresholds{949, 3000}, MThresholds{1100, 3000}));
}

TEST(MaskTable, SlotsAreHandedOutInOrderAndComeBackWithTheirDefaults)
{
    MMaskTable table;
    // Finding a slot also takes it; otherwise each call would return 0.
    for (int slot = 0; slot < kMaskCount; ++slot)
        EXPECT_EQ(table.FindFreeMask(), slot);
    EXPECT_FALSE(table.FindFreeMask());
    // With no slot left there is no new mask to aim at, so the target falls to slot 15.
    table.ValidateTargetMask();
    EXPECT_EQ(table.GetTargetMask(), 15);

    table.SetCurrentMask(4);
    table.SetSourceMask(4);
    table.SetTargetMask(4);
    table.GetMask(0xFFFF) = {.thresholded = true, .inUse = true, .selected = true, .name = "Jaw"};
    // Resets slot 4, the current one. It gets its default name back and stays selected, while the
    // source and target that named it return to kCurrentMask and kNewMask.
    table.ResetMask(kCurrentMask);
    EXPECT_EQ(table.GetMask(4).name, "Orange");
    EXPECT_TRUE(table.GetMask(4).selected);
    EXPECT_EQ(table.GetSourceMask(), kCurrentMask);
    EXPECT_EQ(table.GetTargetMask(), kNewMask);

    table.SetCurrentMask(2);
    table.SetSourceMask(4);
    // Slot 4 has been free since its reset, so it cannot be a source, and the current mask 2 takes
    // its place. The target may be a new mask, and the free slot 4 serves for it.
    table.ValidateSourceMask();
    table.ValidateTargetMask();
    EXPECT_EQ(table.GetSourceMask(), 2);
    EXPECT_EQ(table.GetTargetMask(), 4);
}

TEST(MaskTable, OlderTablesShowEveryMask)
{
    MMaskTable table;
    // Editing mask 1 and making mask 3 current shows both, which is 0b1010.
    table.GetMaskForEdit(1);
    table.SetCurrentMask(3);
    // The current mask comes back from subversion 1 on and the visible bits from 2 on. Before that
    // they read as mask 0 and as all masks.
    const struct {
        uint8_t subversion;
        int current;
        MaskBits visible;
    } cases[] = {{0, 0, kAllMasks}, {1, 3, kAllMasks}, {2, 3, 0b1010}};
    for (const auto& [subversion, current, visible] : cases) {
        MMemoryStream stream;
        ASSERT_TRUE(table.Write(stream, {1, subversion}));
        MMemoryStream whole(stream.GetBuffer());
        MMaskTable loaded;
        ASSERT_TRUE(loaded.Read(whole, {1, subversion}));
        EXPECT_EQ(loaded.GetCurrentMask(), current);
        EXPECT_EQ(loaded.GetVisibleBits(), visible);

        // A table that lacks its last byte has to fail in each version and not be filled up with
        // defaults.
        MMemoryStream cut(stream.GetBuffer().first(stream.GetLength() - 1));
        EXPECT_FALSE(loaded.Read(cut, {1, subversion}));
    }
}

TEST(MaskTable, AStoredCurrentMaskOutsideTheTableIsTheFirstAndShowsNothingExtra)
{
    MMaskTable table;
    table.GetMaskForEdit(1);
    table.SetCurrentMask(3);
    MMemoryStream stream;
    ASSERT_TRUE(table.Write(stream, {1, 2}));
    std::vector<uint8_t> bytes(stream.GetBuffer().begin(), stream.GetBuffer().end());
    // The current mask is followed by the colour, the visible bits and 24 reserved bytes.
    const size_t current = bytes.size() - 24 - 4 - 4 - 2;
    // Confirms that the offset, 34 bytes from the end, still finds the current mask before the
    // byte is changed.
    ASSERT_EQ(bytes[current], 3);
    bytes[current] = 20;

    MMemoryStream patched(bytes);
    MMaskTable loaded;
    ASSERT_TRUE(loaded.Read(patched, {1, 2}));
    EXPECT_EQ(loaded.GetCurrentMask(), 0);
    // Only the edited mask 1 is left. Neither the former current mask 3 nor mask 0, which replaces
    // the invalid 20, counts as visible.
    EXPECT_EQ(loaded.GetVisibleBits(), 0b10U);
}
