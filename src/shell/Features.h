#pragma once

class CMainFrame;

// A feature gives the frame its commands (AddCommand), property bars, browser pages (GetTabSet), modeless
// dialogs, and the dialogs that lower folders ask for (AddPart). Each is defined in its own sub-folder.

void AddCadFeature(CMainFrame& frame);

void AddProjectFeature(CMainFrame& frame);

void AddImportFeature(CMainFrame& frame);

void AddLayersFeature(CMainFrame& frame);

void AddPlanningFeature(CMainFrame& frame);

void AddPrintingFeature(CMainFrame& frame);

void AddViewingFeature(CMainFrame& frame);

void AddSegmentationFeature(CMainFrame& frame);

void AddModelsFeature(CMainFrame& frame);

using Feature = void (*)(CMainFrame&);

inline constexpr Feature kFeatures[] = {
    AddCadFeature,

    AddProjectFeature,

    AddImportFeature,

    AddLayersFeature,

    AddPlanningFeature,

    AddPrintingFeature,

    AddViewingFeature,

    AddSegmentationFeature,

    AddModelsFeature,
};
