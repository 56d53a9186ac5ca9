#pragma once

/// Lets a test find out what a save leaves behind when the disk fills up or the program dies half way. The
/// steps of MFile that a save cannot do without count: opening a replacement, each write, each sync, and the
/// links and renames that put it in place. Off until a test arms it; nothing in the program does.
namespace FileFaults {

enum class Action {
    /// The step and every one after it fail with ENOSPC, as on a full disk.
    Fail,
    /// The process is killed with SIGKILL instead of taking the step.
    Kill,
    /// The process stops (SIGSTOP) before it takes the step, and takes it and every one after it once it
    /// is continued, as a window that the system holds up half way through a save.
    Stop,
};

/// Counts the steps from now on, and does the action at the step with this number (from 1). With 0 it only
/// counts.
void Arm(int step, Action action = Action::Fail);
void Disarm();
/// The steps counted since the last Arm().
[[nodiscard]] int CountedSteps();

} // namespace FileFaults
