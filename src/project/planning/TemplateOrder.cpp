/*
 * Opens the order form in whatever program the system uses for it, either the one beside the
 * program or the project's copy. The copy is made the first time it is asked for and simply opened
 * from then on.
 */
#include "project/planning/TemplateOrder.h"

#include "core/feedback/Messages.h"
#include "core/io/FileFailureNote.h"
#include "core/io/MFileStream.h"
#include "core/system/Help.h"
#include "platform/FileFailures.h"
#include "platform/Folders.h"
#include "project/CPeloryNTDoc.h"
#include "render/MWaitCursor.h"

namespace {

void OpenForm(const MPathName& path)
{
    if (!path.Exists() || !ShellOpenFile(path.GetFullPath(), DocumentPlace::FullPath))
        Warnf("Cannot open de template order document.");
}

} // namespace

void EditDefaultTemplateOrder()
{
    const MWaitCursor waiting;
    OpenForm(ProgramFilePath(kTemplateOrderName, FileAccess::Write));
}

void CPeloryNTDoc::OnPrintTemplateOrder()
{
    const MWaitCursor waiting;
    const MPathName target = m_project.GetPath().WithFileName(kTemplateOrderName);
    // An existing copy may hold what the user has filled in, so it is opened and not replaced.
    if (target.Exists())
        return OpenForm(target);

    const std::string sourcePath = ProgramFilePath(kTemplateOrderName, FileAccess::Read);
    MFileStream source;
    MFileStream copy;
    FileFailures::Forget();
    // The source is opened first, so a missing form creates no target. The copy is closed before
    // another program is asked to open it.
    if (!source.OpenRead(sourcePath))
        Warnf("Cannot open the %s file.%s", sourcePath.c_str(), OpenFailureNote(sourcePath).c_str());
    else if (!copy.OpenWrite(target) || !copy.CopyFrom(source) || !copy.Close())
        Warnf("Cannot create template order document %s.%s", target.GetFullPath().c_str(),
              SaveFailureNote(target).c_str());
    else if (!ShellOpenFile(target.GetFullPath(), DocumentPlace::FullPath))
        Warnf("Cannot open de template order document %s.", target.GetFullPath().c_str());
}
