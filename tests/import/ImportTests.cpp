#include "core/notices/MUpdateInfo.h"
#include "core/system/ParallelParts.h"
#include "imaging/files/MImageFile.h"
#include "imaging/pixels/MByteTable.h"
#include "imaging/pixels/MCompressedImage.h"
#include "import/ImportFolder.h"
#include "import/media/MImageSetList.h"
#include "import/readers/MRawReader.h"
#include "import/readers/PlaneLean.h"
#include "import/readers/ReaderTable.h"
#include "import/support/ImportedPhantom.h"
#include "platform/FileSystem.h"
#include "platform/LockedFile.h"
#include "platform/MFileFaults.h"
#include "platform/MProfileFile.h"
#include "project/files/MProjectFile.h"
#include "project/support/TestProject.h"
#include "support/OtherUser.h"
#include "support/Sandbox.h"

#include <gmock/gmock.h>

#include <csignal>
#include <filesystem>
#include <map>
#include <numbers>
#include <sys/wait.h>
#include <unistd.h>

using namespace testing;

namespace {

using Pixels = std::vector<uint16_t>;

/// Empty when the reader fails.
Pixels ReadPixels(MImageReader& reader, MFileStream& stream)
{
    MImageBuffer16 image(reader.GetImageInfo().height, reader.GetImageInfo().width);
    reader.AttachStream(&stream);
    return reader.ReadImage(image) ? image.Detach() : Pixels();
}

Pixels ReadPixels(const std::string& path)
{
    const auto images = DetectImageFileType(path);
    MFileStream stream;
    return images.size() == 1 && stream.OpenRead(path) ? ReadPixels(*images[0], stream) : Pixels();
}

/// A test file that the DICOM library of the system's Python brings along.
std::string SampleFile(const std::string& name)
{
    static const std::string folder = [] {
        const ToolResult found =
            RunTool("/usr/bin/python3",
                    {"-c", "import os, pydicom.data; print(os.path.dirname(pydicom.data.__file__))"});
        return std::string(Trimmed(found.output));
    }();
    return folder + "/test_files/" + name;
}

class Import : public Test {
protected:
    Import()
    {
        SetStatusWindow([this](const std::string& line) { lines.push_back(line); });
        EXPECT_TRUE(WriteDicomSeries(scan, TempPath("series")));
    }
    ~Import() override { SetStatusWindow({}); }

    std::string Recode(const std::string& tool, std::vector<std::string> arguments, const std::string& from)
    {
        const std::string to = TempPath(Sprintf("recoded%d", m_count++));
        arguments.insert(arguments.end(), {from, to});
        const ToolResult result = RunTool(tool, arguments);
        EXPECT_EQ(result.status, 0) << result.output;
        return to;
    }

    /// Writes Edited(0) and so on: files, or folders when `source` is one.
    void Edit(std::vector<std::string> statements, const std::string& source = {})
    {
        statements.insert(statements.begin(), {source.empty() ? slice : source, TempPath("edited")});
        const ToolResult result = RunPython("tests/import/edit_dicom.py", statements);
        ASSERT_EQ(result.status, 0) << result.output;
    }
    static std::string Edited(int number) { return TempPath(Sprintf("edited/%d", number)); }

