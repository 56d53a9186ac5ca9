/*
 * Asks for the rights that a removal needs, then carries it out and reports what became of it. The
 * welcome page lets the user go on only when the list of installed programs can be changed.
 * RemoveAll() runs the four steps of MUninstaller within a single call, while a callback moves the
 * progress bar, and then hands the uninstaller's lists to ShowResult(). That turns them into one
 * sentence and one text box.
 */
#include "setup/uninstall/UninstallPages.h"

#include "core/feedback/Messages.h"
#include "setup/uninstall/MUninstaller.h"

CWelcomePage::CWelcomePage(const std::string& productName)
{
    SetContent(
        "application", "Welcome to the Kestrelvane\nUnInstall program !",
        Column({Paragraph(Sprintf("This program will remove all the components of\n%s from your system. ",
                                  productName.c_str())),
                Paragraph("If you want to procede, click the Continue button. To quit the UnInstall program "
                          "without removing the application, click the Exit button."),
                kStretch}));
}

bool CWelcomePage::Validate()
{
    if (HasUninstallRights())
        return true;
    Errorf("You need to be administrator or you need to have administrator rights to complete this "
           "de-installation.");
    return false;
}

CRemovePage::CRemovePage(std::string productName)
    : m_productName(std::move(productName))
{
    // m_result goes into the layout while still empty; ShowResult() fills it in place once the
    // removal is over.
    SetContent("application", "Progress Report:", Column({m_tasks, m_progress, m_result, kStretch}));
}

void CRemovePage::RemoveAll(const MPathName& programDirectory, const MProfileFile& log)
{
    MUninstaller uninstaller(programDirectory, log, [this](int done, int total) {
        // A range of 0 to 0 would turn the bar into a busy indicator, so a total of 0 counts as 1.
        // The range comes first, since QProgressBar ignores a value outside it.
        m_progress->setRange(0, std::max(total, 1));
        m_progress->setValue(done);
        // Paints at once; update() would only queue the painting until control returns to the
        // event loop.
        repaint();
    });
    size_t task = 0;
    // The order is the one MUninstaller demands, and also that of the lines in m_tasks, so the
    // index of a step is that of its line.
    for (const auto step : {&MUninstaller::RemoveFiles, &MUninstaller::RemoveShortcuts,
                            &MUninstaller::RemoveUninstaller, &MUninstaller::RemoveDirectories}) {
        (uninstaller.*step)();
        if (uninstaller.GetFailures().empty())
            m_tasks->MarkDone(task);
        ++task;
    }
    ShowResult(uninstaller.GetFailures(), uninstaller.GetKept(), uninstaller.GetRemovedFolders());
}

void CRemovePage::ShowResult(const std::vector<std::string>& failures, const std::vector<MKeptItem>& kept,
                             const std::vector<std::string>& removedFolders)
{
    using enum MKeptItem::Reason;
    // The lists appear in the order of these rows. A new reason needs a row here, or its items
    // would not be shown.
    constexpr std::pair<MKeptItem::Reason, const char*> kWhyKept[] = {
        {Outside, "These entries of the uninstall log lie outside the folders of the installation, and have "
                  "been left where they are:"},
        {HoldsOtherFiles, "These folders hold files that were not installed, such as your projects, and have "
                          "been kept:"},
        {SharedSetting, "These settings are shared with other programs, and have been kept:"},
        {ChangedSetting, "These settings have been changed since the installation, and have been kept:"},
        {Backup, "The installation replaced shared files, which stay in use; the copies of their earlier "
                 "versions have been kept:"},
        {Settings, "Your own settings, and those of other programs, stay in this folder:"},
        {Log, "The uninstall log has been kept, so that UnInstall can finish the removal when it is run "
              "again:"},
    };
    m_progress->hide();
    const char* result =
        failures.empty()
            ? "The %s application has been succesfully removed from your computer !"
            : "The %s application has not been removed completely. These files could not be removed:";
    m_result->addWidget(Paragraph(Sprintf(result, m_productName.c_str())));
    // One box for all the lists, which scrolls as a whole: a box and a heading of their own for each would
    // squeeze the headings until their lines overlap.
    std::string text;
    // An empty list adds nothing, not even its heading. Failures "a" and then a headed list with
    // "b" give "a", a blank line, the heading and an indented "b".
    const auto addList = [&text](const char* heading, const std::vector<std::string>& lines) {
        if (lines.empty())
            return;
        if (heading)
            text += std::string(text.empty() ? "" : "\n") + heading + "\n";
        for (const std::string& line : lines)
            text += (heading ? "    " : "") + line + "\n";
    };
    // Needs no heading, as the sentence above the box already introduces the failures.
    addList(nullptr, failures);
    addList(
        "These folders were made by the installation or the program, and have been removed, since they are "
        "empty now:",
        removedFolders);
    for (const auto& [reason, heading] : kWhyKept) {
        std::vector<std::string> lines;
        for (const MKeptItem& item : kept) {
            if (item.reason == reason)
                lines.push_back(item.what);
        }
        addList(heading, lines);
    }
    if (!text.empty())
        m_result->addWidget(TextBox(text));
}
