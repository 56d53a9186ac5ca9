/*
 * Turns a group of stackable images into a folder with numbered image files, a project that lists
 * them and a short text file. WriteProject() runs the whole course: it asks about names already
 * taken, creates the folder, lets ConvertImages() fill it and write the project, and adds the
 * information file last. Folder, image and project names are worked out anew from the current
 * label at each use, so the label must not change during a run. The record and scan identity of
 * the first image decide through Accepts() which others may join.
 */
#include "import/media/MImageSet.h"

#include "core/feedback/MProgressMonitor.h"
#include "core/feedback/Messages.h"
#include "platform/FileSystem.h"
#include "project/MProject.h"

#include <ctime>
#include <filesystem>
#include <set>

namespace {

constexpr char kNamelessPatient[] = "Patient";
constexpr std::string_view kFolderSigns = "&$%'-_@~!()";
// Leaves out the leading "&", so that sign has to stay first in kFolderSigns.
constexpr std::string_view kFileSigns = kFolderSigns.substr(1);
constexpr size_t kLongestName = 80;

std::string OrNameless(std::string_view name)
{
    return std::string(Trimmed(name).empty() ? kNamelessPatient : Trimmed(name));
}

/// One harmless path component, whatever the text.
std::string CleanName(std::string_view text, std::string_view signs)
{
    // The text is cut before it is cleaned: "Doe^John" gives "Doe John", and "../x" becomes three
    // blanks and "x", trimmed to "x". Dots and separators turn into blanks too, so the text cannot
    // add path levels.
    std::string name(text.substr(0, kLongestName));
    for (char& c : name) {
        const bool isPlain = (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
        if (!isPlain && signs.find(c) == std::string_view::npos)
            c = ' ';
    }
    return OrNameless(name);
}

/// The folder and those above it that do not exist yet, the deepest first.
std::vector<std::filesystem::path> MissingFolders(std::filesystem::path folder)
{
    std::vector<std::filesystem::path> missing;
    std::error_code ignored;
    // Ends at the first folder that exists, or at the root, which has no relative path.
    for (; folder.has_relative_path() && !std::filesystem::exists(folder, ignored);
         folder = folder.parent_path())
        missing.push_back(folder);
    return missing;
}

} // namespace

MImageSet::MImageSet(const MImageReader& first, int index)
    : MMediumEntry(OrNameless(first.GetImageInfo().patientName))
    , m_key(first.GetImageInfo())
    , m_scanIdentity(first.GetScanIdentity())
    , m_index(index)
{
}

// Compares with the first image's record, not with the label, so a renamed set goes on accepting
// the same images.
bool MImageSet::Accepts(const MImageReader& reader) const
{
    return !m_key.Differs(reader.GetImageInfo()) && m_scanIdentity == reader.GetScanIdentity();
}

std::string MImageSet::MakeSetFolderName() const
{
    return CleanName(m_label, kFolderSigns) + (m_index == 0 ? "" : Sprintf(" %02d", m_index)) + ".pat";
}

std::string MImageSet::MakeImageFileName(size_t number) const
{
    return CleanName(m_label, kFileSigns) + Sprintf(".%03zu", number);
}

std::optional<MPathName> MImageSet::WriteProject(const MPathName& target, ConversionMode mode)
{
    const std::string folder = target.WithFileName(MakeSetFolderName()).GetFullPath();
    const MPathName path =
        MPathName::Directory(folder).WithFileName(CleanName(m_label, kFolderSigns) + kProjectExtension);
    if (!IsAnySelected() || !ConfirmOverwrite(path))
        return std::nullopt;

    // Listed before CreateFolders(), after which none of them would be missing.
    const auto newFolders = MissingFolders(folder);
    if (!CreateFolders(folder) || !ConvertImages(path, mode)) {
        StatusPrintf("Failed : No project was written to \"%s\"", path.GetFullPath().c_str());
        std::error_code keptWhenNotEmpty;
        // With the deepest first, a parent can be empty by the time its turn comes; a folder that
        // still holds something stays.
        for (const std::filesystem::path& newFolder : newFolders)
            std::filesystem::remove(newFolder, keptWhenNotEmpty);
        return std::nullopt;
    }
    StatusPrintf("Project file written to \"%s\"", path.GetFullPath().c_str());
    // When only the information file fails, the images stay selected, yet the path is returned
    // because the project exists.
    if (WriteInformationFile(path))
        SetSelected(false);
    else
        StatusPrintf("Failed : The information file could not be written to \"%s\"", folder.c_str());
    return path;
}

bool MImageSet::ConfirmOverwrite(const MPathName& projectPath) const
{
    std::set<std::string> present;
    for (const std::string& name : ListFolder(projectPath.GetDirectory()))
        present.insert(ToLower(name));

    std::vector<std::string> targets{projectPath.GetFileName()};
    for (size_t number = 0; number < m_children.size(); ++number)
        targets.push_back(MakeImageFileName(number));
    // Compared in lower case, so "DOE.000" counts as "Doe.000". The first name found raises the
    // only question, and its answer settles the whole set.
    for (const std::string& name : targets) {
        if (present.contains(ToLower(name))) {
            return MessageBoxf({MessageIcon::Question, MessageButtons::YesNo, 1},
                               "The file %s already exists.\nDo you want to overwrite it ?",
                               projectPath.WithFileName(name).GetFullPath().c_str())
                   == Answer::Yes;
        }
    }
    return true;
}

bool MImageSet::ConvertImages(const MPathName& projectPath, ConversionMode mode)
{
    MProject project;
    project.SetPath(projectPath);
    const MProgressPass pass(0, static_cast<double>(m_children.size()), "%s", m_label.c_str());
    for (size_t number = 0; number < m_children.size(); ++number) {
        auto& file = static_cast<MMediumFile&>(*m_children[number]);
        // The number is the child's index, selected or not: with the second of three images left
        // out, the files end in .000 and .002.
        const MPathName path = projectPath.WithFileName(MakeImageFileName(number));
        if (file.IsAnySelected() && file.Convert(path, mode) && !project.AddImageFileByName(path))
            StatusPrintf("Failed : \"%s\" could not be added to the project", path.GetFullPath().c_str());
        pass.Step();
    }
    // The order matters: the images are brought to the disk before a project names them, and a set
    // without a converted image gets no project.
    return !project.GetImageFiles().empty() && SyncFolder(projectPath.GetDirectory()) && project.Write();
}

bool MImageSet::WriteInformationFile(const MPathName& projectPath) const
{
    const std::time_t now = std::time(nullptr);
    const std::string text =
        Sprintf("%s\n\nKestrelvane image import\nFile created on %s\n", m_label.c_str(), std::ctime(&now));
    return WriteWholeFile(projectPath.WithFileName("ct_mod.inf").GetFullPath(), EncodeStoredText(text));
}
