#pragma once

#include "core/text/Format.h"

#include <array>
#include <exception>
#include <memory>
#include <new>
#include <string>
#include <utility>

struct MProgressOptions {
    bool showDialog = true;
    /// A pass turns round when its position leaves the range.
    bool reverseAtEnds = false;
    bool hideAbort = false;
    bool hideShowButton = false;
    /// Both gauges take their alternative style.
    bool alternativeGauges = false;
};

/// The window of a long operation. While it exists, the main window takes no input.
class MProgressDialog {
public:
    virtual ~MProgressDialog() = default;
    /// Applies the options and the caption, and shows the window.
    virtual void Show(const MProgressOptions& options) = 0;
    virtual void SetTitle(const std::string& title) = 0;
    /// Sets gauge 0 or 1 and lets the dialog handle its input.
    virtual void SetProgress(int level, int percent, const std::string& text) = 0;
    virtual void AddMessage(int level, const std::string& text) = 0;
    virtual void SetMessageLevels(int lower, int upper) = 0;
    [[nodiscard]] virtual bool IsAborted() const = 0;
};

/// What the main window offers to the progress monitor.
class MProgressHost {
public:
    virtual ~MProgressHost() = default;
    virtual void ShowProgressText(const std::string& text) = 0;
    virtual void ShowProgressPercent(int percent) = 0;
    /// May give null: progress then stays on the status bar.
    virtual std::unique_ptr<MProgressDialog> CreateProgressDialog(int setting) = 0;
    /// The outermost task has begun or ended.
    virtual void SetBusy(bool /*busy*/) {}
};

/// Reports long operations on the status bar or in a dialog. A task has passes, and with the dialog a pass
/// may have passes of its own; nested tasks and deeper passes are only counted.
/// The operations that return a flag return true when the user has pressed Abort.
class MProgressMonitor {
public:
    /// Returns the previous host.
    MProgressHost* SetHost(MProgressHost* host);

    void Begin(const char* format, ...) M_PRINTF(2);
    void BeginV(const char* format, va_list arguments);
    void End();
    /// Call before or after Begin(); the outermost End() closes the dialog.
    void ShowDialog(const MProgressOptions& options = {}, int dialogSetting = 0);

    void BeginPass(double minimum, double maximum);
    void BeginPass(double minimum, double maximum, const char* format, ...) M_PRINTF(4);
    void BeginPassV(double minimum, double maximum, const char* format, va_list arguments);
    bool EndPass();
    /// Cheap unless the percentage changes.
    bool Step(double delta = 1);
    bool SetPosition(double value);

    bool AddMessage(int level, const char* format, ...) M_PRINTF(3);
    bool AddMessageV(int level, const char* format, va_list arguments);
    void SetMessageLevels(int lower, int upper);

    [[nodiscard]] bool IsBusy() const { return m_depth > 0; }
    /// Also answers inside a nested task. A flag test, cheap enough for every step of a loop.
    [[nodiscard]] bool IsAborted() const { return m_dialog && m_dialog->IsAborted(); }
    /// The tasks that have ended after the user pressed Abort in them, since the program started.
    [[nodiscard]] int GetAbortedTaskCount() const { return m_abortedTasks; }

    /// Called as an exception leaves a task; the outermost task's text is kept for the message.
    void NoteInterruptedTask() noexcept
    {
        // Called while an exception unwinds, so a copy that cannot be made only leaves the text out.
        try {
            m_interruptedTask = m_title;
        } catch (const std::bad_alloc&) {
            m_interruptedTask.clear();
        }
    }
    /// The text of the task that an exception left last, which is then forgotten; empty when none did.
    [[nodiscard]] std::string TakeInterruptedTask() { return std::exchange(m_interruptedTask, {}); }

private:
    struct Pass {
        double minimum = 0;
        double maximum = 0;
        double position = 0;
        bool ascending = true;
        int percent = 0;
        std::string text;
    };
    enum class Change { Position, TextAndPosition };

    void OpenPass(double minimum, double maximum, const std::optional<std::string>& text);
    [[nodiscard]] Pass* GetLivePass();
    bool MoveTo(Pass& pass, double position, bool clamp);
    bool AddText(int level, const std::string& text);
    bool Update(Change change);

    MProgressHost* m_host = nullptr;
    std::unique_ptr<MProgressDialog> m_dialog;
    MProgressOptions m_options{.showDialog = false};
    std::string m_title;
    std::string m_interruptedTask;
    std::array<Pass, 2> m_passes;
    int m_depth = 0;
    int m_level = -1;
    int m_lastLiveLevel = -1;
    int m_passCount = 0;
    int m_messageLevel = 2;
    int m_abortedTasks = 0;
};

extern MProgressMonitor theProgressMonitor;

/// For a command that runs one task after another, each in a dialog of its own: tells whether the user has
/// pressed Abort in any of them since the watch was made, so that the command does not start the next.
class MAbortWatch {
public:
    [[nodiscard]] bool IsAborted() const
    {
        return theProgressMonitor.IsAborted() || theProgressMonitor.GetAbortedTaskCount() != m_abortedTasks;
    }

private:
    int m_abortedTasks = theProgressMonitor.GetAbortedTaskCount();
};

/// A task of the one monitor that ends with its scope.
class MProgressTask {
public:
    explicit MProgressTask(const char* format, ...) M_PRINTF(2);
    MProgressTask(const MProgressTask&) = delete;
    MProgressTask& operator=(const MProgressTask&) = delete;
    ~MProgressTask()
    {
        if (std::uncaught_exceptions() > m_exceptions)
            theProgressMonitor.NoteInterruptedTask();
        theProgressMonitor.End();
    }

private:
    int m_exceptions = std::uncaught_exceptions();
};

/// A pass of the one monitor that ends with its scope.
class MProgressPass {
public:
    MProgressPass(double minimum, double maximum) { theProgressMonitor.BeginPass(minimum, maximum); }
    MProgressPass(double minimum, double maximum, const char* format, ...) M_PRINTF(4);
    MProgressPass(const MProgressPass&) = delete;
    MProgressPass& operator=(const MProgressPass&) = delete;
    ~MProgressPass() { theProgressMonitor.EndPass(); }

    /// True when the user has pressed Abort.
    bool Step(double delta = 1) const { return theProgressMonitor.Step(delta); }
    bool SetPosition(double value) const { return theProgressMonitor.SetPosition(value); }
};
