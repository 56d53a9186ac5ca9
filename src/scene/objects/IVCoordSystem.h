#pragma once

#include "core/IVColor.h"
#include "scene/base/IVObject.h"

#include <array>

class IVParCoordSystem : public virtual IVPar {
    M_DECLARE_CLASS(IVParCoordSystem)

    /// Of the x, y and z axis.
    std::array<IVColor, 3> colours{};
};

/// The three labelled axes in a corner of a view, which show how the scene is turned.
class IVCoordSystem : public IVObject {
    M_DECLARE_CLASS(IVCoordSystem)

    IVCoordSystem() { SetKindMask(DrawPass::Buffer2D); }

    void ApplyTransform(const MTransform&) override {}
    [[nodiscard]] MRefHandle<IVPar> CreateDefaultPar() const override;
    bool Draw2D(IVEngine& engine, IVPar* par, MDeviceContext& dc, DrawPass pass) override;
};
