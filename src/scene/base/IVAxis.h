#pragma once

#include "core/geometry/MTransform.h"
#include "core/object/MDynBase.h"

/// A placement: the transform from local coordinates into those of the document. This one is the identity.
class IVAxis : public virtual MDynBase {
    M_DECLARE_CLASS(IVAxis)

    [[nodiscard]] virtual MTransform GetMatrix() const { return {}; }
    /// From this axis's coordinates into those of `other`.
    [[nodiscard]] MTransform GetRelativeMatrix(const IVAxis& other) const;
};
