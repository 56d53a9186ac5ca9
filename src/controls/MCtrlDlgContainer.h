#pragma once

#include "controls/MResizableDialog.h"

#include <QAbstractButton>

#include <vector>

/// Stacks pages as panels that open and close, with a strip of upright header buttons on the left. The open
/// panels share the height; when one more does not fit, the oldest that are not pinned make room.
class MCtrlDlgContainer : public QWidget {
public:
    /// Takes the page over. A panel that is open from the start is never closed to make room.
    void AddPanel(MResizableDialog* page, bool expanded = false);
    void InsertPanel(int index, MResizableDialog* page, bool expanded = false);
    /// False, with a beep, when there is no room or when a pinned panel is to close.
    bool ExpandPanel(const MResizableDialog* page, bool expand = true, bool pin = false);
    [[nodiscard]] bool IsExpanded(const MResizableDialog* page) const;

    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    struct Panel {
        MResizableDialog* page;
        /// The caption bar and the page.
        QWidget* frame;
        QAbstractButton* header;
        QAbstractButton* pin;
        bool expanded;
    };

    [[nodiscard]] int IndexOf(const MResizableDialog* page) const;
    [[nodiscard]] static int NeedOf(const Panel& panel);
    bool MakeRoom(int extraHeight);
    void Close(int index);
    void LayOutPanels();
    /// The heights of the headers, top to bottom, which fill the strip.
    [[nodiscard]] std::vector<int> ShareStrip() const;

    std::vector<Panel> m_panels;
    /// The open panels that may be closed to make room, oldest first.
    std::vector<int> m_expansionOrder;
};
