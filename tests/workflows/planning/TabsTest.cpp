/*
 * Drives the implant and cross-section pages of the planning window through their lists, buttons,
 * menus and dialogs, and checks what the lists show against the objects in the document. The
 * implant tests but one start from a shared fixture, whose import order fixes the indexes they
 * use. A handler for a dialog is registered before the command that opens the dialog, and runs
 * while that command is under way. Refusals pile up as messages until a test takes them, so they
 * are compared in the order of the commands.
 */
#include "dental/library/CImplantLibrary.h"
#include "dental/reslices/IVParImageSeg3DReslice.h"
#include "printing/support/PrintedReport.h"
#include "workflows/planning/Planning.h"

#include <QGroupBox>
#include <QRegularExpression>
#include <QTabWidget>

#include <numbers>

using enum BrowserPage;
using testing::ElementsAre;

namespace {

// The values are the positions of the columns in the implant list, 0 to 9, so they must keep its
// order. The enum is unscoped so that they pass as int.
enum ImplantColumn { kLabel, kActive, kVisible, kTooth, kDiameter, kLength, kTurn, kTilt, kAngle2, kToMean };

class ImplantsTab : public Planning {
protected:
    ImplantsTab()
    {
        OpenPlainScan();
        AddNarrowCurve();
        // Index 0 is the implant at x 72 and index 1 the one at x 64, both with the top at height
        // 15. Implants that a test adds follow from index 2.
        ImportImplants({{72, 45.3333f, 15}, {64, 39, 15}});
    }

