#pragma once

/// Shows the wait cursor while it lives. Does nothing in a run without windows.
class MWaitCursor {
public:
    MWaitCursor();
    MWaitCursor(const MWaitCursor&) = delete;
    MWaitCursor& operator=(const MWaitCursor&) = delete;
    ~MWaitCursor();
};
