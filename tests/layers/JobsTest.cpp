/*
 * Follows a conversion from the choice of volumes to the child process that runs it.
 * PrepareConversion makes an MLyfConversion from test volumes, and CreateJob turns that into a job
 * record, so layer parameters have to be set before that call. JobFileOf stores a job as bytes and
 * Parsed reads it back. The run functions and MJobQueue then work from a job file on disk, and
 * their results are judged by status, messages and the files left in the folder.
 */
#include "core/system/Directories.h"
#include "layers/jobs/JobFiles.h"
#include "layers/jobs/MJobQueue.h"
#include "layers/jobs/MLyfJob.h"
#include "layers/jobs/MLyfStlJob.h"
#include "layers/jobs/MVolumeFacts.h"
#include "layers/support/TestConversion.h"
#include "layers/supports/MTarnJob.h"
#include "platform/FileSystem.h"
#include "support/Sandbox.h"

#include <gmock/gmock.h>

#include <sys/stat.h>
#include <unistd.h>

namespace {

using namespace std::string_literals;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::StartsWith;

// Null for bytes that ReadJob refuses. The reason is dropped, as the tests only ask whether there
// is a job.
std::unique_ptr<MBatchJob> Parsed(const std::string& bytes)
{
    MMemoryStream stream;
    stream.OpenReadBuffer(Bytes(bytes.begin(), bytes.end()));
    std::string reason;
    return ReadJob(stream, reason);
}

// Accepted although it has no inputs, so a test can spoil one value and know that the refusal
// comes from it.
MLyfJob RunnableJob()
{
    MLyfJob job(JobType::Sli);
    job.params.layerThickness = job.params.scale = job.params.downsampleFactor = 1;
    return job;
}

TEST(JobFile, KeepsEveryKindOfJobAndRefusesOneCutShort)
{
    MLyfJob layers = RunnableJob();
    layers.name = "n";
    layers.inputs = {"/a.3dd"};
    layers.outputs = {"/b"};
    layers.highestLastPosition = 2;
    layers.params.labelMode = LabelMode::Punched;
    layers.params.output.singleHatchDirection = layers.filter.enabled = true;
    layers.colourFlags = {1};
    EXPECT_THAT(JobFileOf(layers),
                StartsWith("\1\1\0\0\0n\1\0\0\0\1\0\0\0\6\0\0\0/a.3dd\2\0\0\0/b\0\0\0\0\0\0\0\x40"s));
    MLyfStlJob surface;
    surface.params.kind = SurfaceFormat::Vrml;
    // The slash and 258 letters make 259 bytes, the longest path that can be stored. With one
    // letter more, JobFileOf gives an empty string.
    surface.params.stlOutput = "/" + std::string(258, 'x');
    MTarnJob supports;
    supports.params.inputs = supports.params.outputs = {"/c.cli"};

    // The sizes of the records, added up by hand.
    const std::pair<const MBatchJob&, size_t> jobs[] = {{layers, 38 + 58 + 2 * 82 + 27 + 22},
                                                        {surface, 21 + 58 + 2 * 82 + 31 + 259},
                                                        {supports, 21 + 85 + 57 + 20}};
    // The first term of each sum is the part that all kinds share, 21 bytes without any text. The
    // layer job adds 1 for its name, 10 for its input and 6 for its output, as a path takes 4
    // bytes besides its letters: 38.
    for (const auto& [job, size] : jobs) {
        const std::string bytes = JobFileOf(job);
        EXPECT_EQ(bytes.size(), size);
        const auto copy = Parsed(bytes);
        ASSERT_TRUE(copy);
        EXPECT_EQ(copy->GetType(), job.GetType());
        // Each shorter beginning must be refused, the empty one included, so a record cannot end
        // in optional fields.
        for (size_t cut = 0; cut < bytes.size(); ++cut)
            EXPECT_FALSE(Parsed(bytes.substr(0, cut))) << cut;
    }
    const auto copy = Parsed(JobFileOf(layers));
    const auto& read = static_cast<const MLyfJob&>(*copy);
    EXPECT_TRUE(read.params == layers.params && read.filter == layers.filter
                && read.colourFlags == layers.colourFlags);
    EXPECT_EQ(static_cast<const MLyfStlJob&>(*Parsed(JobFileOf(surface))).params, surface.params);
    surface.params.stlOutput = "/" + std::string(259, 'x');
    EXPECT_EQ(JobFileOf(surface), "");
}

TEST(JobFile, RefusesValuesThatNoRunCouldWorkWith)
{
    const std::function<void(MLyfJob&)> faults[] = {
        [](MLyfJob& job) { job.params.layerThickness = 0; },
        [](MLyfJob& job) { job.params.scale = -1; },
        [](MLyfJob& job) { job.params.output.resolution = 0; },
        [](MLyfJob& job) { job.params.colourHatchSpacing.y = -1; },
        [](MLyfJob& job) { job.inputs = {"/a"}; },
    };
    for (const auto& spoil : faults) {
        MLyfJob job = RunnableJob();
        spoil(job);
        // An empty string from JobFileOf is refused by Parsed too, so this holds whether the
        // writer or the reader turns the job down.
        EXPECT_FALSE(Parsed(JobFileOf(job)));
    }
    const std::string good = JobFileOf(RunnableJob());
    EXPECT_FALSE(Parsed("\10" + good.substr(1)));
    // The type byte and the length of the empty name fill bytes 0 to 4, so the count of inputs
    // starts at 5. It now claims 2147483647 inputs.
    EXPECT_FALSE(Parsed(std::string(good).replace(5, 4, "\xff\xff\xff\x7f")));
    WriteText(TempPath("job"), good);
    // A job without inputs has nothing to do and counts as complete. The other runner refuses the
    // same file because it holds a different kind of job.
    EXPECT_EQ(RunLyfJobFile(TempPath("job")), JobStatus::Complete);
    EXPECT_EQ(RunTarnJobFile(TempPath("job")), JobStatus::Refused);
}

TEST(JobFile, RunGoesOnAfterAMissingInput)
{
    WriteText(TempPath("job"),
              JobFileOf(*PrepareConversion(JobType::Slc, {TubeVolume(2), TubeVolume(2)}).CreateJob()));
    // The input goes after the job is made, so only the run can notice. The second volume is still
    // converted, and the run leaves the job file in place.
    MPathName(TempPath("in0.3dd")).Remove();
    EXPECT_EQ(RunLyfJobFile(TempPath("job")), JobStatus::Incomplete);
    EXPECT_THAT(TakeMessages(),
                ElementsAre("Unable to open " + TempPath("in0.3dd") + "\nNo such file or directory"));
    EXPECT_THAT(ListFolder(TempPath()), ElementsAre("in1.3dd", "job", "out1.slc"));
}

TEST(Conversion, TakesTheNearestSliceAndTheHigherOfTwo)
{
    const std::vector<float> rising{0, 2, 4};
    const std::vector<float> falling{4, 2, 0};
    // Position 1 is as near to 0 as to 2 and takes the slice at 2. The tie goes to the higher
    // position, not the higher index: in the falling list 2 is at index 1 and 0 at index 2, and
    // the answer is again 1.
    const std::pair<float, int> cases[] = {
        {-5, 0},           {0.9F, 0}, {1, 1}, {3, 2}, {9, 2}, {std::numeric_limits<float>::min(), 0},
        {kLargestFloat, 2}};
    for (const auto& [position, index] : cases) {
        EXPECT_EQ(FindNearestSlice(rising, position), index) << position;
        EXPECT_EQ(FindNearestSlice(falling, position), 2 - index) << position;
    }
}

TEST(Conversion, RefusesVolumesThatDoNotFitTogether)
{
    // Changes the header of the second volume and gives the first message, or an empty text if
    // both volumes were accepted. Being accepted has to go with an empty message list.
    const auto check = [](JobType format, const auto& change) {
        TestVolume other;
        change(other.header);
        const bool accepted = !PrepareConversion(format, {TestVolume{}, other}).selection.entries.empty();
        const std::vector<std::string> messages = TakeMessages();
        EXPECT_EQ(accepted, messages.empty());
        return accepted ? "" : messages.at(0);
    };
    EXPECT_EQ(check(JobType::Cli, [](auto& header) { header.gantryTilt = 1; }),
              "Not all objects have te same Gantry tilt.");
    EXPECT_THAT(check(JobType::Cli, [](auto& header) { header.orientation = "RAT"; }),
                HasSubstr("same orientation"));
    EXPECT_THAT(check(JobType::Cli, [](auto& header) { header.rightHanded = false; }),
                HasSubstr("same orientation"));
    EXPECT_EQ(check(JobType::Cli, [](auto& header) { header.pixelSize = 1; }), "");
    EXPECT_EQ(check(JobType::Stl, [](auto& header) { header.pixelSize = 1; }),
              "Not al objects have the same pixel size");

    MLyfConversion conversion = PrepareConversion(JobType::Cli, {TestVolume{}});
    conversion.selection.entries[0].output = TempPath(std::string(250, 'x'));
    EXPECT_FALSE(conversion.CreateJob());
    EXPECT_THAT(TakeMessages(), ElementsAre(HasSubstr("at most 259 bytes")));
}

TEST(Conversion, PlacesTheUnionOfTheVolumesOnThePlatformAndMakesRoomForTheTilt)
{
    // Data boxes from voxel 1 to 2 short of the far side: 0.5 to 31 by 0.5 to 23 mm, and 1 to 38 by 1 to
    // 28 mm. At scale 2 the union's lower corner goes to 5 mm. The slices span 0 to 5 mm, so a tilt of 10
    // degrees shears the build by 2 x 5 x sin(10) = 1.73648 mm.
    struct Case {
        float tilt;
        bool rightHanded;
        bool reverse;
        int32_t offsetY;
        bool mirrorY;
    };
    // Of these cases, only a positive tilt of a right-handed volume needs room for the shear:
    // 40000 + 17364.8, cut to 57364. The build direction does not change that. At a tilt of 10, y
    // is mirrored where rightHanded and reverse are equal; without tilt it is not mirrored even
    // then.
    const Case cases[] = {
        {10, true, false, 57364, false}, {10, true, true, 57364, true},    {10, false, false, 40000, true},
        {10, false, true, 40000, false}, {-10, true, false, 40000, false}, {0, true, true, 40000, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.tilt << " " << c.rightHanded << " " << c.reverse);
        TestVolume small;
        small.header.gantryTilt = c.tilt;
        small.header.rightHanded = c.rightHanded;
        TestVolume large{.header = {.size = {40, 30, 5},
                                    .pixelSize = 1,
                                    .gantryTilt = c.tilt,
                                    .orientation = "RAB",
                                    .rightHanded = c.rightHanded},
                         .firstPosition = 1};
        MLyfConversion conversion = PrepareConversion(JobType::Cli, {small, large});
        ASSERT_EQ(conversion.selection.entries.size(), 2U);
        conversion.layerParams.scale = 2;
        conversion.layerParams.reverseBuild = c.reverse;
        const auto job = conversion.CreateJob();
        ASSERT_TRUE(job);
        const MLyfLayerJobParams& record = static_cast<const MLyfJob&>(*job).params;
        // The union runs from 0.5 to 38 mm and from 0.5 to 28 mm. Its centre at scale 2 is 38.5 by
        // 28.5 mm, in units of 1/10000 mm.
        EXPECT_EQ(record.centre, (Vec2i{385000, 285000}));
        EXPECT_EQ(record.offset, (Vec2i{40000, c.offsetY}));
        EXPECT_EQ(record.output.mirrorY, c.mirrorY);
        EXPECT_EQ(record.gantryTilt, TruncateTo(c.tilt * 10000));
        EXPECT_EQ(record.rightHanded, c.rightHanded);
        EXPECT_EQ((Vec2f{record.firstSlicePosition, record.lastSlicePosition}),
                  (c.reverse ? Vec2f{5, 0} : Vec2f{0, 5}));
        // Reversing swaps the two positions in the record, while the job's own range stays in
        // rising order.
        EXPECT_TRUE(job->lowestFirstPosition == 0 && job->highestLastPosition == 5);
    }
}

TEST(Conversion, RemembersTheFormatAndItsSettings)
{
    MLyfConversion first = PrepareConversion(JobType::Sli, {TestVolume{}});
    first.layerParams.hatchSpacing.y = 1234;
    first.layerParams.cubic = true;
    first.SaveFormatParameters();
    EXPECT_EQ(OpenConfiguration().GetString("LYF-SLI", "LayerThickness"), "0.500000");

    MLyfConversion second{.selection = {.entries = first.selection.entries}};
    // The format comes first, since parameters are kept in a section for each format, such as
    // LYF-SLI.
    second.LoadLastFormat();
    ASSERT_TRUE(second.LoadFormatParameters());
    EXPECT_TRUE(second.selection.format == JobType::Sli && second.layerParams.cubic
                && second.layerParams.hatchSpacing.y == 1234);
    EXPECT_EQ(second.layerParams.labelMode, LabelMode::Absent);

    second.layerParams.lastSlice = 1;
    second.RestoreDefaults();
    // The defaults bring the hatch spacing back to 3000 but leave cubic set.
    EXPECT_TRUE(second.layerParams.cubic && second.layerParams.resetLastSlice == 2);
    EXPECT_EQ(second.layerParams.hatchSpacing.y, 3000);
}

TEST(JobQueue, RunsOneChildAtATimeAndDeletesItsFile)
{
    // The child notes how it was called, and ends with the status that the job's type byte gives.
    const std::string program = TempPath("a child");
    // The pause between the two log lines gives a second child, started too early, time to write
    // between them. The blank in the program's name checks that the path is not split.
    WriteText(program, "#!/bin/sh\nlog=\"$(dirname \"$0\")/log\"\necho \"$1 $(stat -c %a \"$2\")\" >> "
                       "\"$log\"\necho \"$2\" > \"$log.path\"\n"
                       "sleep 0.05\necho ended >> \"$log\"\nexit $(od -An -tu1 -N1 \"$2\")\n");
    chmod(program.c_str(), 0700);
    MJobQueue queue(program);
    auto unwritable = std::make_unique<MLyfJob>(JobType::Cli);
    // A path of 300 bytes cannot be stored, so this job fails before a child is started.
    unwritable->inputs = {std::string(300, 'x')};
    queue.Add(std::make_unique<MLyfJob>(JobType::Sli));
    queue.Add(std::move(unwritable));
    queue.Add(std::make_unique<MLyfJob>(JobType::Slc));
    // Gives up after 5000 steps of 2 ms, about 10 s, so a stuck child fails the test instead of
    // hanging it.
    for (int step = 0; step < 5000 && !queue.IsIdle(); ++step, usleep(2000))
        queue.StartNextJob();
    // Two calls for three jobs, each ended before the next began. Mode 600 means that only the
    // owner can read the job file.
    EXPECT_EQ(ReadText(TempPath("log")), "/lyf 600\nended\n/lyf 600\nended\n");
    EXPECT_THAT(TakeMessages(), ElementsAre(HasSubstr("could not be started"), HasSubstr("was refused")));
    EXPECT_FALSE(IsFile(std::string(Trimmed(ReadText(TempPath("log.path"))))));
}

} // namespace
