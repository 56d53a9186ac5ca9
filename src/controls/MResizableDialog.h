#pragma once

#include <QWidget>

/// A page of an MCtrlDlgContainer. Its window title is the panel's caption, its layout says which controls
/// stretch, and the layout's minimum is the height that the page needs.
class MResizableDialog : public QWidget {
public:
    explicit MResizableDialog(const QString& title) { setWindowTitle(title); }

    /// Such a page gets no share of the spare height.
    void SetFixedHeight(bool fixed) { m_fixedHeight = fixed; }
    [[nodiscard]] bool HasFixedHeight() const { return m_fixedHeight; }

private:
    bool m_fixedHeight = false;
};
