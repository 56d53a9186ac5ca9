/*
 * Writes a jaw phantom as a DICOM series and has outside tools read it: dcmdump checks the first
 * file, and a Python script reports the density at chosen points, which must match the phantom's
 * geometry.
 */
#include "phantom/PhantomScan.h"
#include "support/Sandbox.h"

#include <gmock/gmock.h>

using testing::HasSubstr;

namespace {

TEST(Phantom, IndependentReadersFindItsAnatomyWhereTheGeometrySays)
{
    using Jaw = JawPhantom;
    // The marker lies on one side alone, so a series with left and right exchanged would show it
    // here.
    const Vec3d mirroredMarker{-Jaw::kMarkerCentre.x, Jaw::kMarkerCentre.y, Jaw::kMarkerCentre.z};
    const std::pair<Vec3d, double> probes[] = {
        {Jaw::kMarkerCentre, Jaw::kMarkerDensity},
        {mirroredMarker, Jaw::kSoftTissue},
        {Jaw::CanalPoint(Jaw::Side::Left, 40), Jaw::kSoftTissue},
        {Jaw::ArchPoint({Jaw::kGapAlong, 0}, 43), Jaw::kSoftTissue},
        {Jaw::ArchPoint({-Jaw::kGapAlong, 0}, 43), Jaw::kDentine},
        {Jaw::ArchPoint({0, Jaw::kBodyHalfWidth - 0.9}, 25), Jaw::kCorticalBone},
        {{-62, -55, 40}, Jaw::kAir},
    };
    PhantomOptions options = PhantomOptions::Coarse(2);
    options.gantryTilt = 15;
    // Without noise, the tolerance of 60 below is left for sampling and rounding.
    options.noise = 0;
    ASSERT_TRUE(WriteDicomSeries(PhantomScan(options), TempPath("scan")));

    const ToolResult dump = RunTool("dcmdump", {"scan/IM0001.dcm"});
    EXPECT_EQ(dump.status, 0);
    EXPECT_THAT(dump.output, testing::AllOf(HasSubstr("=CTImageStorage"), testing::Not(HasSubstr("W: "))));

    std::vector<std::string> arguments{"scan"};
    // Three numbers for each probe; the script's answers are read back in the same order.
    for (const auto& [point, density] : probes)
        arguments.insert(arguments.end(),
                         {std::to_string(point.x), std::to_string(point.y), std::to_string(point.z)});
    const ToolResult found = RunPython("tests/tools/probe_dicom.py", arguments);
    ASSERT_EQ(found.status, 0) << found.output;
    // A view into found.output, from which each TakeDouble() takes the next number.
    std::string_view values = found.output;
    for (const auto& [point, density] : probes)
        EXPECT_NEAR(TakeDouble(values).value(), density, 60) << point.x << " " << point.y << " " << point.z;
}

} // namespace
