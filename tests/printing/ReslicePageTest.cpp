/*
 * Checks which entries of a pane's scene show on the printed reslice page. The page copies the
 * scene, keeping the order and the objects themselves, but decides afresh whether some kinds are
 * visible.
 */
#include "dental/implants/IVCylImplant.h"
#include "printing/report/MPanoramicPrintPage.h"
#include "scene/objects/IVCoordSystem.h"
#include "scene/objects/IVLabel.h"
#include "scene/objects/meshes/IVSrf.h"

#include <gtest/gtest.h>

namespace {

struct PanoramicPage : MPanoramicPrintPage {
    using MPanoramicPrintPage::GetScene;
};

TEST(ReslicePage, ShowsWhatLiesOnSlicesAndKeepsWhatThePaneHides)
{
    struct Case {
        MRefHandle<IVObject> object;
        bool shownInPane;
        bool shownOnSheet;
    };
    // The coordinate system is hidden on the sheet though the pane shows it, and the surface is
    // shown though the pane hides it. Labels and implants keep the state they have in the pane.
    const Case cases[] = {
        {MakeRef<IVCoordSystem>(), true, false}, {MakeRef<IVSrf>(), false, true},
        {MakeRef<IVLabel>(), false, false},      {MakeRef<IVLabel>(), true, true},
        {MakeRef<IVCylImplant>(), false, false}, {MakeRef<IVCylImplant>(), true, true},
    };
    IVScene pane;
    for (const Case& c : cases)
        pane.SetEntryVisible(pane.AddEntry(c.object, c.object->CreateDefaultPar()), c.shownInPane);

    PanoramicPage page;
    page.SetScene(pane);
    // Copying twice must give the same scene, not one with every entry twice.
    page.SetScene(pane);
    const IVScene& copy = page.GetScene();
    ASSERT_EQ(copy.GetCount(), static_cast<int>(std::size(cases)));
    for (int i = 0; i < copy.GetCount(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(copy.GetObject(i), cases[i].object.Get());
        EXPECT_EQ(copy.IsEntryVisible(i), cases[i].shownOnSheet);
    }
}

} // namespace
