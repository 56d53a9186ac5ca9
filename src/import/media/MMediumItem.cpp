#include "import/media/MMediumItem.h"

#include "core/feedback/MProgressMonitor.h"
#include "core/feedback/Messages.h"
#include "core/system/ParallelParts.h"
#include "core/text/Format.h"
#include "imaging/volume/MSliceIndex.h"
#include "import/media/MImageSetList.h"
#include "import/media/MMediumFile.h"
#include "import/readers/MImageReader.h"
#include "import/readers/PlaneLean.h"
#include "import/scsi/MScsiDevice.h"
#include "platform/FileFailures.h"
#include "platform/FileSystem.h"
#include "platform/TextEncoding.h"
#include "project/MProject.h"
#include "project/ProjectMessages.h"
#include "project/files/MProjectSave.h"
#include "project/files/MRecordedWrite.h"
#include "project/files/MSaveJournal.h"
#include "project/files/MSaveTransaction.h"

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <optional>
#include <set>

namespace {

/// The pixels of the files of a set that are read and packed together, ahead of being written one after the
/// other: 64 slices of 512 x 512, enough to keep every core busy and few enough to hold in memory at once.
constexpr int64_t kPixelsConvertedTogether = int64_t{64} * 512 * 512;

constexpr char kOtherReasons[] = ", among others";

MConversionReport* g_report = nullptr;

/// The folder and those above it that do not exist yet, the deepest first.
std::vector<std::filesystem::path> MissingFolders(std::filesystem::path folder)
{
    std::vector<std::filesystem::path> missing;
    std::error_code ignored;
    for (; folder.has_relative_path() && !std::filesystem::exists(folder, ignored);
         folder = folder.parent_path())
        missing.push_back(folder);
    return missing;
}

void RemoveFolders(const std::vector<std::filesystem::path>& folders)
{
    std::error_code keptWhenNotEmpty;
    for (const std::filesystem::path& folder : folders)
        std::filesystem::remove(folder, keptWhenNotEmpty);
}

/// The first reason stands for all, unless they differ.
void NoteMissing(MIncompleteSet& set, std::vector<std::pair<std::string, float>>& missing,
                 const MMediumFile& file, const std::string& reason)
{
    if (++set.missing == 1)
        set.reason = reason;
    else if (reason != set.reason && !set.reason.ends_with(kOtherReasons))
        set.reason += kOtherReasons;
    if (const MImageReader* reader = file.GetReader())
        missing.emplace_back(file.GetTargetName(), reader->GetImageInfo().slicePosition);
}

void ReplaceFirst(std::string& text, const std::string& pattern, const std::string& replacement)
{
    if (const size_t at = text.find(pattern); at != std::string::npos && !pattern.empty())
        text.replace(at, pattern.size(), replacement);
}

constexpr const char* kInformationFileName = "ct_mod.inf";

std::string InformationText(const std::string& label)
{
    const std::time_t now = std::time(nullptr);
    // The time text ends in a line break of its own, so the file ends in an empty line.
    return EncodeStoredText(
        Sprintf("%s\n\nKestrelvane image import\nFile created on %s\n", label.c_str(), std::ctime(&now)));
}

/// Readers of single images seldom know how far apart the slices lie, but the table positions of the set
/// tell: the images then say the distance that the project finds when it opens them.
void FillSliceDistance(MMediumItem& set)
{
    std::vector<MMediumFile*> files;
    std::vector<float> positions;
    for (int index = 0; index < set.GetChildCount(); ++index) {
        auto* file = dynamic_cast<MMediumFile*>(&set.GetChild(index));
        if (file && file->IsAnySelected() && file->GetReader()) {
            files.push_back(file);
            positions.push_back(file->GetReader()->GetImageInfo().slicePosition);
        }
    }
    std::ranges::sort(positions);
    const std::optional<MSliceIndex> index = MSliceIndex::FromPositions(positions);
    for (MMediumFile* file : files)
        file->SetSliceDistance(index ? index->GetSpacing() : 0);
}

/// The images of a set learn from each other how their series leans; the refusal when it cannot be stacked.
std::string StackSelectedFiles(MMediumItem& set)
{
    std::vector<MMediumFile*> files;
    std::vector<MImageReader*> readers;
    for (int index = 0; index < set.GetChildCount(); ++index) {
        auto* file = dynamic_cast<MMediumFile*>(&set.GetChild(index));
        if (file && file->IsAnySelected() && file->GetReader()) {
            files.push_back(file);
            readers.push_back(file->GetReader());
        }
    }
    std::string refusal = StackSeries(readers);
    // The labels show the positions, which the series may have moved.
    for (MMediumFile* file : files)
        file->UpdateLabel();
    return refusal;
}

/// Reads and packs on all cores the selected files among the children of a set from `first` on, as many as
/// kPixelsConvertedTogether hold but at least one, and returns the end of those children. Their Convert()
/// then writes them in order.
int PrepareConversions(MMediumItem& set, int first, ConversionMode mode)
{
    std::vector<MMediumFile*> files;
    int64_t pixels = 0;
    int end = first;
    for (; end < set.GetChildCount() && (end == first || pixels < kPixelsConvertedTogether); ++end) {
        auto* file = dynamic_cast<MMediumFile*>(&set.GetChild(end));
        if (!file || !file->IsAnySelected())
            continue;
        files.push_back(file);
        if (const MImageReader* reader = file->GetReader()) {
            const MImageInfo& info = reader->GetImageInfo();
            pixels += std::clamp<int64_t>(int64_t{info.width} * info.height, 0, kPixelsConvertedTogether);
        }
    }
    ParallelParts::ForEachItem(files.size(), ParallelParts::Grain::kLargeItems,
                               [&](size_t index) { files[index]->PrepareConversion(mode); });
    return end;
}

} // namespace