    const PhantomScan scan{{.columns = 61, .rows = 52, .slices = 3, .pixelSize = 2, .sliceDistance = 5}};
    const std::string slice = TempPath("series/IM0002.dcm");
    std::vector<std::string> lines;

private:
    int m_count = 0;
};

TEST_F(Import, EveryLosslessEncodingGivesHounsfieldUnitsPlus1024)
{
    Pixels expected;
    for (const int16_t value : scan.RenderSlice(1))
        expected.push_back(static_cast<uint16_t>(value + 1024));
    Edit({"nest(d)"});
    EXPECT_EQ(ReadPixels(Edited(0)), expected);
    EXPECT_EQ(DetectImageFileType(Edited(0)).at(0)->GetImageInfo().patientName, "Phantom^Jaw");
    for (const char* option : {"+ti", "+tb"})
        EXPECT_EQ(ReadPixels(Recode("dcmconv", {option, "-e"}, Edited(0))), expected) << option;
    for (const auto& options : std::vector<std::vector<std::string>>{{}, {"+fs", "1"}, {"+pl"}})
        EXPECT_EQ(ReadPixels(Recode("dcmcjpeg", options, slice)), expected) << PrintToString(options);
}

TEST_F(Import, LossyJpegAgreesWithAnotherDecoder)
{
    // Files of other writers, whose one DHT segment holds all their tables; given a place, and a rescale that
    // keeps their samples as they are.
    std::vector<std::string> lossy = {Recode("dcmcjpeg", {"+ee"}, slice)};
    for (const char* name : {"JPGExtended.dcm", "JPEG-lossy.dcm"}) {
        Edit({"d.SliceLocation=0; d.RescaleIntercept=-1024; d.RescaleSlope=1"}, SampleFile(name));
        lossy.push_back(Recode("dcmconv", {}, Edited(0)));
    }
    for (const std::string& path : lossy) {
        const Pixels ours = ReadPixels(path);
        const Pixels theirs = ReadPixels(Recode("dcmdjpeg", {}, path));
        ASSERT_FALSE(ours.empty()) << path << "\n" << PrintToString(lines);
        ASSERT_EQ(theirs.size(), ours.size()) << path;
        int worst = 0;
        for (size_t index = 0; index < ours.size(); ++index)
            worst = std::max(worst, std::abs(ours[index] - theirs[index]));
        EXPECT_LE(worst, 1) << path;
    }
}

TEST_F(Import, JpegTablesAreTakenByTheirIdentifiers)
{
    const std::string retabled = TempPath("retabled.dcm");
    const ToolResult result =
        RunPython("tests/import/retable_jpeg.py", {Recode("dcmcjpeg", {}, slice), retabled});
    ASSERT_EQ(result.status, 0) << result.output;
    const Pixels expected = ReadPixels(slice);
    EXPECT_EQ(ReadPixels(Recode("dcmdjpeg", {}, retabled)), expected) << "the other decoder";
    EXPECT_EQ(ReadPixels(retabled), expected);
}

TEST_F(Import, MetalStaysDenseAndPaddingIsAir)
{
    Edit({"d.BitsStored=16; d.HighBit=15; pixels(d, [0, 1024, 40000, 65535])",
          "d.PixelRepresentation=1; d.RescaleIntercept=0; d.add_new(0x00280120, 'SS', 2000);"
          "pixels(d, [4096-1000, 65536-1000, 2000, 2047])"});
    EXPECT_THAT(ReadPixels(Edited(0)), ElementsAre(0, 1024, 4095, 4095));
    EXPECT_THAT(ReadPixels(Edited(1)), ElementsAre(24, 24, 0, 3071));
    EXPECT_THAT(ReadPixels(Recode("dcmcjpeg", {}, Edited(1))), ElementsAre(24, 24, 0, 3071));
}

TEST_F(Import, WhatCannotBeReadRightlyIsRefusedWithALine)
{
    const std::pair<const char*, const char*> cases[] = {
        {"d.NumberOfFrames=2", "several frames"},
        {"d.BitsAllocated=8", "16 bits"},
        {"d.SamplesPerPixel=3", "colour"},
        {"d.PixelSpacing=[0,0]", "no valid pixel spacing"},
        {"d.PixelSpacing=[.5,.6]", "not square"},
        {"d.PixelSpacing=[.5,.55]", "not square"},
        {"d.PixelSpacing=[.5,.501]", "not square"},
        {"d.Rows=0", "no image size"},
        {"d.ImagePositionPatient=[1,2]", "no valid position"},
        {"d.SharedFunctionalGroupsSequence=[pydicom.Dataset()]", "functional groups"},
    };
    std::vector<std::string> statements;
    for (const auto& [statement, reason] : cases)
        statements.emplace_back(statement);
    Edit(statements);
    for (size_t number = 0; number < std::size(cases); ++number) {
        EXPECT_THAT(DetectImageFileType(Edited(static_cast<int>(number))), IsEmpty()) << number;
        EXPECT_THAT(lines.back(), AllOf(HasSubstr("cannot be imported"), HasSubstr(cases[number].second)));
    }
    const std::string directory = SampleFile("dicomdirtests/DICOMDIR");
    EXPECT_THAT(DetectImageFileType(directory), IsEmpty());
    EXPECT_THAT(lines.back(), AllOf(HasSubstr("cannot be imported"), HasSubstr("DICOMDIR")));
    // Lossless JPEG is read with the first predictor's syntax only, not with the general one, whatever
    // predictor it selects.
    const std::pair<std::string, const char*> syntaxes[] = {
        {Recode("dcmcrle", {}, slice), "1.2.840.10008.1.2.5"},
        {Recode("dcmcjpls", {}, slice), "1.2.840.10008.1.2.4.80"},
        {Recode("dcmconv", {"+td"}, slice), "1.2.840.10008.1.2.1.99"},
        {Recode("dcmcjpeg", {"+el"}, slice), "1.2.840.10008.1.2.4.57"},
        {Recode("dcmcjpeg", {"+el", "+sv", "1"}, slice), "1.2.840.10008.1.2.4.57"},
    };
    for (const auto& [path, syntax] : syntaxes) {
        EXPECT_THAT(DetectImageFileType(path), IsEmpty());
        EXPECT_THAT(lines.back(), HasSubstr(std::string("transfer syntax ") + syntax + " is not supported"));
    }
}

TEST_F(Import, TruncatedImagesFailAndLeaveNoFolder)
{
    ASSERT_TRUE(CreateFolders(TempPath("cut")) && CreateFolders(TempPath("out")));
    const Bytes native = ReadBytes(slice);
    WriteBytes(TempPath("cut/native"), ByteSpan(native).first(native.size() - 2));
    Bytes jpeg = ReadBytes(Recode("dcmcjpeg", {}, slice));
    jpeg[jpeg.size() - 500] = 0xFF;
    jpeg[jpeg.size() - 499] = 0xD9;
    WriteBytes(TempPath("cut/jpeg"), jpeg);

    EXPECT_THAT(ImportFolder(TempPath("cut"), TempPath("out/new")), IsEmpty());
    EXPECT_THAT(lines, Contains(StartsWith("Failed : Conversion")).Times(2));
    EXPECT_THAT(lines, Contains(AllOf(StartsWith("Failed : Conversion"),
                                      EndsWith(": its pixel data are cut short."))));
    EXPECT_THAT(lines, Contains(AllOf(StartsWith("Failed : Conversion"),
                                      EndsWith(": its JPEG data end before the image is full."))));
    EXPECT_TRUE(IsFolder(TempPath("out")));
    EXPECT_THAT(ListFolder(TempPath("out")), IsEmpty());
}

TEST_F(Import, WhatAKilledImportLeftIsReplacedWholeByTheNextImportThere)
{
    const auto isSaving = [](const std::string& name) { return name.starts_with(".saving-"); };
    const std::string series = TempPath("killed-series");
    ASSERT_TRUE(WriteDicomSeries(PhantomScan(PhantomOptions::Coarse(8)), series));
    FileFaults::Arm(0);
    ASSERT_THAT(ImportFolder(series, TempPath("counted")), SizeIs(1));
    const int steps = FileFaults::CountedSteps();
    FileFaults::Disarm();

    // Killed half way, while it writes an image, before the project file.
    const std::string folder = TempPath("out/Phantom Jaw.pat");
    std::vector<std::string> left;
    // A step or two either way, as the steps that a save takes around each image may grow.
    constexpr int kSpread = 8;
    for (int step = steps / 2 - kSpread; step < steps / 2 + kSpread && !std::ranges::any_of(left, isSaving);
         ++step) {
        std::filesystem::remove_all(TempPath("out"));
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            alarm(60);
            FileFaults::Arm(step, FileFaults::Action::Kill);
            static_cast<void>(ImportFolder(series, TempPath("out")));
            _exit(0);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;
        left = ListFolder(folder);
    }
    ASSERT_TRUE(std::ranges::any_of(left, isSaving));
    ASSERT_THAT(left, Contains("Phantom Jaw.020"));
    ASSERT_THAT(left, Not(Contains("Phantom Jaw.vpj")));

    // The next import there holds fewer images, and nothing of the killed one stays beside them.
    const std::vector<std::string> sources = ListFolder(series);
    for (size_t index = 10; index < sources.size(); ++index)
        ASSERT_TRUE(std::filesystem::remove(series + "/" + sources[index]));
    // What the killed one left is proved its own and removed before anybody is asked about a file there.
    ASSERT_THAT(ImportFolder(series, TempPath("out")), SizeIs(1));
    EXPECT_THAT(TakeMessages(), IsEmpty());
    std::vector<std::string> expected{"Phantom Jaw.vpj", "ct_mod.inf"};
    for (int image = 0; image < 10; ++image)
        expected.push_back(Sprintf("Phantom Jaw.%03d", image));
    EXPECT_THAT(ListFolder(folder), UnorderedElementsAreArray(expected));
}

/// The files of a folder, by name, with their bytes.
std::map<std::string, Bytes> FolderFiles(const std::string& folder)
{
    std::map<std::string, Bytes> files;
    for (const std::string& name : ListFolder(folder))
        files[name] = ReadBytes(folder + "/" + name);
    return files;
}

TEST_F(Import, AConvertKilledAtAnyStepLeavesAProjectOfWholeImagesOrNoneAndTheNextImportLeavesNothingOfIt)
{
    const std::string series = TempPath("small-series");
    ASSERT_TRUE(WriteDicomSeries(PhantomScan(PhantomOptions::Coarse(8)), series));
    const std::vector<std::string> sources = ListFolder(series);
    for (size_t index = 4; index < sources.size(); ++index)
        ASSERT_TRUE(std::filesystem::remove(series + "/" + sources[index]));
    // Beside the set, a file of the user's, which stays as it is.
    ASSERT_TRUE(CreateFolders(TempPath("out")));
    WriteText(TempPath("out/notes.txt"), "Ask about the left canine.\n");
    FileFaults::Arm(0);
    ASSERT_THAT(ImportFolder(series, TempPath("out")), SizeIs(1));
    const int steps = FileFaults::CountedSteps();
    FileFaults::Disarm();
    const std::string folder = TempPath("out/Phantom Jaw.pat");
    const std::map<std::string, Bytes> converted = FolderFiles(folder);
    ASSERT_GT(steps, 4);

    for (int step = 1; step <= steps; ++step) {
        SCOPED_TRACE(Sprintf("killed at step %d of %d", step, steps));
        std::filesystem::remove_all(folder);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            alarm(60);
            FileFaults::Arm(step, FileFaults::Action::Kill);
            static_cast<void>(ImportFolder(series, TempPath("out")));
            _exit(0);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        const auto names = [&] {
            std::vector<std::string> found = ListFolder(folder);
            std::ranges::sort(found);
            return found;
        };
        std::vector<std::string> expected;
        for (const auto& entry : converted)
            expected.push_back(entry.first);
        // A run killed once its project file is in place has converted the set whole, and what else it left
        // goes when the project is opened. Before that, the next import there asks nothing and leaves what an
        // import that was not killed leaves.
        if (const auto listed = ReadListedFiles(MPathName(folder + "/Phantom Jaw.vpj"))) {
            for (const std::string& name : *listed)
                EXPECT_EQ(ReadBytes(folder + "/" + name), converted.at(name)) << name;
            for (int open = 0; open < 2; ++open) {
                const std::unique_ptr<CPeloryNTDoc> document =
                    OpenTestProject(MPathName(folder + "/Phantom Jaw.vpj"));
                ASSERT_TRUE(document);
                EXPECT_EQ(document->GetProject().GetImageFiles().GetCount(), 4);
                document->OnCloseDocument();
                EXPECT_THAT(TakeMessages(), IsEmpty());
                EXPECT_EQ(names(), expected);
            }
        } else {
            ASSERT_THAT(ImportFolder(series, TempPath("out")), SizeIs(1));
            EXPECT_THAT(TakeMessages(), IsEmpty());
            EXPECT_EQ(names(), expected);
        }
        for (const auto& [name, bytes] : converted) {
            if (name.starts_with("Phantom Jaw.0")) {
                EXPECT_EQ(ReadBytes(folder + "/" + name), bytes) << name;
            }
        }
        EXPECT_EQ(ReadText(TempPath("out/notes.txt")), "Ask about the left canine.\n");
    }
    RecordProperty("steps", steps);
}

TEST_F(Import, ASetWhoseInformationFileCannotBeWrittenStillGetsItsProjectAndSaysWhatFailed)
{
    const std::string series = TempPath("small-series");
    ASSERT_TRUE(WriteDicomSeries(PhantomScan(PhantomOptions::Coarse(4)), series));
    // Something of the user's has the information file's name, and stays.
    const std::string folder = TempPath("out/Phantom Jaw.pat");
    ASSERT_TRUE(CreateFolders(folder + "/ct_mod.inf"));
    WriteText(folder + "/ct_mod.inf/notes.txt", "kept");
    static_cast<void>(ImportFolder(series, TempPath("out")));
    EXPECT_THAT(lines, Contains(StartsWith("Project file written to")));
    EXPECT_THAT(lines, Contains(StartsWith("Failed : The information file could not be written")));
    EXPECT_TRUE(ReadListedFiles(MPathName(folder + "/Phantom Jaw.vpj")));
    EXPECT_EQ(ReadText(folder + "/ct_mod.inf/notes.txt"), "kept");
    for (const std::string& name : ListFolder(folder))
        EXPECT_FALSE(name.starts_with(".")) << name;
}

TEST_F(Import, AnotherUsersImportRecordInASharedFolderRemovesNothingOfThisUsers)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "only the superuser can make the files of a second user for the test";
    const SharedFolder shared;
    ASSERT_FALSE(shared.GetPath().empty());
    // The set's folder is there already, as open to all as the folder that holds it.
    const std::string folder = shared.GetPath() + "/Phantom Jaw.pat";
    ASSERT_TRUE(CreateFolders(folder));
    ASSERT_EQ(chmod(folder.c_str(), 01777), 0);
    WriteText(folder + "/notes.txt", "Nerve canal 2 mm lower on the left.\n");
    const std::string record = folder + "/.velonmark-0123456789abcdef.record";
    const int status = RunAsOtherUser([&] {
        umask(077);
        const MFileStamp notes = StampOfPlainFile(folder + "/notes.txt").value();
        WriteText(record,
                  Sprintf("Velonmark Dental record 1\nimport 4242 otherhost\nproject Phantom%%20Jaw.vpj\n"
                          "file %llu %llu %lld %lld notes.txt\n",
                          static_cast<unsigned long long>(notes.device),
                          static_cast<unsigned long long>(notes.inode), static_cast<long long>(notes.size),
                          static_cast<long long>(notes.modified)));
        return true;
    });
    if (status == kCannotBecomeOtherUser)
        GTEST_SKIP() << "this system does not let a process become user " << kOtherUser;
    ASSERT_EQ(status, 0);
    const std::map<std::string, Bytes> before = FolderFiles(folder);

