// The operations of MProject that read and write the project file.

#include "core/MServiceSlot.h"
#include "core/feedback/MHeldMessages.h"
#include "platform/FileSystem.h"
#include "platform/TextEncoding.h"
#include "project/MProject.h"
#include "project/ProjectDialogs.h"
#include "project/ProjectMessages.h"
#include "project/files/MProjectFile.h"
#include "project/files/MProjectSave.h"
#include "project/files/MProjectSaveLock.h"
#include "project/files/MSaveTransaction.h"

#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace {

constexpr size_t kLongestBackupName = 256;

/// The project file of a typed name beside `project`: the name as typed, dots and all, with the project
/// extension unless it ends with it already.
MPathName ProjectFileNamed(const MPathName& project, std::string_view typed)
{
    std::string fileName(typed);
    const size_t length = std::string_view(kProjectExtension).size();
    if (fileName.size() < length
        || !EqualsIgnoringCase(fileName.substr(fileName.size() - length), kProjectExtension))
        fileName += kProjectExtension;
    MPathName cleaned;
    cleaned.SetFileName(fileName, kLongestBackupName);
    return project.WithFileName(cleaned.GetFileName());
}

/// The file of a name of the project file, when it is there: the name as stored, or one that differs from
/// it only in case.
std::optional<MPathName> FindNamedFile(const MPathName& project, const MText& name)
{
    const MPathName path = project.FindStoredFile(name);
    if (IsPlainFileName(name) && IsFile(path.GetFullPath()))
        return path;
    return std::nullopt;
}

} // namespace

bool MProject::Read(const MPathName& path, const std::function<bool()>& readSideFiles)
{
    // Nobody is asked while the lock is held, since every save of the folder waits for it: the lock goes
    // while the user decides, and when the project file or what it misses has changed by then, the project
    // is read and asked about again.
    std::optional<MProjectReadLock> lock;
    for (bool isAnswered = false; !isAnswered;) {
        m_path = path;
        ClearContents();
        m_modified = false;
        lock.emplace(path);
        MTextArray missing;
        if (!lock->MayRead() || !ReadProjectFile(path, missing))
            return false;
        if (missing.empty())
            break;
        lock->Release();
        MHeldMessages::CheckMayAsk("Remove Files From Project ?");
        auto* dialog = MServiceSlot<MMissingFilesDialog>::Get();
        if (!dialog || !dialog->ConfirmMissingFiles(missing))
            return false;
        lock.emplace(path);
        if (!lock->MayRead())
            return false;
        isAnswered = !m_ledger.HasChangedOnDisk(m_path) && IsMissingAsRead(missing);
        m_modified = true;
    }
    m_ledger.NoteNamedFiles(m_path, MProjectSave::GetNamedFiles(*this));
    return CheckHasImages() && (!readSideFiles || readSideFiles());
}

bool MProject::ReadProjectFile(const MPathName& path, MTextArray& missing)
{
    if (!path.Exists())
        return ReportUnreadableFile(path);

    const auto refuse = [&path] {
        Errorf("The '%s' file does not appear to be a valid project file.", path.GetFullPath().c_str());
        return false;
    };

    // A file that may not be read gets the message below.
    MProjectFile file;
    if (file.OpenRead(path) && !MChunkIndex::UpgradeFile(path))
        return refuse();
    m_ledger.StampFile(m_path, StampOf(m_path.GetFullPath()));
    if (!file.OpenRead(path)) {
        Errorf("Could not open the '%s' project file.%s", path.GetFullPath().c_str(),
               OpenFailureNote(path).c_str());
        return false;
    }
    if (!file.HasHeader() || !file.ReadHeader(m_header, *m_geometry))
        return refuse();
    m_modified = m_header.Repair();
    m_foundRange = m_header.valueRange;
    m_greyTable->SetWindow(m_header.loadWindow.low, m_header.loadWindow.high);
    return ReadLists(file, missing) || refuse();
}

