#pragma once

#include "framework/Command.h"

#include <functional>
#include <map>
#include <optional>
#include <vector>

/// How a command's menu item and button look right now.
struct MCommandState {
    bool enabled = true;
    bool checked = false;
};

/// Something that handles commands: a bar, a view, the document, the frame, the application.
///
///     AddCommand(Command::Rotate, [this] { ToggleTool(...); }, [this] { return MCommandState{Is3D(), ...};
///     });
class MCommandTarget {
public:
    using Handler = std::function<void()>;
    using StateQuery = std::function<MCommandState()>;

    MCommandTarget() = default;
    MCommandTarget(const MCommandTarget&) = delete;
    MCommandTarget& operator=(const MCommandTarget&) = delete;
    virtual ~MCommandTarget() = default;

    /// Without a query the command is always enabled and never checked.
    void AddCommand(Command command, Handler handler, StateQuery query = {});

    /// Nothing when the command is not this target's.
    [[nodiscard]] virtual std::optional<MCommandState> QueryCommand(Command command) const;
    /// Runs the handler, which may destroy the target. False when the command is not this target's.
    virtual bool HandleCommand(Command command);

private:
    struct Entry {
        Handler handler;
        StateQuery query;
    };

    std::map<Command, Entry> m_commands;
};

/// The targets that are offered a command, in order; the first that knows it decides. Nulls are skipped.
using MCommandRoute = std::vector<MCommandTarget*>;

/// A command that no target knows is disabled.
[[nodiscard]] MCommandState QueryCommandState(const MCommandRoute& route, Command command);
/// False when the command is disabled.
bool RouteCommand(const MCommandRoute& route, Command command);
