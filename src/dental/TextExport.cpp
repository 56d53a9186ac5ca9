/*
 * Lets the user pick a destination for a block of text, writes it in one go, and warns if any step
 * of the write fails.
 */
#include "dental/TextExport.h"

#include "core/feedback/Messages.h"
#include "core/io/FileFailureNote.h"
#include "core/io/MFileStream.h"
#include "core/system/Directories.h"
#include "framework/MFileChooser.h"
#include "platform/FileFailures.h"

void ExportTextFile(std::string_view proposedName, std::string_view text)
{
    const auto chosen = ChooseFileToSave({.filter = "*.txt|*.txt||",
                                          .defaultExtension = ".txt",
                                          .start = GetWorkingDirectory().WithFileName(proposedName)});
    FileFailures::Forget();
    MFileStream file;
    // Cancelling the dialog leaves `chosen` empty and ends quietly. A failed Close counts as a
    // failed save too.
    if (chosen && !(file.OpenWrite(chosen->path) && file.WriteString(text) && file.Close()))
        Warnf("Saving of file %s failed !%s", chosen->path.GetFullPath().c_str(),
              SaveFailureNote(chosen->path).c_str());
}
