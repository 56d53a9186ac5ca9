#include "dental/TextExport.h"

#include "core/feedback/Messages.h"
#include "core/io/MFileStream.h"
#include "core/system/Directories.h"
#include "framework/MFileChooser.h"

void ExportTextFile(std::string_view proposedName, std::string_view text)
{
    const auto chosen = ChooseFileToSave({.filter = "*.txt|*.txt||",
                                          .defaultExtension = ".txt",
                                          .start = GetWorkingDirectory().WithFileName(proposedName)});
    MFileStream file;
    if (chosen && !(file.OpenWrite(chosen->path) && file.WriteString(text) && file.Close()))
        Warnf("Saving of file %s failed !", chosen->path.GetFullPath().c_str());
}
