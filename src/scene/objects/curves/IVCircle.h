#pragma once

#include "scene/objects/curves/IVCurveBased.h"

class IVParCircle : public IVParCurveBased {
    M_DECLARE_PERSISTENT(IVParCircle)

    IVParCircle() { line.colour = IVColor::White; }

    [[nodiscard]] bool Read(MFileStream& stream) override { return ReadOrSkipFlatChunk(stream); }
};

/// A full circle. Its samples are stored with it.
class IVCircle : public IVCurveBased {
    M_DECLARE_PERSISTENT(IVCircle)

    // Snapped onto its one supplier; never recomputed.
    static constexpr int32_t kAttachedMode = 1;
    static constexpr int32_t kAttachedPairMode = 2;
    /// Through its three suppliers, which are points.
    static constexpr int32_t kThreePointsMode = 3;

    /// Two points of the circle. They are neither stored nor transformed.
    struct Arc {
        Vec3d start;
        Vec3d end;
    };

    IVCircle();

    [[nodiscard]] Vec3f GetCentre() const { return m_centre; }
    /// Of any length.
    [[nodiscard]] Vec3f GetNormal() const { return m_normal; }
    [[nodiscard]] float GetRadius() const { return m_radius; }
    /// Sample() afterwards.
    void SetGeometry(Vec3f centre, Vec3f normal, float radius);

    // Only a free circle is attached.
    void AttachSource(const MDynHandle& source) { AttachIfFree(source, kAttachedMode); }
    void AttachSourcePair(const MDynHandle& source) { AttachIfFree(source, kAttachedPairMode); }
    void Recalculate() override;
    void Invalidate() override { SetDirtyBits(0); }
    bool EditProperties() override;
    void CopyFrom(const MDynBase& source) override;

    /// The last sample repeats the first, up to rounding.
    void Sample(float tolerance) override;
    [[nodiscard]] std::optional<Vec3d> GetStartPoint() const override { return m_arc.value_or(Arc{}).start; }
    [[nodiscard]] std::optional<Vec3d> GetEndPoint() const override { return m_arc.value_or(Arc{}).end; }
    /// At an angle in radians from the start of the arc; nothing without one.
    [[nodiscard]] std::optional<Vec3d> Evaluate(double parameter) const override;

    /// The cube around the sphere through the circle.
    [[nodiscard]] Box3f GetBox3D() const override;
    void ApplyTransform(const MTransform& transform) override;
    [[nodiscard]] MRefHandle<IVPar> CreateDefaultPar() const override;

    bool AddPopupItems(IVPar* par, MPopupMenu& menu, int hitCode) override;
    /// Anywhere near the sphere through the circle.
    [[nodiscard]] int HitTest(const MMouseEvent& event) override;
    [[nodiscard]] Cursor SetCursor(const MMouseEvent& event) override { return GetShapeCursor(event); }
    bool OnCommand(PopupCommand command, IVPar* par, IVEngine& engine) override;

private:
    Vec3f m_centre;
    Vec3f m_normal;
    float m_radius = 0;
    std::optional<Arc> m_arc;
};
