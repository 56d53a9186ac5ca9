/*
 * Builds the label dialog directly from label values and a mask table, with no workstation around
 * it. Each test finds the combo boxes by type, since they carry no names here, and reads the
 * choice back through GetValues. The mask list is the image combo; the other two hold the sizes
 * and the depths.
 */
#include "segmentation/masks/MMaskTable.h"
#include "shell/viewing/CLabelPropertiesDlg.h"

#include <gmock/gmock.h>

namespace {

MMaskTable MasksInUse(std::initializer_list<std::pair<int, const char*>> masks)
{
    MMaskTable table;
    for (const auto& [index, name] : masks) {
        table.GetMask(index).inUse = true;
        table.GetMask(index).name = name;
    }
    return table;
}

TEST(LabelDialog, OffersTheMasksInUseAndKeepsTheLabelsOwn)
{
    // Two masks of one name: the label's own must stay chosen, not the first of that name.
    const MMaskTable masks = MasksInUse({{0, "Jaw"}, {3, "Bone"}, {7, "Bone"}});
    MLabelValues values;
    values.text = "A";
    values.maskIndex = 7;
    const CLabelPropertiesDlg dialog(values, masks);
    MCtrlImageCombo* found = nullptr;
    for (QComboBox* list : dialog.findChildren<QComboBox*>()) {
        if (auto* combo = dynamic_cast<MCtrlImageCombo*>(list))
            found = combo;
    }
    ASSERT_NE(found, nullptr);
    MCtrlImageCombo& combo = *found;

    // Rows are numbered apart from masks: rows 0, 1 and 2 stand for masks 0, 3 and 7, so the
    // label's mask 7 shows as row 2.
    ASSERT_EQ(combo.count(), 3);
    EXPECT_EQ(combo.itemText(0), "Jaw");
    EXPECT_EQ(combo.currentIndex(), 2);
    EXPECT_EQ(dialog.GetValues().maskIndex, 7);
    combo.setCurrentIndex(1);
    EXPECT_EQ(dialog.GetValues().maskIndex, 3);
    combo.setCurrentIndex(0);
    EXPECT_EQ(dialog.GetValues().maskIndex, 0);
}

TEST(LabelDialog, ListsSizesAndDepthsInTheirSteps)
{
    MLabelValues values;
    values.height = 2.5f;
    values.depth = 15;
    const CLabelPropertiesDlg dialog(values, MMaskTable());
    std::vector<QStringList> items;
    for (const QComboBox* list : dialog.findChildren<QComboBox*>()) {
        // The image combo is a QComboBox too and would shift the indexes of `items` below.
        if (dynamic_cast<const MCtrlImageCombo*>(list))
            continue;
        QStringList texts;
        for (int i = 0; i < list->count(); ++i)
            texts << list->itemText(i);
        items.push_back(texts);
    }
    ASSERT_EQ(items.size(), 2U);
    // From 1.0 to 10.0 in steps of 0.5 makes 9 / 0.5 + 1 = 19 entries; the depths go by whole
    // steps from 1.0 to 15.0.
    EXPECT_EQ(items[0].size(), 19);
    EXPECT_EQ(items[0].front(), "1.0");
    EXPECT_EQ(items[0][1], "1.5");
    EXPECT_EQ(items[0].back(), "10.0");
    EXPECT_EQ(items[1].size(), 15);
    EXPECT_EQ(items[1][1], "2.0");
    EXPECT_EQ(items[1].back(), "15.0");
    EXPECT_EQ(dialog.GetValues().height, 2.5f);
    EXPECT_EQ(dialog.GetValues().depth, 15.0f);
}

} // namespace
