/*
 * Builds project folders on disk for tests and opens them as documents. The current format is
 * written through MProject, and the saved variant then passes that result through a document,
 * while the old format is put together from text lines and renamed images. A step that fails while
 * writing ends in Require, but a project that does not open comes back as null.
 */
#include "project/support/TestProject.h"

#include "segmentation/files/MSegmentationFileStream.h"
#include "support/Sandbox.h"

#include <filesystem>

namespace {

// The step completes the sentence of the message, so "written" gives "The test project could not
// be written."
void Require(bool condition, const char* step)
{
    if (!condition)
        FatalErrorf("The test project could not be %s.", step);
}

std::string PrepareFolder(const std::string& folder)
{
    const std::string wanted = folder.empty() ? TempPath("project") : folder;
    Require(MPathName::Directory(wanted).CreateDirectories(), "given a folder");
    return wanted;
}

// The size depends on rows and slices, not on columns: 32 rows and 20 slices take 8 * 32 * 20 =
// 5120 zero bytes. The product starts as int64_t so that it cannot overflow an int.
void WriteEmptyOldMasks(const TestScan& scan, const MPathName& path)
{
    constexpr int kRowRecordSize = 8;
    MSegmentationFileStream file;
    file.GetFields()["X_SIZE"].SetLong(scan.columns);
    file.GetFields()["Y_SIZE"].SetLong(scan.rows);
    file.GetFields()["Z_SIZE"].SetLong(scan.GetSliceCount());
    Require(file.OpenWrite(path) && file.WriteHeader()
                && file.WriteZeros(int64_t{kRowRecordSize} * scan.rows * scan.GetSliceCount())
                && file.Close(),
            "given its masks");
}

} // namespace

MPathName WriteTestProject(const TestScan& scan, const std::string& folder)
{
    const std::string place = PrepareFolder(folder);
    MProject project;
    project.SetPath(MPathName::Directory(place).WithFileName("Patient.vpj"));
    for (const MPathName& image : scan.WriteImageFiles(place))
        Require(project.AddImageFileByName(image), "given its images");
    Require(project.Write(), "written");
    return project.GetPath();
}

MPathName WriteSavedTestProject(const TestScan& scan, const std::string& folder)
{
    const MPathName path = WriteTestProject(scan, folder);
    // This local document is destroyed on return, before the caller can open the path.
    CPeloryNTDoc document;
    Require(document.OnOpenDocument(path) && document.DoFileSave(), "saved");
    return path;
}

MPathName WriteOldTestProject(const TestScan& scan, const std::string& folder, const std::string& maskSection)
{
    const MPathName path = MPathName::Directory(PrepareFolder(folder)).WithFileName("DOE_JOHN.PEL");
    int number = 0;
    // Numbering starts at zero in the order returned: DOE_JOHN.000, DOE_JOHN.001 and so on.
    for (const MPathName& image : scan.WriteImageFiles(path.GetDirectory(false)))
        std::filesystem::rename(image.GetFullPath(),
                                path.WithExtension(Sprintf(".%03d", number++)).GetFullPath());

    WriteText(path.WithFileName("CT_MOD.INF"), "Doe John Henry  \r\n\r\n");
    // The second line ends with the last slice index, so 20 slices give "0 19". The mask section
    // follows unchanged and must bring its own line ends.
    WriteText(path, Sprintf("%d %d\r\n0 %d\r\n%g 0.5\r\nXXX %g\r\n0 4095 10 1 1\r\n", scan.columns, scan.rows,
                            scan.GetSliceCount() - 1, scan.pixelSize, scan.gantryTilt)
                        + maskSection);
    if (!maskSection.empty())
        WriteEmptyOldMasks(scan, path.WithExtension(".SEG"));
    return path;
}

std::unique_ptr<CPeloryNTDoc> OpenTestProject(const MPathName& path)
{
    auto document = std::make_unique<CPeloryNTDoc>();
    if (!document->OnOpenDocument(path))
        return nullptr;
    // Reached only after a successful open.
    document->FinishOpening();
    return document;
}

bool ProjectDialogRecorder::ConfirmMissingFiles(const MTextArray& fileNames)
{
    // Replaces the names of an earlier call, so only the latest remain.
    missingFiles.assign(fileNames.begin(), fileNames.end());
    return acceptsMissingFiles;
}

void ProjectDialogRecorder::ShowDroppedImages(std::span<const MDroppedImage> images)
{
    // A span owns nothing, so the images are copied to outlive the call.
    droppedImages.assign(images.begin(), images.end());
}

void ProjectDialogRecorder::ShowMaskHistogram(const std::string&, const MMaskStatistics& shown)
{
    statistics = shown;
}