bool MMediumItem::IsMediumPresent()
{
    return m_device && m_device->TestUnitReady();
}

bool MMediumItem::Recognise()
{
    return m_device != nullptr;
}

bool MMediumItem::Convert(const MPathName& target, ConversionMode mode, MFilePlacer* /*placer*/)
{
    return WriteProject(target, mode);
}

bool MMediumItem::SetFromRecord(std::span<const uint8_t> /*record*/)
{
    return false;
}

bool MMediumItem::CreateImageSets()
{
    return false;
}

MPathName MMediumItem::MakeProjectPath(const MPathName& target) const
{
    const MPathName folder = MPathName::Directory(target.WithFileName(m_targetName).GetFullPath());
    return folder.WithFileName(MImageSetList::CleanFolderName(m_label) + kProjectExtension);
}

bool MMediumItem::WriteProject(const MPathName& target, ConversionMode mode)
{
    if (!IsAnySelected())
        return false;
    if (Is(MediumFlag::kImageSet))
        return WriteSet(target, mode);

    // A volume or a plain directory: each set below it goes into a folder of its own.
    bool converted = false;
    for (int index = 0; index < GetChildCount(); ++index) {
        auto* child = dynamic_cast<MMediumItem*>(&GetChild(index));
        if (child && child->IsAnySelected() && child->Convert(target, mode, nullptr))
            converted = true;
    }
    SetSelected(false);
    return converted;
}

namespace {

/// What saves, windows and imports that were killed in the folder left, as their journals and records prove.
void RemoveLeftoversOf(const MPathName& folder)
{
    if (!IsFolder(folder.GetDirectory(false)))
        return;
    MSaveJournal::SettleAbandoned(folder.GetDirectory());
    RemoveAbandonedSaves(folder.GetDirectory());
    MProjectRecord::RemoveAbandoned(folder.GetDirectory(), {});
}

/// Brings the images written into the set folder to the disk before a project file names them; a refusal is
/// noted as the reason of the save.
bool SyncImages(const MPathName& folder)
{
    if (SyncFolder(folder.GetDirectory()))
        return true;
    FileFailures::NoteSave(folder.GetDirectory(false), errno);
    return false;
}

} // namespace

