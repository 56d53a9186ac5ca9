#include "layers/labels/MLabelPlacement.h"

#include "contours/tracing/ImaDistances.h"
#include "contours/tracing/ImaImages.h"
#include "core/feedback/Messages.h"
#include "layers/labels/GlyphNames.h"

#include <algorithm>

namespace {

/// Why a label has no letters. A missing font, or a text mesh that could not be built, was reported when the
/// labels were read; this only adds which label it cost.
std::string NoLettersNote(const std::string& text)
{
    if (std::ranges::any_of(text, [](char c) { return !GlyphPartName(c).empty(); }))
        return Sprintf("\nThe letters of \"%s\" could not be made.", text.c_str());
    return Sprintf("\nNone of the characters of \"%s\" is a letter of the font.", text.c_str());
}

} // namespace

bool MLabelPlacement::Accept(const MLabelEntry& label) const
{
    if (label.outlineLayer.contours.IsEmpty()) {
        Warnf("Failed placing label %s%s", label.text.c_str(), NoLettersNote(label.text).c_str());
        return false;
    }
    const auto [min, max] = label.outlineLayer.extents;
    if (min.x >= 0 && min.y >= 0 && max.x < m_image.GetColumns() && max.y < m_image.GetRows())
        return true;
    Warnf("Failed placing label %s", label.text.c_str());
    return false;
}

bool MLabelPlacement::PlaceLabels(const MLabelTable& table, float z)
{
    bool placed = false;
    for (int slot = 0; slot < MLabelTable::kSlotCount; ++slot) {
        const MLabelEntry& label = table.GetSlot(slot);
        if (table.IsSlotFree(slot) || m_failed[slot] || !(label.lowestZ <= z && z <= label.highestZ))
            continue;
        m_failed[slot] = !Accept(label);
        if (m_failed[slot])
            continue;
        const auto [min, max] = label.outlineLayer.extents;
        MImageBuffer16 plate(m_image.GetRows(), m_image.GetColumns());
        ImaDistanceRamp(plate, min.x, min.y, max.x, max.y);
        if (placed)
            ImaMaxImages(plate, m_image);
        m_image = std::move(plate);
        placed = true;
    }
    return placed;
}
