#pragma once

#include <functional>
#include <string>

/// While one lives, what only tells the user something, a message box with OK alone or a dialog that asks
/// nothing, is held instead of shown, and shown in order when the last one goes or is let go. So a read or a
/// save that holds the lock of a folder never waits for a click while other windows wait for the lock; it
/// lives no longer than the lock. Scopes nest: what is held stays held until the outermost one goes.
///
/// A question asked while messages are held is a programming error: its answer would be waited for under
/// the lock, and it would come before the messages that precede it. The program then ends (FatalErrorf),
/// so that the fault shows in the tests rather than as a window that holds up another one for good.
class MHeldMessages {
public:
    MHeldMessages();
    MHeldMessages(const MHeldMessages&) = delete;
    MHeldMessages& operator=(const MHeldMessages&) = delete;
    /// As ShowHeld().
    ~MHeldMessages();

    /// Holds no more, and shows what is held unless an outer scope still holds.
    void ShowHeld();

    [[nodiscard]] static bool IsHolding();
    /// Shows at once, or holds while a scope holds. For a dialog that only tells.
    static void Tell(std::function<void()> show);
    /// Before a question is asked, of a box or a dialog: ends the program while messages are held.
    static void CheckMayAsk(const std::string& question);

private:
    bool m_isHolding = true;
};