bool MMediumItem::WriteSet(const MPathName& target, ConversionMode mode)
{
    const MPathName projectPath = MakeProjectPath(target);
    const MPathName folder = projectPath.GetFolder();
    if (const std::string refusal = StackSelectedFiles(*this); !refusal.empty()) {
        StatusPrintf("Not converted : \"%s\", because %s", m_label.c_str(), refusal.c_str());
        return false;
    }
    // What an import or a window that was killed there left, and can be proved to be its own, goes first,
    // before anybody is asked about a file of the folder; no file goes because of its name alone.
    RemoveLeftoversOf(folder);
    if (const auto existing = ExistingTarget(projectPath); existing && !ConfirmOverwrite(*existing)) {
        StatusPrintf("Not converted : \"%s\", because \"%s\" already exists and was to be kept",
                     m_label.c_str(), existing->GetFullPath().c_str());
        return false;
    }
    const auto newFolders = MissingFolders(folder.GetDirectory(false));
    if (!folder.CreateDirectories()) {
        StatusPrintf("Failed : The folder \"%s\" could not be created", folder.GetDirectory(false).c_str());
        return false;
    }
    // While the images are written, a record names those that this run makes, so that what a run that is
    // killed leaves can be removed by the next, and so that a project file that fails takes away only them.
    MProjectRecord record(MProjectRecord::Kind::Import);
    record.Take(projectPath);

    MProject project;
    project.SetPath(projectPath);
    FillSliceDistance(*this);
    MIncompleteSet incomplete{m_label, projectPath};
    std::vector<std::pair<std::string, float>> missing;
    {
        const MProgressPass pass(0, GetChildCount(), "%s", m_label.c_str());
        for (int first = 0; first < GetChildCount();) {
            const int last = PrepareConversions(*this, first, mode);
            for (int index = first; index < last; ++index) {
                MMediumEntry& child = GetChild(index);
                child.Expand();
                auto* item = dynamic_cast<MMediumItem*>(&child);
                auto* file = dynamic_cast<MMediumFile*>(&child);
                const bool isWanted = file && file->IsAnySelected();
                std::optional<std::string> failure;
                const bool isNew = item && !folder.WithFileName(item->GetTargetName()).Exists();
                // Noted in the record before it takes its name, so that a run killed right then leaves
                // nothing that the next cannot prove its own.
                MRecordedWrite recorded(record);
                if (item && item->Convert(folder, mode, isNew ? &recorded : nullptr)
                    && item->Is(MediumFlag::kFile)) {
                    const MPathName image = folder.WithFileName(item->GetTargetName());
                    if (isNew)
                        record.Note(image);
                    else
                        ++incomplete.replaced;
                    if (!project.AddImageFileByName(image)) {
                        StatusPrintf("Failed : \"%s\" could not be added to the project",
                                     image.GetFullPath().c_str());
                        failure = "The image could not be read back";
                    }
                } else if (isWanted) {
                    failure = file->GetFailure();
                }
                if (isWanted) {
                    ++incomplete.images;
                    if (failure)
                        NoteMissing(incomplete, missing, *file, *failure);
                }
                pass.Step();
            }
            first = last;
        }
    }

    if (project.GetImageFiles().empty()) {
        StatusPrintf("Failed : No project was written to \"%s\"", projectPath.GetFullPath().c_str());
        record.Close();
        RemoveFolders(newFolders);
        if (incomplete.missing > 0)
            MConversionReport::Add(std::move(incomplete));
        return false;
    }
    // Named in the project, the images that are missing make opening it say so: a scan with a gap must not
    // pass for a whole one.
    for (const auto& [name, position] : missing)
        project.NameMissingImage(name, position);
    // The information file is the first step of the project's save, which completes the set: it stays when
    // the project file takes its name, and goes with a save that fails or is killed before that. A set whose
    // information file cannot be written still gets its project, unless the disc refused to keep what the
    // step wrote: then it may keep nothing of the set either, and the set fails as a save does.
    FileFailures::Forget();
    const unsigned refusedSyncs = FileFailures::RefusedSyncs().count;
    MSaveTransaction transaction(projectPath);
    const bool isInformationWritten = transaction.Lock() == MProjectSaveLock::State::Held
                                      && MProjectSave(project).WriteWithNextSave(
                                          kInformationFileName, InformationText(m_label), transaction);
    const bool isRefused = !isInformationWritten && FileFailures::RefusedSyncs().count != refusedSyncs;
    // A save whose first step failed is undone; the project is then a save of its own.
    MSaveTransaction withoutInformation(projectPath);
    MSaveTransaction& save = isInformationWritten ? transaction : withoutInformation;
    const bool isWritten = !isRefused && SyncImages(folder) && project.Write(save);
    if (!isWritten && !save.HasTakenEffect()) {
        MFileFailure failure = FileFailures::LastSave();
        if (!failure.HasFailed() && isRefused)
            failure = {folder.GetDirectory(false), FileFailures::RefusedSyncs().lastError};
        StatusPrintf("Failed : No project was written to \"%s\"%s", projectPath.GetFullPath().c_str(),
                     failure.HasFailed() ? (": " + failure.DescribeReason()).c_str() : "");
        // The information file goes with the save, before the folder that it would keep.
        transaction.Undo();
        // Nothing would open those that this run made, and on a full disk they take the room that another
        // try needs. Those that it replaced are named by the project file that is kept.
        MProjectRecord::RemoveUnneeded(folder.GetDirectory(), record.GetFiles(), {});
        incomplete.unremoved = static_cast<int>(record.GetUnchangedFiles().size());
        record.Close();
        RemoveFolders(newFolders);
        incomplete.isProjectRefused = true;
        incomplete.projectReason = failure.HasFailed() ? failure.DescribeReason() : "";
        MConversionReport::Add(std::move(incomplete));
        return false;
    }
    // The project file names the images now, though the disc may not keep it.
    record.Close();
    incomplete.isProjectWritten = true;
    if (!isWritten) {
        incomplete.unkeptError = save.GetDiscError();
        StatusPrintf("%s",
                     DescribeUnconfirmedSave("The project", projectPath, incomplete.unkeptError).c_str());
        MConversionReport::Add(std::move(incomplete));
    } else if (incomplete.missing > 0) {
        StatusPrintf("Project file written to \"%s\", without %d of its %d images",
                     projectPath.GetFullPath().c_str(), incomplete.missing, incomplete.images);
        MConversionReport::Add(std::move(incomplete));
    } else {
        StatusPrintf("Project file written to \"%s\"", projectPath.GetFullPath().c_str());
    }
    if (!isInformationWritten) {
        StatusPrintf("Failed : The information file could not be written to \"%s\"",
                     folder.GetDirectory(false).c_str());
        return false;
    }
    if (!isWritten)
        return false;
    SetSelected(false);
    return true;
}

