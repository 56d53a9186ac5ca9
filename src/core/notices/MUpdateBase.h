#pragma once

#include "core/object/MDynBase.h"

class MUpdateBase;

/// Whoever sends a notice. It is only ever compared: a receiver ignores the notices that it sent itself.
using NoticeSender = const void*;

/// A document, as far as notices go.
class MNoticeTarget {
public:
    virtual ~MNoticeTarget() = default;
    /// Handles the notice and hands it on to the views.
    virtual void SendUpdate(MUpdateBase& notice) = 0;
};

/// The main window, as far as notices go.
class MNoticeFrame {
public:
    virtual ~MNoticeFrame() = default;
    [[nodiscard]] virtual MNoticeTarget* GetActiveDoc() const = 0;
    /// Handles the notice and hands it on to the bars and modeless dialogs.
    virtual void OnUpdateNotice(MUpdateBase& notice) = 0;
};

/// Returns the previous frame.
MNoticeFrame* SetNoticeFrame(MNoticeFrame* frame);
[[nodiscard]] MNoticeFrame* GetNoticeFrame();

/// Tells the rest of the program about a change: first the document and its views, then the main frame.
/// Notices live on the sender's stack. Delivery is synchronous, and a receiver may send notices of its own.
class MUpdateBase : public virtual MDynBase {
    M_DECLARE_CLASS(MUpdateBase)

    void SetWindows(NoticeSender sender, MNoticeTarget* target);
    void SetTarget(MNoticeTarget* target) { SetWindows(nullptr, target); }
    void CopyWindows(const MUpdateBase& other) { SetWindows(other.m_sender, other.m_target); }

    [[nodiscard]] NoticeSender GetSender() const { return m_sender; }
    [[nodiscard]] MNoticeTarget* GetTarget() const { return m_target; }
    /// Compares whole objects, so it does not matter through which base class a receiver looks at itself,
    /// as long as the sender gave its own `this`.
    template <class Receiver>
    [[nodiscard]] bool IsFrom(const Receiver* receiver) const
    {
        if constexpr (std::is_polymorphic_v<Receiver>) {
            if (m_sender && m_sender == dynamic_cast<const void*>(receiver))
                return true;
        }
        return m_sender && m_sender == receiver;
    }

    /// A notice without a target goes to the active document, and loses its sender. Returns the number of
    /// sends that are still under way.
    int Send();
    /// The same delivery, uncounted.
    void SendQuiet();

protected:
    MUpdateBase() = default;
    MUpdateBase(NoticeSender sender, MNoticeTarget* target) { SetWindows(sender, target); }

private:
    NoticeSender m_sender = nullptr;
    MNoticeTarget* m_target = nullptr;
};