    [[nodiscard]] QStringList Cells(int column) { return ColumnTexts(List(Implants), column); }
    void Press(const QString& button)
    {
        Click(Page(Implants), button);
        Settle();
    }
    // Gives the length along the curve up to its point nearest the implant's top, leaving height
    // out. It grows towards the patient's left. The search result is dereferenced at once, so a
    // curve with a segment must be there.
    [[nodiscard]] float ArcOf(size_t implant) const
    {
        const IVDentalPolyline& curve = Get<IVDentalPolyline>();
        return curve.GetArcLength(*curve.FindNearestSegment(Get<IVCylImplant>(implant).GetP1().XY()));
    }
};

// The counter of new implants counts every implant that this run of the program has made or read, however
// often a project was opened. A new implant takes the number after the highest that an implant of the
// project bears instead, on screen as on paper.
TEST_F(Planning, ANewImplantTakesTheNumberAfterTheHighestLabelOfTheProject)
{
    OpenPlainScan();
    AddNarrowCurve();
    ImportImplants({{64, 39, 15}, {72, 45.3333f, 15}, {90, 60, 15}});
    QTreeWidget& list = List(Implants);
    // Leaves a gap at 2, so that the highest label, 4, differs from the number of implants, 3.
    // Counting on from the number would give a second 4, from the highest label 5.
    for (const auto& [row, label] : {std::pair{0, "1"}, {1, "3"}, {2, "4"}})
        EditCell(list, row, kLabel, label);
    const MPathName project = Doc().GetPathName();
    const auto saveCloseAndReopen = [&] {
        Menu("File > Save Project");
        Menu("File > Close Project");
        Open(project);
        Menu("Reformat > Reformat Panoramic Curve");
    };
    for (int time = 0; time < 3; ++time)
        saveCloseAndReopen();
    ASSERT_EQ(ColumnTexts(list, kLabel), QStringList({"1", "3", "4"}));

    Menu("Planning > Select Implant");
    dialogs.ExpectPopup("Mirror around A-P");
    // The implant runs down 10 mm from height 15, so the slice at height 10 cuts it halfway and
    // the right click lands on it.
    ClickIn(ViewKind::Axial, At(ViewKind::Axial, {72, 45.3333f, 10}), Qt::RightButton);
    EXPECT_EQ(ColumnTexts(list, kLabel), QStringList({"1", "3", "4", "5"}));
    PlaceImplant({48, 53.33f, 15});
    EXPECT_EQ(ColumnTexts(list, kLabel), QStringList({"1", "3", "4", "5", "6"}));
    saveCloseAndReopen();
    PlaceImplant({80, 53.33f, 15});
    const QStringList labels = ColumnTexts(list, kLabel);
    EXPECT_EQ(labels, QStringList({"1", "3", "4", "5", "6", "7"}));
    SaveScreenshot(Page(Implants), "planning/implants page after reopening");
    list.scrollToBottom();
    SaveScreenshot(Page(Implants), "planning/implants page after reopening, scrolled down");

    PdfPrinter printer;
    const PdfFile pdf{TempPath("report.pdf")};
    dialogs.ChooseFile(MPathName(pdf.path));
    dialogs.Expect("Print", [&](QDialog& dialog) {
        auto& tabs = Find<QTabWidget>(dialog);
        for (int tab = 0; tab < tabs.count(); ++tab) {
            if (tabs.tabText(tab) == "Implant Table")
                tabs.setCurrentIndex(tab);
        }
        Settle();
        SaveScreenshot(dialog, "planning/implant table of new implants");
        Click(dialog, "OK");
    });
    Menu("File > Print...");
    // Ordered from the patient's right, each label once.
    std::string table;
    for (int page = 1; page <= pdf.CountPages(); ++page) {
        if (const std::string text = pdf.GetText(page); text.find("Diameter") != std::string::npos) {
            table = text;
            (void)pdf.Render(page, "planning/printed implant table", 100);
        }
    }
    for (const QString& label : labels)
        EXPECT_EQ(std::ranges::count(QString::fromStdString(table).split(QRegularExpression("\\s+")), label),
                  1)
            << label.toStdString() << " in " << table;
}

TEST_F(ImplantsTab, DistanceMeasuresAlongTheCurveAndStraight)
{
    SelectImplants({0, 1});
    dialogs.Expect("Distance Between Two Implants", [](QDialog& dialog) {
        // The length along the curve runs between the points on it nearest the two tops, so it can
        // be the shorter one. Straight, the tops are 8 and 6.33 mm apart in the two directions,
        // and the root of 64 + 40.11 is 10.20.
        EXPECT_EQ(Shown(dialog, "Along the panoramic curve"), "8.43");
        EXPECT_EQ(Shown(dialog, "Between the top points"), "10.20");
        Click(dialog, "OK");
    });
    Press("Distance");
}

TEST_F(ImplantsTab, CommandsRefuseTheWrongSelection)
{
    // Six commands give five messages, as Select All is not refused. The selection goes from none
    // to both to one, and the last refusal needs the selected row to have lost its active mark
    // just before.
    Press("Properties");
    Press("Distance");
    Press("Select All");
    Press("Rest. Space");
    SelectImplants({0});
    Automatic("New implants between 2");
    ClickCell(List(Implants), 0, kActive);
    Press("Placement");
    EXPECT_THAT(TakeMessages(),
                ElementsAre("Please select an implant first.", "Please select 2 implants first.",
                            "Please select only one implant.", "Please select only 2 implants.",
                            "No placement of inactive implants is allowed."));
}

TEST_F(ImplantsTab, TheListEditsSortsAndDeletes)
{
    EXPECT_THAT(Cells(kTurn), ElementsAre("--", "--"));
    EXPECT_THAT(Cells(kToMean), ElementsAre("0.00", "0.00"));
    // Of 12a the cell keeps 12. The sort puts the implant without a tooth first, so the edited
    // one, known by its label, moves from row 0 to row 1.
    EditCell(List(Implants), 0, kTooth, "12a");
    EditCell(List(Implants), 0, kLabel, "Canine");
    Automatic("Sort");
    EXPECT_THAT(Cells(kTooth), ElementsAre("--", "12"));
    EXPECT_EQ(Cells(kLabel).back(), "Canine");
    Automatic("Renumber");
    EXPECT_THAT(Cells(kLabel), ElementsAre("1", "2"));

    // The sort moves rows, not objects: index 0 of the document is still the edited implant, now
    // in row 1. That is why the copy of row 1 is compared with it below.
    IVCylImplant& implant = Get<IVCylImplant>();
    implant.SetPoints(implant.GetP1(), implant.GetP1() + Vec3f{0, 0, 10});
    Menu("Planning > Hide Implants");
    EXPECT_FALSE(implant.IsVisible());
    EXPECT_THAT(Cells(kToMean), ElementsAre("--", "--"));

    SelectImplants({1});
    Automatic("Duplicate");
    EXPECT_EQ(Get<IVCylImplant>(2).GetEndPoint(), implant.GetEndPoint());
    Press("Select All");
    Press("Delete");
    EXPECT_TRUE(Cells(kLabel).empty());
    EXPECT_FALSE(MenuItem("Planning > Show Implants").isEnabled());
}

TEST_F(ImplantsTab, TwoImplantsTenDegreesApartLieFiveDegreesFromTheirMean)
{
    IVCylImplant& upright = Get<IVCylImplant>(1);
    const Vec3f axis = Normalized(upright.GetP2() - upright.GetP1());
    ASSERT_NEAR(std::abs(axis.z), 1, 1e-6);
    const float tenDegrees = 10 * std::numbers::pi_v<float> / 180;
    IVCylImplant& tilted = Get<IVCylImplant>(0);
    // Keeps the sign of the upright axis, so that the two point the same way and not 170 degrees
    // apart. Sine and cosine make a unit vector, so the length is 10 mm, and the mean direction
    // halves the angle into 5 and 5.
    tilted.SetPoints(tilted.GetP1(),
                     tilted.GetP1() + Vec3f{std::sin(tenDegrees), 0, std::cos(tenDegrees) * axis.z} * 10.0f);
    // The points were set on the object itself, so the change has to be announced before the list
    // is read.
    Doc().SendObjectChanged(tilted);
    Settle();
    EXPECT_THAT(Cells(kToMean), ElementsAre("5.00", "5.00"));
}

TEST_F(ImplantsTab, AnImportedImplantGetsItsPlacementThroughTheAutomaticMenu)
{
    SelectImplants({1});
    Press("Placement");
    ASSERT_EQ(TakeMessages().size(), 1);

    dialogs.Expect("Choose Cross-Section for Implant", [](QDialog& dialog) {
        QLineEdit& angle = Find<QLineEdit>(dialog);
        EXPECT_EQ(angle.text(), "0.00");
        Type(angle, "30");
        Click(dialog, "OK");
    });
    Automatic("Attach Cross-Section");
    EXPECT_TRUE(dialogs.popupItems.contains("Attach Cross-Section"));
    EXPECT_EQ(Cells(kTurn).at(1), "30.00");
    EXPECT_EQ(All<IVReslice>().size(), 1);

    dialogs.Expect("Implant Placement", "Cancel");
    Press("Placement");
    EXPECT_TRUE(TakeMessages().empty());
}

TEST_F(ImplantsTab, PlacementPreviewsAndTranslationKeepsTheTilt)
{
    SelectImplants({0});
    dialogs.Expect("Choose Cross-Section for Implant", [](QDialog& dialog) {
        Click(dialog, "New cross-section on panoramic curve");
        Click(dialog, "OK");
    });
    Automatic("Attach Cross-Section");
    const IVCylImplant& implant = Get<IVCylImplant>();
    const Vec3f apex = implant.GetEndPoint();
    dialogs.Expect("Implant Placement", [&](QDialog& dialog) {
        // An inclination past 90 degrees lifts the end above the top at height 15, for 10 mm at
        // 120 degrees by about 5 mm. Reset has to restore the very same end point, hence no
        // tolerance.
        Type(Find<QLineEdit>(dialog, "Bucco-lingual Inclination"), "120");
        Click(dialog, "Preview");
        EXPECT_GT(implant.GetEndPoint().z, 15);
        Click(dialog, "Reset");
        EXPECT_EQ(implant.GetEndPoint(), apex);
        // 19 and one click on Buccal show as 20.00 in the list, and one click on Left as -1.00.
        // Both are read only after the translation, so they check the placement and that it
        // survives the move.
        Type(Find<QLineEdit>(dialog, "Bucco-lingual Inclination"), "19");
        Click(dialog, "Buccal");
        Click(dialog, "Left");
        Click(dialog, "OK");
    });
    Press("Placement");

    const float before = ArcOf(0);
    dialogs.Expect("Translate Implant", [](QDialog& dialog) {
        Type(dialog, "Distance", "25");
        Click(dialog, "Right");
        Click(dialog, "OK");
    });
    Automatic("Translate");
    EXPECT_NEAR(ArcOf(0), before - 25, 1e-3);
    EXPECT_EQ(implant.GetP1().z, 15);
    EXPECT_EQ(Cells(kTilt).front(), "20.00");
    EXPECT_EQ(Cells(kAngle2).front(), "-1.00");
    // Set 0 belongs to the place the implant has left and set 1 to the new one, whose turn the
    // implant has to take over.
    EXPECT_EQ(implant.GetTurnAngle(), Get<IVResliceSetReformat>(1).GetReslice(0)->GetTurnAngle());
}

TEST_F(ImplantsTab, ATranslatedImplantGetsACrossSectionWhereItStoodAndWhereItStands)
{
    const IVDentalPolyline& curve = Get<IVDentalPolyline>();
    const auto arcOfSet = [&](size_t set) {
        const Vec3f centre = Get<IVResliceSetReformat>(set).GetReslice(0)->GetCentre();
        return curve.GetArcLength(*curve.FindNearestSegment(centre.XY()));
    };
    const float start = ArcOf(0);
    const float height = Get<IVCylImplant>().GetP1().z;
    SelectImplants({0});
    // By the preset distance of 7 mm, to the left.
    dialogs.Expect("Translate Implant", "OK");
    Automatic("Translate");
    EXPECT_NEAR(ArcOf(0), start + 7, 1e-3);
    EXPECT_EQ(Get<IVCylImplant>().GetP1().z, height);
    ASSERT_EQ(All<IVResliceSetReformat>().size(), 2);
    EXPECT_NEAR(arcOfSet(0), start, 1e-3);
    EXPECT_NEAR(arcOfSet(1), start + 7, 1e-3);

    // Now it has one, and only the new place gets another.
    dialogs.Expect("Translate Implant", "OK");
    Automatic("Translate");
    ASSERT_EQ(All<IVResliceSetReformat>().size(), 3);
    EXPECT_NEAR(arcOfSet(2), start + 14, 1e-3);
    EXPECT_EQ(Get<IVCylImplant>().GetTurnAngle(), Get<IVResliceSetReformat>(2).GetReslice(0)->GetTurnAngle());
}

TEST_F(ImplantsTab, ImplantsAreAddedAlongTheCurve)
{
    SelectImplants({0});
    dialogs.Expect("Implant At Distance", [](QDialog& dialog) {
        Type(dialog, "Distance", "22");
        Click(dialog, "Default");
        Click(dialog, "OK");
    });
    Automatic("New implant at distance");
    EXPECT_NEAR(ArcOf(2), ArcOf(0) + 22, 1e-3);
    EXPECT_EQ(All<IVResliceSetReformat>().size(), 2);

    SelectImplants({0, 2});
    dialogs.Expect("Automatic Planning Between 2 Implants", "OK");
    Automatic("New implants between 2");
    // Row 2 is the implant added at 22 mm, the only one of 3.30, and rows 3 and 4 are the two put
    // in between. They split the 22 mm into thirds, so the last one stands at 14.67 mm.
    EXPECT_THAT(Cells(kDiameter), ElementsAre("4.00", "4.00", "3.30", "4.00", "4.00"));
    EXPECT_NEAR(ArcOf(4), ArcOf(0) + 22.0 * 2 / 3, 1e-3);
    const std::vector<IVReslice*> row = Get<IVResliceSetReformat>(2).GetReslices();
    EXPECT_EQ(row.size(), 4);
    EXPECT_TRUE(std::ranges::is_sorted(row, {}, &IVReslice::GetPosition));
    EXPECT_TRUE(Pane(ViewKind::Axial).IsToolActive(MouseToolId::SelectImplant));

    dialogs.Expect("Choose Cross-Section for Implant", "OK");
    SelectImplants({1});
    Automatic("Attach Cross-Section");
    SaveAndReopen();
    EXPECT_EQ(All<IVResliceSetReformat>().size(), 3);
    // Sections within a set are not counted here: the three sets hold several, yet only the one
    // attached by itself is found.
    EXPECT_EQ(All<IVReslice>().size(), 1);
    EXPECT_EQ(Cells(kTurn).at(1), "0.00");
}

TEST_F(ImplantsTab, PropertiesEditTheLibraryAndRememberTheChoice)
{
    SelectImplants({0});
    dialogs.Expect("Implant Properties", [this](QDialog& dialog) {
        // The click on New... runs the inner handler before the loop moves on, so kind can be
        // captured by reference. The fixture of length 0 is refused, and its dialog stays open for
        // the second OK.
        for (const QString kind : {"Fixture", "Abutment", "Gold Cylinder"}) {
            dialogs.Expect("New " + kind, [&](QDialog& entry) {
                Type(entry, "Brand", "Acme");
                if (kind == "Fixture") {
                    Type(entry, "Length", "0");
                    Click(entry, "OK");
                    Type(entry, "Length", "13");
                }
                Click(entry, "OK");
            });
            Click(Find<QGroupBox>(dialog, kind), "New...");
        }
        QGroupBox& abutments = Find<QGroupBox>(dialog, "Abutment");
        // Confirmed unchanged, the entry repeats the abutment just added and is refused. After the
        // removal the outer OK is refused too, for want of an abutment, and only adding one again
        // lets the last OK through.
        dialogs.Expect("New Abutment", "OK");
        Click(abutments, "New...");
        Click(abutments, "Remove");
        Click(dialog, "OK");
        dialogs.Expect("New Abutment", "OK");
        Click(abutments, "New...");
        Click(dialog, "OK");
    });
    Press("Properties");
    EXPECT_THAT(TakeMessages(),
                ElementsAre("Please specify a length larger than 0.", "This abutment already exists.",
                            "Are you sure you want to delete the selected abutment(s) ?",
                            "Please add an abutment specification."));
    EXPECT_THAT(Cells(kLength), ElementsAre("13.00", "10.00"));

    Restart();
    EXPECT_EQ(CImplantLibrary::Current().GetDefaults().fixture.GetLength(), 13);
    EXPECT_EQ(CImplantLibrary::Current().GetDefaults().abutment.GetBrand(), "Acme");
}

TEST_F(Planning, CrossSectionsAreShownAndDeletedFromTheirPage)
{
    OpenPlainScan();
    Click(Page(PanoramicCurves), "Create Down");
    Click(Page(PanoramicCurves), "Reformat");
    // Gives the section that a pane shows, or null if it shows nothing or a slice of another kind.
    // The picture itself is not used.
    const auto shownIn = [this](ViewKind pane) {
        const auto* shown = dynamic_cast<IVParImageSeg3DReslice*>(Pane(pane).GetShownSlice());
        std::ignore = Picture(pane);
        return shown ? shown->GetReslice() : nullptr;
    };
    const MRefHandle<IVResliceSetReformat> set = &Get<IVResliceSetReformat>();
    QTreeWidget& sets = List(CrossSections, 0);
    QTreeWidget& sections = List(CrossSections, 1);
    ASSERT_EQ(sets.topLevelItemCount(), 1);
    ClickCell(sets, 0, 0);
    ASSERT_EQ(sections.topLevelItemCount(), 56);

    sections.topLevelItem(7)->setSelected(true);
    Click(Find<QAbstractButton>(Page(CrossSections), "Look At", 1));
    EXPECT_EQ(shownIn(ViewKind::Sagittal), set->GetReslice(7));

    // The last one stays, and so does its set.
    sections.selectAll();
    sections.topLevelItem(30)->setSelected(false);
    Click(Find<QAbstractButton>(Page(CrossSections), "Delete", 1));
    Settle();
    // The section that stays keeps its label 30 but is now at index 0. The sagittal pane showed
    // section 7, which is gone, and has to change over to it.
    EXPECT_THAT(ColumnTexts(sections, 0), ElementsAre("30"));
    EXPECT_EQ(shownIn(ViewKind::Sagittal), set->GetReslice(0));
    EXPECT_EQ(shownIn(ViewKind::CrossSections), set->GetReslice(0));
    ClickCell(sets, 0, 1);
    EXPECT_FALSE(set->GetReslice(0)->IsVisible());

    ClickCell(List(PanoramicCurves), 0, 1);
    EXPECT_FALSE(Get<IVDentalPolyline>().IsActive());
    List(PanoramicCurves).selectAll();
    Click(Page(PanoramicCurves), "Delete");
    Settle();
    // The curve was switched off before it was deleted, and still takes its sets along. Neither
    // the lists nor the panes may hold on to them.
    EXPECT_TRUE(All<IVResliceSet>().empty());
    EXPECT_EQ(sets.topLevelItemCount() + sections.topLevelItemCount(), 0);
    EXPECT_EQ(shownIn(ViewKind::CrossSections), nullptr);
    EXPECT_EQ(shownIn(ViewKind::Panoramic), nullptr);
    EXPECT_EQ(shownIn(ViewKind::Sagittal), nullptr);
}

} // namespace
