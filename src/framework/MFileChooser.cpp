#include "framework/MFileChooser.h"

#include "core/MServiceSlot.h"

std::optional<MPathName> ChooseFileToOpen(const MFileRequest& request)
{
    MFileChooser* chooser = MServiceSlot<MFileChooser>::Get();
    const MPathArray paths = chooser ? chooser->ChooseToOpen(request, false) : MPathArray();
    return paths.empty() ? std::nullopt : std::optional(paths.front());
}

MPathArray ChooseFilesToOpen(const MFileRequest& request)
{
    MFileChooser* chooser = MServiceSlot<MFileChooser>::Get();
    return chooser ? chooser->ChooseToOpen(request, true) : MPathArray();
}

std::optional<MChosenFile> ChooseFileToSave(const MFileRequest& request)
{
    MFileChooser* chooser = MServiceSlot<MFileChooser>::Get();
    return chooser ? chooser->ChooseToSave(request) : std::nullopt;
}
