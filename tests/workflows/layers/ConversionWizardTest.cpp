/*
 * Drives the LYF wizard from its first page to the finished output and measures the files that it
 * leaves behind. Synthetic scans with known geometry are opened as projects, RunWizard queues a
 * handler and opens the menu, and the handler walks the pages through the shared helpers. Layer
 * files are then measured by LayerSurvey and surfaces by StlSurvey. Other tests stay inside the
 * wizard and check its messages, its temporary volume files and the values it refuses.
 */
#include "controls/MCtrlDirTree.h"
#include "controls/MCtrlList.h"
#include "core/system/Directories.h"
#include "layers/support/LayerSurvey.h"
#include "layers/support/TestConversion.h"
#include "meshes/support/StlSurvey.h"
#include "platform/FileSystem.h"
#include "segmentation/masks/MMaskVolume.h"
#include "shell/support/Workstation.h"

#include <QRadioButton>
#include <QTest>

namespace {

using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::StartsWith;

constexpr char kSlc[] = "3D Systems Layer Contour Files (*.SLC)";
constexpr char kStl[] = "STL Files (*.STL)";

class ConversionWizard : public Workstation {
protected:
    // The handler has to be queued first, since the menu command opens the dialog that it is meant
    // to drive.
    void RunWizard(DialogDriver::Handler handler)
    {
        dialogs.Expect("LYF Wizard", std::move(handler));
        Menu("File > LYF...");
    }

    /// The output of the first mask is named "out".
    static void AddFirstMask(QDialog& wizard, const QString& format = {})
    {
        ClickCell(Find<MCtrlList>(wizard), 0, 0);
        Click(wizard, "Add");
        EditCell(Find<MCtrlList>(wizard, "Masks to Convert"), 0, 1, "out");
        // Without a format the page keeps its preselection, which may come from an earlier run.
        if (!format.isEmpty())
            Choose(wizard, "Output Format", format);
    }

    static void AddAllFiles(QDialog& wizard, const QString& format)
    {
        Find<MCtrlFileList>(wizard).selectAll();
        Click(wizard, "Add");
        Choose(wizard, "Output Format", format);
    }

    static MPathName InProject(const std::string& name) { return TempPath("project/" + name); }

