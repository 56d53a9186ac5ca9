#include "project/files/MProjectSaveLock.h"

#include "core/MServiceSlot.h"
#include "project/ProjectDialogs.h"

#include <cerrno>
#include <chrono>
#include <thread>

namespace {

constexpr std::chrono::milliseconds kPollInterval{100};

} // namespace

MProjectSaveLock::MProjectSaveLock(const MPathName& project)
{
    MSaveWaitDialog* shown = nullptr;
    for (;;) {
        const MFolderLock::Result result = m_lock.TryTake(project.GetDirectory());
        if (result == MFolderLock::Result::Gone) {
            m_folderError = errno;
            m_state = State::FolderGone;
            break;
        }
        if (result != MFolderLock::Result::Busy)
            break;
        // Never a blocking wait, so that the window stays painted and Cancel works.
        if (MSaveWaitDialog* dialog = MServiceSlot<MSaveWaitDialog>::Get()) {
            shown = dialog;
            if (!dialog->KeepWaiting(project)) {
                m_state = State::Cancelled;
                break;
            }
        }
        std::this_thread::sleep_for(kPollInterval);
    }
    if (shown)
        shown->EndWaiting();
}