    ASSERT_THAT(ImportFolder(TempPath("series"), shared.GetPath()), SizeIs(1));
    const std::map<std::string, Bytes> after = FolderFiles(folder);
    for (const auto& [name, bytes] : before) {
        const auto found = after.find(name);
        EXPECT_TRUE(found != after.end() && found->second == bytes) << name;
    }
    EXPECT_TRUE(after.contains("Phantom Jaw.vpj"));
}

TEST_F(Import, ConvertKeepsTheNumberedImagesOfTheSetsNameThatItDidNotWrite)
{
    const std::string series = TempPath("user-series");
    ASSERT_TRUE(WriteDicomSeries(PhantomScan(PhantomOptions::Coarse(8)), series));
    // The user's own images beside a set folder's, with no project file or with one of a name that is no
    // project file name; nothing of an import that was killed is there.
    for (const bool withPlan : {false, true}) {
        SCOPED_TRACE(withPlan ? "with a project file of another name" : "without a project file");
        std::filesystem::remove_all(TempPath("out"));
        const std::string folder = TempPath("out/Phantom Jaw.pat");
        ASSERT_TRUE(MPathName::Directory(folder).CreateDirectories());
        for (const char* number : {"060", "061", "062", "063", "999"})
            WriteBytes(folder + "/Phantom Jaw." + number, Bytes{9, 8, 7});
        if (withPlan) {
            ASSERT_TRUE(std::filesystem::copy_file(
                WriteTestProject(BallScan(), TempPath("plan")).GetFullPath(), folder + "/Dr. Ruiz plan"));
        }
        const std::map<std::string, Bytes> before = FolderFiles(folder);

        ASSERT_THAT(ImportFolder(series, TempPath("out")), SizeIs(1));
        EXPECT_THAT(TakeMessages(), IsEmpty());
        const std::map<std::string, Bytes> after = FolderFiles(folder);
        for (const auto& [name, bytes] : before)
            EXPECT_TRUE(after.contains(name) && after.at(name) == bytes) << name;
        EXPECT_EQ(after.size(), before.size() + ListFolder(series).size() + 2)
            << "its images, its project and its information";
    }
}

TEST_F(Import, AProjectFileThatFailsTakesAwayOnlyTheImagesThatTheConvertAdded)
{
    // The first import has five images; the second, of more, replaces them, and its project file fails.
    const std::string shorter = TempPath("five");
    const std::string longer = TempPath("eight");
    ASSERT_TRUE(WriteDicomSeries(PhantomScan(PhantomOptions::Coarse(8)), longer));
    ASSERT_TRUE(WriteDicomSeries(PhantomScan(PhantomOptions::Coarse(8)), shorter));
    const std::vector<std::string> sources = ListFolder(shorter);
    for (size_t index = 5; index < sources.size(); ++index)
        ASSERT_TRUE(std::filesystem::remove(shorter + "/" + sources[index]));
    const std::string folder = TempPath("out/Phantom Jaw.pat");

    // The first step of the second run at which a full disk fails the project file and no image.
    const auto secondRunFailingFrom = [&](int step) {
        std::filesystem::remove_all(TempPath("out"));
        EXPECT_THAT(ImportFolder(shorter, TempPath("out")), SizeIs(1));
        Sandbox::Current().answers = {Answer::Yes};
        lines.clear();
        FileFaults::Arm(step);
        const std::vector<MPathName> written = ImportFolder(longer, TempPath("out"));
        FileFaults::Disarm();
        TakeMessages();
        const bool isProjectRefused = std::ranges::any_of(lines, [](const std::string& line) {
            return line.starts_with("Failed : No project was written");
        });
        const int failedLines = static_cast<int>(std::ranges::count_if(
            lines, [](const std::string& line) { return line.find("Failed") != std::string::npos; }));
        return written.empty() && isProjectRefused && failedLines == 1;
    };
    FileFaults::Arm(0);
    ASSERT_THAT(ImportFolder(longer, TempPath("counted")), SizeIs(1));
    const int steps = FileFaults::CountedSteps();
    FileFaults::Disarm();
    int step = steps;
    while (step > 0 && !secondRunFailingFrom(step))
        --step;
    while (step > 1 && secondRunFailingFrom(step - 1))
        --step;
    ASSERT_TRUE(secondRunFailingFrom(step));

    // The first project file stays, and so does every image that it names.
    const std::optional<std::vector<std::string>> named =
        ReadListedFiles(MPathName(folder + "/Phantom Jaw.vpj"));
    ASSERT_TRUE(named);
    EXPECT_THAT(*named, SizeIs(5));
    std::vector<std::string> expected = *named;
    expected.insert(expected.end(), {"Phantom Jaw.vpj", "Phantom Jaw.bak", "ct_mod.inf"});
    std::vector<std::string> present = ListFolder(folder);
    std::erase(present, "Phantom Jaw.bak");
    std::erase(expected, "Phantom Jaw.bak");
    EXPECT_THAT(present, UnorderedElementsAreArray(expected));
}

/// A series of more images than are converted together, one of them JPEG coded, whose reader says so while
/// it converts, and one cut short, converted with the "Minimal" profile on so many threads. Its images are
/// large, so that the series takes two turns.
class LongSeries : public Import {
protected:
    static constexpr int kSlices = 10;
    static constexpr int kJpegSlice = 3;
    static constexpr int kCutSlice = 8;

    LongSeries()
    {
        EXPECT_TRUE(WriteDicomSeries(PhantomScan(options), series));
        const std::string jpeg = Recode("dcmcjpeg", {}, SlicePath(kJpegSlice));
        WriteBytes(SlicePath(kJpegSlice), ReadBytes(jpeg));
        const Bytes whole = ReadBytes(SlicePath(kCutSlice));
        WriteBytes(SlicePath(kCutSlice), ByteSpan(whole).first(whole.size() - 2));
    }

    std::string SlicePath(int slice) const { return Sprintf("%s/IM%04d.dcm", series.c_str(), slice + 1); }

    /// The project's folder.
    std::string Convert(int threads)
    {
        const std::string target = TempPath(Sprintf("threads%d", threads));
        lines.clear();
        ParallelParts::SetThreadCount(threads);
        const auto projects = ImportFolder(series, target, ConversionMode::Minimal);
        ParallelParts::SetThreadCount(0);
        EXPECT_THAT(projects, SizeIs(1));
        return target + "/Phantom Jaw.pat";
    }

    const PhantomOptions options{
        .columns = 2048, .rows = 1024, .slices = kSlices, .pixelSize = 0.1, .sliceDistance = 1};
    const std::string series = TempPath("long-series");
};

TEST_F(LongSeries, FilesConvertedOnSeveralCoresAreThoseOfOneCore)
{
    const std::string single = Convert(1);
    const std::vector<std::string> singleLines = lines;
    const std::string several = Convert(4);

    const std::vector<std::string> names = ListFolder(single);
    ASSERT_EQ(names.size(), kSlices - 1 + 2) << "the images but the cut one, the project and its information";
    EXPECT_EQ(ListFolder(several), names);
    for (const std::string& name : names) {
        if (name != "ct_mod.inf") {
            EXPECT_EQ(ReadBytes(several + "/" + name), ReadBytes(single + "/" + name)) << name;
        }
    }
    ASSERT_EQ(lines.size(), singleLines.size());
    for (size_t line = 0; line < lines.size(); ++line) {
        std::string expected = singleLines[line];
        if (const size_t at = expected.find(single); at != std::string::npos)
            expected.replace(at, single.size(), several);
        EXPECT_EQ(lines[line], expected) << line;
    }
}

TEST_F(LongSeries, EachFileGivesItsLinesInTurn)
{
    const std::string folder = Convert(4);
    std::vector<std::string> expected;
    for (int slice = 0; slice < kSlices; ++slice) {
        if (slice == kJpegSlice)
            expected.emplace_back("JPEG Lossless Compression");
        expected.push_back(Sprintf("%s : Conversion of image file to \"%s/Phantom Jaw.%03d\"%s",
                                   slice == kCutSlice ? "Failed" : "Success", folder.c_str(), slice,
                                   slice == kCutSlice ? ": its pixel data are cut short." : ""));
    }
    expected.push_back("Project file written to \"" + folder
                       + "/Phantom Jaw.vpj\", without 1 of its 10 images");
    // What the detection of each file said comes first.
    std::erase_if(lines, [](const std::string& line) { return line.starts_with('"'); });
    EXPECT_EQ(lines, expected);
}

TEST_F(Import, SquarePixelsMayDifferByTheRoundingOfTheirTexts)
{
    Edit({"d.PixelSpacing=['0.48828125', '0.488281']"});
    const auto images = DetectImageFileType(Edited(0));
    ASSERT_THAT(images, SizeIs(1));
    EXPECT_FLOAT_EQ(images[0]->GetImageInfo().pixelSize, 0.48828125F);
}

TEST_F(Import, AProjectKeepsThePixelSizeOfItsFiles)
{
    // Three decimals would lose 0.14 mm over 512 pixels of the first and two voxels over the second's field.
    const float sizes[] = {0.48828125F, 0.0763F};
    Edit({"d.PixelSpacing=['0.48828125', '0.48828125']", "d.PixelSpacing=['0.0763', '0.0763']"},
         TempPath("series"));
    for (int number = 0; number < 2; ++number) {
        const auto projects = ImportFolder(Edited(number), TempPath(Sprintf("out%d", number)));
        ASSERT_THAT(projects, SizeIs(1));
        const auto document = OpenTestProject(projects[0]);
        ASSERT_TRUE(document);
        EXPECT_EQ(document->GetProject().GetScanGeometry()->pixelSize, sizes[number]);
    }
}

