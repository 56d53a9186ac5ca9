#include "controls/frame/MBitmapMenu.h"
#include "dental/curve/IVDentalPolyline.h"
#include "import/support/ImportedPhantom.h"
#include "scene/image/IVParImageSeg3D.h"
#include "scene/notices/ObjectNotices.h"
#include "shell/support/Workstation.h"

#include <QMenuBar>
#include <QRegularExpression>

namespace {

void CollectItems(const QWidget& menu, const QString& prefix, QStringList& paths)
{
    for (const QAction* action : menu.actions()) {
        const QString path = prefix + action->text().section('\t', 0, 0).remove('&');
        if (action->menu())
            CollectItems(*action->menu(), path + " > ", paths);
        else if (GetActionCommand(*action) != Command::None)
            paths << path;
    }
}

class EveryCommand : public Workstation {
protected:
    EveryCommand()
    {
        dialogs.onUnexpected = [](QDialog& dialog) { dialog.reject(); };
    }

    /// Chooses each item that leaves the project open and starts no other program; answers the disabled ones.
    QStringList WalkTheMenus()
    {
        const QRegularExpression leftOut("^Help|Open Project|Close Project|Exit|Template Order|View > 3D");
        QStringList paths;
        CollectItems(*Frame().menuBar(), {}, paths);
        QStringList disabled;
        for (const QString& path : paths) {
            SCOPED_TRACE(qPrintable(path));
            if (!MenuItem(path).isEnabled())
                disabled << path;
            else if (!path.contains(leftOut))
                Menu(path);
        }
        return disabled;
    }
};

} // namespace

TEST_F(EveryCommand, RunsOnAnImportedScanOnSlicesAndIn3D)
{
    Open(ImportPhantom());
    const QStringList lackingASubject{"View > Tool Properties", "Planning > Hide Implants",
                                      "Planning > Show Implants", "Tools > Gantry Tilt Correction...",
                                      "Options > Advanced SCSI..."};
    EXPECT_THAT(
        WalkTheMenus(),
        testing::IsSubsetOf(lackingASubject + QStringList{"View > Transparent mode", "View > Rotate"}));

    // An import leaves it to the user to say which way is up, and 3D waits for that.
    for (IVDentalPolyline* curve : Pane(ViewKind::Axial).GetScene().GetObjectsOfClass<IVDentalPolyline>())
        MUpdateDeleteTreeItem(this, &Doc(), curve->MakeHandle()).Send();
    Menu("Tools > Selection");
    Menu("View > Indicators > Orientation");
    (void)Picture(ViewKind::Sagittal);
    const MRect label =
        std::ranges::min(Pane(ViewKind::Sagittal).GetShownSlice()->hotSpots, {}, [](const MHotSpot& spot) {
            return spot.rect.top;
        }).rect;
    dialogs.ExpectPopup("Top");
    ClickIn(ViewKind::Sagittal, {(label.left + label.right) / 2, (label.top + label.bottom) / 2});
    Menu("View > 3D");
    ASSERT_TRUE(Pane(ViewKind::Sagittal).Is3D());
    EXPECT_THAT(WalkTheMenus(), testing::IsSubsetOf(lackingASubject));

    const size_t objects = Doc().GetObjects().size();
    SaveAndReopen();
    EXPECT_EQ(Doc().GetObjects().size(), objects);
}