    // The comparison is case-sensitive, so the placeholders ending in ".3dd" are counted and an
    // exported "Ball.3DD" is not.
    static int CountVolumeFiles()
    {
        const std::vector<std::string> names = ListFolder(TempPath("project"));
        return static_cast<int>(std::count_if(
            names.begin(), names.end(), [](const std::string& name) { return name.ends_with(".3dd"); }));
    }
};

TEST_F(ConversionWizard, SlicesAMaskInASecondProcess)
{
    // The solid is positive between radius 8 and radius 15. That gives an outer contour of 225 pi,
    // about 707, and a hole of 64 pi, about 201, whose area is negative. The 21 positions lie 1
    // apart and span 20, which a thickness of 0.5 divides into 40 layers.
    TestScan tube{.columns = 80, .rows = 72, .positions = TestScan::EvenPositions(21, 1)};
    tube.grey = TestScan::Solid([](Vec3d point) {
        const double radius = Length(point.XY() - Vec2d{21, 17.5});
        return std::min(15 - radius, radius - 8);
    });
    Open(tube);
    RunWizard([](QDialog& wizard) {
        AddFirstMask(wizard);
        SaveScreenshot(wizard, "lyf-masks");
        Click(wizard, "Next >");
        SaveScreenshot(wizard, "lyf-format");
        Click(wizard, "Next >");
        Type(wizard, "Layer thickness", "0.5");
        Type(wizard, "Slice resolution", "300");
        SaveScreenshot(wizard, "lyf-calculation");
        Click(wizard, "Finish");
    });
    // The layers come from another process, so the file has to be awaited before it is measured.
    const LayerSurvey survey(Await(InProject("out.cli")));
    ASSERT_EQ(survey.layers.size(), 40U) << survey.complaint;
    EXPECT_NEAR(survey.layers[0].z, 10, 0.002);
    for (const LayerSurvey::Layer& layer : survey.layers) {
        ASSERT_EQ(layer.contours.size(), 2U) << layer.z;
        EXPECT_NEAR(layer.contours[0].area, 707, 3);
        EXPECT_NEAR(layer.contours[1].area, -201, 2);
    }
    EXPECT_EQ(OpenConfiguration().GetInt("LYF-CLI", "SliceResolution", 0), 300);
    EXPECT_THAT(TakeMessages(), IsEmpty());
    // Another user of the computer starts from the installed settings.
    setenv("XDG_CONFIG_HOME", TempPath("other").c_str(), 1);
    EXPECT_EQ(OpenConfiguration().GetInt("LYF-CLI", "SliceResolution", 0), 0);
}

TEST_F(ConversionWizard, BuildsWhatTheSurfaceOfTheMaskShowsAndNeverItsMirrorImage)
{
    // An L with arms of different lengths, of which only the upright one goes to the top.
    TestScan scan{.columns = 48, .rows = 40};
    scan.grey = TestScan::Solid([](Vec3d p) {
        const auto box = [p](Vec3d low, Vec3d high) {
            return std::min(
                {p.x - low.x, p.y - low.y, p.z - low.z, high.x - p.x, high.y - p.y, high.z - p.z});
        };
        // Each box is positive inside and its maximum joins them: a long arm along x, a short arm
        // along y, and a post that rises from the end of the short arm to 8.2 while the arms stop
        // at 4.2.
        return std::max({box({3, 3, 1.2}, {20, 7, 4.2}), box({3, 3, 1.2}, {7, 16, 4.2}),
                         box({3, 12, 1.2}, {7, 16, 8.2})});
    });
    for (const char* orientation : {"RAB", "LAB"}) {
        scan.orientation = orientation;
        const std::string folder = TempPath(orientation);
        Open(WriteTestProject(scan, folder));
        RunWizard([](QDialog& wizard) {
            AddFirstMask(wizard, kStl);
            Click(wizard, "Next >");
            Click(wizard, "Finish");
        });
        // The surface of a mask is read without waiting, unlike the layer file further down.
        const StlSurvey model(folder + "/out.stl");
        ASSERT_TRUE(model.closed);
        // Points from the middle of the bounding box to the centre of mass, which the long arm
        // pulls off centre. Together with the direction to the highest corner it gives the model a
        // handedness.
        const Vec2d modelOffset = model.centroid.XY() - model.bounds.GetCentre().XY().As<double>();

        for (const bool descending : {false, true}) {
            // The previous pass wrote the same name, and Await could otherwise return that older
            // file.
            MPathName(folder + "/out.slc").Remove();
            RunWizard([=](QDialog& wizard) {
                AddFirstMask(wizard, kSlc);
                Click(wizard, "Next >");
                Click(wizard, descending ? "Descending Table Position" : "Ascending Table Position");
                Click(wizard, "Next >");
                Click(wizard, "Finish");
            });
            // The top of the post lies at the far end of the short arm from the foot's centre.
            const std::vector<LayerSurvey::Layer> layers = LayerSurvey(Await(folder + "/out.slc")).layers;
            // With more than 20 layers, index 10 and index size - 10 are different layers, and the
            // foot keeps the lower one. A descending build lists its layers the other way round,
            // so the two indexes swap.
            ASSERT_GT(layers.size(), 20U);
            const Vec2d foot = layers[descending ? layers.size() - 10 : 10].contours.at(0).centroid;
            const Vec2d post = layers[descending ? 10 : layers.size() - 10].contours.at(0).centroid;
            const auto highest = std::max_element(
                model.facets.begin(), model.facets.end(),
                [](const MStlFacet& a, const MStlFacet& b) { return a.corners[0].z < b.corners[0].z; });
            const double modelTurn =
                Cross(modelOffset, highest->corners[0].XY().As<double>() - model.centroid.XY());
            // Turned over about x, a build has its y reversed.
            EXPECT_LT(post.x, foot.x);
            // The cross product changes sign for a mirror image but not for a quarter turn about
            // z. In scan coordinates the offset is about (-3, -1.1) and the post lies about (-3.5,
            // 5.6) from the centre, so the product is negative. The post is already known to lie
            // on the lower x side, so its y side alone settles whether the layers match the model.
            EXPECT_EQ(post.y > foot.y, (modelTurn < 0) != descending) << orientation << descending;
        }
        Menu("File > Save Project");
    }
}

TEST_F(ConversionWizard, MakesTheSameBallFromATiltedMaskAndFromItsVolumeFile)
{
    TestScan scan{.columns = 50,
                  .rows = 64,
                  .pixelSize = 1,
                  .positions = TestScan::EvenPositions(50, 1),
                  .gantryTilt = 12};
    scan.grey = TestScan::Ball(scan.PointAt(24, 30, 24), 20, 2);
    Open(scan);
    RunWizard([](QDialog& wizard) {
        AddFirstMask(wizard, kStl);
        Click(wizard, "Next >");
        Click(wizard, "Finish");
    });
    RunWizard([](QDialog& wizard) {
        AddFirstMask(wizard, "VRML 2.0 (*.WRL)");
        Click(wizard, "Next >");
        EXPECT_EQ(Shown(wizard, "Method"), "Greyvalue interpolation");
        SaveScreenshot(wizard, "lyf-surface");
        Click(wizard, "Finish");
    });
    // The volume file that stood in for the mask must be gone once the wizard has finished.
    EXPECT_THAT(ReadText(InProject("out.wrl")), StartsWith("#VRML V2.0"));
    EXPECT_EQ(CountVolumeFiles(), 0);

    ASSERT_TRUE(Doc().Export3dd(0, InProject("Ball.3DD"), false));
    RunWizard([](QDialog& wizard) {
        AddFirstMask(wizard);
        Click(wizard, "Select\n3DD Files >");
        // Changing over to the file page drops the mask that was just added, and its placeholder
        // file with it.
        EXPECT_EQ(CountVolumeFiles(), 0);
        // The last run chose VRML for a mask, and the choice is still offered here although this
        // run has set no format.
        EXPECT_EQ(Shown(wizard, "Output Format"), "VRML 2.0 (*.WRL)");
        AddAllFiles(wizard, kStl);
        SaveScreenshot(wizard, "lyf-files");
        Click(wizard, "Next >");
        // A volume file is meshed from contours, so the page offers neither the grey value method
        // nor the smoothing field.
        EXPECT_EQ(Shown(wizard, "Method"), "Contour interpolation");
        EXPECT_THAT(FindWidgets(wizard, "Smoothing Iterations"), IsEmpty());
        Click(wizard, "Finish");
    });
    const StlSurvey ball(Await(InProject("Ball.stl")));
    EXPECT_TRUE(ball.closed);
    // A ball of radius 20 has a volume of 4/3 pi 8000, about 33510, and the tolerance is one
    // percent of it.
    EXPECT_NEAR(ball.volume, 33510, 335);
    EXPECT_NEAR(ball.bounds.GetSize().y, 40, 0.1);
    // With a positive tilt a volume file shrinks about its last slice, and the mask about its first.
    const Vec3d lift{0, 0, 49 * (1 - std::cos(12 * kRadiansPerDegree))};
    // The 50 slices leave 49 gaps of 1, so the lift is 49 * (1 - cos 12°), about 1.07. Without
    // subtracting it the two centres would miss the limit of 0.02 by far.
    EXPECT_LT(Length(ball.centroid - lift - StlSurvey(InProject("out.stl")).centroid), 0.02);

    RunWizard([](QDialog& wizard) {
        AddFirstMask(wizard, kSlc);
        Click(wizard, "Next >");
        Click(wizard, "Next >");
        Type(wizard, "Layer thickness", "5");
        Click(wizard, "Finish");
    });
    const std::vector<LayerSurvey::Layer> layers = LayerSurvey(Await(InProject("out.slc"))).layers;
    ASSERT_GE(layers.size(), 7U);
    // Layers 1 and 6 lie 25 apart in z. A shear of 12 degrees left in the data would move the
    // centre by 25 * tan 12°, about 5.3, between them.
    EXPECT_LT(Length(layers[1].contours.at(0).centroid - layers[6].contours.at(0).centroid), 0.1);
}

TEST_F(ConversionWizard, KeepsPlaceholdersOnlyWhileTheirMasksAreListed)
{
    Open(BallScan());
    // A mask name is free text and may look like a path. The placeholder still has to land in the
    // project folder, the only place where CountVolumeFiles looks.
    Doc().GetMasks().GetMask(0).name = "../up";
    RunWizard([](QDialog& wizard) {
        // Nothing is selected or listed yet, so each of these three clicks is refused with a
        // message and the wizard stays on its first page.
        Click(wizard, "Add");
        Click(wizard, "Remove");
        Click(wizard, "Next >");
        AddFirstMask(wizard);
        EXPECT_EQ(ColumnTexts(Find<MCtrlList>(wizard), 2), QStringList{""});
        ClickCell(Find<MCtrlList>(wizard), 0, 0);
        Click(wizard, "Add");
        // Adding the same mask again is refused and must not leave a second placeholder.
        EXPECT_EQ(CountVolumeFiles(), 1);
        Click(wizard, "Remove");
        EXPECT_EQ(CountVolumeFiles(), 0);
        AddFirstMask(wizard);
        Click(wizard, "Next >");
        // Cancelling from a later page has to clean up as well, since the mask is still listed at
        // this point.
        Click(wizard, "Cancel");
    });
    EXPECT_EQ(CountVolumeFiles(), 0);
    EXPECT_THAT(TakeMessages(), ElementsAre(HasSubstr("from the mask list first"), HasSubstr("to delete"),
                                            HasSubstr("select a mask first"),
                                            "The '../up' mask is already present in the conversion list."));
}

TEST_F(ConversionWizard, GoesOnWithEnterAfterTheButtonThatLeftItsPage)
{
    Open(BallScan());
    RunWizard([](QDialog& wizard) {
        Click(wizard, "Select\n3DD Files >");
        // The clicked button belongs to the page that was just left. Focus has to have moved to
        // some widget, because the key press below is sent to it.
        ASSERT_TRUE(wizard.focusWidget());
        QTest::keyClick(wizard.focusWidget(), Qt::Key_Return);
        EXPECT_THAT(TakeMessages(), ElementsAre(StartsWith("Please select a 3DD file first and add it")));
        Click(wizard, "Cancel");
    });
}

TEST_F(ConversionWizard, StaysOnAPageUntilItsValuesAreUsable)
{
    // The wizard lists the files of the working folder, which an installation names.
    SetDataDirectory(TempPath());
    ASSERT_TRUE(TubeVolume(4).Write(TempPath("tube.3dd")));
    RunWizard([](QDialog& wizard) {
        // Returns just the messages of this one attempt, provided that the ones before it have
        // been taken already.
        const auto refusal = [&](const char* field, const char* text, const char* button) {
            Type(wizard, field, text);
            Click(wizard, button);
            return TakeMessages();
        };
        AddAllFiles(wizard, "Fockele & Schwartze Files (*.F&S)");
        // Adding the file twice gives two entries with the same output name, which the page
        // refuses until one of them is removed.
        AddAllFiles(wizard, "Fockele & Schwartze Files (*.F&S)");
        Click(wizard, "Next >");
        EXPECT_THAT(TakeMessages(), ElementsAre(HasSubstr("a file name of its own")));
        Click(wizard, "Remove");
        Click(wizard, "Next >");

        EXPECT_THAT(FindWidgets(wizard, "Punched"), IsEmpty());
        EXPECT_THAT(refusal("Position First slice", "-0.002", "Next >"),
                    ElementsAre("The first slice position must be equal or higher than 0.0000."));
        EXPECT_THAT(refusal("Position First slice", "3", "Next >"),
                    ElementsAre(HasSubstr("must be different")));
        Click(wizard, "Reset");
        // The volume ends at position 3, as the refusal of 3 for the first slice has just shown.
        // An end 0.0005 beyond it is accepted, whereas a start 0.002 below zero was not.
        EXPECT_THAT(refusal("Position Last slice", "3.0005", "Next >"), IsEmpty());

        EXPECT_EQ(Shown(wizard, "Slice resolution"), "40");
        EXPECT_THAT(refusal("Layer thickness", "0", "Finish"), ElementsAre(HasSubstr("layer thickness")));
        EXPECT_THAT(refusal("Y hatching space (color)", "0", "Finish"),
                    ElementsAre("The y color hatching space should be greater than zero."));
        // Replaces the zeros typed above, which would otherwise keep the last Finish from going
        // through.
        Click(wizard, "Restore Defaults");
        Click(wizard, "< Back");
        EXPECT_THAT(refusal("Position Last slice", "1", "Next >"), IsEmpty());
        Click(wizard, "Finish");
    });
    // The output takes its name from tube.3dd and its extension from the chosen format.
    EXPECT_EQ(LayerSurvey(Await(TempPath("tube.f&s"))).layers.size(), 8U);
}

} // namespace
