#pragma once

#include "core/IVColor.h"
#include "core/notices/MUpdateBase.h"
#include "core/object/MUID.h"

// Notices about one object. Each holds a reference, so the object outlives the delivery.

/// The base of the object notices that can be stored.
class MUpdateBaseDependency : public MUpdateBase, public virtual MUID {
    M_DECLARE_PERSISTENT(MUpdateBaseDependency)

    [[nodiscard]] MDynHandle GetObject() const { return m_object; }
    void SetObject(MDynHandle object) { m_object = std::move(object); }

protected:
    MUpdateBaseDependency() = default;

private:
    MDynHandle m_object;
};

class MUpdateColor : public MUpdateBaseDependency {
    M_DECLARE_PERSISTENT(MUpdateColor)

    IVColor colour;
    bool flag = false;
};

class MUpdateObjectDelete : public MUpdateBaseDependency {
    M_DECLARE_PERSISTENT(MUpdateObjectDelete)

    /// An old flat chunk names no object, and is taken as it is.
    [[nodiscard]] bool Read(MFileStream& stream) override { return ReadOrSkipFlatChunk(stream); }
};

/// An object goes away with everything that depends on it. The sender sends it for the object alone: once
/// that has been delivered, Send() sends one for each dependant, the last first, and unlinks the object.
/// Not in the destructor, so that memory that runs short on the way stops the command and not the program.
class MUpdateDeleteTreeItem : public MUpdateBase {
    M_DECLARE_CLASS(MUpdateDeleteTreeItem)

    MUpdateDeleteTreeItem() = default;
    MUpdateDeleteTreeItem(NoticeSender sender, MNoticeTarget* target, MDynHandle item = {})
        : MUpdateBase(sender, target)
        , m_item(std::move(item))
    {
    }
    MUpdateDeleteTreeItem(const MUpdateDeleteTreeItem&) = delete;
    MUpdateDeleteTreeItem& operator=(const MUpdateDeleteTreeItem&) = delete;
    ~MUpdateDeleteTreeItem() override = default;

    int Send();

    [[nodiscard]] const MDynHandle& GetItem() const { return m_item; }
    void SetItem(MDynHandle item) { m_item = std::move(item); }

private:
    MDynHandle m_item;
};

/// Asks a view to show one slice or cross-section.
class MUpdateLookAt : public MUpdateBase {
    M_DECLARE_CLASS(MUpdateLookAt)

    enum class Layout { Single = 0, WholeSet = 1 };

    MUpdateLookAt() = default;
    MUpdateLookAt(NoticeSender sender, MNoticeTarget* target, MDynHandle subject,
                  Layout wanted = Layout::Single)
        : MUpdateBase(sender, target)
        , object(std::move(subject))
        , layout(wanted)
    {
    }

    /// The display parameter of an image slice, or a reslice.
    MDynHandle object;
    Layout layout = Layout::Single;
};

/// The axial view is mirrored, or no longer.
class MUpdateMirror : public MUpdateBase {
    M_DECLARE_CLASS(MUpdateMirror)

    MUpdateMirror() = default;
    MUpdateMirror(NoticeSender sender, MNoticeTarget* target, bool isMirrored)
        : MUpdateBase(sender, target)
        , mirrored(isMirrored)
    {
    }

    bool mirrored = false;
};

/// About a 3D model or an imported mesh.
class MUpdateSTLBased : public MUpdateBase {
    M_DECLARE_CLASS(MUpdateSTLBased)

    enum class Kind { None = 0, LoadOrUnload = 1, DisplayChanged = 2 };

    MUpdateSTLBased() = default;
    MUpdateSTLBased(NoticeSender sender, MNoticeTarget* target, Kind what = Kind::None,
                    MDynHandle subject = {})
        : MUpdateBase(sender, target)
        , kind(what)
        , object(std::move(subject))
    {
    }

    /// For LoadOrUnload: which of the two.
    bool load = true;
    Kind kind = Kind::None;
    MDynHandle object;
};
