#pragma once

#include "printing/report/MReportPage.h"
#include "scene/base/IVScene.h"

class IVEngineLinkedArray;
class IVResliceSet;
struct MViewRect;

/// The base of the sheets that show reslices below an axial overview. They have a scene and engines of their
/// own, so they never disturb a pane.
class MReslicePrintPage : public MReportPage {
public:
    MReslicePrintPage() { SetBlackAndWhite(false); }

    /// Takes over the entries of a pane's scene, whether that is in 3D mode or not. Without an axial image
    /// there is nothing to print.
    virtual void SetScene(const IVScene& scene);
    bool ShowPrintDialog() override { return ShowPrintDialogForSlices(); }

protected:
    [[nodiscard]] const IVScene& GetScene() const { return m_scene; }
    [[nodiscard]] bool HasAxialImage() const { return m_axialIndex.has_value(); }

    /// The header, with room left for the overview.
    MSize PrintNarrowHeader();
    /// The axial slice, to the right of the header. It is left out when there is no room.
    void PrintOverview(MSize header, int height);
    /// The members around the index, in so many rows and columns; a panoramic image brings its own columns.
    void PrintReslices(IVResliceSet& set, int index, int side, const MViewRect& area);

private:
    /// Its centre engine shows the axial slice.
    void SetUpGrid(IVEngineLinkedArray& grid, int side);
    void DrawGrid(IVEngineLinkedArray& grid, const MViewRect& area);

    IVScene m_scene;
    std::optional<int> m_axialIndex;
};
