/*
 * Takes planning data out to files and back in through the menus, as a user would, and compares
 * the document before and after. The constructor of PlanningFile builds a plan and exports it to
 * m_path, so its tests begin with a file that matches the open document; the tests on plain
 * Planning open a scan of their own. What the program reports is fetched with TakeMessages, and
 * the answers to its file dialogs and questions are queued before the command that asks for them.
 */
#include "dental/implants/ImplantLists.h"
#include "platform/Folders.h"
#include "project/planning/TemplateOrder.h"
#include "workflows/planning/Planning.h"

using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;

namespace {

/// A curve with its cross-sections, a cross-section drawn by hand and an implant, exported.
class PlanningFile : public Planning {
protected:
    // The order gives the reslice sets their indices: the reformat along the curve comes first and
    // the hand-drawn cross-section second, which the tests read as Get<IVResliceSetReformat>(0)
    // with 56 members and (1) with one.
    PlanningFile()
    {
        OpenPlainScan(TestScan::Ball({60, 45, 10}, 9));
        AddNarrowCurve();
        Menu("Reformat > Reformat Panoramic Curve");
        Menu("Reformat > Manual Cross-Section");
        ClickIn(ViewKind::Axial, {20, 20});
        ClickIn(ViewKind::Axial, {60, 30});
        ImportImplants({{64, 39, 15}});
        Export();
    }

    void Export()
    {
        dialogs.ChooseFile(m_path);
        Menu("Planning > Export Planning...");
    }
    /// Without a backup. Returns the messages after the question about that.
    std::vector<std::string> Import(const MPathName& path)
    {
        // Throws away what earlier steps reported, so that the question about the backup is the
        // first message taken below.
        TakeMessages();
        WillAnswer(Answer::No);
        if (!path.IsEmpty())
            dialogs.ChooseFile(path);
        Menu("Planning > Import Planning...");
        const std::vector<std::string> messages = TakeMessages();
        // Leaves out the question about the backup. It must have been recorded, since begin() + 1
        // needs at least one message.
        return {messages.begin() + 1, messages.end()};
    }

