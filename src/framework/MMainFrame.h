#pragma once

#include "framework/MDocument.h"

/// The base of the main window. While one exists, it receives every notice after the document.
class MMainFrame : public MNoticeFrame, public MCommandTarget {
public:
    MMainFrame();
    ~MMainFrame() override;

    /// Null in a batch run.
    [[nodiscard]] static MMainFrame* Get();

    /// The active pane of the project window; null when no project is open.
    [[nodiscard]] virtual MView* GetActiveChildView() const = 0;
    [[nodiscard]] MDocument* GetActiveDoc() const override;
    void OnUpdateNotice(MUpdateBase& notice) override;

private:
    MNoticeFrame* m_previous;
};
