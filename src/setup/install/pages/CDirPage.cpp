/*
 * Lets the user choose the main or the data directory and turns the choice into commands for the
 * run. The constructor fills the text field, tree and check box from the profile section of its
 * base; afterwards a selection in the tree overwrites the text, and the text alone is what
 * GetTarget() reads. Validate() tests that path before Apply() stores it in the shared context and
 * appends the section's commands. With the data files unchecked, the space test and the commands
 * are left out.
 */
#include "setup/install/pages/CDirPage.h"

#include "core/feedback/Messages.h"
#include "platform/FileSystem.h"
#include "setup/install/Monitor.h"
#include "setup/install/commands/MDefaultStatement.h"
#include "setup/system/SetupFiles.h"

#include <QDir>

namespace {

// Gives false in every case, so that a test can end with "condition || Refuse(...)" and warn only
// when the condition fails.
bool Refuse(const char* message)
{
    Warnf("%s", message);
    return false;
}

/// Tries with a file, which also shows whether the directory is the source under another name.
bool CheckExistingDirectory(const MPathName& directory, const MPathName& source)
{
    MPathName probe = directory;
    probe.SetFileName("_#$KVT$#.#$#");
    if (IsReadOnly(directory.GetDirectory()) || !WriteWholeFile(probe.GetFullPath(), {})) {
        return Refuse("You do not have write permission in the selected directory.\n"
                      " Please verify the given path or select a different directory.");
    }
    // The probe was just written to the target, so finding it in the source too means that both
    // names lead to one directory, say through a symbolic link. This must be asked before the
    // probe is removed.
    const bool isSource = source.WithFileName(probe.GetFileName()).Exists();
    probe.Remove();
    return !isSource
           || Refuse("The target path equals the source path, please select a different target path.");
}

// Cuts one name at a time off the end: with only /opt present, /opt/a/b becomes /opt/a and then
// /opt. The lower bound of 1 keeps the root slash, so /a ends as /. A path without any slash would
// make resize() throw, hence only absolute paths may come here.
std::string NearestExisting(const MPathName& directory)
{
    std::string path = directory.GetDirectory(false);
    while (path.size() > 1 && !IsNameTaken(path))
        path.resize(std::max<size_t>(path.rfind('/'), 1));
    return path;
}

} // namespace

CDirPage::CDirPage(MInstallContext& context, TargetBase base)
    : CInstallPage(context)
    , m_base(base)
    , m_section(base == TargetBase::Main ? "MainDir" : "DataDir")
    , m_requiredMegabytes(static_cast<uint32_t>(context.profile.GetInt(m_section, "Space", 0)))
{
    const char* heading =
        base == TargetBase::Main
            ? "The installation program will install all the components of %s in the following directory."
            : "The installation program will install data / demo files for %s in the following directory.";
    SetContent("folder", Sprintf(heading, context.productName.c_str()),
               Column({Paragraph("To install in a different directory, enter a new directory name or select "
                                 "an existing directory out of the list below."),
                       Row({LabelFor("&Target Directory:", m_target), kStretch, m_demoData}), m_target,
                       Row({LabelFor("&Directories:", m_tree), kStretch,
                            Sprintf("Space required: %lu MB", m_requiredMegabytes).c_str()}),
                       m_tree}));

    // The main directory is never optional, so its box stays checked and the tests of m_demoData
    // further down work for both bases.
    const bool optional = base == TargetBase::Data && !ReadYes(context.profile, m_section, "ForceDemoData");
    m_demoData->setVisible(optional);
    m_demoData->setChecked(!optional || ReadYes(context.profile, m_section, "DemoData", true));
    // Called by hand because the toggled signal is connected only further down.
    OnDemoDataClicked();
    ReadDefault();
    // Only now, for the tree has selected no more of the default than exists.
    connect(m_tree, &MCtrlDirTree::PathChanged, this, &CDirPage::OnTreeSelChanged);
    connect(m_demoData, &QCheckBox::toggled, this, &CDirPage::OnDemoDataClicked);
}

