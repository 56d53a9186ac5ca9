#pragma once

#include "core/geometry/MRect.h"
#include "scene/interaction/Cursor.h"

#include <string>

class MDeviceContext;
class MPopupMenu;

/// One of the letters at the edges of a slice that name the sides of the patient.
struct MHotSpot {
    static constexpr int kNoAxis = -1;

    /// The result of the last test of a point.
    bool hit = false;
    /// In pixels of the pane; empty until the spot is drawn.
    MRect rect;
    std::string label;
    /// Whether the label is the opposite of the letter that its axis has in the scan's orientation code.
    bool opposite = false;
    /// 0, 1 or 2 for x, y or z of the volume.
    int axis = kNoAxis;

    void SetCentred(MPoint centre, int size);
    bool HitTest(MPoint point);
    /// On the context's background colour. A side that is not known is red.
    void Draw(MDeviceContext& dc) const;
    /// On a hit, fills the menu that the caller hands to the MPopupPresenter once all spots have been tested.
    bool OnClick(MPoint point, MPopupMenu& menu);
    /// Cursor::Unchanged on a miss.
    [[nodiscard]] Cursor OnSetCursor(MPoint point);
};
