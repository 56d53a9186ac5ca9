#include "shell/app/DesktopFileTypes.h"

#include "core/io/MPathName.h"
#include "core/text/Format.h"
#include "platform/DesktopEntry.h"
#include "platform/FileSystem.h"
#include "platform/Folders.h"
#include "platform/MProcess.h"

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

/// Rewrites a file of the desktop's databases only when it differs, and then has the database rebuilt.
void Publish(const MPathName& path, const std::string& text, MCommand rebuild)
{
    if (ReadWholeFile(path.GetFullPath()) == text || !path.CreateDirectories()
        || !WriteWholeFile(path.GetFullPath(), text))
        return;
    // Not every desktop has these programs, and the workstation does not need them.
    rebuild.outputFile = "/dev/null";
    static_cast<void>(RunProcess(rebuild));
}

} // namespace

void RegisterShellFileTypes()
{
    std::string definitions;
    std::string mimeTypes;
    for (const FileType& type : kFileTypes) {
        definitions +=
            Sprintf("  <mime-type type=\"%s\"><comment>%s</comment><glob pattern=\"%s\"/></mime-type>\n",
                    type.mimeType, type.description, type.pattern);
        mimeTypes += Sprintf("%s;", type.mimeType);
    }
    const std::string mime = DataHome() + "/mime";
    Publish(mime + "/packages/velonmark-dental.xml",
            "<?xml version=\"1.0\"?>\n<mime-info "
            "xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n"
                + definitions + "</mime-info>\n",
            {"update-mime-database", {mime}});

    const std::string applications = DataHome() + "/applications";
    Publish(applications + "/velonmark-dental-project.desktop",
            "[Desktop Entry]\nType=Application\nName=Velonmark Dental\nNoDisplay=true\nTryExec="
                + EscapeDesktopValue(ExecutablePath()) + "\nExec=" + QuoteDesktopArgument(ExecutablePath())
                + " /dde %f\nMimeType=" + mimeTypes + "\n",
            {"update-desktop-database", {applications}});
}
