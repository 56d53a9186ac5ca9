#pragma once

#include "core/object/NameCounters.h"
#include "core/text/MText.h"
#include "scene/base/IVObjectMouse.h"
#include "scene/base/MDependency.h"

/// A named scene object that takes part in the dependency graph.
class IVDependency : public virtual IVObjectMouse, public MDependency {
    M_DECLARE_PERSISTENT(IVDependency)

    [[nodiscard]] const MText& GetName() const { return m_name; }
    void SetName(MText name)
    {
        m_name = std::move(name);
        m_nameIsProposed = false;
    }
    /// Names a new object by the counter of its kind. Such a name only proposes a number: the project that
    /// takes the object in numbers it by the objects that it holds (project/NewObjectNames). A name that is
    /// set or read afterwards is the object's own.
    void ProposeName(NumberedName name);
    [[nodiscard]] bool IsNameProposed() const { return m_nameIsProposed; }

    /// Lets the user edit the object in its dialog; true after OK. It sends no notice.
    virtual bool EditProperties() { return false; }

    void ApplyTransform(const MTransform&) override {}
    void CopyFrom(const MDynBase& source) override;

protected:
    // Points, curves and simple solids share one popup menu and one cursor; their overrides call these.

    /// How near a click must come, in millimetres.
    static constexpr float kHitDistance = 1;

    /// The title, "Delete" and "Properties"; nothing, and false, for a miss.
    static bool AddShapePopupItems(MPopupMenu& menu, int hitCode, std::string_view title);
    bool OnShapeCommand(PopupCommand command, const IVEngine& engine);
    [[nodiscard]] static Cursor GetShapeCursor(const MMouseEvent& event);

    [[nodiscard]] bool WriteBehindData(MFileStream& stream, const MDynClassDesc& chunkClass) const override;
    [[nodiscard]] bool ReadBehindData(MFileStream& stream, const MDynClassDesc& chunkClass,
                                      const MChunkIndex& subChunks, const MChunkHeader* data) override;

private:
    MText m_name;
    bool m_nameIsProposed = false;
};
