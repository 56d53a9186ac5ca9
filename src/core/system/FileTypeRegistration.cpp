#include "core/system/FileTypeRegistration.h"

#include "core/io/MPathName.h"
#include "core/text/Format.h"
#include "platform/DesktopEntry.h"
#include "platform/FileSystem.h"
#include "platform/Folders.h"
#include "platform/MProcess.h"

#include <unistd.h>

namespace {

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
/// What update-mime-database makes from the packages; the folders of the media types hold the rest.
constexpr const char* kMimeCacheFiles[] = {"XMLnamespaces", "aliases",   "generic-icons", "globs",
                                           "globs2",        "icons",     "magic",         "mime.cache",
                                           "subclasses",    "treemagic", "types",         "version"};
constexpr char kMimeInfoCacheName[] = "mimeinfo.cache";
constexpr char kEmptyMimeInfoCache[] = "[MIME Cache]\n";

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

/// Once no package is left, the database that update-mime-database made describes nothing.
void DropEmptyMimeDatabase(const std::string& folder)
{
    const std::string packages = folder + "/packages";
    if (!ListFolder(packages).empty())
        return;
    for (const char* name : kMimeCacheFiles)
        unlink((folder + "/" + name).c_str());
    for (const std::string& name : ListFolder(folder))
        rmdir((folder + "/" + name).c_str());
    rmdir(folder.c_str());
}

void DropEmptyMimeInfoCache(const std::string& folder)
{
    const std::string cache = folder + "/" + kMimeInfoCacheName;
    if (ReadWholeFile(cache) == kEmptyMimeInfoCache)
        unlink(cache.c_str());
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
         MimeFolder(), "update-mime-database"},
        {ApplicationsFolder() + "/" + kDesktopEntryName,
         "[Desktop Entry]\nType=Application\nName=Velonmark Dental\nNoDisplay=true\nTryExec="
             + EscapeDesktopValue(executable) + "\nExec=" + QuoteDesktopArgument(executable)
             + " /dde %f\nMimeType=" + mimeTypes + "\n",
         ApplicationsFolder(), "update-desktop-database"},
    };
}

void PublishRegistration(const MDesktopRegistration& registration)
{
    if (ReadWholeFile(registration.path) == registration.text
        || !MPathName(registration.path).CreateDirectories()
        || !WriteWholeFile(registration.path, registration.text))
        return;
    Rebuild(registration);
}

bool WithdrawRegistration(const MDesktopRegistration& registration)
{
    if (unlink(registration.path.c_str()) != 0 && IsFile(registration.path))
        return false;
    Rebuild(registration);
    if (registration.database == MimeFolder())
        DropEmptyMimeDatabase(registration.database);
    else
        DropEmptyMimeInfoCache(registration.database);
    return true;
}
