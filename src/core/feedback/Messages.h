#pragma once

#include "core/text/Format.h"

#include <functional>

enum class MessageIcon { None, Information, Question, Warning, Error };
enum class MessageButtons { Ok, OkCancel, YesNo, YesNoCancel, RetryCancel, AbortRetryIgnore };
enum class Answer { Ok, Cancel, Yes, No, Retry, Abort, Ignore };

struct MMessageStyle {
    MessageIcon icon = MessageIcon::Warning;
    MessageButtons buttons = MessageButtons::Ok;
    /// Counted from 0, in the order of the buttons' name.
    int defaultButton = 0;
    /// The title of the box; none gives the program's name.
    const char* caption = nullptr;
};

inline constexpr MMessageStyle kAskYesNo{MessageIcon::Question, MessageButtons::YesNo};
inline constexpr MMessageStyle kAskYesNoCancel{MessageIcon::Question, MessageButtons::YesNoCancel};

/// Shows messages to the user. Without one they go to the standard error output, and every question
/// gets the answer that changes least.
class MMessageHost {
public:
    virtual ~MMessageHost() = default;
    virtual Answer ShowMessage(const std::string& text, MMessageStyle style) = 0;
    /// Lets the window paint during a long operation.
    virtual void PumpMessages() {}
    virtual void Beep() {}
    /// Follows the message of FatalErrorf(), and may end the program its own way.
    virtual void OnFatalError() {}
    /// A question is about to be asked while messages are held (MHeldMessages): a programming error, as its
    /// answer is waited for under a lock. The question is asked all the same.
    virtual void OnQuestionWhileHeld(const std::string& question) { static_cast<void>(question); }
};

/// Returns the previous host.
MMessageHost* SetMessageHost(MMessageHost* host);

// Message boxes. Their texts are cut to 1023 characters, which leaves whole the paths and the reasons that
// end them.
Answer MessageBoxf(MMessageStyle style, const char* format, ...) M_PRINTF(2);
Answer Informf(const char* format, ...) M_PRINTF(1);
Answer Warnf(const char* format, ...) M_PRINTF(1);
Answer Errorf(const char* format, ...) M_PRINTF(1);
/// Ends the program without saving. For programming errors only, never for bad input.
[[noreturn]] void FatalErrorf(const char* format, ...) M_PRINTF(1);

void PumpMessages();
void Beep();
/// Tells the host of a question that is asked while messages are held; without one, the standard error
/// output.
void ReportQuestionWhileHeld(const std::string& question);

/// The receiver of status lines, such as the trace of an import. Without one they are dropped.
using StatusReceiver = std::function<void(const std::string& line)>;
/// Returns the previous receiver.
StatusReceiver SetStatusWindow(StatusReceiver receiver);
void StatusPrintf(const char* format, ...) M_PRINTF(1);
void StatusVPrintf(const char* format, va_list arguments);
