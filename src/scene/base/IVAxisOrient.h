#pragma once

#include "imaging/Orientation.h"
#include "scene/base/IVAxis.h"

/// A placement that scales, then turns a patient orientation onto "RBP", then translates.
class IVAxisOrient : public IVAxis {
    M_DECLARE_CLASS(IVAxisOrient)

    [[nodiscard]] MTransform GetMatrix() const override;
    void CopyFrom(const MDynBase& source) override;
    void Copy(const IVAxisOrient& other) { Set(other.m_orientation, other.m_scale, other.m_translation); }

    void Set(MOrientationCode orientation, Vec3f scale, Vec3f translation);
    void SetOrientation(MOrientationCode orientation) { m_orientation = orientation; }
    /// No factor may be 0.
    void SetScale(Vec3f scale) { m_scale = scale; }
    /// Sets the translation so that the local point lands on the document point.
    void PlacePoint(Vec3f local, Vec3f document);

    [[nodiscard]] MOrientationCode GetOrientation() const { return m_orientation; }
    [[nodiscard]] Vec3f GetScale() const { return m_scale; }
    [[nodiscard]] Vec3f GetTranslation() const { return m_translation; }

private:
    MOrientationCode m_orientation = kReferenceOrientation;
    Vec3f m_scale{1, 1, 1};
    Vec3f m_translation;
};
