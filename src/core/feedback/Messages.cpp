/*
 * Formats printf-style texts and passes them to the installed host, or to the standard error
 * output when there is none. The four box functions go through Show(), which queues plain notices
 * while MHeldMessages is holding but asks questions at once; ShowNow() does the delivery.
 * FatalErrorf() goes round the queue and does not return. Status lines take a separate path to
 * their own receiver. The host is a borrowed pointer, so whoever installs it must take it out
 * before destroying it.
 */
#include "core/feedback/Messages.h"

#include "core/feedback/MHeldMessages.h"

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <utility>

namespace {

// Long enough for any text with two full paths and the reason a file failed, which end many messages and
// must not be cut; the limit only keeps a runaway text from filling the screen.
constexpr size_t kLongestMessage = 1023;

MMessageHost* g_host = nullptr;
StatusReceiver g_statusReceiver;

Answer SafestAnswer(MessageButtons buttons)
{
    switch (buttons) {
    case MessageButtons::Ok:
        return Answer::Ok;
    case MessageButtons::YesNo:
        return Answer::No;
    case MessageButtons::AbortRetryIgnore:
        return Answer::Abort;
    default:
        // OkCancel, YesNoCancel and RetryCancel end here, as each has a Cancel button.
        return Answer::Cancel;
    }
}

Answer ShowNow(const std::string& text, MMessageStyle style)
{
    // Only the host's copy is cut; the standard error output gets the whole text.
    if (g_host)
        return g_host->ShowMessage(std::string(FirstCharacters(text, kLongestMessage)), style);
    std::fprintf(stderr, "%s\n", text.c_str());
    return SafestAnswer(style.buttons);
}

Answer Show(const std::string& text, MMessageStyle style)
{
    if (!MHeldMessages::IsHolding())
        return ShowNow(text, style);
    // A box with OK alone has one possible answer, so it can be returned before the box is shown.
    // Any other needs the user's choice now and cannot be queued.
    if (style.buttons != MessageButtons::Ok) {
        MHeldMessages::CheckMayAsk(text);
        return ShowNow(text, style);
    }
    // The caller's caption may be gone by the time that the message is shown.
    std::optional<std::string> caption;
    if (style.caption)
        caption = style.caption;
    MHeldMessages::Tell([text, style, caption]() mutable {
        // Set only here, because the pointer must refer to the closure's own string, whose address
        // may change while the closure is moved into a queue.
        style.caption = caption ? caption->c_str() : nullptr;
        ShowNow(text, style);
    });
    return Answer::Ok;
}

} // namespace

MMessageHost* SetMessageHost(MMessageHost* host)
{
    return std::exchange(g_host, host);
}

Answer MessageBoxf(MMessageStyle style, const char* format, ...)
{
    M_FORMAT_ARGUMENTS(text, format);
    return Show(text, style);
}

Answer Informf(const char* format, ...)
{
    M_FORMAT_ARGUMENTS(text, format);
    return Show(text, {MessageIcon::Information});
}

Answer Warnf(const char* format, ...)
{
    M_FORMAT_ARGUMENTS(text, format);
    return Show(text, {MessageIcon::Warning});
}

Answer Errorf(const char* format, ...)
{
    M_FORMAT_ARGUMENTS(text, format);
    return Show(text, {MessageIcon::Error});
}

void FatalErrorf(const char* format, ...)
{
    M_FORMAT_ARGUMENTS(text, format);
    // Written before the host is called, so that the text is out even if showing the box fails.
    std::fprintf(stderr, "%s\n", text.c_str());
    if (g_host) {
        // Not Show(), as a queued message would be lost when the program ends.
        ShowNow(text, {MessageIcon::Error});
        g_host->OnFatalError();
    }
    // Also reached when OnFatalError() returns, which keeps the promise of [[noreturn]].
    std::abort();
}

void PumpMessages()
{
    if (g_host)
        g_host->PumpMessages();
}

void Beep()
{
    if (g_host)
        g_host->Beep();
}

void ReportQuestionWhileHeld(const std::string& question)
{
    if (g_host)
        g_host->OnQuestionWhileHeld(question);
    else
        std::fprintf(stderr, "A question was asked while messages are held: %s\n", question.c_str());
}

StatusReceiver SetStatusWindow(StatusReceiver receiver)
{
    return std::exchange(g_statusReceiver, std::move(receiver));
}

void StatusPrintf(const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    StatusVPrintf(format, arguments);
    va_end(arguments);
}

void StatusVPrintf(const char* format, va_list arguments)
{
    // Without a receiver the text is not even formatted.
    if (g_statusReceiver)
        g_statusReceiver(VSprintf(format, arguments));
}
