/*
 * Finds the target for a command and runs its handler. A route is searched in order by asking for
 * the command's state, and the first target that answers is taken, enabled or not, so a disabled
 * command there hides the targets behind it. Routing then asks that target again before it runs
 * the handler.
 */
#include "framework/MCommandTarget.h"

#include <algorithm>

namespace {

MCommandTarget* FindTarget(const MCommandRoute& route, Command command)
{
    const auto found = std::find_if(route.begin(), route.end(), [&](const MCommandTarget* target) {
        return target && target->QueryCommand(command);
    });
    return found == route.end() ? nullptr : *found;
}

} // namespace

void MCommandTarget::AddCommand(Command command, Handler handler, StateQuery query)
{
    // Adding a command again replaces its handler and its query.
    m_commands[command] = {std::move(handler), std::move(query)};
}

std::optional<MCommandState> MCommandTarget::QueryCommand(Command command) const
{
    const auto entry = m_commands.find(command);
    if (entry == m_commands.end())
        return std::nullopt;
    return entry->second.query ? entry->second.query() : MCommandState{};
}

bool MCommandTarget::HandleCommand(Command command)
{
    const auto entry = m_commands.find(command);
    if (entry == m_commands.end())
        return false;
    // A copy, because closing a project destroys the target in the middle of the call.
    const Handler handler = entry->second.handler;
    handler();
    return true;
}

MCommandState QueryCommandState(const MCommandRoute& route, Command command)
{
    const MCommandTarget* target = FindTarget(route, command);
    // The dereference relies on the target answering as it just did in FindTarget, so a query runs
    // twice here and must give the same kind of answer.
    return target ? *target->QueryCommand(command) : MCommandState{.enabled = false};
}

bool RouteCommand(const MCommandRoute& route, Command command)
{
    MCommandTarget* target = FindTarget(route, command);
    return target && target->QueryCommand(command)->enabled && target->HandleCommand(command);
}
