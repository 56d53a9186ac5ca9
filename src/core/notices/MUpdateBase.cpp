#include "core/notices/MUpdateBase.h"

M_REGISTER_CLASS(MUpdateBase, MDynBase);

namespace {

MNoticeFrame* g_frame = nullptr;

} // namespace

MNoticeFrame* SetNoticeFrame(MNoticeFrame* frame)
{
    return std::exchange(g_frame, frame);
}

MNoticeFrame* GetNoticeFrame()
{
    return g_frame;
}

void MUpdateBase::SetWindows(NoticeSender sender, MNoticeTarget* target)
{
    m_sender = sender;
    m_target = target;
}

int MUpdateBase::Send()
{
    static int depth = 0;
    // Also when a receiver runs out of memory and the command stops.
    struct Depth {
        Depth() { ++depth; }
        Depth(const Depth&) = delete;
        Depth& operator=(const Depth&) = delete;
        ~Depth() { --depth; }
    } const sending;
    SendQuiet();
    return depth - 1;
}

void MUpdateBase::SendQuiet()
{
    if (!m_target && g_frame)
        SetTarget(g_frame->GetActiveDoc());
    if (m_target)
        m_target->SendUpdate(*this);
    if (g_frame)
        g_frame->OnUpdateNotice(*this);
}
