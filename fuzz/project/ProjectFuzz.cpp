#include "fuzz/FuzzTarget.h"
#include "project/support/TestProject.h"
#include "support/Sandbox.h"

#include <filesystem>

namespace {

TestScan MakeTinyScan()
{
    TestScan scan;
    scan.columns = 8;
    scan.rows = 6;
    scan.positions = TestScan::EvenPositions(3, 0.5F);
    scan.grey = TestScan::Ball({2, 1.5, 0.5}, 1);
    return scan;
}

/// Makes `to` a fresh copy of the folder `from`. The fuzzer's timeout alarm can interrupt a system call in
/// the middle of the copy, so the forms that report an error are used, and an interrupted copy is made again.
bool CopyFolder(const std::string& from, const std::string& to)
{
    constexpr int kTries = 8;
    for (int attempt = 0; attempt < kTries; ++attempt) {
        std::error_code error;
        std::filesystem::remove_all(to, error);
        if (!error)
            std::filesystem::copy(from, to, std::filesystem::copy_options::recursive, error);
        if (!error)
            return true;
    }
    return false;
}

/// Puts the input in the place of a sound project's file, then opens and saves the project.
void OpenInPlaceOf(const MPathName& original, ByteSpan input)
{
    const MPathName path = MPathName::Directory(TempPath("trial")).WithFileName(original.GetFileName());
    if (!CopyFolder(original.GetDirectory(), path.GetDirectory()))
        return;
    WriteBytes(path, input);

    const ProjectDialogRecorder dialogs;
    if (const auto document = OpenTestProject(path))
        document->DoFileSave();
    TakeMessages();
}

MPathName GetProject()
{
    const MPathName path = TempPath("project/Patient.vpj");
    return path.Exists() ? path : WriteSavedTestProject(MakeTinyScan());
}

MPathName GetOldProject()
{
    const MPathName path = TempPath("old/DOE_JOHN.PEL");
    return path.Exists() ? path
                         : WriteOldTestProject(MakeTinyScan(), TempPath("old"),
                                               "2\n3 1 1 3\n0 1250\n1 1250\n0 900\n4 4 2 1\n0 100 200\n");
}

const FuzzTarget g_projectFile(
    "project-file", [](ByteSpan input) { OpenInPlaceOf(GetProject(), input); },
    [] { return WithZeroTails({ReadBytes(GetProject())}); });

const FuzzTarget g_oldProject(
    "old-project", [](ByteSpan input) { OpenInPlaceOf(GetOldProject(), input); },
    [] { return std::vector<Bytes>{ReadBytes(GetOldProject())}; });

} // namespace
