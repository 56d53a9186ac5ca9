/*
 * Collects one text per owner, each with its drawing state, and writes them together once drawing
 * is done.
 */
#include "scene/engine/MPaneLabels.h"

#include <algorithm>

void MPaneLabels::Add(const MDeviceContext& dc, Offer offer, MPoint position, std::string_view text)
{
    const auto kept =
        std::ranges::find(m_labels, offer.owner, [](const Label& label) { return label.offer.owner; });
    Label label{offer, dc.TakeSnapshot(), position, std::string(text)};
    if (kept == m_labels.end())
        m_labels.push_back(std::move(label));
    else if (offer.rank < kept->offer.rank)
        *kept = std::move(label);
}

void MPaneLabels::WriteAll(MDeviceContext& dc, const MRect& area)
{
    // Worked out before the loop, in device pixels, since each snapshot replaces the state from
    // which the clip box is read.
    const MRect clip = dc.LPtoDP(dc.GetClipBox()).Ordered().Intersected(area);
    const MSavedDC saved(dc);
    for (const Label& label : m_labels) {
        dc.ApplySnapshot(label.state);
        dc.SelectClipRect(clip);
        dc.TextOutInClipBox(label.position, label.text);
    }
    m_labels.clear();
}
