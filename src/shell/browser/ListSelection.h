#pragma once

#include "controls/MCtrlList.h"
#include "core/feedback/Messages.h"

/// False, with the warning that fits, when no row is selected, or when there is a text for several and
/// more than one is.
[[nodiscard]] inline bool CheckSelection(const MCtrlList& list, const char* none,
                                         const char* several = nullptr)
{
    const size_t count = list.GetSelectedIndices().size();
    const char* complaint = count == 0 ? none : count > 1 ? several : nullptr;
    if (complaint)
        Warnf("%s", complaint);
    return !complaint;
}
