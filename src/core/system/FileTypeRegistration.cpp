#include "core/system/FileTypeRegistration.h"

#include "core/io/MPathName.h"
#include "core/system/MadeByProgram.h"
#include "core/text/Format.h"
#include "platform/DesktopEntry.h"
#include "platform/FileSystem.h"
#include "platform/Folders.h"
#include "platform/LockedFile.h"
#include "platform/MProcess.h"
#include "platform/TextEncoding.h"

#include <algorithm>
#include <filesystem>

namespace {

namespace fs = std::filesystem;

struct FileType {
    const char* mimeType;
    const char* description;
    const char* pattern;
};

constexpr FileType kFileTypes[] = {
    {"application/x-velonmark-project", "Velonmark Project", "*.vpj"},
    {"application/x-pelory-project", "Pelory Project", "*.ppj"},
    {"application/x-pelory-dos-project", "Pelory(DOS) Project", "*.pel"},
};

constexpr char kMimePackageName[] = "velonmark-dental.xml";
constexpr char kDesktopEntryName[] = "velonmark-dental-project.desktop";

std::string MimeFolder()
{
    return DataHome() + "/mime";
}

std::string ApplicationsFolder()
{
    return DataHome() + "/applications";
}

void Rebuild(const MDesktopRegistration& registration)
{
    static_cast<void>(RunProcess({registration.rebuilder, {registration.database}, {}, "/dev/null"}));
}

} // namespace

std::vector<MDesktopRegistration> GetFileTypeRegistration(const std::string& executable)
{
    std::string definitions;
    std::string mimeTypes;
    for (const FileType& type : kFileTypes) {
        definitions +=
            Sprintf("  <mime-type type=\"%s\"><comment>%s</comment><glob pattern=\"%s\"/></mime-type>\n",
                    type.mimeType, type.description, type.pattern);
        mimeTypes += Sprintf("%s;", type.mimeType);
    }
    return {
        {MimeFolder() + "/packages/" + kMimePackageName,
         "<?xml version=\"1.0\"?>\n<mime-info "
         "xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n"
             + definitions + "</mime-info>\n",
         MimeFolder(), "update-mime-database", MimeFolder()},
        {ApplicationsFolder() + "/" + kDesktopEntryName,
         "[Desktop Entry]\nType=Application\nName=Velonmark Dental\nNoDisplay=true\nTryExec="
             + EscapeDesktopValue(executable) + "\nExec=" + QuoteDesktopArgument(executable)
             + " /dde %f\nMimeType=" + mimeTypes + "\n",
         ApplicationsFolder(), "update-desktop-database", ApplicationsFolder() + "/mimeinfo.cache"},
    };
}

bool DescribesAnyType(const MDesktopRegistration& registration)
{
    if (registration.database == MimeFolder())
        return !ListFolder(MimeFolder() + "/packages").empty();
    // The cache holds a group header, then a line for each type that a desktop entry opens.
    const std::string cache = ReadWholeFile(registration.madeByDesktop).value_or("");
    return std::ranges::any_of(Split(cache, '\n'), [](std::string_view line) {
        line = Trimmed(line);
        return !line.empty() && !line.starts_with('[');
    });
}

void PublishRegistration(const MDesktopRegistration& registration)
{
    // A symbolic link or anything else but a plain file of that name is somebody else's.
    const bool isTaken = fs::symlink_status(registration.path).type() != fs::file_type::not_found
                         && !StampOfPlainFile(registration.path);
    if (isTaken || ReadWholeFile(registration.path) == registration.text)
        return;
    const std::vector<std::string> missing = MissingFolderLevels(MPathName(registration.path).GetDirectory());
    const bool placed = MPathName(registration.path).CreateDirectories();
    for (const std::string& folder : missing) {
        if (IsFolder(folder))
            NoteMadeByProgram(folder);
    }
    if (!placed || !WriteWholeFile(registration.path, registration.text))
        return;
    // What the desktop's tool adds to the database is the program's doing; what was there stays another's.
    const std::vector<std::string> before = ListFolder(registration.database);
    Rebuild(registration);
    for (const std::string& name : ListFolder(registration.database)) {
        if (!std::ranges::binary_search(before, name))
            NoteMadeByProgram(registration.database + "/" + name);
    }
}

bool WithdrawRegistration(const MDesktopRegistration& registration)
{
    // Only a plain file that holds what this program writes there is its own: a symbolic link of that name,
    // or a file that says anything else, was put there by somebody else, and stays.
    const std::optional<MFileStamp> stamp = StampOfPlainFile(registration.path);
    if (!stamp || ReadWholeFile(registration.path) != registration.text)
        return true;
    if (!RemoveFileIfStill(registration.path, *stamp) && StampOfPlainFile(registration.path) == stamp)
        return false;
    // The database's own files stay: the desktop's tool wrote them, for every program that registers there,
    // and made again they describe nothing of this one.
    Rebuild(registration);
    return true;
}
