#pragma once

#include <string>

/// Opens a page of data/help, such as "dlg_hist.htm", in the user's browser or the program's own help window,
/// or says why it cannot.
bool ShowHelpPage(const std::string& page, const std::string& anchor = {});
/// The desktop's program for web pages shows the page; where the desktop has none, the program's own help
/// window does, when it has one (`MHelpViewer`).
[[nodiscard]] bool OpenHtmlFile(const std::string& path, const std::string& anchor = {});

/// Shows help pages inside the program, for desktops that have no program for web pages. A program with
/// windows puts one in an `MServiceSlot`; without one, such a desktop gets a message instead.
class MHelpViewer {
public:
    virtual ~MHelpViewer() = default;
    /// The page is an absolute path; the anchor, when not empty, is the place in it to show. False when the
    /// page cannot be shown.
    [[nodiscard]] virtual bool ShowPage(const std::string& path, const std::string& anchor) = 0;
};

enum class DocumentPlace { ProgramDirectory, HelpPages, FullPath };

/// Opens a document with the program that the desktop has for it.
[[nodiscard]] bool ShellOpenFile(const std::string& name, DocumentPlace place);
