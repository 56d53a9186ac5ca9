/*
 * Runs the real program on job files, as a separate process, and judges it by its exit status, its
 * output and the layer files it writes. Jobs come either from a Python script or from a conversion
 * prepared in the test and written out as text. RunProgram supplies a hostile environment without
 * a usable display, while the last test starts the program on a virtual one.
 */
#include "layers/support/LayerSurvey.h"
#include "layers/support/TestConversion.h"
#include "platform/FileSystem.h"
#include "support/Sandbox.h"

#include <gmock/gmock.h>

namespace {

using testing::HasSubstr;
using testing::IsEmpty;

/// The display that it is given does not exist.
ToolResult RunProgram(std::vector<std::string> arguments)
{
    // Later calls find the folder already there, which has to count as success.
    EXPECT_TRUE(CreateFolders(TempPath("scratch")));
    // Options of env must come before its assignments, and those before the command. The German
    // locale uses a decimal comma, so a number formatted by locale would show up in the output. A
    // program that hangs is ended after 20 seconds, and timeout then reports 124, a status that no
    // test here accepts.
    arguments.insert(arguments.begin(),
                     {"-u", "QT_QPA_PLATFORM", "DISPLAY=:4093", "LC_ALL=de_DE.UTF-8",
                      "TMPDIR=" + TempPath("scratch"), "timeout", "20", BinPath("velonmark-dental")});
    const ToolResult result = RunTool("env", arguments);
    // Qt keeps a folder of its own there.
    for (const std::string& name : ListFolder(TempPath("scratch")))
        EXPECT_THAT(name, testing::StartsWith("runtime-"));
    return result;
}

TEST(JobProcess, RunsWithoutADisplayAndTellsHowItWentByItsStatus)
{
    ASSERT_EQ(RunPython("tests/workflows/layers/write_job.py",
                        {TempPath("a job"), TempPath("in.3dd"), TempPath("out")})
                  .status,
              0);
    // The job is valid but its volume does not exist yet, which gives status 1. The same job
    // succeeds below once the volume has been written.
    const ToolResult missing = RunProgram({"/lyf", TempPath("a job")});
    EXPECT_EQ(missing.status, 1);
    EXPECT_THAT(missing.output, HasSubstr("Velonmark Dental: Warning: Unable to open " + TempPath("in.3dd")));

    ASSERT_TRUE(TubeVolume(4).Write(TempPath("in.3dd")));
    EXPECT_EQ(RunProgram({"/LYF", TempPath("a job")}).status, 0);
    EXPECT_THAT(ReadText(TempPath("out.cli")), HasSubstr("$$UNITS/00000000.005000"));
    const LayerSurvey survey(TempPath("out.cli"));
    ASSERT_EQ(survey.layers.size(), 3U) << survey.complaint;
    EXPECT_EQ(survey.layers[0].z, 7);
    EXPECT_LT(Length(survey.layers[0].contours.at(0).centroid - Vec2d{21.1 + 2, 17.3 + 3}), 0.02);

    // Status 2 stands for a call that cannot start a job: an unknown switch, a job file cut off
    // after 200 characters, or no job file at all.
    EXPECT_EQ(RunProgram({"/tarn", TempPath("a job")}).status, 2);
    WriteText(TempPath("cut"), ReadText(TempPath("a job")).substr(0, 200));
    const ToolResult cut = RunProgram({"/lyf", TempPath("cut")});
    EXPECT_EQ(cut.status, 2);
    EXPECT_THAT(cut.output, HasSubstr(TempPath("cut") + ": "));
    const ToolResult bare = RunProgram({"/lyf"});
    EXPECT_EQ(bare.status, 2);
    EXPECT_THAT(bare.output, HasSubstr("Missing parameter file"));
}

TEST(JobProcess, NamesEachLabelThatItCannotPlaceOnceInItsOutput)
{
    TestVolume volume = TubeVolume(4);
    // The label's z range covers every layer of the tube, so a warning for each layer would repeat
    // the same text.
    volume.labels = {
        {.text = "?", .start = {1200, 1200}, .end = {3000, 1200}, .lowestZ = -1e3F, .highestZ = 1e3F}};
    MLyfConversion conversion = PrepareConversion(JobType::Cli, {volume});
    conversion.layerParams.labelMode = LabelMode::Punched;
    WriteText(TempPath("job"), JobFileOf(*conversion.CreateJob()));
    const ToolResult result = RunProgram({"/lyf", TempPath("job")});
    EXPECT_EQ(result.status, 1);
    const std::string warning = "Velonmark Dental: Warning: Failed placing label ?\n";
    const size_t first = result.output.find(warning);
    EXPECT_NE(first, std::string::npos) << result.output;
    // If the first search found nothing, first + 1 wraps round to 0 and this one simply searches
    // from the start.
    EXPECT_EQ(result.output.find(warning, first + 1), std::string::npos) << result.output;
    // A label that cannot be placed turns the status to 1 but does not stop the layers from being
    // written.
    EXPECT_EQ(LayerSurvey(TempPath("out0.cli")).layers.size(), 6U);
}

TEST(JobProcess, RunsBehindItsProgressDialogOnADisplay)
{
    WriteText(TempPath("job"), JobFileOf(*PrepareConversion(JobType::Slc, {TubeVolume(4)}).CreateJob()));
    // RunProgram would take the display away, so the command is built here. The -a option lets
    // xvfb-run pick a free server number.
    const ToolResult result = RunTool("xvfb-run", {"-a", "env", "QT_QPA_PLATFORM=xcb", "timeout", "20",
                                                   BinPath("velonmark-dental"), "/lyf", TempPath("job")});
    EXPECT_EQ(result.status, 0) << result.output;
    EXPECT_THAT(LayerSurvey(TempPath("out0.slc")).complaint, IsEmpty());
}

} // namespace
