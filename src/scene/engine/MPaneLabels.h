#pragma once

#include "render/context/MDeviceContext.h"

#include <string>
#include <string_view>
#include <vector>

/// The names that objects write while the engines of one pane draw, when the pane is one picture made of
/// several engines, as a panorama is of its strips. Each object's name is written once, where its offer
/// ranks first, and only when all engines have drawn, so that neither the next strip's image nor the edge
/// of the strip that offered it cuts into the name.
class MPaneLabels {
public:
    /// Who writes the name, and how well placed this offer is: a lower rank wins, and of equal ones the
    /// first. Only told apart by the address.
    struct Offer {
        const void* owner = nullptr;
        int rank = 0;
    };

    /// Keeps the text with the context's present drawing state, unless the owner has a better offer.
    void Add(const MDeviceContext& dc, Offer offer, MPoint position, std::string_view text);
    /// Writes every kept text within the area, in device pixels and within the context's present clip, and
    /// forgets them. The context's state stays as it was.
    void WriteAll(MDeviceContext& dc, const MRect& area);
    [[nodiscard]] bool IsEmpty() const { return m_labels.empty(); }

private:
    struct Label {
        Offer offer;
        MDeviceContext::Snapshot state;
        MPoint position;
        std::string text;
    };

    std::vector<Label> m_labels;
};
