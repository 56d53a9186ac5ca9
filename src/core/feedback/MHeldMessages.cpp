#include "core/feedback/MHeldMessages.h"

#include "core/feedback/Messages.h"

#include <utility>
#include <vector>

namespace {

int g_holders = 0;
std::vector<std::function<void()>> g_held;

} // namespace

MHeldMessages::MHeldMessages()
{
    ++g_holders;
}

MHeldMessages::~MHeldMessages()
{
    try {
        ShowHeld();
    } catch (...) {
        // A message that cannot be shown for want of memory is lost; those after it wait for the next scope
        // that ends.
    }
}

void MHeldMessages::ShowHeld()
{
    if (!std::exchange(m_isHolding, false) || --g_holders > 0)
        return;
    // What is shown may hold again, in a scope of its own: the rest then waits for that scope.
    while (!g_held.empty() && g_holders == 0) {
        const std::function<void()> show = std::move(g_held.front());
        g_held.erase(g_held.begin());
        show();
    }
}

bool MHeldMessages::IsHolding()
{
    return g_holders > 0;
}

void MHeldMessages::Tell(std::function<void()> show)
{
    if (IsHolding())
        g_held.push_back(std::move(show));
    else
        show();
}

void MHeldMessages::CheckMayAsk(const std::string& question)
{
    if (!IsHolding())
        return;
    ReportQuestionWhileHeld(question);
    // What is shown may hold again: it then joins the end of the queue, and is shown too.
    while (!g_held.empty()) {
        const std::function<void()> show = std::move(g_held.front());
        g_held.erase(g_held.begin());
        show();
    }
}