bool MProject::IsMissingAsRead(const MTextArray& missing) const
{
    const auto isThere = [this](const MText& name) { return FindNamedFile(m_path, name).has_value(); };
    const std::vector<MPathName> named = MProjectSave::GetNamedFiles(*this);
    return std::ranges::none_of(missing, isThere)
           && std::ranges::all_of(named, [](const MPathName& file) { return IsFile(file.GetFullPath()); });
}

bool MProject::CheckHasImages() const
{
    if (m_imageFiles.empty())
        Warnf("The project does not contain any images!\nUse the File\\New option to create a new project.");
    return !m_imageFiles.empty();
}

bool MProject::ReadLists(MProjectFile& file, MTextArray& missing)
{
    if (!file.ReadImageList(m_imageFiles))
        return false;
    KeepPresentFiles(m_imageFiles, missing);

    // Masks that were made for more slices would not lie on the images that are left.
    if (missing.empty() && !file.ReadSegmentationList(m_segmentationFiles))
        return false;
    MTextArray objectFiles;
    if (!file.ReadObjectList(objectFiles) || !file.ReadExternalList(m_externalFiles)
        || !file.ReadPolylineList(m_polylineFiles))
        return false;

    KeepPresentFiles(m_segmentationFiles, missing);
    KeepPresentFiles(objectFiles, missing);
    KeepPresentFiles(m_externalFiles, missing);
    KeepPresentFiles(m_polylineFiles, missing);
    LoadObjects(objectFiles);
    return true;
}

void MProject::KeepPresentFiles(MFileList& list, MTextArray& missing) const
{
    for (int index = 0; index < list.names.GetCount();) {
        MText& name = list.names[index];
        if (const std::optional<MPathName> path = FindNamedFile(m_path, name)) {
            name = path->GetFileName();
            ++index;
        } else {
            missing.Add(name);
            list.RemoveAt(index);
        }
    }
}

void MProject::KeepPresentFiles(MTextArray& names, MTextArray& missing) const
{
    MFileList list{std::move(names)};
    KeepPresentFiles(list, missing);
    names = std::move(list.names);
}

bool MProject::Write()
{
    MSaveTransaction transaction(m_path);
    return Write(transaction);
}

bool MProject::Write(MSaveTransaction& transaction)
{
    return MProjectSave(*this).Write(transaction);
}

bool MProject::SaveAs(const MPathName& path)
{
    m_path = path;
    return Write();
}

bool MProject::SaveCopyAs(const MPathName& path)
{
    return MProjectSave(*this).SaveCopyAs(path);
}

std::string MProjectSave::GetDefaultBackupName(const MProject& project)
{
    // The name of "Smith v1.2", a project file without the extension, has a dot.
    const bool isProjectFile =
        project.GetPath().HasExtension(kProjectExtension) || project.GetPath().HasExtension(".ppj");
    const std::string name =
        "Backup of " + (isProjectFile ? project.GetPath().GetName() : project.GetPath().GetFileName());
    for (int number = 1;; ++number) {
        std::string candidate = number == 1 ? name : name + " " + std::to_string(number);
        if (!ProjectFileNamed(project.GetPath(), candidate).Exists())
            return candidate;
    }
}

bool MProjectSave::SaveBackup(std::string_view name)
{
    const MPathName path = ProjectFileNamed(m_project.GetPath(), name);
    const bool isOwnFile =
        path == m_project.GetPath() || IsSameFile(path.GetFullPath(), m_project.GetPath().GetFullPath());
    if (!Trimmed(path.GetName()).empty() && !isOwnFile && path.Exists()
        && MessageBoxf({MessageIcon::Warning, MessageButtons::YesNo, 1},
                       "%s already exists.\nDo you want to replace it?", path.GetFileName().c_str())
               != Answer::Yes)
        return false;
    if (!Trimmed(path.GetName()).empty() && SaveCopyAs(path))
        return true;
    if (m_unkeptCopyError != 0) {
        // The backup is there, and opens, but is no backup that the user may count on.
        Warnf("%s\nMake the backup again, under this name or another, or choose No to go on without it.",
              DescribeUnconfirmedSave("The backup", path, m_unkeptCopyError).c_str());
        return false;
    }
    Warnf("Could not make a backup to the given filename.\nPlease specify a new filename.%s",
          SaveFailureNote().c_str());
    return false;
}
