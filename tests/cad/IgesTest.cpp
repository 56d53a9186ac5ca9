/*
 * Writes shapes to IGES files in the temporary folder, then judges them by the areas and lengths
 * that IgesContents finds in the file, or by the text itself. Most tests use the same file name
 * and write the file anew before they read it. Besides the shapes that succeed, the tests cover
 * refused objects, a failing Close and text too long for one line.
 */
#include "cad/iges/CIgesWriter.h"
#include "cad/iges/CPolylineIgesExport.h"
#include "cad/support/IgesJudge.h"
#include "core/system/Directories.h"
#include "core/text/Format.h"
#include "fitting/freeform/NurbsFits.h"
#include "scene/objects/curves/IVCircle.h"
#include "scene/objects/freeform/IVNurbsCurve.h"
#include "scene/objects/freeform/IVNurbsSurface.h"
#include "scene/objects/solids/IVCone.h"
#include "scene/objects/solids/IVCylinder.h"
#include "scene/objects/solids/IVSphere.h"
#include "scene/support/TestShapes.h"

#include <gmock/gmock.h>

#include <numbers>

namespace {

using std::numbers::pi;
using testing::HasSubstr;

IgesContents Export(const MDynHandle& object)
{
    CIgesWriter writer;
    // An ASSERT cannot be used in a function that returns a value, so the file is read even after
    // a failure here.
    EXPECT_TRUE(writer.Open(TempPath("a.igs")) && writer.WriteObject(object) && writer.Close());
    return IgesContents(TempPath("a.igs"));
}

} // namespace

TEST(Iges, ACadKernelFindsTheSizesOfThePrimitives)
{
    const auto sphere = MakeRef<IVSphere>();
    sphere->SetGeometry({3, -4, 5}, 10);
    EXPECT_NEAR(Export(sphere).area, 400 * pi, 0.1);

    // With its two lids.
    const auto cylinder = MakeRef<IVCylinder>();
    // The axis is (0, 12, 16), which is 20 long. The side has 2π · 5 · 20 = 200π and the two lids
    // 2 · 25π = 50π.
    cylinder->SetGeometry({1, 2, 3}, {1, 14, 19}, 5);
    EXPECT_NEAR(Export(cylinder).area, 250 * pi, 0.1);

    const auto circle = MakeRef<IVCircle>();
    circle->SetGeometry({1, 2, 3}, {0, 1, 1}, 10);
    const IgesContents tilted = Export(circle);
    ASSERT_EQ(tilted.curves.size(), 1U);
    EXPECT_NEAR(tilted.curves[0].length, 20 * pi, 0.01);
    // The circle keeps its diameter of 20 along x. The normal leans 45° from both y and z, which
    // shortens those extents to 20 · cos 45° = √200, about 14.14.
    EXPECT_LT(Length(tilted.curves[0].size - Vec3d{20, std::sqrt(200), std::sqrt(200)}), 0.01);
}

TEST(Iges, FreeformShapesKeepTheirSize)
{
    // Four rows of six points, on a sloping rectangle of 10 by 15 mm.
    std::vector<Vec3d> points;
    // The points of a row are 2 apart, from x = 0 to 10. From row to row y grows by 3 and z by 4,
    // a step of 5, so the four rows span 15 and the area is 150.
    for (int i = 0; i < 24; ++i)
        points.push_back({2.0 * (i % 6), 3.0 * (i / 6), 4.0 * (i / 6)});
    NurbsSurfaceData surfaceData{
        .close_status_u = CloseStatus::Open, .n_ctrl_u = 3, .order_v = 3, .n_ctrl_v = 5};
    // The parentheses matter: this is four sections of six points each, where braces would make
    // two sections, of 4 and 6.
    ASSERT_TRUE(FitSurfaceFromSections(std::vector(4, 6), points, surfaceData));
    const auto surface = MakeRef<IVNurbsSurface>();
    surface->SetSurface(surfaceData);
    EXPECT_NEAR(Export(surface).area, 150, 0.1);

    NurbsCurveData curveData{.order = 3, .n_ctrl = 4};
    // The first row alone is a straight run from x = 0 to 10.
    ASSERT_TRUE(FitCurveFromPoints(std::span(points).first(6), curveData));
    const auto curve = MakeRef<IVNurbsCurve>();
    curve->SetCurve(curveData);
    EXPECT_NEAR(Export(curve).curves.at(0).length, 10, 0.01);
}

