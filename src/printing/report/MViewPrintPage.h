#pragma once

#include "printing/report/MReportPage.h"

class IVEngine;
class IVEngineLinkedArray;
struct MViewRect;

/// One sheet with what a pane shows. It borrows the pane's engines while it draws.
class MViewPrintPage : public MReportPage {
public:
    // Neither is owned, and each replaces the other.
    void SetViewEngines(IVEngineLinkedArray* grid);
    void Set3DEngine(IVEngine* engine);

    bool ShowPrintDialog() override;
    /// False without engines.
    bool PrintPage(int page) override;

private:
    void Print2D(const MViewRect& area);
    bool Print3D(const MViewRect& area);
    /// Of the dots of this context, how many one rendered pixel covers in each direction.
    [[nodiscard]] int GetDownSampling() const;

    IVEngineLinkedArray* m_grid = nullptr;
    IVEngine* m_engine3D = nullptr;
};
