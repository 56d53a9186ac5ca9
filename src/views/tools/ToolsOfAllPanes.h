#pragma once

#include "core/geometry/Vec.h"
#include "views/mouse/MMouseTool.h"
#include "views/tools/CCreationInfoDlg.h"

#include <map>
#include <optional>
#include <vector>

class MDynClassDesc;

/// What the mouse tools of all panes share. Each pane has tools of its own, but the panes take turns with one
/// mouse: a creation begun with a click in one pane goes on with the next click in any other, and a choice
/// made with a command holds for that tool in every pane. Panes come and go with their views, so this one
/// record lasts as long as the program; each part is cleared by the tool that uses it.
struct MToolsOfAllPanes {
    /// The first click of an implant, and of a cross-section, until the second one makes it.
    std::optional<Vec3f> firstImplantClick;
    std::optional<Vec3f> firstCrossSectionClick;
    /// The clicks so far of each tool that makes its object out of a series of them.
    std::map<MouseToolId, std::vector<Vec3f>> clickSeries;
    /// What the next fixture mark marks: its kind of point, and the number of its fixture.
    int fixtureMarkKind = 0;
    int fixtureMarkNumber = 0;
    /// What a fit on a surface makes; null until a command has chosen.
    const MDynClassDesc* surfaceFitClass = nullptr;
    /// Where the pointer of the creation tool in use is.
    CCreationInfoDlg creationInfo;
};

[[nodiscard]] MToolsOfAllPanes& ToolsOfAllPanes();