TEST(Iges, RefusesWhatItCannotDescribeAndAFullDisk)
{
    // This text has to survive: a file that cannot be completed must not replace the one already
    // there.
    WriteText(TempPath("a.igs"), "earlier");
    CIgesWriter writer;
    ASSERT_TRUE(writer.Open(TempPath("a.igs")));
    // These three never had a geometry set. The writer refuses each without giving up the open
    // file.
    EXPECT_FALSE(writer.WriteObject(MakeRef<IVCone>()));
    EXPECT_FALSE(writer.WriteObject(MakeRef<IVCylinder>()));
    EXPECT_FALSE(writer.WriteObject(MakeRef<IVCircle>()));
    const auto undefined = MakeRef<IVSphere>();
    undefined->SetGeometry({0, 0, 0}, std::numeric_limits<float>::quiet_NaN());
    EXPECT_FALSE(writer.WriteObject(undefined));
    // Set only now, so that it is Close that meets the limit and not Open.
    const FileSizeLimit fullDisk(100);
    EXPECT_FALSE(writer.Close());
    EXPECT_EQ(ReadText(TempPath("a.igs")), "earlier");
}

TEST(Iges, AMeshBecomesNodesAndElements)
{
    MTriangleMesh mesh;
    AddTestBox(mesh, {{-1, 0, 0}, {2, 3, 4}});
    CIgesWriter writer;
    ASSERT_TRUE(writer.Open(TempPath("a.igs")) && ExportMeshAsIgesElements(mesh, writer) && writer.Close());
    const std::string text = ReadText(TempPath("a.igs"));
    EXPECT_THAT(text, HasSubstr("\n134,-1.000000E+000,3.000000E+000,4.000000E+000,0; "));
    EXPECT_THAT(text,
                testing::ContainsRegex("\n136,2,3,1?[13579],1?[13579],1?[13579],5HLTRIA; + 17P0000009\n"));
    EXPECT_THAT(
        text,
        HasSubstr("\n     136       0       0       1       0                TRIANGLE       0D0000018\n"));
    // Eight nodes and twelve triangles are 20 entities, with two directory lines and one parameter
    // line each: 40 and 20.
    EXPECT_THAT(text, HasSubstr("D     40P     20 "));
}

TEST(Iges, ContoursAreClosedAlsoUnderALongPath)
{
    CPolylineIgesExport exporter;
    exporter.WriteContour(std::vector<Vec3f>{{0, 0, 1}, {3, 0, 1}, {3, 4, 1}});
    exporter.WriteContour(std::vector<Vec3f>{{9, 9, 9}});
    exporter.WriteContour(std::vector<Vec3f>{{0, 0, 2}, {6, 0, 2}, {6, 8, 2}});
    // The name alone is longer than a whole line of 80 columns.
    const std::string path = TempPath(std::string(150, 'x') + ".igs");
    ASSERT_TRUE(exporter.WriteFile(path));

    double length = 0;
    for (const IgesContents::Curve& curve : IgesContents(path).curves)
        length += curve.length;
    // The sides are 3, 4, 5 and 6, 8, 10. Without the closing sides of 5 and 10 the sum would be
    // 21, and the single point adds no length.
    EXPECT_NEAR(length, 12 + 24, 1e-4);
}

TEST(Iges, TheAuthorComesFromTheConfigurationAndMayRunAcrossLines)
{
    // These are 94 characters, and even the 80 that are kept do not fit into the 72 data columns
    // of one line.
    const std::string author = "Dr. " + std::string(90, 'a');
    MProfileFile configuration = OpenConfiguration();
    configuration.Set("IGES", "Author", author);
    ASSERT_TRUE(configuration.Save());

    const auto sphere = MakeRef<IVSphere>();
    sphere->SetGeometry({0, 0, 0}, 10);
    EXPECT_NEAR(Export(sphere).area, 400 * pi, 0.1);

    // The data columns of the global section, joined; only the first 80 characters are kept.
    const std::string text = ReadText(TempPath("a.igs"));
    std::string global;
    for (const std::string_view line : Split(text, '\n')) {
        if (line.size() == 80 && line[72] == 'G')
            global += line.substr(0, 72);
    }
    // The number before each H is the length of the string after it, so it has to count the
    // shortened name.
    EXPECT_THAT(global, HasSubstr(",80H" + author.substr(0, 80) + ",14HKestrelvane nv,1,0;"));

    // The configuration was saved to disk and would otherwise carry this author into later tests.
    configuration.RemoveKey("IGES", "Author");
    ASSERT_TRUE(configuration.Save());
}