void CDirPage::ReadDefault()
{
    MDefaultStatement statement;
    statement.Parse(m_context.profile.GetString(m_section, "Default"));
    m_target->setText(ToQString(statement.GetDirectory()));

    MONITOR_ADD_REPORT(m_tree->topLevelItemCount() > 0, "Binding to desktop shell");
    const bool found = m_tree->SelectPath(GetTarget());
    MONITOR_ADD_REPORT(found, "Getting PIDL from given path \"%s\"", statement.GetDirectory().c_str());
}

void CDirPage::OnTreeSelChanged()
{
    m_target->setText(ToQString(m_tree->GetPath().GetDirectory(false)));
}

void CDirPage::OnDemoDataClicked()
{
    m_target->setEnabled(m_demoData->isChecked());
    m_tree->setEnabled(m_demoData->isChecked());
}

MPathName CDirPage::GetTarget() const
{
    const std::string typed = NativePath(m_target->text().trimmed().toStdString());
    // cleanPath() resolves dots and double slashes by the text alone, so /opt//app/../demo becomes
    // /opt/demo.
    return MPathName::Directory(QDir::cleanPath(ToQString(typed)).toStdString());
}

bool CDirPage::Validate()
{
    return CheckPath() && (!m_demoData->isChecked() || CheckFreeSpace());
}

// The path is tested even when the data files are unchecked, since Apply() stores it in any case.
// A target that does not exist yet passes without a write test.
bool CDirPage::CheckPath() const
{
    const MPathName target = GetTarget();
    if (target.GetFullPath().find_first_of("<>*?\"|") != std::string::npos)
        return Refuse("You did not enter a valid path.\nA valid path cannot contain < > * ? \" |");
    // Without the data files the directory may stay unset.
    if (!IsAbsolute(target) && (m_demoData->isChecked() || !target.IsEmpty()))
        return Refuse("You did not enter a valid path.\nA valid path starts with / or ~/");
    return !target.Exists() || CheckExistingDirectory(target, m_context.sourceDirectory);
}

bool CDirPage::CheckFreeSpace() const
{
    constexpr uint64_t kMegabyte = 1 << 20;
    const MSystemInfo system;
    MONITOR_ADD_REPORT(true, "%s - %s detected.", system.GetOsName().c_str(),
                       system.GetServicePack().c_str());

    // The target may not exist yet, so the space is measured at the nearest part of its path that
    // does. If that turns out to be no folder, there is nothing to measure and the path is
    // refused.
    const std::string place = NearestExisting(GetTarget());
    const bool measurable = IsFolder(place);
    MONITOR_ADD_REPORT(measurable, "Retrieving free disk space on [%s], LastError: %lu", place.c_str(),
                       measurable ? 0UL : ENOTDIR);
    if (!measurable)
        return Refuse(
            "Cannot retrieve the free disk space of the given path.\nPlease verify the given path.");
    // The division rounds down: with 50 MB required, 52428800 bytes are enough and one byte less
    // counts as 49.
    return FreeDiskBytes(place) / kMegabyte >= m_requiredMegabytes
           || Refuse("There is not enough free space on the selected drive.\n"
                     "Please make sure there is enough free space available or select another drive and try "
                     "again.");
}

bool CDirPage::Apply()
{
    if (m_base == TargetBase::Main)
        m_context.SetMainDirectory(GetTarget());
    else
        m_context.dataDirectory = GetTarget();

    if (m_demoData->isChecked()) {
        MCommandSet& commands = m_context.commands;
        AppendCommands(commands.files, ReadSeries(m_context.profile, m_section, "File"),
                       MFileCommand(m_base));
        AppendCommands(commands.links, ReadSeries(m_context.profile, m_section, "Link"));
        AppendCommands(commands.directories, ReadSeries(m_context.profile, m_section, "Dir"),
                       MDirCommand(m_base));
    }
    return true;
}