TEST_F(Import, DataSetsWithoutFileMetaInformationAreRead)
{
    const std::string bare = "d.preamble=None; d.file_meta=pydicom.Dataset(); d.is_implicit_VR=False; "
                             "d.is_little_endian=";
    Edit({bare + "True", "a=d.pixel_array; " + bare + "False; d.PixelData=a.astype('>u2').tobytes()"});
    const Pixels expected = ReadPixels(slice);
    for (int number = 0; number < 2; ++number) {
        ASSERT_EQ(ReadBytes(Edited(number)).at(0), number == 0 ? 0x08 : 0x00) << "no preamble";
        EXPECT_EQ(ReadPixels(Edited(number)), expected) << number;
        EXPECT_THAT(lines.back(), EndsWith("is a DICOM file")) << number;
    }
    // Without file meta information, the implicit syntax is that of ACR-NEMA, which must keep to the same
    // rule.
    const std::string implicit =
        "d.preamble=None; d.file_meta=pydicom.Dataset(); d.is_implicit_VR=True; d.is_little_endian=True; ";
    Edit({implicit + "d.PixelSpacing=[.5,.55]"});
    EXPECT_THAT(DetectImageFileType(Edited(0)), IsEmpty());
    EXPECT_THAT(lines.back(),
                EndsWith("is a ACR-Nema V2.0 file that cannot be imported: its pixels are not square."));

    // Another writer's file, which holds a plan and no image.
    EXPECT_THAT(DetectImageFileType(SampleFile("ExplVR_LitEndNoMeta.dcm")), IsEmpty());
    EXPECT_THAT(lines.back(), EndsWith("cannot be imported: it is damaged or holds no image."));
}

TEST_F(Import, EachSeriesOfAScanBecomesAProjectOfItsOwn)
{
    // A second reconstruction of the same scan: same study and frame of reference, other series and values;
    // as written, and as archives write them without file meta information, which the ACR-NEMA reader takes.
    const std::string soft = "d.SeriesInstanceUID+='.9'; d.SeriesNumber=4; d.SeriesDescription='Soft'; "
                             "d.RescaleIntercept=-1000; ";
    for (const std::string form :
         {"",
          "d.preamble=None; d.file_meta=pydicom.Dataset(); d.is_implicit_VR=True; d.is_little_endian=True"}) {
        Edit({form.empty() ? "pass" : form, soft + form}, TempPath("series"));
        const std::string both = TempPath(form.empty() ? "both" : "bare");
        ASSERT_TRUE(CreateFolders(both));
        for (int series = 0; series < 2; ++series) {
            for (int number = 1; number <= 3; ++number)
                WriteBytes(both + Sprintf("/IM%04d.%d", number, series),
                           ReadBytes(TempPath(Sprintf("edited/%d/IM%04d.dcm", series, number))));
        }
        const std::string out = both + ".out";
        const auto projects = ImportFolder(both, out, ConversionMode::Plain);
        ASSERT_THAT(projects, SizeIs(2)) << PrintToString(lines);
        EXPECT_THAT(lines, Contains(EndsWith(form.empty() ? "is a DICOM file" : "is a ACR-Nema V2.0 file")));
        std::vector<std::string> names;
        for (const MPathName& project : projects) {
            names.push_back(project.GetFileName());
            std::vector<Pixels> images;
            for (int number = 0; number < 3; ++number) {
                MCompressedImage image;
                ASSERT_TRUE(
                    MImageFile().Load(project.WithFileName(Sprintf("Phantom Jaw.%03d", number)), image));
                images.push_back(image.Detach());
            }
            const int series = names.back().find("Soft") == std::string::npos ? 0 : 1;
            std::vector<Pixels> expected;
            for (int number = 1; number <= 3; ++number)
                expected.push_back(ReadPixels(both + Sprintf("/IM%04d.%d", number, series)));
            EXPECT_THAT(images, UnorderedElementsAreArray(expected)) << names.back();
        }
        EXPECT_THAT(names,
                    UnorderedElementsAre("Phantom Jaw (series 1).vpj", "Phantom Jaw (series 4 Soft).vpj"))
            << form;
    }
}

TEST_F(Import, ThePlaneAndTheCornerFixEverySideAndTheTilt)
{
    // The phantom's slices carry a tilt tag of 0 and a Slice Location that no case below agrees with.
    const std::string at = "d.ImagePositionPatient=[7,10,20]; d.ImageOrientationPatient=";
    const std::string named =
        "del d.ImagePositionPatient; del d.ImageOrientationPatient; d.PatientOrientation=";
    struct Case {
        std::string statement;
        const char* orientation;
        float position;
        float tilt;
        bool fromGeometry;
        bool reported;
    };
    // The tilt of a plane whose rows step 0.28 along the table: asin 0.28.
    constexpr float kTilt = 16.2602F;
    const float location = static_cast<float>(scan.GetPosition(0, 26, 1).z);
    const Case cases[] = {
        {at + "[1,0,0,0,1,0]", "RAB", 20, 0, true, false},
        {at + "[-1,0,0,0,1,0]", "LAB", 20, 0, true, false},
        // Prone, head first and feet first.
        {at + "[-1,0,0,0,-1,0]", "LPB", 20, 0, true, false},
        {at + "[1,0,0,0,-1,0]", "RPB", 20, 0, true, false},
        {at + "[1,0,0,0,0,-1]", "RTA", 10, 0, true, false},
        {at + "[0,1,0,0,0,-1]", "ATR", 7, 0, true, false},
        {at + "[1,0,0,0,.96,.28]", "RAB", 20, kTilt, true, true},
        // A tag of the other sign disagrees as much as one of another size.
        {at + "[1,0,0,0,.96,-.28]; d.GantryDetectorTilt=16", "RAB", 20, -kTilt, true, true},
        {at + "[1,0,0,0,.96,-.28]; d.GantryDetectorTilt=-16", "RAB", 20, -kTilt, true, false},
        // Images of a tilted gantry stored turned by 90 degrees are read turned back.
        {at + "[0,.96,.28,1,0,0]; d.GantryDetectorTilt=16", "RAB", 20, kTilt, true, false},
        {at + "[0,.96,-.28,1,0,0]; del d.GantryDetectorTilt", "RAB", 20, -kTilt, true, false},
        {at + "[1,0,0,0,.96,.28]; del d.GantryDetectorTilt", "RAB", 20, kTilt, true, false},
        {at + "[1,0,0,0,1,0]; d.GantryDetectorTilt=15", "RAB", 20, 0, true, true},
        // An oblique stack of MR images lies along its normal: 0.96 x 20 - 0.28 x 10.
        {at + "[1,0,0,0,.96,.28]; d.Modality='MR'", "RAB", 16.4F, 0, true, false},
        // Without the plane, only the tag says anything of a tilt, and the slice axis stays open.
        {named + "['L','P']; d.GantryDetectorTilt=15", "RAX", location, 15, false, false},
        // Without the corner, slices are sorted by a location that may run either way along their axis.
        {"del d.ImagePositionPatient; d.ImageOrientationPatient=[1,0,0,0,1,0]", "RAX", location, 0, false,
         false},
        {"del d.ImagePositionPatient; d.ImageOrientationPatient=[-1,0,0,0,1,0]", "LAX", location, 0, false,
         false},
        {"del d.ImagePositionPatient; d.ImageOrientationPatient=[1,0,0,0,0,-1]", "RTX", location, 0, false,
         false},
        // And the plane's tilt keeps the sign of a location that rises along the axis, for the user to
        // confirm.
        {"del d.ImagePositionPatient; d.ImageOrientationPatient=[1,0,0,0,.96,.28]", "RAX", location, kTilt,
         false, true},
    };
    std::vector<std::string> statements;
    for (const Case& test : cases)
        statements.push_back(test.statement);
    Edit(statements);
    for (size_t number = 0; number < std::size(cases); ++number) {
        const Case& test = cases[number];
        lines.clear();
        const auto readers = DetectImageFileType(Edited(static_cast<int>(number)));
        ASSERT_THAT(readers, SizeIs(1)) << test.statement;
        // A series of this one slice, whose plane alone says how it leans.
        MImageReader* const series[] = {readers[0].get()};
        EXPECT_THAT(StackSeries(series), IsEmpty()) << test.statement;
        const MImageInfo info = readers[0]->GetImageInfo();
        const bool isTurned = test.statement.find("[0,.96") != std::string::npos;
        EXPECT_EQ(info.width, isTurned ? scan.GetOptions().rows : scan.GetOptions().columns)
            << test.statement;
        EXPECT_EQ(info.orientation, test.orientation) << test.statement;
        EXPECT_NEAR(info.slicePosition, test.position, 1e-4) << test.statement;
        EXPECT_NEAR(info.gantryTilt, test.tilt, 1e-3) << test.statement;
        EXPECT_EQ(info.tiltFromGeometry, test.fromGeometry) << test.statement;
        EXPECT_THAT(lines, Contains(HasSubstr("gantry tilt tag")).Times(test.reported ? 1 : 0))
            << test.statement;
    }
}

