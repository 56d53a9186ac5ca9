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
    // The database's own files stay: the desktop's tool wrote them, for every program that registers there,
    // and made again they describe nothing of this one.
    Rebuild(registration);
    return true;
}