std::optional<MPathName> MMediumItem::ExistingTarget(const MPathName& projectPath) const
{
    std::set<std::string> present;
    for (const std::string& name : ListFolder(projectPath.GetDirectory()))
        present.insert(ToLower(name));

    std::vector<std::string> targets{projectPath.GetFileName()};
    for (const auto& child : m_children) {
        if (const auto* item = dynamic_cast<const MMediumItem*>(child.get());
            item && item->Is(MediumFlag::kFile))
            targets.push_back(item->GetTargetName());
    }
    for (const std::string& name : targets) {
        if (present.contains(ToLower(name)))
            return projectPath.WithFileName(name);
    }
    return std::nullopt;
}

bool MMediumItem::ConfirmOverwrite(const MPathName& existing)
{
    return MessageBoxf({MessageIcon::Question, MessageButtons::YesNo, 1},
                       "The file %s already exists.\nDo you want to overwrite it ?",
                       existing.GetFullPath().c_str())
           == Answer::Yes;
}

namespace {

/// What became of the images of a set whose project file could not be written, as the folder shows it.
std::string DescribeRemovedImages(const MIncompleteSet& set)
{
    if (set.unremoved > 0)
        return Sprintf("%d of the images that it added could not be removed", set.unremoved);
    if (set.replaced == 0)
        return "its images were removed";
    return Sprintf(
        "the images that it added were removed; the %d that it wrote over were there before and stay",
        set.replaced);
}

} // namespace

