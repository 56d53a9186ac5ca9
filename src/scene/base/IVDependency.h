#pragma once

#include "core/text/MText.h"
#include "scene/base/IVObjectMouse.h"
#include "scene/base/MDependency.h"

/// A named scene object that takes part in the dependency graph.
class IVDependency : public virtual IVObjectMouse, public MDependency {
    M_DECLARE_PERSISTENT(IVDependency)

    [[nodiscard]] const MText& GetName() const { return m_name; }
    void SetName(MText name) { m_name = std::move(name); }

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
};
