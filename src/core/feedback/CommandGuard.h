#pragma once

#include <memory>
#include <string_view>
#include <type_traits>

/// A point to which the open project can go back, taken as a command of the user begins.
class MCommandMark {
public:
    virtual ~MCommandMark() = default;
    /// Undoes what the command has changed so far. It must not need much memory of its own.
    virtual void Restore() = 0;
};

/// What holds the user's work while commands run: the open project. It marks only what commands change
/// cheaply (its list of objects, its modified state); a command that changes masks takes its own copy.
class MCommandRecovery {
public:
    virtual ~MCommandRecovery() = default;
    [[nodiscard]] virtual std::unique_ptr<MCommandMark> Mark() = 0;
};

/// Returns the previous one. Null when no project is open.
MCommandRecovery* SetCommandRecovery(MCommandRecovery* recovery);

/// What a command runs, only referred to: handing it over copies nothing and allocates nothing, so that a
/// command can begin however little memory is left. It lives no longer than the call that it is given to.
class MCommandBody {
public:
    template <class Body>
    requires(!std::is_same_v<std::remove_cvref_t<Body>, MCommandBody> && std::is_invocable_v<Body&>)
        // NOLINTNEXTLINE(google-explicit-constructor): any callable is a command's body.
        MCommandBody(Body&& body)
    noexcept
        : m_body(const_cast<void*>(static_cast<const void*>(std::addressof(body))))
        , m_run([](void* target) { (*static_cast<std::remove_reference_t<Body>*>(target))(); })
    {
    }

    void operator()() const { m_run(m_body); }

private:
    void* m_body;
    void (*m_run)(void*);
};

/// Runs one command of the user, such as a menu item, a dialog's button or a click that fills a mask. When
/// memory cannot be had for it, the command stops where it is, the open project goes back to its state
/// before the command, the user is told "Out of memory - " and what was being done (the long operation
/// that was running, or else `name`), and the result is false. The program goes on as before, so that the
/// user can save. Commands may nest; the innermost one that ran short stops. Beginning a command
/// allocates nothing, and nothing that runs out of memory gets past it.
bool RunCommand(std::string_view name, MCommandBody command);

/// For a command that goes back to its own state: like RunCommand(), without the open project's mark, and
/// `undo` runs before the message.
bool RunCommand(std::string_view name, MCommandBody command, MCommandBody undo);

/// The commands that have run out of memory since the program started.
[[nodiscard]] int GetShortageCount();

/// Tells whether a command ran out of memory since the watch was made, for code that hands work to a
/// command through a notice and must then put its own state back.
class MShortageWatch {
public:
    [[nodiscard]] bool HasRunShort() const { return GetShortageCount() != m_shortages; }

private:
    int m_shortages = GetShortageCount();
};