MConversionReport::MConversionReport()
    : m_outer(std::exchange(g_report, this))
{
}

MConversionReport::~MConversionReport()
{
    g_report = m_outer;
}

void MConversionReport::Add(MIncompleteSet set)
{
    if (g_report)
        g_report->m_sets.push_back(std::move(set));
}

std::string MConversionReport::Describe() const
{
    std::string text;
    for (const MIncompleteSet& set : m_sets) {
        const auto because = [](const std::string& reason) {
            return reason.empty() ? std::string() : " (" + reason + ")";
        };
        const std::string project = set.project.GetFullPath();
        text += text.empty() ? "" : "\n\n";
        if (set.missing > 0)
            text += Sprintf("The image set \"%s\" is incomplete: %d of its %d images could not be written%s.",
                            set.label.c_str(), set.missing, set.images, because(set.reason).c_str());
        if (set.isProjectWritten) {
            if (set.missing > 0)
                text += Sprintf("\nIts project names them as missing, and opening it will say so:\n%s",
                                project.c_str());
        } else if (!set.isProjectRefused)
            text += Sprintf("\nNo project was written for it:\n%s", project.c_str());
        else
            text +=
                Sprintf("%sThe project file of the image set \"%s\" could not be written%s, and %s:\n%s",
                        set.missing > 0 ? "\n" : "", set.label.c_str(), because(set.projectReason).c_str(),
                        DescribeRemovedImages(set).c_str(), project.c_str());
        if (set.unkeptError != 0)
            text += Sprintf(
                "%s%s\nConvert the image set again, or convert it into another folder.",
                set.missing > 0 ? "\n\n" : "",
                DescribeUnconfirmedSave(Sprintf("The project of the image set \"%s\"", set.label.c_str()),
                                        set.project, set.unkeptError)
                    .c_str());
    }
    return text;
}

void LabelImageSets(std::span<MMediumEntry* const> sets, const MImageSetList& list)
{
    for (size_t index = 0; index < sets.size(); ++index) {
        const int set = static_cast<int>(index);
        auto* item = dynamic_cast<MMediumItem*>(sets[index]);
        if (!item || item->GetLabel() != list.GetPatientName(set))
            continue;
        item->SetNamedAfter(item->GetLabel());
        item->SetLabel(list.GetLabel(set));
    }
}

void MMediumItem::Rename(const std::string& label)
{
    if (!Is(MediumFlag::kImageSet))
        return;
    const std::string& oldName = m_namedAfter.empty() ? m_label : m_namedAfter;
    const std::string oldFile = MImageSetList::CleanFileName(oldName);
    const std::string newFile = MImageSetList::CleanFileName(label);
    for (const auto& child : m_children) {
        if (auto* item = dynamic_cast<MMediumItem*>(child.get()))
            ReplaceFirst(item->m_targetName, oldFile, newFile);
    }
    ReplaceFirst(m_targetName, MImageSetList::CleanFolderName(oldName),
                 MImageSetList::CleanFolderName(label));
    m_label = label;
    m_namedAfter.clear();
}
