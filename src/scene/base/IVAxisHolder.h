#pragma once

#include "scene/base/IVAxis.h"

class IVAxisOrient;

/// Whatever has a placement of its own: scene objects, and the tools that create them. The axis is never
/// missing and never shared.
class IVAxisHolder {
public:
    IVAxisHolder();
    IVAxisHolder(const IVAxisHolder&) = delete;
    IVAxisHolder& operator=(const IVAxisHolder&) = delete;
    virtual ~IVAxisHolder() = default;

    /// From local coordinates into those of the document.
    [[nodiscard]] virtual MTransform GetMatrix() const { return m_axis->GetMatrix(); }
    /// From local coordinates into those of `reference`.
    [[nodiscard]] MTransform GetRelativeMatrix(const IVAxis& reference) const;

    /// Takes a copy; of a scene, only its IVAxisOrient. Overrides go on to rebuild what they draw.
    virtual void SetAxis(const IVAxis& axis);
    /// Takes a default axis of that class. A record of any other class changes nothing.
    void SetAxisClass(const MDynClassDesc& record);
    /// Takes a copy of the other's axis, and rebuilds nothing.
    void CopyAxisFrom(const IVAxisHolder& other);

    [[nodiscard]] const IVAxis& GetAxis() const { return *m_axis; }
    /// Null when the axis is of another kind.
    [[nodiscard]] IVAxisOrient* GetAxisOrient();
    [[nodiscard]] const IVAxisOrient* GetAxisOrient() const;

private:
    MRefHandle<IVAxis> m_axis;
};
