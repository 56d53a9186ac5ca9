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

/// False, with the warning that fits, unless exactly so many rows are selected.
[[nodiscard]] inline bool CheckSelection(const MCtrlList& list, size_t count, const char* fewer,
                                         const char* more)
{
    const size_t selected = list.GetSelectedIndices().size();
    if (selected != count)
        Warnf("%s", selected < count ? fewer : more);
    return selected == count;
}

/// The object of the only selected row; otherwise null, after one of the warnings.
template <class T>
[[nodiscard]] MRefHandle<T> RequireOne(const MCtrlList& list, const char* none, const char* several)
{
    return CheckSelection(list, none, several) ? list.GetSelectedObjects<T>().front() : MRefHandle<T>();
}
