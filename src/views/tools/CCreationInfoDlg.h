#pragma once

#include "core/geometry/Vec.h"
#include "core/text/Format.h"

#include <array>

/// The "Creation Info" read-out: where the pointer is while an object is being created. No command shows it,
/// so it has its three texts but no window.
class CCreationInfoDlg {
public:
    void SetCoordinates(Vec3f point)
    {
        m_texts = {Sprintf("%f", point.x), Sprintf("%f", point.y), Sprintf("%f", point.z)};
    }
    void SetNoPoint() { m_texts.fill("xxx"); }
    /// For x, y and z.
    [[nodiscard]] const std::array<std::string, 3>& GetTexts() const { return m_texts; }

private:
    std::array<std::string, 3> m_texts;
};