TEST_F(Import, HostileAndEqualNamesStayApartInsideTheTarget)
{
    const std::string unicode = "d.SpecificCharacterSet='ISO_IR 192'; d.PatientName=";
    Edit({"d.PatientName='../../x'", "d.PatientName='%n%s'", "d.PatientName='a\\nb'", unicode + "'\\u0418'",
          unicode + "'\\u042f'", "pass", "d.PatientID='other'"});
    EXPECT_THAT(ImportFolder(TempPath("edited"), TempPath("out")), SizeIs(7));
    EXPECT_THAT(ListFolder(TempPath("out")),
                UnorderedElementsAre("x.pat", "%n%s 01.pat", "a b 02.pat", "\u0418 03.pat", "\u042f 04.pat",
                                     "Phantom Jaw 05.pat", "Phantom Jaw 06.pat"));
    EXPECT_THAT(TakeMessages(), IsEmpty());

    MPathName(TempPath("out/x.pat/x.vpj")).Remove();
    Sandbox::Current().answers.assign(7, Answer::No);
    EXPECT_THAT(ImportFolder(TempPath("edited"), TempPath("out")), IsEmpty());
    EXPECT_THAT(TakeMessages(), AllOf(SizeIs(7), Contains(HasSubstr("x.000 already exists"))));
}

/// The patient name, institution name and series description of each file, as another reader decodes them.
std::vector<std::vector<std::string>> DecodedTexts(const std::vector<std::string>& files)
{
    const ToolResult decoded = RunPython("tests/import/decoded_texts.py", files);
    EXPECT_EQ(decoded.status, 0) << decoded.output;
    std::vector<std::vector<std::string>> texts;
    for (const std::string_view line : Split(decoded.output, '\n')) {
        const std::vector<std::string_view> fields = Split(line, '\t');
        if (!line.empty())
            texts.emplace_back(fields.begin(), fields.end());
    }
    EXPECT_EQ(texts.size(), files.size()) << decoded.output;
    return texts;
}

TEST_F(Import, NamesAndTextsAreDecodedByTheirCharacterSet)
{
    // The files of names in other character sets that the DICOM library brings along, and texts that it
    // encodes itself: components and values that start in the first set again, two single-byte sets at
    // once, and a yen sign that separates two values.
    std::vector<std::string> statements;
    for (const char* name :
         {"chrArab.dcm", "chrFren.dcm", "chrGerm.dcm", "chrGreek.dcm", "chrH31.dcm", "chrH32.dcm",
          "chrHbrw.dcm", "chrI2.dcm", "chrJapMulti.dcm", "chrJapMultiExplicitIR6.dcm", "chrKoreanMulti.dcm",
          "chrRuss.dcm", "chrX1.dcm", "chrX2.dcm"})
        statements.push_back(Sprintf("charset(d, '%s')", name));
    statements.push_back("d.SpecificCharacterSet=['ISO 2022 IR 100', 'ISO 2022 IR 126']; "
                         "d.PatientName='\u0394\u03b7\u03bc\u03bf\u03c2^M\u00fcller=M\u00fcller^\u0394'; "
                         "d.InstitutionName='Klinik \u0391\u03b8\u03ae\u03bd\u03b1 M\u00fcnchen'");
    statements.push_back(
        "d.SpecificCharacterSet=['ISO 2022 IR 13', 'ISO 2022 IR 87']; "
        "d.PatientName=['\uff94\uff8f\uff80\uff9e^\uff80\uff9b\uff73', '\u5c71\u7530^Tarou'];"
        "d.InstitutionName='\u5c71\u7530\uff78\uff98\uff86\uff6f\uff78'; "
        "d.SeriesDescription='\u982d\u90e8 axial'");
    statements.push_back("d.SpecificCharacterSet='GB18030'; d.InstitutionName='\u5317\u4eac\u533b\u9662'; "
                         "d.SeriesDescription='\u4e58\u5750'");
    Edit(statements);
    std::vector<std::string> files;
    for (size_t number = 0; number < statements.size(); ++number)
        files.push_back(Edited(static_cast<int>(number)));
    const auto expected = DecodedTexts(files);
    ASSERT_EQ(expected.size(), files.size());

    // Both readers: data sets without file meta information in the implicit syntax are the older one's.
    std::vector<std::pair<std::string, std::string>> names;
    for (size_t number = 0; number < files.size(); ++number) {
        const std::string& name = expected[number][0];
        ASSERT_THAT(name, Not(IsEmpty())) << statements[number];
        names.emplace_back(name, expected[number][1].empty() ? "Unknown" : expected[number][1]);
        for (const std::string& file : {files[number], Recode("dcmconv", {"+ti", "-F"}, files[number])}) {
            lines.clear();
            const auto readers = DetectImageFileType(file);
            ASSERT_THAT(readers, SizeIs(1)) << file;
            EXPECT_EQ(readers[0]->GetImageInfo().patientName, name) << statements[number];
            EXPECT_EQ(readers[0]->GetSettings().institute, names.back().second) << statements[number];
            EXPECT_THAT(readers[0]->GetSeriesName(), EndsWith(expected[number][2])) << statements[number];
        }
        EXPECT_THAT(lines, Contains(HasSubstr("ACR-Nema")));
    }

    // What the import stores and where: the project, the image headers and the folder.
    const auto projects = ImportFolder(TempPath("edited"), TempPath("out"));
    ASSERT_EQ(projects.size(), files.size());
    std::vector<std::pair<std::string, std::string>> stored;
    for (const MPathName& project : projects) {
        const auto document = OpenTestProject(project);
        ASSERT_TRUE(document) << project.GetFullPath();
        const std::string name = document->GetProject().GetPatientName();
        const std::string fileName = MImageSetList::CleanFileName(name);
        EXPECT_EQ(project.GetFileName(), fileName + ".vpj");
        EXPECT_THAT(MPathName(project.GetDirectory(false)).GetFileName(),
                    StartsWith(MImageSetList::CleanFolderName(name)));
        MImageFile image;
        ASSERT_TRUE(image.OpenAndReadHeader(project.WithFileName(fileName + ".000")));
        EXPECT_EQ(image.GetInfo().patientName, name);
        stored.emplace_back(name, image.Field(ImageField::Institute).GetString().value_or(""));
        EXPECT_EQ(std::string(document->GetProject().GetInstituteName()), stored.back().second);
    }
    EXPECT_THAT(stored, UnorderedElementsAreArray(names));
}

TEST_F(Import, EveryModeWritesImagesThatReadBack)
{
    for (const ConversionMode mode : {ConversionMode::Ct, ConversionMode::Minimal, ConversionMode::Plain}) {
        const auto projects =
            ImportFolder(TempPath("series"), TempPath(Sprintf("out%d", static_cast<int>(mode))), mode);
        ASSERT_THAT(projects, SizeIs(1));
        Pixels expected = ReadPixels(slice);
        if (mode == ConversionMode::Ct)
            std::replace_if(
                expected.begin(), expected.end(), [](int value) { return value < 200; }, 0);
        MCompressedImage image;
        ASSERT_TRUE(MImageFile().Load(projects[0].WithFileName("Phantom Jaw.001"), image));
        ASSERT_TRUE(!image.IsCompressed() || image.Decompress());
        EXPECT_EQ(image.Detach(), expected);
        // The label, an empty line, the maker, and the creation time as the C library writes it.
        const Bytes info = ReadBytes(projects[0].WithFileName("ct_mod.inf").GetFullPath());
        EXPECT_THAT(
            std::string(info.begin(), info.end()),
            MatchesRegex("Phantom\\^Jaw\n\n[^\n]+\nFile created on [A-Z][a-z]{2} [A-Z][a-z]{2} [ 0-9]{2} "
                         "[0-9:]{8} [0-9]{4}\n\n"));
    }
}

/// The phantom's series, changed by dcmodify, imported and opened.
std::unique_ptr<CPeloryNTDoc> OpenEditedPhantom(const PhantomOptions& options,
                                                const std::vector<std::string>& change,
                                                const std::string& name)
{
    const std::string series = TempPath(name + "-series");
    EXPECT_TRUE(WriteDicomSeries(PhantomScan(options), series));
    std::vector<std::string> arguments{"-nb"};
    arguments.insert(arguments.end(), change.begin(), change.end());
    for (const std::string& file : ListFolder(series))
        arguments.push_back(series + "/" + file);
    if (!change.empty()) {
        EXPECT_EQ(RunTool("dcmodify", arguments).status, 0);
    }
    const auto projects = ImportFolder(series, TempPath(name), ConversionMode::Minimal);
    return projects.size() == 1 ? OpenTestProject(projects[0]) : nullptr;
}

/// How far the correction moves the last slice against the first, less how far the phantom's planes are
/// apart there, in rows.
double ShearLeft(const CPeloryNTDoc& document, const PhantomOptions& options)
{
    const MScanGeometry& geometry = *document.GetProject().GetScanGeometry();
    const MArray<float>& positions = document.GetProject().GetSlicePositions();
    const auto table =
        MTiltTable::FromScan(std::vector<float>(positions.begin(), positions.end()), options.rows, geometry);
    const PhantomScan tilted(options);
    const int last = options.slices - 1;
    // The rows of a volume run upwards, so a slice that lies higher up in its own plane starts later.
    const Vec3d up = Normalized(tilted.GetPosition(0, 0, 0) - tilted.GetPosition(0, 1, 0));
    const double rows =
        Dot(tilted.GetPosition(0, 0, last) - tilted.GetPosition(0, 0, 0), up) / options.pixelSize;
    const TiltState state = TiltStateFor(geometry.gantryTilt);
    const double shift = table ? table->GetShift(last, state) - table->GetShift(0, state) : 0;
    return shift - rows;
}

