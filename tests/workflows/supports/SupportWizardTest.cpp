/*
 * Drives the support wizard from the menu over a prism file, first with a hatching space it must
 * refuse, then with its defaults and an offset, and checks the stored setting and the walls
 * written out.
 */
#include "core/system/Directories.h"
#include "layers/support/TestParts.h"
#include "shell/support/Workstation.h"

#include <QListWidget>
#include <QTest>

using SupportWizard = Workstation;

TEST_F(SupportWizard, PutsWallsOnTheGridUnderAPrism)
{
    // The wizard lists the files of the working folder, which an installation names.
    SetDataDirectory(TempPath());
    ASSERT_TRUE(WriteMushroom(TempPath("prism.cli")));
    dialogs.Expect("Tarn - Support Generator Wizard", [](QDialog& wizard) {
        Find<QListWidget>(wizard).selectAll();
        Click(wizard, "Add");
        Click(wizard, "Next >");
        Type(wizard, "X hatching space", "0");
        Click(wizard, "Finish");
        EXPECT_THAT(TakeMessages(), testing::ElementsAre(testing::HasSubstr("greater than 0")));
        Click(wizard, "Restore Defaults");
        Type(wizard, "XY offset", "0.7");
        SaveScreenshot(wizard, "dialogs/Tarn parameters");
        Click(wizard, "Finish");
    });
    Menu("File > Tarn...");
    EXPECT_EQ(OpenConfiguration().GetInt("Tarn-CLI", "XYOffSet", 0), 7000);

    const MPathName output = TempPath("s_prism.cli");
    ASSERT_TRUE(QTest::qWaitFor([&] { return output.Exists(); }, 60000));
    const auto layers = ReadSupports(output, LayerFormat::Cli);
    ASSERT_EQ(layers.size(), 25U);
    EXPECT_EQ(layers.begin()->first, 40000);
    EXPECT_EQ(layers.rbegin()->first, 100000);
    // Points come in pairs, one wall to a pair: equal x means the wall runs along y, so x is
    // tested, otherwise y. Remainder 20000 allows 20000, 60000, 100000 and so on; a negative
    // coordinate would fail.
    for (const auto& [z, points] : layers) {
        for (size_t i = 0; i < points.size(); i += 2)
            ASSERT_EQ((points[i].x == points[i + 1].x ? points[i].x : points[i].y) % 40000, 20000) << z;
    }
}
