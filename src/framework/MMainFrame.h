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

    /// What a menu item does: offers the command along the route. False when it is disabled.
    virtual bool SendCommand(Command command) { return RouteCommand(GetCommandRoute(), command); }
    [[nodiscard]] virtual MCommandState GetCommandState(Command command)
    {
        return QueryCommandState(GetCommandRoute(), command);
    }

protected:
    /// The active view, its document and the frame.
    [[nodiscard]] virtual MCommandRoute GetCommandRoute();

private:
    MNoticeFrame* m_previous;
};
