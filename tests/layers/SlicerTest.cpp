/*
 * Runs whole conversions from synthetic volumes to layer and surface files, then measures the
 * written files in millimetres rather than comparing stored output. A shape is a depth function
 * that is positive inside. PrepareConversion turns the volumes built from such functions into a
 * conversion, Convert runs it as a batch job, and LayersOf or StlSurvey reads back what landed in
 * the temporary folder. Inputs and outputs meet as files there, named in0, out0, out1 and so on. A
 * changed volume therefore has to be written again before the next run, and a result read before a
 * later run overwrites it. Messages pile up until TakeMessages fetches them.
 */
#include "core/support/OlderHeaderText.h"
#include "layers/jobs/ConversionFormats.h"
#include "layers/support/LayerSurvey.h"
#include "layers/support/TestConversion.h"
#include "meshes/support/StlSurvey.h"
#include "platform/FileSystem.h"
#include "platform/Folders.h"
#include "support/Sandbox.h"

#include <gmock/gmock.h>

#include <cstring>

namespace {

using namespace std::string_literals;
using testing::AllOf;
using testing::ElementsAre;
using testing::EndsWith;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::SizeIs;
using testing::StartsWith;

// A missing job, a run that returns false and a job that merely recorded a failure count alike.
// The job is made afresh for each call, so one conversion can be changed and run again.
bool Convert(const MLyfConversion& conversion)
{
    const std::unique_ptr<MBatchJob> job = conversion.CreateJob();
    return job && job->Run() && !job->HasFailed();
}

// The complaint is checked with EXPECT, so a damaged file fails the test but still hands back the
// layers that could be read. Callers check the count or use at() before indexing.
std::vector<LayerSurvey::Layer> LayersOf(const std::string& name)
{
    const LayerSurvey survey(TempPath(name));
    EXPECT_EQ(survey.complaint, "") << name;
    return survey.layers;
}

// Signed depth in a cylinder along z: positive inside, 0 on the wall, negative outside. With
// radius 5, a point 3 mm from the axis gives 2 and one 7 mm away gives -2. The tests join such
// depths with std::max, intersect them with std::min and turn one into a hole by negating it.
double Disc(Vec3d point, Vec2d centre, double radius)
{
    return radius - Length(point.XY() - centre);
}

TestVolume SphereVolume()
{
    TestVolume volume = VolumeOfShape(47, [](Vec3d point) {
        return 10 - Length(point - Vec3d{22.1, 14.2, 16.4});
    });
    volume.firstPosition = 5;
    volume.sliceDistance = 0.5F;
    return volume;
}

// The tube's four slices span 3 mm. Layers 0.5 mm apart start at the first slice and stop short of
// the last, which gives six, at 10 to 12.5 mm.
TEST(Slicer, WritesATubeWithTheSameMillimetresAndWindingsInEveryFormat)
{
    for (const JobType format :
         {JobType::Cli, JobType::Sli, JobType::Slc, JobType::Ssl, JobType::Fs, JobType::Iges}) {
        SCOPED_TRACE(GetConversionFormat(format).extension);
        MLyfConversion conversion = PrepareConversion(format, {TubeVolume(4)});
        conversion.layerParams.sliceResolution = 300;
        // Formats with an odd enum value are built in reverse. The tube looks the same from both
        // ends, so the expectations below hold for either direction.
        conversion.layerParams.reverseBuild = static_cast<int>(format) % 2 == 1;
        ASSERT_TRUE(Convert(conversion));
        const auto layers = LayersOf(std::string("out0") + GetConversionFormat(format).extension);
        ASSERT_EQ(layers.size(), 6U);
        // Number of hatch directions in a layer: two for SLI, one for F&S (the comparison yields
        // 1) and none for the others.
        const int families = format == JobType::Sli ? 2 : format == JobType::Fs;
        for (size_t i = 0; i < layers.size(); ++i) {
            EXPECT_NEAR(layers[i].z, 10 + 0.5 * static_cast<double>(i), 0.002);
            ASSERT_EQ(layers[i].contours.size(), 2U);
            EXPECT_NEAR(layers[i].contours[0].area, kPi * 15 * 15, 1);
            // The bore comes back with a negative area because a hole winds the opposite way to an
            // outer contour.
            EXPECT_NEAR(layers[i].contours[1].area, -kPi * 8 * 8, 1);
            // IGES keeps the x of the volume. The others subtract the 0.5 mm where the data box
            // starts and add the 5 mm of its place on the platform, giving 25.6.
            EXPECT_NEAR(layers[i].contours[0].centroid.x, format == JobType::Iges ? 21.1 : 21.1 - 0.5 + 5,
                        0.02);
            EXPECT_NEAR(layers[i].hatchLength, families * kPi * (15 * 15 - 8 * 8) / 0.3, 10);
        }
    }
    // The loop also left a box around the part: two triangles on each of six sides, and 2.5 mm
    // high, the distance from the first layer to the sixth.
    const StlSurvey box(TempPath("out0.stl"));
    EXPECT_TRUE(box.closed && box.facets.size() == 12);
    EXPECT_NEAR(box.volume, 30 * 30 * 2.5, 5);
    EXPECT_THAT(TakeMessages(), IsEmpty());
    // Nothing but the lock that tells other processes that this one runs.
    EXPECT_THAT(ListFolder(ScratchFolder()), ElementsAre(EndsWith(".scratch")));
}

TEST(Slicer, CutsASphereAndAFrustumAtTheSizesBetweenTheirSlices)
{
    // Between two slices a layer's outline lies where the linear blend of their in-plane distances is 0, so
    // its size is the blend of the sizes of the slices' outlines: for the frustum that is the true size.
    struct Shape {
        int sliceCount;
        // Positive inside the shape. It is given the slice's position, not its index, which is why
        // the frustum with falling positions needs a different size function but the same depth.
        std::function<double(Vec3d)> depth;
        /// Of the outline in a slice, by the slice's distance from the first: the sphere's radius, the
        /// square's side.
        std::function<double(double z)> size;
        std::function<double(double size)> area;
        /// Of the area. The square's corners are cut by up to half a pixel on each side.
        std::function<double(double size)> tolerance;
        /// Where the blend follows the slices' outlines closely enough.
        double lowest;
        double highest;
        /// Falling positions must still give layers that rise from the first slice.
        float firstPosition = 0;
        float sliceDistance = 0.5F;
    };
    const Vec3d centre{20, 18, 13};
    // The clamp to 0 gives the slices below and above the sphere a radius of 0 instead of the root
    // of a negative number.
    const auto radiusAt = [&](double z) {
        return std::sqrt(std::max(144 - (z - centre.z) * (z - centre.z), 0.0));
    };
    const auto sideAt = [](double z) { return 2 * (4 + 0.5 * z); };
    const auto frustum = [&](Vec3d p) {
        return sideAt(p.z) / 2 - std::max(std::abs(p.x - centre.x), std::abs(p.y - centre.y));
    };
    // Subtracting 0.25 here and allowing 0.25 in the tolerance accepts a loss at the corners
    // between 0 and 0.5 mm². The rest of the tolerance lets the outline be off by 0.01 mm along
    // the four sides.
    const auto square = [](double side) { return side * side - 0.25; };
    const auto squareTolerance = [](double side) { return 0.25 + 4 * side * 0.01; };
    // The sphere has a radius of 12 mm and slices from 0 to 26 mm. The frustum's side grows from 8
    // to 13 mm over 5 mm. The last shape is the same frustum, met from its wide end.
    const Shape shapes[] = {
        {53, [&](Vec3d p) { return 12 - Length(p - centre); }, radiusAt, [](double r) { return kPi * r * r; },
         [](double r) { return 2 * kPi * r * 0.03; }, 6, 20},
        {11, frustum, sideAt, square, squareTolerance, 0, 5},
        {11, frustum, [&](double z) { return sideAt(5 - z); }, square, squareTolerance, 0, 5, 5, -0.5F},
    };
    for (const Shape& shape : shapes) {
        TestVolume volume = VolumeOfShape(shape.sliceCount, shape.depth);
        volume.firstPosition = shape.firstPosition;
        volume.sliceDistance = shape.sliceDistance;
        MLyfConversion conversion = PrepareConversion(JobType::Cli, {volume});
        conversion.layerParams.layerThickness = 0.3F;
        ASSERT_TRUE(Convert(conversion));
        const auto layers = LayersOf("out0.cli");
        ASSERT_GT(layers.size(), 10U);
        // The sphere starts above the first slice, so the file's first layer need not be step 0.
        // Its step is worked out from its height: a first layer at 11.5 mm would be step 5.
        const double firstStep = std::round((layers[0].z - 10) / 0.3);
        double largest = 0;
        for (size_t i = 0; i < layers.size(); ++i) {
            const double fromFirst = (firstStep + static_cast<double>(i)) * 0.3;
            EXPECT_NEAR(layers[i].z, 10 + fromFirst, 0.003) << i;
            ASSERT_EQ(layers[i].contours.size(), 1U) << i;
            // Finds the slice under the layer and how far the layer is towards the next one. For
            // the rising frustum at 1.2 mm, below is 1.0 and share is 0.4, so the size is 0.6 * 9
            // + 0.4 * 9.5 = 9.2, which is also the true side there.
            const double below = std::floor(fromFirst / 0.5) * 0.5;
            const double share = (fromFirst - below) / 0.5;
            const double size = (1 - share) * shape.size(below) + share * shape.size(below + 0.5);
            largest = std::max(largest, size);
            // Near its poles the sphere's radius changes too fast between slices for the blended
            // size to predict the area. Heights and contour counts have already been checked for
            // these layers.
            if (fromFirst < shape.lowest || fromFirst > shape.highest)
                continue;
            EXPECT_NEAR(layers[i].contours[0].area, shape.area(size), shape.tolerance(size)) << fromFirst;
            // The data box starts one pixel in, and goes to 5 mm on the platform.
            EXPECT_NEAR(Length(layers[i].contours[0].centroid - Vec2d{24.5, 22.5}), 0, 0.01) << fromFirst;
        }
        if (shape.sliceCount == 11) {
            // The header's extents are those of the widest and of the lowest and highest layers.
            const std::string text = ReadText(TempPath("out0.cli"));
            // Steps 0 to 16 of 0.3 mm fit below the last slice at 5 mm; step 17 would be at 5.1.
            // The top layer is therefore at 10 + 4.8 mm, the last of the expected extents.
            EXPECT_THAT(text, HasSubstr("$$LAYERS/000017\n"));
            std::array<double, 6> extents{};
            ASSERT_EQ(std::sscanf(text.substr(text.find("$$DIMENSION/")).c_str(),
                                  "$$DIMENSION/%lf,%lf,%lf,%lf,%lf,%lf", &extents[0], &extents[1],
                                  &extents[2], &extents[3], &extents[4], &extents[5]),
                      6);
            // The square is centred on (24.5, 22.5), so its extents are half the largest side to
            // either way. The rising frustum is widest in its top layer, 12.8 mm, and the falling
            // one in its first, 13 mm.
            const double expected[] = {24.5 - largest / 2, 22.5 - largest / 2, 10,
                                       24.5 + largest / 2, 22.5 + largest / 2, 14.8};
            for (size_t i = 0; i < extents.size(); ++i)
                EXPECT_NEAR(extents[i], expected[i], 0.01) << i;
        }
    }
}

// A depth of -1 everywhere leaves no outline, so nothing ever narrows the extents. The header then
// shows their starting values, the largest 32-bit integer as minimum and the smallest as maximum,
// in units of 0.0001 mm.
TEST(Slicer, WritesTheHeaderOfAnEmptyBuildAndTheBoxOfAFlatOne)
{
    MLyfConversion conversion =
        PrepareConversion(JobType::Cli, {VolumeOfShape(3, [](Vec3d) { return -1.0; })});
    ASSERT_TRUE(Convert(conversion));
    const std::string empty = ReadText(TempPath("out0.cli"));
    EXPECT_THAT(empty, StartsWith("$$HEADERSTART\n$$BINARY\n$$UNITS/00000000.005000\n$$VERSION/200\n"));
    EXPECT_THAT(empty,
                EndsWith("\n$$DIMENSION/00214748.364700,00214748.364700,00214748.364700,"
                         "-0214748.364800,-0214748.364800,-0214748.364800\n$$LAYERS/000000\n$$HEADEREND"));

    // One layer of the tube at 10 mm: a box without height, which still has all twelve facets.
    conversion = PrepareConversion(JobType::Sli, {TubeVolume(2)});
    conversion.layerParams.layerThickness = 1;
    ASSERT_TRUE(Convert(conversion));
    const std::string box = ReadText(TempPath("out0.stl"));
    // A binary STL file has an 80-byte header, a 4-byte little-endian count and 50 bytes for each
    // facet: a normal, three corners and a 2-byte attribute.
    ASSERT_EQ(box.size(), 84U + 12 * 50);
    EXPECT_EQ(box.substr(0, 84), std::string(80, ' ') + "\x0c\0\0\0"s);
    const Vec3f least{25.6F - 15, 21.8F - 15, 10};
    const Vec3f most{25.6F + 15, 21.8F + 15, 10};
    const Vec3f normals[] = {{0, 0, -1}, {0, 0, 1}, {-1, 0, 0}, {1, 0, 0}, {0, -1, 0}, {0, 1, 0}};
    for (int facet = 0; facet < 12; ++facet) {
        std::array<float, 12> values{};
        // Copied rather than cast because the records are not aligned for floats: facet 1 starts
        // at byte 134.
        std::memcpy(values.data(), box.data() + 84 + 50 * facet, sizeof(values));
        EXPECT_EQ(box.substr(84 + 50 * facet + 48, 2), "\0\0"s);
        const Vec3f normal = normals[facet / 2];
        EXPECT_EQ((Vec3f{values[0], values[1], values[2]}), normal) << facet;
        // Four successive facets share an axis, in the order z, x, y, the first two on the low
        // side and the next two on the high side. Facet 6 gives axis x and the high side, 40.6 mm,
        // in step with normal 3, which is +x.
        const int axis = std::array{2, 0, 1}[facet / 4];
        const float side = facet / 2 % 2 == 0 ? least[axis] : most[axis];
        for (int corner = 1; corner <= 3; ++corner) {
            const Vec3f point{values[3 * corner], values[3 * corner + 1], values[3 * corner + 2]};
            EXPECT_NEAR(point[axis], side, 0.01) << facet;
            for (int other = 0; other < 3; ++other)
                EXPECT_TRUE(point[other] > least[other] - 0.01F && point[other] < most[other] + 0.01F);
        }
    }
}

TEST(Slicer, NeverBuildsAMirrorImage)
{
    // In the volume the thin post lies to the left of the way from the thick one to the middle one, which
    // ends halfway up.
    TestVolume volume = VolumeOfShape(5, [](Vec3d p) {
        // The -9 stands for well outside and removes the middle post above 2.5 mm, so the two ends
        // of the volume can be told apart.
        return std::max(
            {Disc(p, {10, 10}, 5), Disc(p, {12, 25}, 2), p.z < 2.5 ? Disc(p, {28, 11}, 3.5) : -9});
    });
    for (const bool rightHanded : {true, false}) {
        for (const bool reverse : {false, true}) {
            volume.header.rightHanded = rightHanded;
            MLyfConversion conversion = PrepareConversion(JobType::Slc, {volume});
            conversion.layerParams.reverseBuild = reverse;
            ASSERT_TRUE(Convert(conversion));
            const auto layers = LayersOf("out0.slc");
            // A reversed build puts the volume's first slice on top, so the end with three posts
            // is in the last layer.
            const auto& posts = (reverse ? layers.back() : layers.front()).contours;
            ASSERT_EQ(posts.size(), 3U);
            const double turn =
                Cross(posts[1].centroid - posts[0].centroid, posts[2].centroid - posts[0].centroid);
            // The cross product expects the posts in the order thick, middle, thin: (18, 1) x (2,
            // 15) = 268. Its sign gives the sense of rotation. Turning the part upside down flips
            // that sense and so does left-handed data, so the two together cancel out.
            EXPECT_NEAR(turn, (rightHanded != reverse ? 1 : -1) * (18 * 15 - 1 * 2), 1);
        }
    }
}

TEST(Slicer, FollowsACurvedShapeBetterWithCubicInterpolation)
{
    // A parabola, so that a straight line between slices misses it measurably. Halfway between the
    // slices at 3 and 6 mm the true radius is 6.11 mm and the linear blend 6.23 mm, further apart
    // than the tolerance of 0.04.
    const auto radiusAt = [](double z) { return 6 + 0.1 * (z - 6) * (z - 6) / 2; };
    TestVolume volume = VolumeOfShape(5, [&](Vec3d point) {
        return Disc(point, {20, 18}, radiusAt(point.z));
    });
    volume.sliceDistance = 3;
    for (const bool cubic : {false, true}) {
        MLyfConversion conversion = PrepareConversion(JobType::Cli, {volume});
        conversion.layerParams.cubic = cubic;
        conversion.layerParams.scale = 2;
        conversion.layerParams.layerThickness = 3;
        ASSERT_TRUE(Convert(conversion));
        const auto layers = LayersOf("out0.cli");
        // Scaling by 2 stretches the 12 mm between the end slices to 24 mm, which holds eight
        // layers of 3 mm. Layer 3 is at 9 mm, or 4.5 mm in the volume, and the measured radius is
        // halved to undo the scale.
        ASSERT_EQ(layers.size(), 8U);
        const double expected = cubic ? radiusAt(4.5) : (radiusAt(3) + radiusAt(6)) / 2;
        EXPECT_NEAR(std::sqrt(layers[3].contours.at(0).area / kPi) / 2, expected, 0.04);
    }
}

TEST(Slicer, KeepsInputsInPlaceUnderATiltAndANarrowedRange)
{
    // With the shear undone, both are pieces of one upright post.
    const double tilt = 20 * kRadiansPerDegree;
    TestVolume lower = VolumeOfShape(11, [=](Vec3d point) {
        return Disc(point, {20, 12 + point.z * std::sin(tilt)}, 5);
    });
    lower.header.gantryTilt = 20;
    // The copy keeps the tilt and the depth function. Moved to 5 mm, its slices cut the same
    // slanted post from 5 to 15 mm.
    TestVolume upper = lower;
    upper.firstPosition = 5;
    MLyfConversion conversion = PrepareConversion(JobType::Slc, {lower, upper});
    conversion.layerParams.firstSlice = 3;
    ASSERT_TRUE(Convert(conversion));
    const auto below = LayersOf("out0.slc");
    const auto above = LayersOf("out1.slc");
    EXPECT_NEAR(below.at(0).z, 10, 0.001);
    // The range now starts at 3 mm, so the lower part begins on the platform and the upper one 2
    // mm further along the table. Measured at right angles to the slices that is 2 * cos(20°),
    // about 1.88 mm.
    EXPECT_NEAR(above.at(0).z, 10 + 2 * std::cos(tilt), 0.001);
    EXPECT_EQ(above.size(), 19U);
    // Compares the upper part's last layer with the lower part's first. With the shear left in,
    // the centres would be about 4 mm apart.
    EXPECT_NEAR(above.back().contours.at(0).centroid.y, below[0].contours.at(0).centroid.y, 0.03);
}

TEST(Slicer, BuildsVolumesOfAnEarlierBuildWithThoseOfNow)
{
    // Earlier builds wrote this pixel size and tilt with three decimals: 0.488 and 12.346.
    TestVolume now = TubeVolume(4);
    now.header.pixelSize = 0.48828125F;
    now.header.gantryTilt = 12.3456F;
    TestVolume earlier = now;
    earlier.firstPosition = 5;
    ASSERT_TRUE(now.Write(TempPath("now.3dd")) && earlier.Write(TempPath("earlier.3dd")));
    // A fatal assertion in a helper returns from the helper alone, so the macro is needed to stop
    // this test as well.
    ASSERT_NO_FATAL_FAILURE(WriteWithThreeDecimals(TempPath("earlier.3dd")));
    for (const auto& [format, extension] :
         {std::pair(JobType::Slc, ".slc"), std::pair(JobType::Stl, ".stl")}) {
        // Set up by hand because the inputs are already on disk and one has been rewritten with
        // rounded values; the parameters are then loaded from these files.
        MLyfConversion conversion{.selection = {.entries = {{TempPath("now.3dd"), TempPath("now")},
                                                            {TempPath("earlier.3dd"), TempPath("earlier")}},
                                                .format = format}};
        ASSERT_TRUE(conversion.LoadFormatParameters()) << extension;
        conversion.layerParams.layerThickness = 0.5F;
        ASSERT_TRUE(Convert(conversion)) << extension;
        EXPECT_THAT(TakeMessages(), IsEmpty());
        for (const char* name : {"now", "earlier"})
            EXPECT_GT(MPathName(TempPath(name + std::string(extension))).GetFileSize(), 1000)
                << name << extension;
    }
    // The rounded tilt must not cost or add a layer: both volumes have the same slices, 5 mm apart
    // in position.
    EXPECT_THAT(LayersOf("earlier.slc"), SizeIs(LayersOf("now.slc").size()));
}

TEST(Slicer, BuildsEveryVolumeWhosePositionsFall)
{
    // Slices at 4 down to 0 mm and at 9 down to 5 mm; the build runs from 9 to 0 in layers of 0.5 mm.
    TestVolume lower = VolumeOfShape(5, [](Vec3d point) { return Disc(point, {10, 10}, 5); });
    lower.firstPosition = 4;
    lower.sliceDistance = -1;
    TestVolume upper = lower;
    upper.firstPosition = 9;
    MLyfConversion conversion = PrepareConversion(JobType::Slc, {lower, upper});
    MLyfParams& params = conversion.layerParams;
    // The range runs from the highest position of either volume to the lowest and so covers both,
    // with the first value above the last. The reset values hold the same full range and serve as
    // limits further down.
    EXPECT_EQ(
        (std::array{params.firstSlice, params.lastSlice, params.resetFirstSlice, params.resetLastSlice}),
        (std::array<float, 4>{9, 0, 9, 0}));
    ASSERT_TRUE(Convert(conversion));
    const auto below = LayersOf("out0.slc");
    const auto above = LayersOf("out1.slc");
    ASSERT_EQ(below.size(), 8U);
    ASSERT_EQ(above.size(), 8U);
    EXPECT_NEAR(above[0].z, 10, 0.001);
    // The build starts at 9 mm, and the lower volume's first slice, at 4 mm, comes 5 mm later.
    // Each volume fills 4 mm, or eight layers of 0.5 mm, its end position not being counted.
    EXPECT_NEAR(below[0].z, 15, 0.001);

    // Returns the message, or an empty text for a valid range, and checks that a message appears
    // exactly when the range is refused. Messages must have been taken before the call, or older
    // ones would be mistaken for its own.
    const auto validate = [&](float first, float last) {
        const bool valid = ValidateSliceRange(first, last, params.resetFirstSlice, params.resetLastSlice);
        const std::vector<std::string> messages = TakeMessages();
        EXPECT_EQ(valid, messages.empty());
        return valid ? "" : messages.at(0);
    };
    EXPECT_EQ(validate(8, 1), "");
    // Half a thousandth of a millimetre beyond either limit still passes.
    EXPECT_EQ(validate(9.0005F, -0.0005F), "");
    EXPECT_EQ(validate(9.5F, 0), "The first slice position must be equal or lower than 9.0000.");
    EXPECT_EQ(validate(9, -1), "The last slice position must be equal or higher than 0.0000.");
}

// A plate with holes of radius 1.2 and 3 mm, and islands of radius 1.2 and 0.35 mm, makes five
// contours. The filter removes the small hole but keeps the island of the same size, which proves
// that holes and islands have separate limits.
TEST(Slicer, FiltersShortHolesByTheInnerLengthAndIslandsByTheGlobalOne)
{
    const TestVolume volume = VolumeOfShape(2, [](Vec3d p) {
        const double plate =
            std::min({Disc(p, {14, 18}, 11), -Disc(p, {10, 18}, 1.2), -Disc(p, {18, 18}, 3)});
        return std::max({plate, Disc(p, {32, 10}, 1.2), Disc(p, {32, 25}, 0.35)});
    });
    MLyfConversion conversion = PrepareConversion(JobType::Cli, {volume});
    ASSERT_TRUE(Convert(conversion));
    EXPECT_EQ(LayersOf("out0.cli").at(0).contours.size(), 5U);
    conversion.layerParams.filter.enabled = true;
    ASSERT_TRUE(Convert(conversion));
    const auto contours = LayersOf("out0.cli").at(0).contours;
    ASSERT_EQ(contours.size(), 3U);
    EXPECT_NEAR(contours[1].area, kPi * 1.2 * 1.2, 0.5);
    EXPECT_NEAR(contours[2].area, -kPi * 9, 0.5);
}

TEST(Slicer, PunchesLettersAndWritesThemToTheirOwnFile)
{
    TestVolume volume = VolumeOfShape(6, [](Vec3d point) { return Disc(point, {32, 28}, 4); });
    volume.labels = {
        {.text = "L", .start = {1200, 1200}, .end = {3000, 1200}, .lowestZ = 0.9F, .highestZ = 3.1F}};
    MLyfConversion conversion = PrepareConversion(JobType::Cli, {volume});
    conversion.layerParams.labelMode = LabelMode::Both;
    conversion.layerParams.layerThickness = 1;
    ASSERT_TRUE(Convert(conversion));
    const auto part = LayersOf("out0.cli");
    const auto labels = LayersOf("l_out0.cli");
    std::vector<size_t> counts;
    for (const auto& layer : part)
        counts.push_back(layer.contours.size());
    // Layers lie at 0 to 4 mm, and the label covers those at 1, 2 and 3. The post is in all five.
    // The label's first layer adds one contour without a letter, and the next two also have the
    // letter as a hole.
    ASSERT_THAT(counts, ElementsAre(1, 2, 3, 3, 1));
    // The letters' file has the label's three layers, the first of them empty, so its layer 1
    // belongs to layer 2 of the part.
    ASSERT_EQ(labels.size(), 3U);
    EXPECT_THAT(labels[0].contours, IsEmpty());
    const LayerSurvey::Contour letter = labels[1].contours.at(0);
    EXPECT_GT(letter.area, 5);
    // The punched hole and the separate letter must match in size and place, with opposite
    // windings, so that the letter fills the hole.
    EXPECT_NEAR(part[2].contours[2].area, -letter.area, 0.001);
    EXPECT_NEAR(part[2].contours[2].centroid.y, letter.centroid.y, 0.001);

    // Moves the label off the volume. The conversion reads the volume from its file, so the change
    // has no effect until it is written again.
    volume.labels[0].start = {-6000, 1200};
    ASSERT_TRUE(volume.Write(TempPath("in0.3dd")));
    EXPECT_FALSE(Convert(conversion));
    EXPECT_THAT(TakeMessages(), ElementsAre("Failed placing label L"));
}

TEST(Slicer, NamesALabelWithoutLettersOnceAndLeavesItOutAsOneThatDoesNotFit)
{
    TestVolume volume = VolumeOfShape(6, [](Vec3d point) { return Disc(point, {32, 28}, 4); });
    const MLabelRecord fits{
        .text = "L", .start = {1200, 1200}, .end = {3000, 1200}, .lowestZ = 0.9F, .highestZ = 3.1F};
    // One label that fits, one with a character the font lacks, one of spaces and one that lies
    // outside. The latter three each give one message, although the label spans several layers.
    volume.labels = {fits, fits, fits, fits};
    volume.labels[1].text = "?";
    volume.labels[2].text = "   ";
    volume.labels[3].start.x = -6000;
    MLyfConversion conversion = PrepareConversion(JobType::Cli, {volume});
    conversion.layerParams.labelMode = LabelMode::Both;
    conversion.layerParams.layerThickness = 1;
    EXPECT_FALSE(Convert(conversion));
    EXPECT_THAT(
        TakeMessages(),
        ElementsAre("Failed placing label ?\nNone of the characters of \"?\" is a letter of the font.",
                    "Failed placing label    \nNone of the characters of \"   \" is a letter of the font.",
                    "Failed placing label L"));
    // Read now because the next conversion writes to the same names. A failed label makes the job
    // fail, yet the files are still complete.
    const std::vector<LayerSurvey::Layer> failed = LayersOf("out0.cli");
    const std::vector<LayerSurvey::Layer> failedLetters = LayersOf("l_out0.cli");

    // With the fitting label alone, both files must have the same contours as before: the failed
    // labels left no trace in them.
    volume.labels.resize(1);
    ASSERT_TRUE(volume.Write(TempPath("in0.3dd")));
    ASSERT_TRUE(Convert(conversion));
    const auto contoursOf = [](const std::vector<LayerSurvey::Layer>& layers) {
        std::vector<size_t> counts;
        for (const auto& layer : layers)
            counts.push_back(layer.contours.size());
        return counts;
    };
    EXPECT_EQ(contoursOf(failed), contoursOf(LayersOf("out0.cli")));
    EXPECT_EQ(contoursOf(failedLetters), contoursOf(LayersOf("l_out0.cli")));
    EXPECT_THAT(contoursOf(failed), ElementsAre(1, 2, 3, 3, 1));
}

TEST(Slicer, ReportsFailuresAndKeepsTheEarlierFile)
{
    const MLyfConversion good = PrepareConversion(JobType::Cli, {TubeVolume(3)});
    WriteText(TempPath("out0.cli"), "earlier");
    // Each case changes its own copy of the good conversion, so one failure cannot influence the
    // next.
    const auto failure = [&](const auto& change) {
        MLyfConversion conversion = good;
        change(conversion);
        EXPECT_FALSE(Convert(conversion));
        return TakeMessages();
    };
    EXPECT_THAT(failure([](auto& c) { c.layerParams.sliceResolution = 2000; }),
                ElementsAre("Data extents could be too large"));
    EXPECT_THAT(failure([](auto& c) { c.layerParams.layerHeight = 327; }),
                ElementsAre(AllOf(StartsWith("Slice coordinates out of range\nCOORD : [  21"),
                                  EndsWith("]\nUse a different slice resolution"))));
    EXPECT_THAT(failure([](auto& c) { c.selection.entries[0].output = TempPath("none/a"); }),
                ElementsAre("Unable to open " + TempPath("none/a.cli") + "\nNo such file or directory"));
    {
        // Kept in its own block so that the limit is gone before the checks after it. The part
        // needs more than 1000 bytes, so the failure comes during writing, not on opening.
        const FileSizeLimit fullDisk(1000);
        EXPECT_THAT(failure([](auto&) {}),
                    ElementsAre("Unable to write " + TempPath("out0.cli") + "\nFile too large"));
    }
    EXPECT_EQ(ReadText(TempPath("out0.cli")), "earlier");
    // None of the failures may leave a partial or temporary file beside the input and the earlier
    // output.
    EXPECT_THAT(ListFolder(TempPath()), ElementsAre("in0.3dd", "out0.cli"));
}

TEST(VolumeSurface, IsClosedAndOutwardWhetherMirroredOrNot)
{
    TestVolume volume = SphereVolume();
    for (const bool rightHanded : {true, false}) {
        volume.header.rightHanded = rightHanded;
        ASSERT_TRUE(Convert(PrepareConversion(JobType::Vrml, {volume})));
        const StlSurvey sphere(TempPath("out0.stl"));
        EXPECT_TRUE(sphere.closed);
        // 4/3 * pi * 10³ is 4189 mm³. The volume is signed by the facets' orientation, so a
        // surface turned inside out would fail here as well. The STL file is surveyed because a
        // VRML conversion writes it too.
        EXPECT_NEAR(sphere.volume, 4189, 41);
        // Left-handed data is mirrored in y across the volume's 36 mm, which must move the sphere
        // without turning its facets inwards.
        EXPECT_LT(Length(sphere.centroid - Vec3d{22.1, rightHanded ? 14.2 : 36 - 14.2, 16.4}), 0.03);
        EXPECT_THAT(RunTool("admesh", {"out0.stl"}).output,
                    AllOf(testing::ContainsRegex("Number of parts +: +1 "),
                          testing::ContainsRegex("Facets reversed +: +0")));
        EXPECT_THAT(ReadText(TempPath("out0.wrl")), StartsWith("#VRML V2.0"));
    }
}

TEST(VolumeSurface, IsCappedAtTheEndsOfItsRange)
{
    TestVolume volume = TubeVolume(9);
    volume.firstPosition = 30;
    MLyfConversion conversion = PrepareConversion(JobType::Stl, {volume});
    conversion.surfaceParams.firstSlice = 32;
    conversion.surfaceParams.zResolution = 2;
    ASSERT_TRUE(Convert(conversion));
    const StlSurvey inPlace(TempPath("out0.stl"));
    // The slices reach from 30 to 38 mm. Starting at 32 cuts through the tube, and steps of 2 mm
    // meet 38 exactly, so both ends need a flat cap for the surface to be closed.
    EXPECT_TRUE(inPlace.closed && inPlace.bounds.min.z == 32 && inPlace.bounds.max.z == 38);
    EXPECT_NEAR(inPlace.volume, kPi * (15 * 15 - 8 * 8) * 6, 10);

    conversion.surfaceParams.autoTranslate = true;
    conversion.surfaceParams.xyResolution = 1;
    ASSERT_TRUE(Convert(conversion));
    const StlSurvey moved(TempPath("out0.stl"));
    EXPECT_TRUE(moved.closed);
    EXPECT_NEAR(moved.bounds.min.z, 2, 0.1);
    // Shows that the coarser grid in the plane was really used: it leaves less than half the
    // facets.
    EXPECT_LT(moved.facets.size(), inPlace.facets.size() / 2);

    // The STL file of the run before must not become this run's VRML file.
    conversion.selection.format = JobType::Vrml;
    // From 36 to 38 mm there is a single step of 2 mm, too little for a surface.
    conversion.surfaceParams.firstSlice = 36;
    EXPECT_FALSE(Convert(conversion));
    EXPECT_THAT(TakeMessages(), ElementsAre("Area to calculate is too small"));
    EXPECT_FALSE(IsFile(TempPath("out0.wrl")));
}

TEST(VolumeSurface, UndoesTheTiltAsTheSlicerDoes)
{
    const double tilt = 20 * kRadiansPerDegree;
    TestVolume volume = VolumeOfShape(11, [=](Vec3d point) {
        return Disc(point, {20, 12 + point.z * std::sin(tilt)}, 5);
    });
    volume.header.gantryTilt = 20;
    for (const bool rightHanded : {true, false}) {
        volume.header.rightHanded = rightHanded;
        ASSERT_TRUE(Convert(PrepareConversion(JobType::Stl, {volume})));
        const Vec3f size = StlSurvey(TempPath("out0.stl")).bounds.GetSize();
        // If the shear stayed in, the post would measure about 3.4 mm more in y, 10 * sin(20°).
        // Both orientations are tried because mirroring y also reverses the direction in which the
        // shear has to be undone.
        EXPECT_NEAR(size.y, 10, 0.05);
        EXPECT_NEAR(size.z, 10 * std::cos(tilt), 0.001);
    }
}

TEST(VolumeSurface, StaysClosedWhenReducedInChunks)
{
    MLyfConversion conversion = PrepareConversion(JobType::Stl, {SphereVolume()});
    conversion.surfaceParams.reduction = true;
    // A small buffer makes the reduction work in several pieces, whose seams must still match for
    // the surface to be closed.
    conversion.surfaceParams.reductionBuffer = 1;
    WriteText(TempPath("temp.stl"), "the user's");
    ASSERT_TRUE(Convert(conversion));
    const StlSurvey sphere(TempPath("out0.stl"));
    EXPECT_TRUE(sphere.closed);
    EXPECT_LT(sphere.facets.size(), 5000U);
    // Reduction flattens the curve a little, so the tolerance is about three times that of the
    // unreduced sphere.
    EXPECT_NEAR(sphere.volume, 4189, 120);
    // A file of the user's that happens to be called temp.stl must survive a reduction in the same
    // folder.
    EXPECT_EQ(ReadText(TempPath("temp.stl")), "the user's");
}

} // namespace
