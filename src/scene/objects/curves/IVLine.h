#pragma once

#include "scene/objects/curves/IVCurveBased.h"

class IVParLine : public IVParCurveBased {
    M_DECLARE_PERSISTENT(IVParLine)

    IVParLine() { line.colour = IVColor::White; }

    [[nodiscard]] bool Read(MFileStream& stream) override { return ReadOrSkipFlatChunk(stream); }
};

/// A straight segment. Its samples are its two ends.
class IVLine : public IVCurveBased {
    M_DECLARE_PERSISTENT(IVLine)

    // Snapped onto its one supplier; never recomputed.
    static constexpr int32_t kAttachedMode = 1;
    static constexpr int32_t kAttachedPairMode = 2;
    /// From its first supplier to its second, which are points.
    static constexpr int32_t kTwoPointsMode = 3;

    IVLine();

    [[nodiscard]] Vec3f GetStart() const { return m_start; }
    [[nodiscard]] Vec3f GetEnd() const { return m_end; }
    // The line is defined while its ends differ. Sample() afterwards.
    void SetStart(Vec3f start);
    void SetEnd(Vec3f end);
    /// Of unit length; zero when the ends coincide.
    [[nodiscard]] Vec3f GetDirection() const { return Normalized(m_end - m_start); }

    // Only a free line is attached.
    void AttachSource(const MDynHandle& source) { AttachIfFree(source, kAttachedMode); }
    void AttachSourcePair(const MDynHandle& source) { AttachIfFree(source, kAttachedPairMode); }
    void Recalculate() override;
    void Invalidate() override;
    bool EditProperties() override;
    void Sample(float) override { SetPoints({m_start, m_end}); }
    void CopyFrom(const MDynBase& source) override;

    [[nodiscard]] Box3f GetBox3D() const override;
    void ApplyTransform(const MTransform& transform) override;
    [[nodiscard]] MRefHandle<IVPar> CreateDefaultPar() const override;

    bool AddPopupItems(IVPar* par, MPopupMenu& menu, int hitCode) override;
    [[nodiscard]] int HitTest(const MMouseEvent& event) override;
    [[nodiscard]] Cursor SetCursor(const MMouseEvent& event) override { return GetShapeCursor(event); }
    bool OnCommand(PopupCommand command, IVPar* par, IVEngine& engine) override;

private:
    Vec3f m_start;
    Vec3f m_end;
};
