#pragma once

#include "scene/base/IVObject.h"

#include <array>

/// A cube of 10 mm with three lines through it, for trying out an engine.
class IVTest : public IVObject {
    M_DECLARE_CLASS(IVTest)

    IVTest();

    void ApplyTransform(const MTransform& transform) override;
    bool Draw(IVEngine& engine, IVPar* par) override;

private:
    /// Bits 0, 1 and 2 of the index choose the upper x, y and z.
    std::array<Vec3f, 8> m_corners;
};
