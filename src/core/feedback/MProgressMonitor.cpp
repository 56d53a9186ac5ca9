/*
 * Turns the steps of a long operation into whole percentages and sends them to the dialog, if
 * there is one, or else to the host's status bar. Begin() and End() count the nesting depth, and
 * passes are tracked only at depth 1. Within it, OpenPass() and EndPass() move the current level
 * up and down, and GetLivePass() decides whether that level has a gauge. Position changes go
 * through MoveTo() to Update(), which picks the receiver and reports an abort.
 */
#include "core/feedback/MProgressMonitor.h"

#include "core/geometry/Vec.h"

#include <utility>

MProgressMonitor theProgressMonitor;

namespace {

constexpr int kPassMessageLevel = 2;
constexpr int kComplete = 100;

} // namespace

MProgressHost* MProgressMonitor::SetHost(MProgressHost* host)
{
    return std::exchange(m_host, host);
}

void MProgressMonitor::Begin(const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    BeginV(format, arguments);
    va_end(arguments);
}

void MProgressMonitor::BeginV(const char* format, va_list arguments)
{
    if (m_depth > 0) {
        ++m_depth;
        return;
    }
    // A task that memory runs short for as it begins has not begun: it leaves the monitor idle.
    std::string title = VSprintf(format, arguments);
    // Both strings are made before a member changes, and moving them in cannot throw.
    std::string text = title;
    m_depth = 1;
    m_title = std::move(title);
    m_passes = {};
    m_passes[0].text = std::move(text);
    m_passCount = 0;
    m_messageLevel = kPassMessageLevel;
    // The dialog has a gauge for each of two pass levels, the status bar for one.
    m_lastLiveLevel = m_dialog ? 1 : 0;
    try {
        if (m_host)
            m_host->SetBusy(true);
        if (m_dialog)
            m_dialog->SetTitle(m_title);
        Update(Change::TextAndPosition);
    } catch (const std::bad_alloc&) {
        // When this is reached from the constructor of MProgressTask, its destructor will not run,
        // so the task must be ended here.
        End();
        throw;
    }
}

void MProgressMonitor::End()
{
    if (m_depth == 0 || --m_depth > 0)
        return;
    // Asked before the dialog is reset below, since the dialog holds the answer.
    if (IsAborted())
        ++m_abortedTasks;
    // An aborted operation may have left passes open.
    m_level = -1;
    m_passes = {};
    m_passes[0].text = "Ready.";
    m_dialog.reset();
    m_options = {.showDialog = false};
    // No pass is live now, so this goes to the host: "Ready." and 0 percent.
    Update(Change::TextAndPosition);
    if (m_host)
        m_host->SetBusy(false);
}

void MProgressMonitor::ShowDialog(const MProgressOptions& options, int dialogSetting)
{
    m_options = options;
    if (!options.showDialog)
        return;
    if (!m_dialog && m_host)
        m_dialog = m_host->CreateProgressDialog(dialogSetting);
    if (!m_dialog)
        return;
    // A dialog opened after Begin() makes the second level live from here on.
    m_lastLiveLevel = 1;
    m_dialog->SetTitle(m_title);
    m_dialog->Show(options);
}

void MProgressMonitor::BeginPass(double minimum, double maximum)
{
    OpenPass(minimum, maximum, std::nullopt);
}

void MProgressMonitor::BeginPass(double minimum, double maximum, const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    BeginPassV(minimum, maximum, format, arguments);
    va_end(arguments);
}

void MProgressMonitor::BeginPassV(double minimum, double maximum, const char* format, va_list arguments)
{
    // A null format means no text at all, for which OpenPass() makes one from the title and the
    // pass number.
    OpenPass(minimum, maximum, format ? std::optional(VSprintf(format, arguments)) : std::nullopt);
}

