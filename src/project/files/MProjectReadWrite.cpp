// The operations of MProject that read and write the project file.

#include "core/MServiceSlot.h"
#include "platform/FileFailures.h"
#include "platform/FileSystem.h"
#include "project/MProject.h"
#include "project/ProjectDialogs.h"
#include "project/ProjectMessages.h"

namespace {

constexpr size_t kLongestBackupName = 256;

} // namespace

bool MProject::Read(const MPathName& path)
{
    m_path = path;
    ClearContents();
    m_modified = false;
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
    StampFile();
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

    MTextArray missing;
    if (!ReadLists(file, missing))
        return refuse();
    if (!missing.empty()) {
        auto* dialog = MServiceSlot<MMissingFilesDialog>::Get();
        if (!dialog || !dialog->ConfirmMissingFiles(missing))
            return false;
        m_modified = true;
    }
    return CheckHasImages();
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
        const MPathName path = m_path.FindStoredFile(name);
        if (IsPlainFileName(name) && IsFile(path.GetFullPath())) {
            name = path.GetFileName();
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
    FileFailures::Forget();
    MProjectFile file;
    if (!m_path.CreateDirectories() || !file.OpenWrite(m_path)) {
        // Only an OK: whatever the answer, there is nothing to go on with.
        Warnf("Could not open the pelory project file '%s' !%s", m_path.GetFullPath().c_str(),
              SaveFailureNote(m_path).c_str());
        return false;
    }
    m_header.valueRange = m_foundRange;
    // What another window saved becomes the backup, and must find its files.
    const std::vector<std::string> namedByOther =
        HasChangedOnDisk() ? ReadListedFiles(m_path).value_or(std::vector<std::string>{})
                           : std::vector<std::string>{};

    // Only Close() puts the new project file in place, so it never names a file that is not there.
    if (!WriteSegmentationFiles() || !WritePolylineFiles() || !WriteExternalFiles() || !WriteObjectFiles()
        || !WriteBlocks(file) || !file.Close())
        return false;
    StampFile();
    DeleteDroppedFiles(namedByOther);
    ForgetSavedFiles();
    m_modified = false;
    return true;
}

bool MProject::WriteBlocks(MProjectFile& file) const
{
    MTextArray objectFiles;
    for (const MProjectObjectEntry& entry : m_objects) {
        if (entry.IsInObjectList())
            objectFiles.Add(entry.fileName);
    }
    return file.WriteHeader(m_header, *m_geometry) && file.WriteImageList(m_imageFiles)
           && file.WriteSegmentationList(m_segmentationFiles) && file.WriteObjectList(objectFiles)
           && file.WriteExternalList(m_externalFiles) && file.WritePolylineList(m_polylineFiles);
}

void MProject::DeleteDroppedFiles(const std::vector<std::string>& kept)
{
    // A name may have been given out again since it was dropped.
    const std::vector<MPathName> inUse = GetWrittenFiles();
    std::vector<MPathName> dropped;
    for (const MText& name : std::exchange(m_deletionQueue, {})) {
        const MPathName path = m_path.WithFileName(name);
        if (IsFile(path.GetFullPath()) && std::ranges::find(inUse, path) == inUse.end()
            && std::ranges::find(kept, name) == kept.end()
            && std::ranges::find(dropped, path) == dropped.end())
            dropped.push_back(path);
    }
    if (dropped.empty())
        return;
    // A copy of the project file, under any name, still needs what it names; the previous version of this
    // very file, which the save has just made its backup, does not. When a file that may be a project cannot
    // be read, nothing is deleted.
    const std::optional<std::vector<std::string>> namedElsewhere =
        ReadNamesOfFolder(m_path.GetDirectory(), {m_path, m_path.WithExtension(".bak")});
    if (!namedElsewhere)
        return;
    for (const MPathName& path : dropped) {
        if (!IsAmongNames(*namedElsewhere, path.GetFileName()))
            path.Remove();
    }
}

void MProject::StampFile()
{
    m_stampedPath = m_path;
    m_stamp = StampOf(m_path.GetFullPath());
}

bool MProject::HasChangedOnDisk() const
{
    if (!m_stamp || m_stampedPath != m_path)
        return false;
    const std::optional<MFileStamp> now = StampOf(m_path.GetFullPath());
    return now && *now != *m_stamp;
}

bool MProject::SaveAs(const MPathName& path)
{
    m_path = path;
    return Write();
}

bool MProject::SaveCopyAs(const MPathName& path)
{
    if (path == m_path || IsSameFile(path.GetFullPath(), m_path.GetFullPath()))
        return false;
    // The project file still names the files that have been dropped since it was saved, and the project
    // itself has not been saved.
    const MPathName ownPath = std::exchange(m_path, path);
    const MPathName stampedPath = m_stampedPath;
    const std::optional<MFileStamp> stamp = m_stamp;
    const MTextArray dropped = std::exchange(m_deletionQueue, {});
    const bool wasModified = m_modified;
    // A copy beside the project names the files that it has not saved itself, and the record forgets them.
    const bool isWritten = Write();
    m_path = ownPath;
    m_stampedPath = stampedPath;
    m_stamp = stamp;
    m_deletionQueue = dropped;
    m_modified = wasModified;
    return isWritten;
}

std::string MProject::GetDefaultBackupName() const
{
    return "Backup of " + m_path.GetName();
}

bool MProject::SaveBackup(std::string_view name)
{
    MPathName path = m_path;
    path.SetFileName(name, kLongestBackupName);
    path.SetExtension(kProjectExtension);
    if (!Trimmed(path.GetName()).empty() && SaveCopyAs(path))
        return true;
    Warnf("Could not make a backup to the given filename.\nPlease specify a new filename.%s",
          SaveFailureNote().c_str());
    return false;
}
