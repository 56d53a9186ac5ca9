#pragma once

#include <string>

/// Opens a page of data/help, such as "dlg_hist.htm", in the user's browser, or says why it cannot.
bool ShowHelpPage(const std::string& page, const std::string& anchor = {});
[[nodiscard]] bool OpenHtmlFile(const std::string& path, const std::string& anchor = {});

enum class DocumentPlace { ProgramDirectory, HelpPages, FullPath };

/// Opens a document with the program that the desktop has for it.
[[nodiscard]] bool ShellOpenFile(const std::string& name, DocumentPlace place);