void MProgressMonitor::OpenPass(double minimum, double maximum, const std::optional<std::string>& text)
{
    // The level rises even for a pass too deep to show, because EndPass() lowers it again for each
    // one. In a nested task neither touches it.
    if (m_depth != 1 || ++m_level > m_lastLiveLevel)
        return;

    Pass& pass = m_passes[m_level];
    pass = {.minimum = minimum, .maximum = maximum, .position = minimum};
    if (m_dialog) {
        pass.text = text.value_or("");
        AddText(kPassMessageLevel, pass.text);
    } else {
        ++m_passCount;
        if (text)
            pass.text = Sprintf("%s (%s)", m_title.c_str(), text->c_str());
        else
            pass.text = m_passCount > 1 ? Sprintf("%s : Pass %u", m_title.c_str(), m_passCount) : m_title;
    }
    Update(Change::TextAndPosition);
}

MProgressMonitor::Pass* MProgressMonitor::GetLivePass()
{
    return m_depth == 1 && m_level >= 0 && m_level <= m_lastLiveLevel ? &m_passes[m_level] : nullptr;
}

bool MProgressMonitor::EndPass()
{
    if (m_depth != 1 || m_level < 0)
        return false;
    bool aborted = false;
    if (Pass* pass = GetLivePass()) {
        // A pass that ends early still fills its gauge.
        pass->position = pass->maximum;
        pass->percent = kComplete;
        aborted = Update(Change::Position);
    }
    --m_level;
    return aborted;
}

bool MProgressMonitor::Step(double delta)
{
    Pass* pass = GetLivePass();
    return pass && MoveTo(*pass, pass->position + (pass->ascending ? delta : -delta), true);
}

bool MProgressMonitor::SetPosition(double value)
{
    Pass* pass = GetLivePass();
    return pass && MoveTo(*pass, pass->ascending ? value : pass->maximum - value, false);
}

bool MProgressMonitor::MoveTo(Pass& pass, double position, bool clamp)
{
    const bool outside = position < pass.minimum || position > pass.maximum;
    // In a range of 0 to 10 that turns at its ends, a step from 10 to 11 is clamped to 10 and
    // flips the direction, so the next step leads to 9.
    if (outside && m_options.reverseAtEnds)
        pass.ascending = !pass.ascending;
    if (outside && clamp)
        position = position < pass.minimum ? pass.minimum : pass.maximum;
    pass.position = position;

    const double range = pass.maximum - pass.minimum;
    // Position 20 in a range of 0 to 50 gives 40. An empty range counts as complete, which also
    // avoids a division by zero.
    const int percent = range > 0 ? TruncateTo((position - pass.minimum) * kComplete / range) : kComplete;
    // The percentage is stored first, and the display is touched only if it changed. An unchanged
    // one gives false even after an abort, so in a range of 0 to 1000 single steps report it about
    // every tenth time.
    return std::exchange(pass.percent, percent) != percent && Update(Change::Position);
}

bool MProgressMonitor::AddMessage(int level, const char* format, ...)
{
    M_FORMAT_ARGUMENTS(text, format);
    return AddText(level, text);
}

bool MProgressMonitor::AddMessageV(int level, const char* format, va_list arguments)
{
    return AddText(level, VSprintf(format, arguments));
}

bool MProgressMonitor::AddText(int level, const std::string& text)
{
    if (m_depth != 1 || !m_dialog || m_level > m_messageLevel)
        return false;
    m_dialog->AddMessage(level, text);
    return IsAborted();
}

void MProgressMonitor::SetMessageLevels(int lower, int upper)
{
    if (m_depth != 1 || !m_dialog)
        return;
    m_messageLevel = upper;
    m_dialog->SetMessageLevels(lower, upper);
}

bool MProgressMonitor::Update(Change change)
{
    // A dialog without a live pass falls through to the host.
    if (const Pass* pass = GetLivePass(); pass && m_dialog) {
        m_dialog->SetProgress(m_level, pass->percent, pass->text);
        return IsAborted();
    }
    if (m_host) {
        if (change == Change::TextAndPosition)
            m_host->ShowProgressText(m_passes[0].text);
        m_host->ShowProgressPercent(m_passes[0].percent);
    }
    return false;
}

MProgressTask::MProgressTask(const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    // A variadic function cannot hand on its "..." itself, hence the va_list form.
    theProgressMonitor.BeginV(format, arguments);
    va_end(arguments);
}

MProgressPass::MProgressPass(double minimum, double maximum, const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    theProgressMonitor.BeginPassV(minimum, maximum, format, arguments);
    va_end(arguments);
}
