#pragma once

class CPeloryNTDoc;
class CPrintPagesDlg;
class IVEngine;
class IVEngineLinkedArray;
class IVScene;

/// The pane from which a report is made.
struct MReportSource {
    CPeloryNTDoc& document;
    const IVScene& scene;
    IVEngineLinkedArray& grid;
    /// Null unless the pane is in 3D mode.
    IVEngine* engine3D = nullptr;
};

/// The current view and the implant table. Sorts the project's implants along x.
void AddPlanningPages(CPrintPagesDlg& dialog, const MReportSource& source);
/// The cross-sections and the panoramic images. False when there are neither.
bool AddReslicePages(CPrintPagesDlg& dialog, const MReportSource& source);