TEST_F(Import, AnOrdinarySeriesNeedsNoAnswerAboutItsSides)
{
    // Head first, and feet first with the columns running to the patient's right.
    const std::pair<std::vector<std::string>, const char*> series[] = {
        {{}, "RAB"}, {{"-m", "(0020,0037)=-1\\0\\0\\0\\1\\0"}, "LAB"}};
    for (const auto& [change, expected] : series) {
        auto document = OpenEditedPhantom(PhantomOptions::Coarse(8), change, expected);
        ASSERT_TRUE(document);
        const MScanGeometry& geometry = *document->GetProject().GetScanGeometry();
        EXPECT_EQ(geometry.orientation.GetText(), expected);
        EXPECT_EQ(geometry.fileOrientation.GetText(), expected);
        EXPECT_TRUE(document->CheckOrientation());
        EXPECT_THAT(TakeMessages(), IsEmpty());
    }
}

TEST_F(Import, WithoutTheCornersOfItsImagesASeriesLeavesItsSliceSideToTheUser)
{
    // Sorted by Slice Location, which may run either way, the first slice may lie at the head or the feet.
    const std::pair<std::vector<std::string>, const char*> series[] = {
        {{"-ea", "(0020,0032)"}, "RAX"},
        {{"-ea", "(0020,0032)", "-m", "(0020,0037)=-1\\0\\0\\0\\1\\0"}, "LAX"}};
    for (const auto& [change, expected] : series) {
        auto document = OpenEditedPhantom(PhantomOptions::Coarse(8), change, expected);
        ASSERT_TRUE(document);
        EXPECT_EQ(document->GetProject().GetScanGeometry()->fileOrientation.GetText(), expected);
    }
}

TEST_F(Import, CorrectingTheTiltLinesUpWhatLiesOnOneNormal)
{
    struct Case {
        const char* name;
        /// The tag to write in place of the phantom's, as a multiple of the plane's tilt; none when 0.
        double tagPerTilt;
        bool reported;
    };
    // The phantom's rows run down and towards the feet for a positive tilt, so the plane gives the tilt's
    // opposite, and its own tag, the tilt, disagrees in sign.
    const Case cases[] = {
        {"phantom's-tag", -1, true},
        {"agreeing-tag", 1, false},
        {"untagged", 0, false},
        {"wrong-tag", 25.0 / 15, true},
    };
    for (const double tilt : {15.0, -15.0}) {
        PhantomOptions options = PhantomOptions::Coarse(8);
        options.gantryTilt = tilt;
        for (const Case& test : cases) {
            const double planeTilt = -tilt;
            const std::vector<std::string> change =
                test.tagPerTilt == 0
                    ? std::vector<std::string>{"-ea", "(0018,1120)"}
                    : std::vector<std::string>{"-m", Sprintf("(0018,1120)=%g", test.tagPerTilt * planeTilt)};
            SCOPED_TRACE(Sprintf("%s %g", test.name, tilt));
            lines.clear();
            auto document = OpenEditedPhantom(options, change, Sprintf("%s%g", test.name, tilt));
            ASSERT_TRUE(document);
            const MScanGeometry& geometry = *document->GetProject().GetScanGeometry();
            EXPECT_NEAR(geometry.gantryTilt, planeTilt, 1e-3);
            EXPECT_TRUE(geometry.tiltFromGeometry);
            EXPECT_NEAR(ShearLeft(*document, options), 0, 1);
            EXPECT_EQ(std::ranges::count_if(lines,
                                            [](const std::string& line) {
                                                return line.find("gantry tilt tag") != std::string::npos;
                                            })
                          > 0,
                      test.reported);

            // Reversing what the planes give would shear the volume twice over.
            const float applied = geometry.gantryTilt;
            MUpdateInfo(nullptr, document.get(), NoticeCode::GantryTilt)
                .SetSubCode(GantryTiltStep::Preview)
                .SetParamFloat(0, -applied)
                .Send();
            EXPECT_EQ(geometry.gantryTilt, applied);
            EXPECT_NEAR(ShearLeft(*document, options), 0, 1);
        }
    }
}

TEST_F(Import, AStraightStackKeepsItsShapeWhateverItsTiltTagSays)
{
    const PhantomOptions options = PhantomOptions::Coarse(8);
    auto document = OpenEditedPhantom(options, {"-m", "(0018,1120)=15"}, "leftover");
    ASSERT_TRUE(document);
    const MScanGeometry& geometry = *document->GetProject().GetScanGeometry();
    EXPECT_EQ(geometry.gantryTilt, 0);
    EXPECT_NEAR(geometry.sliceDistance, options.sliceDistance, 1e-4);
    EXPECT_THAT(lines, Contains(HasSubstr("gantry tilt tag gives 15.00 degrees")));
}

/// Dense balls of four sizes, off the centre and at different heights, in patient millimetres.
struct Ball {
    Vec3d centre;
    double radius;
};
constexpr Ball kBalls[] = {
    {{-18, -25, 28}, 4.5}, {{20, 18, 34}, 4}, {{15, -10, 60}, 3.5}, {{-10, 15, 52}, 3}};

/// The balls' series as pydicom writes it for a gantry that leant by `planeTilt` degrees, with a tilt tag
/// of `tag` ("none" for none), imported and opened.
std::unique_ptr<CPeloryNTDoc> OpenBallSeries(double planeTilt, const std::string& tag,
                                             const std::string& name, const std::vector<std::string>& options)
{
    const std::string series = TempPath(name + "-series");
    std::vector<std::string> arguments = options;
    arguments.insert(arguments.end(), {series, Sprintf("%g", planeTilt), tag});
    for (const Ball& ball : kBalls)
        arguments.push_back(Sprintf("%g,%g,%g,%g", ball.centre.x, ball.centre.y, ball.centre.z, ball.radius));
    const ToolResult written = RunPython("tests/import/write_ball_series.py", arguments);
    EXPECT_EQ(written.status, 0) << written.output;
    const auto projects = ImportFolder(series, TempPath(name), ConversionMode::Minimal);
    return projects.size() == 1 ? OpenTestProject(projects[0]) : nullptr;
}

/// The centres of the balls in the volume as it stands, in millimetres, the largest first: each is the
/// centre of the grey values above the air around it, voxel positions as the volume gives them.
std::vector<Vec3d> FindBalls(const MImageVolume& volume)
{
    struct Found {
        Vec3d first;
        Vec3d weighted;
        double weight = 0;
    };
    constexpr double kApart = 14;
    std::vector<Found> found;
    const int width = volume.GetWidth();
    std::vector<uint8_t> levels(static_cast<size_t>(width) * volume.GetRows());
    for (int slice = 0; slice < volume.GetSliceCount(); ++slice) {
        volume.RenderSliceRows(slice, levels, MByteTable());
        const uint8_t air = std::ranges::min(levels);
        for (int row = 0; row < volume.GetRows(); ++row) {
            for (int column = 0; column < width; ++column) {
                const int above = levels[static_cast<size_t>(row) * width + column] - air;
                if (above <= 0)
                    continue;
                const Vec3d at{volume.GetPixelPosition(column), volume.GetPixelPosition(row),
                               volume.GetPhysicalPosition(slice)};
                auto ball = std::ranges::find_if(
                    found, [&](const Found& candidate) { return Length(at - candidate.first) < kApart; });
                if (ball == found.end())
                    ball = found.insert(found.end(), Found{.first = at});
                ball->weighted = ball->weighted + at * static_cast<double>(above);
                ball->weight += above;
            }
        }
    }
    std::ranges::sort(found, std::greater{}, &Found::weight);
    std::vector<Vec3d> centres;
    for (const Found& ball : found)
        centres.push_back(ball.weighted / ball.weight);
    return centres;
}

/// The distances between the balls' centres in the volume as it stands, within half a row of 1 mm, and
/// the angle between the plate that the first three span and the rod from the first to the last, within two
/// degrees, as the phantom holds them.
void ExpectTheBallsWhereTheyLie(const CPeloryNTDoc& document)
{
    // The correction moves whole rows of 1 mm, which may move a ball by up to half a row, and turn what
    // joins two balls 30 mm apart by up to two degrees.
    constexpr double kOneRow = 1;
    constexpr double kTwoDegrees = 2;
    const std::vector<Vec3d> centres = FindBalls(*document.GetProject().GetImageVolume());
    ASSERT_EQ(centres.size(), std::size(kBalls));
    for (size_t one = 0; one < centres.size(); ++one) {
        for (size_t other = one + 1; other < centres.size(); ++other) {
            const double truth = Length(kBalls[one].centre - kBalls[other].centre);
            EXPECT_NEAR(Length(centres[one] - centres[other]), truth, kOneRow / 2) << one << "-" << other;
        }
    }
    // The plate and the rod keep their angle, which the volume's mirrored frame turns to its supplement if
    // the plate's normal is taken as it comes.
    const auto angle = [](Vec3d normal, Vec3d rod) {
        const double cosine = std::abs(Dot(Normalized(normal), Normalized(rod)));
        return std::acos(std::min(cosine, 1.0)) * 180 / std::numbers::pi;
    };
    const auto plateAndRod = [&](const auto& at) {
        return angle(Cross(at(1) - at(0), at(2) - at(0)), at(3) - at(0));
    };
    EXPECT_NEAR(plateAndRod([&](size_t index) { return centres[index]; }),
                plateAndRod([](size_t index) { return kBalls[index].centre; }), kTwoDegrees);
}

