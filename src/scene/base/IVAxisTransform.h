/*
 * Keeps a complete transform and returns it as the matrix, where IVAxisOrient composes one from
 * its parts.
 */
#pragma once

#include "scene/base/IVAxis.h"

/// A placement given by any affine transform.
class IVAxisTransform : public IVAxis {
    M_DECLARE_CLASS(IVAxisTransform)

    IVAxisTransform() = default;
    explicit IVAxisTransform(const MTransform& transform)
        : m_transform(transform)
    {
    }

    [[nodiscard]] MTransform GetMatrix() const override { return m_transform; }
    void CopyFrom(const MDynBase& source) override;

private:
    // The identity when default-constructed, like the matrix of a plain IVAxis.
    MTransform m_transform;
};
