#pragma once

#include "scene/objects/meshes/IVSTLBased.h"

class IVParSrf : public IVParSTLBased {
    M_DECLARE_CLASS(IVParSrf)
};

/// The 3D model of a mask. It shows in 3D views only, and its mesh stays in its file until it is needed.
class IVSrf : public IVSTLBased {
    M_DECLARE_PERSISTENT(IVSrf)

    static constexpr int kUnknownQuality = -1;

    IVSrf();

    /// 0 is low, 1 medium and 2 high. A level beyond these changes nothing.
    void SetQuality(int level);
    [[nodiscard]] const MText& GetQualityName() const { return m_quality; }
    /// As stored: check it before using it as an index.
    [[nodiscard]] int GetMaskIndex() const { return m_maskIndex; }
    void SetMaskIndex(int index) { m_maskIndex = index; }

    [[nodiscard]] bool Read(MFileStream& stream) override;
    void CopyFrom(const MDynBase& source) override;
    [[nodiscard]] MRefHandle<IVPar> CreateDefaultPar() const override { return MakeRef<IVParSrf>(); }

private:
    bool ReadFlat(MFileStream& stream, uint8_t subversion);

    MText m_quality;
    int32_t m_maskIndex = 0;
};
