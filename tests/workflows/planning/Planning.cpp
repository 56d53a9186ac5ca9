/*
 * Turns planning steps into menu commands, clicks and prepared dialog answers. ClickNerve and
 * PlaceImplant scroll to the cross-section nearest to their point before they click, so a curve
 * with its cross-sections must exist by then.
 */
#include "workflows/planning/Planning.h"

void Planning::OpenPlainScan(TestScan::GreyFunction grey, const std::string& patient)
{
    TestScan scan;
    scan.columns = scan.rows = 256;
    scan.positions = TestScan::EvenPositions(20, 1);
    scan.patientName = patient;
    if (grey)
        scan.grey = std::move(grey);
    Frame().SendCommand(Command::CloseProject);
    Open(WriteSavedTestProject(scan, TempPath(patient)));
}

void Planning::AddNarrowCurve()
{
    Menu("Reformat > Automatic Panoramic Curve Down");
}

void Planning::ClickPolyline(ViewKind pane, const std::vector<Vec3f>& points)
{
    // The last point is told by its address and not its value, so an equal point earlier in the
    // list still gets a left click.
    for (const Vec3f& point : points)
        ClickIn(pane, At(pane, point), &point == &points.back() ? Qt::RightButton : Qt::LeftButton);
}

void Planning::DrawCurveThrough(const std::vector<Vec3f>& arch)
{
    Menu("Reformat > Manual Panoramic Curve");
    ClickPolyline(ViewKind::Axial, arch);
    Menu("Reformat > Reformat Panoramic Curve");
}

void Planning::ClickNerve(const std::vector<Vec3f>& canal)
{
    Menu("Planning > Draw Nerve");
    for (const Vec3f& point : canal) {
        ShowCrossSectionAt(point);
        ClickIn(ViewKind::CrossSections, At(ViewKind::CrossSections, point),
                &point == &canal.back() ? Qt::RightButton : Qt::LeftButton);
    }
}

IVCylImplant& Planning::PlaceImplant(Vec3f top)
{
    ShowCrossSectionAt(top);
    Menu("Planning > Draw Implant");
    ClickIn(ViewKind::CrossSections, At(ViewKind::CrossSections, top));
    // Queued before the second click, because that click opens the dialog.
    dialogs.Expect("Implant Properties", "OK");
    ClickIn(ViewKind::CrossSections, At(ViewKind::CrossSections, top - Vec3f{0, 0, 8}));
    return Get<IVCylImplant>();
}

void Planning::SelectImplants(const std::vector<int>& rows)
{
    QTreeWidget& list = List(BrowserPage::Implants);
    list.clearSelection();
    for (const int row : rows)
        list.topLevelItem(row)->setSelected(true);
}

void Planning::Automatic(const QString& item)
{
    // The popup runs while the click is being handled, so the choice has to be known beforehand.
    dialogs.ExpectPopup(item);
    Click(Page(BrowserPage::Implants), "Automatic");
    Settle();
}