TEST_F(Import, ATiltedScanKeepsItsDistancesWhateverItsTagSays)
{
    struct Case {
        const char* name;
        double planeTilt;
        const char* tag;
        bool pressReverse = false;
        // "--turned" stores the images turned by 90 degrees, so that their rows lean; "--bare" as data sets
        // alone, which the ACR-NEMA reader takes.
        std::vector<std::string> options = {};
    };
    const Case cases[] = {
        {"consistent", 15, "15"},
        {"consistent-down", -15, "-15"},
        {"other-sign", 15, "-15"},
        {"untagged", 15, "none"},
        {"wrong-size", 15, "25"},
        {"leftover", 0, "15"},
        {"reversed", 15, "15", true},
        {"turned", 15, "15", false, {"--turned"}},
        {"turned-down", -15, "-15", false, {"--turned"}},
        {"turned-untagged", 20, "none", false, {"--turned"}},
        {"turned-untagged-down", -20, "none", false, {"--turned"}},
        {"bare-untagged", 15, "none", false, {"--bare"}},
        {"bare-turned", -15, "-15", false, {"--bare", "--turned"}},
        {"bare-turned-untagged", 20, "none", false, {"--bare", "--turned"}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        lines.clear();
        const auto document = OpenBallSeries(test.planeTilt, test.tag, test.name, test.options);
        ASSERT_TRUE(document);
        EXPECT_NEAR(document->GetProject().GetScanGeometry()->gantryTilt, test.planeTilt, 1e-3);
        // Files without meta information are sorted by their Slice Location, which fixes no sign.
        const bool isBare = std::ranges::count(test.options, "--bare") > 0;
        EXPECT_EQ(document->GetProject().GetScanGeometry()->tiltFromGeometry, !isBare);
        if (test.planeTilt != 0) {
            EXPECT_THAT(lines, Not(Contains(HasSubstr("tilted by 0.00"))));
        }
        EXPECT_THAT(lines,
                    Contains(HasSubstr(isBare ? "is a ACR-Nema V2.0 file" : "is a DICOM file")).Times(40));
        if (test.pressReverse) {
            MUpdateInfo(nullptr, document.get(), NoticeCode::GantryTilt)
                .SetSubCode(GantryTiltStep::Preview)
                .SetParamFloat(0, -document->GetProject().GetScanGeometry()->gantryTilt)
                .Send();
        }
        ExpectTheBallsWhereTheyLie(*document);
    }
}

TEST_F(Import, AnObliqueStackIsShearedByItsStepsAndNotByItsPlane)
{
    // Planes that lean by 20 degrees along their columns, or stored turned along their rows, either way,
    // whose slices step along the table as a tilted gantry's do, along their own normal as a reformatted
    // stack's do, or between. Only the step's share along the leaning axis shears the stack.
    enum Step { kTable, kNormal, kBetween };
    struct Case {
        double planeTilt;
        bool isTurned;
        Step step;
    };
    std::vector<Case> cases;
    for (const double tilt : {20.0, -20.0}) {
        for (const bool isTurned : {false, true}) {
            for (const Step step : {kTable, kNormal, kBetween})
                cases.push_back({tilt, isTurned, step});
        }
    }
    constexpr double kTableStep = 2;
    for (const bool isBare : {false, true}) {
        for (const Case& test : cases) {
            const double stepLean = test.step == kTable    ? test.planeTilt
                                    : test.step == kNormal ? 0
                                                           : test.planeTilt / 2;
            std::vector<std::string> options{Sprintf("--step=%g", stepLean)};
            if (test.isTurned)
                options.emplace_back("--turned");
            if (isBare)
                options.emplace_back("--bare");
            const std::string name = Sprintf("tilt%g-step%g%s%s", test.planeTilt, stepLean,
                                             test.isTurned ? "-turned" : "", isBare ? "-bare" : "");
            SCOPED_TRACE(name);
            lines.clear();
            const auto document = OpenBallSeries(test.planeTilt, "none", name, options);
            ASSERT_TRUE(document);
            const MScanGeometry& geometry = *document->GetProject().GetScanGeometry();
            EXPECT_NEAR(geometry.gantryTilt, stepLean, 1e-3);
            EXPECT_NEAR(geometry.sliceDistance, kTableStep * std::cos(stepLean * kRadiansPerDegree), 1e-3);
            // Rows are read as columns only where the stack is sheared along them: then the image's columns
            // lean towards the head, and otherwise its rows still do. Slices sorted by their Slice Location
            // leave their side open.
            const bool isReadTurned = test.isTurned && test.step != kNormal;
            const std::string sides = test.isTurned && !isReadTurned ? "AR" : "RA";
            EXPECT_EQ(geometry.fileOrientation.GetText(), sides + (isBare ? 'X' : 'B'));
            ExpectTheBallsWhereTheyLie(*document);
        }
    }
}

TEST_F(Import, RoundingInTheDirectionsNeitherTurnsNorTiltsNorRefusesASeries)
{
    // 80 columns and 64 rows of 2 mm, 8 slices 5 mm apart: a lean whose sine is s moves the last slice
    // by s x 35 / 2 pixels against the first, which counts from a tenth of a pixel on, from s = 0.0057.
    const PhantomOptions options{.columns = 80, .rows = 64, .slices = 8, .pixelSize = 2, .sliceDistance = 5};
    struct Case {
        const char* name;
        const char* cosines;
        int width;
        const char* orientation;
        double tilt;
    };
    const Case cases[] = {
        {"rows", "1\\0\\0.0002\\0\\1\\0", 80, "RAB", 0},
        {"columns", "1\\0\\0\\0\\1\\0.0002", 80, "RAB", 0},
        {"both", "1\\0\\0.0002\\0\\1\\0.0002", 80, "RAB", 0},
        // Leans that do move the slices.
        {"real-rows", "0.99979998\\0\\0.02\\0\\1\\0", 64, "ARB", std::asin(0.02) * kDegreesPerRadian},
        {"real-columns", "1\\0\\0\\0\\0.99979998\\0.02", 80, "RAB", std::asin(0.02) * kDegreesPerRadian},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        const auto document =
            OpenEditedPhantom(options, {"-m", std::string("(0020,0037)=") + test.cosines}, test.name);
        ASSERT_TRUE(document);
        const MScanGeometry& geometry = *document->GetProject().GetScanGeometry();
        EXPECT_EQ(document->GetProject().GetImageVolume()->GetWidth(), test.width);
        EXPECT_EQ(geometry.fileOrientation.GetText(), test.orientation);
        EXPECT_NEAR(geometry.gantryTilt, test.tilt, 1e-3);
    }

    // Rounding that differs from file to file, by more than one image alone could tell from a lean, keeps
    // the series one set.
    const std::string series = TempPath("varying-series");
    ASSERT_TRUE(WriteDicomSeries(PhantomScan(options), series));
    std::vector<std::string> files = ListFolder(series);
    std::ranges::sort(files);
    for (size_t index = 0; index < files.size(); ++index) {
        const std::vector<std::string> arguments{"-nb", "-m",
                                                 index % 2 == 0 ? "(0020,0037)=1\\0\\0.002\\0\\1\\0"
                                                                : "(0020,0037)=1\\0\\0.001\\0\\1\\0",
                                                 series + "/" + files[index]};
        ASSERT_EQ(RunTool("dcmodify", arguments).status, 0);
    }
    const auto projects = ImportFolder(series, TempPath("varying"), ConversionMode::Minimal);
    ASSERT_THAT(projects, SizeIs(1));
    const auto document = OpenTestProject(projects[0]);
    ASSERT_TRUE(document);
    EXPECT_EQ(document->GetProject().GetImageVolume()->GetWidth(), options.columns);
    EXPECT_EQ(document->GetProject().GetSlicePositions().size(), static_cast<size_t>(options.slices));
    EXPECT_EQ(document->GetProject().GetScanGeometry()->gantryTilt, 0);
}

TEST_F(Import, OnlyAStackShearedAlongItsRowsAndItsColumnsIsRefused)
{
    // A plane that leans both ways: along the table its slices are sheared both ways, which no tilt
    // correction takes out; along their own normal they are not sheared at all.
    const std::string plane = "(0020,0037)=0.96\\0\\0.28\\-0.0784\\0.96\\0.2688";
    const PhantomOptions options{.columns = 40, .rows = 32, .slices = 6, .pixelSize = 2, .sliceDistance = 5};
    lines.clear();
    EXPECT_EQ(OpenEditedPhantom(options, {"-m", plane}, "table"), nullptr);
    EXPECT_THAT(lines,
                Contains(AllOf(HasSubstr("Not converted"),
                               HasSubstr("its slices step along their rows and their columns at once"))));

    // The phantom's corners, moved onto the plane's normal: slice k lies 5 k mm along it.
    const Vec3d right{0.96, 0, 0.28};
    const Vec3d down{-0.0784, 0.96, 0.2688};
    const Vec3d normal = Normalized(Cross(right, down));
    std::vector<std::string> change{"-m", plane};
    const std::string series = TempPath("normal-series");
    ASSERT_TRUE(WriteDicomSeries(PhantomScan(options), series));
    std::vector<std::string> files = ListFolder(series);
    std::ranges::sort(files);
    for (size_t index = 0; index < files.size(); ++index) {
        const Vec3d corner = normal * (5.0 * static_cast<double>(index));
        const std::vector<std::string> arguments{
            "-nb",
            "-m",
            plane,
            "-m",
            Sprintf("(0020,0032)=%.6f\\%.6f\\%.6f", corner.x, corner.y, corner.z),
            series + "/" + files[index]};
        ASSERT_EQ(RunTool("dcmodify", arguments).status, 0);
    }
    const auto projects = ImportFolder(series, TempPath("normal"), ConversionMode::Minimal);
    ASSERT_THAT(projects, SizeIs(1));
    const auto document = OpenTestProject(projects[0]);
    ASSERT_TRUE(document);
    const MScanGeometry& geometry = *document->GetProject().GetScanGeometry();
    EXPECT_EQ(geometry.gantryTilt, 0);
    EXPECT_NEAR(geometry.sliceDistance, 5, 1e-3);
}

/// Turns the data set of `edit_dicom.py` into one without file meta information, in the implicit syntax,
/// as ACR-NEMA 2.0 files are.
constexpr char kBare[] =
    "; d.preamble = None; d.file_meta = pydicom.Dataset(); d.is_implicit_VR = d.is_little_endian = True";

/// The headers of the images of an imported project, in the order of their numbers.
std::vector<MImageInfo> StoredImages(const MPathName& project)
{
    const std::string name = project.GetFileName().substr(0, project.GetFileName().rfind('.'));
    std::vector<MImageInfo> images;
    MImageFile image;
    while (image.OpenAndReadHeader(project.WithFileName(Sprintf("%s.%03zu", name.c_str(), images.size()))))
        images.push_back(image.GetInfo());
    return images;
}

/// Imports the files into a folder of their own.
std::vector<MPathName> ImportFiles(const std::vector<std::string>& files, const std::string& name)
{
    const std::string source = TempPath(name + "-source");
    std::filesystem::create_directories(source);
    for (const std::string& file : files)
        std::filesystem::copy_file(file, source + "/" + std::filesystem::path(file).filename().string());
    return ImportFolder(source, TempPath(name), ConversionMode::Minimal);
}

TEST_F(Import, ImagesThatDifferOnlyWithinTheirPlaneLieAtOneTablePosition)
{
    // One slice twice, reconstructed with its field of view moved along the rows, along the columns, or
    // both: their corners do not step along the normal, so nothing shears them, and they lie at one table
    // position, tilted only as one of them alone would be by its plane. As data sets alone the ACR-NEMA
    // reader places them by their Slice Location, which they share.
    struct Case {
        const char* cosines;
        const char* moved;
        float tilt;
    };
    // A plane whose columns step 0.28 along the table: asin 0.28.
    constexpr float kTilt = 16.2602F;
    const Case cases[] = {
        {"[1, 0, 0, 0, 1, 0]", "[-28.25, -46.75, -1182.5]", 0},
        {"[1, 0, 0, 0, 1, 0]", "[-29.25, -45.75, -1182.5]", 0},
        {"[1, 0, 0, 0, 1, 0]", "[-33.25, -40.75, -1182.5]", 0},
        // 2 mm down the columns.
        {"[1, 0, 0, 0, 0.96, 0.28]", "[-29.25, -44.83, -1181.94]", kTilt},
    };
    const float location = static_cast<float>(scan.GetPosition(0, 26, 1).z);
    for (const bool isBare : {false, true}) {
        for (const Case& test : cases) {
            const std::string name = Sprintf("%s %s%s", test.cosines, test.moved, isBare ? " bare" : "");
            SCOPED_TRACE(name);
            const std::string ending = isBare ? kBare : "";
            const std::string plane = std::string("d.ImageOrientationPatient = ") + test.cosines;
            Edit({plane + "; d.ImagePositionPatient = [-29.25, -46.75, -1182.5]" + ending,
                  plane + "; d.ImagePositionPatient = " + test.moved + ending});
            lines.clear();
            const auto projects = ImportFiles({Edited(0), Edited(1)}, name);
            ASSERT_THAT(projects, SizeIs(1));
            const std::vector<MImageInfo> images = StoredImages(projects[0]);
            ASSERT_THAT(images, SizeIs(2));
            for (const MImageInfo& image : images) {
                EXPECT_EQ(image.width, scan.GetOptions().columns);
                EXPECT_EQ(image.orientation, isBare ? "RAX" : "RAB");
                EXPECT_NEAR(image.gantryTilt, test.tilt, 1e-3);
                EXPECT_FLOAT_EQ(image.slicePosition, isBare ? location : -1182.5F);
            }
            EXPECT_THAT(lines, Not(Contains(HasSubstr("Not converted"))));
        }
    }

    const std::string first =
        "d.ImageOrientationPatient = [1, 0, 0, 0, 1, 0]; d.ImagePositionPatient = [-29.25, -46.75, -1182.5]";
    // A step that moves ten times as far within the plane as across it is no gantry's tilt either.
    Edit(
        {first,
         "d.ImageOrientationPatient = [1, 0, 0, 0, 1, 0]; d.ImagePositionPatient = [-24.25, -46.75, -1182]"});
    lines.clear();
    EXPECT_THAT(ImportFiles({Edited(0), Edited(1)}, "steep"), IsEmpty());
    EXPECT_THAT(lines, Contains(AllOf(HasSubstr("Not converted"),
                                      HasSubstr("its slices step further within their planes"))));
}

TEST_F(Import, ALoneSliceWhosePlaneLeansAlongItsRowsAndItsColumnsIsReadAsStored)
{
    // No gantry tilt gives such a plane, only a reformat; a stack of them that steps along its normal is
    // read as stored, and so is one of them alone, placed along its normal. As a data set alone the
    // ACR-NEMA reader places it by its Slice Location.
    const Vec3d right{0.939693, 0.144544, -0.309976};
    const Vec3d down{0, 0.906308, 0.422618};
    const Vec3d corner{7, 10, 20};
    const std::string plane =
        Sprintf("d.ImageOrientationPatient = [%g, %g, %g, %g, %g, %g]; "
                "d.ImagePositionPatient = [%g, %g, %g]",
                right.x, right.y, right.z, down.x, down.y, down.z, corner.x, corner.y, corner.z);
    Edit({plane, plane + kBare});
    const float location = static_cast<float>(scan.GetPosition(0, 26, 1).z);
    const float alongTheNormal = static_cast<float>(Dot(corner, Cross(right, down)));
    for (const int number : {0, 1}) {
        SCOPED_TRACE(number);
        lines.clear();
        const auto projects = ImportFiles({Edited(number)}, Sprintf("lone%d", number));
        ASSERT_THAT(projects, SizeIs(1));
        const std::vector<MImageInfo> images = StoredImages(projects[0]);
        ASSERT_THAT(images, SizeIs(1));
        EXPECT_EQ(images[0].width, scan.GetOptions().columns);
        EXPECT_EQ(images[0].height, scan.GetOptions().rows);
        EXPECT_EQ(images[0].gantryTilt, 0);
        EXPECT_NEAR(images[0].slicePosition, number == 0 ? alongTheNormal : location, 1e-4);
        EXPECT_THAT(lines, Contains(AllOf(HasSubstr("leans along its rows and its columns at once"),
                                          HasSubstr("read as stored"))));
    }
}

TEST_F(Import, SlicesThatAllCarryOneImagePositionAreRefused)
{
    // The phantom's slices, 5 mm apart by their Slice Location, all with one Image Position: it places
    // DICOM images, so they would lie at one place. The ACR-NEMA reader places data sets alone by their
    // Slice Location first.
    const std::string one = "d.ImagePositionPatient = [7, 10, 20]";
    Edit({one, one + "; d.Modality = 'MR'", one + kBare}, TempPath("series"));
    for (const int number : {0, 1}) {
        SCOPED_TRACE(number);
        lines.clear();
        EXPECT_THAT(ImportFolder(Edited(number), TempPath(Sprintf("one%d", number))), IsEmpty());
        EXPECT_THAT(
            lines, Contains(AllOf(HasSubstr("Not converted"),
                                  HasSubstr("the Image Positions of its slices put them all at one place"))));
    }
    const auto projects = ImportFolder(Edited(2), TempPath("one-bare"));
    ASSERT_THAT(projects, SizeIs(1));
    std::vector<float> positions;
    for (const MImageInfo& image : StoredImages(projects[0]))
        positions.push_back(image.slicePosition);
    std::vector<float> locations;
    for (int slice = 0; slice < scan.GetOptions().slices; ++slice)
        locations.push_back(static_cast<float>(scan.GetPosition(0, 26, slice).z));
    EXPECT_THAT(positions, UnorderedPointwise(FloatNear(1e-4F), locations));
}

TEST(RawReader, ReadsTheChosenImageAndClampsBeforeInverting)
{
    MRawReader layout;
    layout.LoadSettings(MProfileFile::FromText("[Settings]\nImageWidth=3\nImageHeight=1\nHeaderSize=1\n"
                                               "InterHeaderSize=2\nSwapType=0\nAddValue=-1000\n"));
    const Bytes bytes{9, 0, 0, 0, 0, 0, 0, 9, 9, 0x05, 0xDC, 0x17, 0x70, 0x01, 0xF4};
    MMemoryStream stream(bytes);
    MRawReader second = layout.ForImage(1);
    EXPECT_THAT(ReadPixels(second, stream), ElementsAre(500, 4095, 0));
    second.GetMapping().invert = true;
    EXPECT_THAT(ReadPixels(second, stream), ElementsAre(3595, 0, 4095));
    MRawReader third = layout.ForImage(2);
    EXPECT_THAT(ReadPixels(third, stream), IsEmpty());
}

} // namespace