    // Initialised before the constructor's body runs, which already exports to it.
    MPathName m_path = TempPath("plan.dpl");
};

TEST_F(PlanningFile, ThePlanComesBackAsItWasExported)
{
    IVCylImplant* implant = &Get<IVCylImplant>();
    implant->GetAbutment().SetSpec({"Acme", "Angled", 4, 6, 30});
    implant->GetAbutment().SetTurnAngle(90);
    implant->SetTurnAngle(10);
    SelectImplants({0});
    dialogs.Expect("Restorative Space Properties", [](QDialog& dialog) {
        Type(dialog, "Diameter", "5");
        Type(dialog, "Length", "12");
        Click(dialog, "OK");
    });
    Click(Page(BrowserPage::Implants), "Rest. Space");
    // Kept as a value, because the document is reopened next. From there on the test fetches the
    // implant with Get again and no longer uses the pointer.
    const Vec3f tip = implant->GetRestorativeSpace().GetTip();
    SaveAndReopen();
    const QImage panorama = Picture(ViewKind::Panoramic);
    // Replaces the file from the constructor, which was written before the abutment, the turn
    // angle and the restorative space were changed.
    Export();

    // Makes the document differ from the file. Without this an import that did nothing would pass
    // the comparison of the panoramas.
    Get<IVCylImplant>().MoveTo({20, 20, 5});
    EXPECT_THAT(Import(m_path), IsEmpty());
    EXPECT_EQ(Picture(ViewKind::Panoramic), panorama);
    // Checks that the imported objects can be saved and loaded as well. One implant and one curve
    // afterwards show that the import replaced the plan instead of adding to it.
    SaveAndReopen();
    ASSERT_EQ(All<IVCylImplant>().size(), 1);
    EXPECT_THAT(Get<IVCylImplant>().GetRestorativeSpace().GetTip(), IsNear(tip, 1e-4f));
    EXPECT_EQ(Get<IVCylImplant>().GetRestorativeSpace().GetDiameter(), 5);
    EXPECT_EQ(All<IVDentalPolyline>().size(), 1);
    EXPECT_EQ(Get<IVResliceSetReformat>(0).GetMemberCount(), 56);
    EXPECT_EQ(Get<IVResliceSetReformat>(1).GetMemberCount(), 1);
}

TEST_F(PlanningFile, AnImportThatDoesNotSucceedLeavesThePlanAlone)
{
    const MRefHandle<IVCylImplant> implant = &Get<IVCylImplant>();
    // Moved after the export, so the position (20, 20, 5) at the end tells the untouched implant
    // from one read out of the file.
    implant->MoveTo({20, 20, 5});
    const Bytes whole = ReadBytes(m_path);
    Bytes unknownChunk = whole;
    unknownChunk.insert(unknownChunk.end(), {'W', 'H', 'A', 'T', 0, 0, 1, 0, 0, 0, 0, 0});
    // The four files are the export less its last byte, the export less its first 12 bytes, those
    // 12 bytes alone, and the whole export with an unknown chunk of 12 bytes behind it. Each must
    // be refused with a single message.
    for (const Bytes& damaged :
         {Bytes(whole.begin(), whole.end() - 1), Bytes(whole.begin() + 12, whole.end()),
          Bytes(whole.begin(), whole.begin() + 12), unknownChunk}) {
        WriteBytes(TempPath("damaged.dpl"), damaged);
        EXPECT_THAT(Import(TempPath("damaged.dpl")), ElementsAre(HasSubstr("Cannot read data from")));
    }
    EXPECT_THAT(Import({}), IsEmpty());
    EXPECT_THAT(Import(TempPath("missing.dpl")), ElementsAre(HasSubstr("cannot be opened")));

    // The backup that was asked for fails, and spares the file that it was to replace.
    dialogs.ChooseFile(m_path);
    // Starts the count afresh for the check below: one request means that the backup asked for its
    // file and the import, given up after the failure, did not ask for another.
    dialogs.fileRequests.clear();
    {
        // Lives only for this block, so that the limit no longer holds for the file access that
        // follows.
        const FileSizeLimit limit(100);
        Menu("Planning > Import Planning...");
    }
    EXPECT_EQ(TakeMessages().back(), "Export of current planning failed !");
    EXPECT_EQ(dialogs.fileRequests.size(), 1);
    EXPECT_EQ(ReadBytes(m_path), whole);

    EXPECT_THAT(All<IVCylImplant>(), ElementsAre(implant.Get()));
    EXPECT_EQ(implant->GetP1(), (Vec3f{20, 20, 5}));
    EXPECT_EQ(Get<IVResliceSetReformat>().GetMemberCount(), 56);
}

TEST_F(PlanningFile, AnotherPatientsPlanNeedsConsent)
{
    // Meant for the closing of the project in OpenPlainScan, as the plan made by the constructor
    // has not been saved.
    WillAnswer(Answer::No);
    // The scan has the same size as the first and differs in the patient's name, so that must be
    // the only row in the dialog.
    OpenPlainScan({}, "Other");
    dialogs.Expect("Planning Does Not Match", [](QDialog& dialog) {
        EXPECT_THAT(ColumnTexts(Find<QTreeWidget>(dialog), 0), ElementsAre("Patient Name"));
        Click(dialog, "Abort");
    });
    Import(m_path);
    EXPECT_FALSE(Doc().IsModified());
    dialogs.Expect("Planning Does Not Match", "Continue");
    Import(m_path);
    EXPECT_EQ(All<IVResliceSet>().size(), 3);
}

// Two of the plan's three sets go with the curve. The hand-drawn cross-section, recognised by its
// single member, does not need it and stays.
TEST_F(PlanningFile, SetsWhoseCurveIsMissingAreDropped)
{
    Menu("File > Save Project");
    const MPathName project = Doc().GetPathName();
    for (const MProjectObjectEntry& entry : Doc().GetProject().GetObjectEntries()) {
        if (entry.object.As<IVDentalPolyline>())
            WriteText(project.WithFileName(entry.fileName), "damaged");
    }
    Open(project);
    ASSERT_EQ(All<IVResliceSet>().size(), 1);
    EXPECT_EQ(Get<IVResliceSet>().GetMemberCount(), 1);
}

TEST_F(Planning, ImplantListsGoOutAsTheyCameIn)
{
    OpenPlainScan();
    ImportImplants({{72, 45.25f, 15}});
    dialogs.ChooseFile(TempPath("out.txt"));
    Menu("Planning > Export Implants...");
    const MImplantRecord record = ParseImplantList(ReadText(TempPath("out.txt"))).records.at(0);
    EXPECT_EQ(record.p1, (Vec3f{72, 45.25f, 15}));
    // The end lies 10 mm below the start: 15 - 10 = 5. All these numbers are exact in binary, so
    // they can be compared without a tolerance.
    EXPECT_EQ(record.p2, (Vec3f{72, 45.25f, 5}));
    EXPECT_EQ(record.diameter, 4);
    EXPECT_THAT(TakeMessages(), IsEmpty());

    const std::pair<const char*, const char*> cases[] = {
        {"Hello\n", "Import imlants failed !"},
        {"# Cylinder\nCylinder four\n", "Import implants failed!"},
        {"FFPISA 1.1\nFFCYLINDER 0  1 2 3 1 2 9 2 0\nFFCYLINDER 0  1 2\n", "Import implants failed!"},
        {"# Cylinder\nCylinder 4,10,1 2 3,1 2 9, 1-2\n", "Implants successfully imported."},
    };
    for (const auto& [text, message] : cases) {
        WriteText(TempPath("in.txt"), text);
        dialogs.ChooseFile(TempPath("in.txt"));
        Menu("Planning > Import Implants...");
        EXPECT_THAT(TakeMessages(), ElementsAre(message)) << text;
    }
    // Counted after all four lists, so that an implant left behind by a failing one would show
    // here too.
    EXPECT_EQ(All<IVCylImplant>().size(), 3);
}

TEST_F(Planning, EachProjectGetsTheOrderFormOnce)
{
    OpenPlainScan();
    const MPathName form = ProgramFilePath(kTemplateOrderName, FileAccess::Write);
    const MPathName copy = Doc().GetPathName().WithFileName(kTemplateOrderName);
    form.Remove();
    // With the user's copy and the installed file both gone there is nothing to copy from, and the
    // command must not leave an empty copy beside the project.
    Uninstall(kTemplateOrderName);
    Menu("Planning > Print Template Order");
    EXPECT_THAT(TakeMessages(), ElementsAre(HasSubstr("Cannot open the ")));
    EXPECT_FALSE(copy.Exists());

    // Without a search path there is no desktop to open it with.
    const QByteArray searchPath = qgetenv("PATH");
    qputenv("PATH", TempPath("nothing").c_str());
    // In the second round the form reads "second" but the project's copy must still read "first":
    // a copy that exists is not overwritten.
    for (const char* text : {"first", "second"}) {
        WriteText(form, text);
        Menu("Planning > Print Template Order");
        EXPECT_EQ(ReadText(copy), "first");
        EXPECT_THAT(TakeMessages(), ElementsAre(HasSubstr("Cannot open de template order document")));
    }
    // The environment belongs to the whole process, so later tests would otherwise run with the
    // changed path.
    qputenv("PATH", searchPath);
}

} // namespace
