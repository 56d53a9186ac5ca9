#pragma once

#include <functional>
#include <string>

/// While one lives, what only tells the user something, a message box with OK alone or a dialog that asks
/// nothing, is held instead of shown, and shown in order when the last one goes or is let go. So a read or a
/// save that holds the lock of a folder never waits for a click while other windows wait for the lock; it
/// lives no longer than the lock. Scopes nest: what is held stays held until the outermost one goes.
///
/// A question asked while messages are held is a programming error: its answer is waited for under the
/// lock. It is still asked, after the messages held before it, so that the user decides and no work is lost;
/// the message host is told of the fault (MMessageHost::OnQuestionWhileHeld), which fails the tests.
class MHeldMessages {
public:
    MHeldMessages();
    MHeldMessages(const MHeldMessages&) = delete;
    MHeldMessages& operator=(const MHeldMessages&) = delete;
    /// As ShowHeld(), and never throws.
    ~MHeldMessages();

    /// Holds no more, and shows what is held unless an outer scope still holds.
    void ShowHeld();

    [[nodiscard]] static bool IsHolding();
    /// Shows at once, or holds while a scope holds. For a dialog that only tells.
    static void Tell(std::function<void()> show);
    /// Before a question is asked, of a box or a dialog: while messages are held, reports the fault and shows
    /// what is held so far, so that the question comes after it.
    static void CheckMayAsk(const std::string& question);

private:
    bool m_isHolding = true;
};
