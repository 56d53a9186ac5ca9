#pragma once

#include "render/context/MDeviceContext.h"
#include "scene/interaction/MPointerMover.h"
#include "scene/interaction/MPopupPresenter.h"
#include "views/mouse/MMouseController.h"

#include <QImage>
#include <QWidget>

class MBitmapMenu;

/// The picture of a pane. It keeps an image, which is drawn afresh only after Invalidate() and which tools
/// draw into at any time; a paint event only shows it. Mouse events go to its controller.
class MViewCanvas : public QWidget, public MMouseHost, private MPopupPresenter, private MPointerMover {
public:
    /// What the canvas asks of its view.
    class Owner {
    public:
        virtual ~Owner() = default;
        virtual void OnDraw(MDeviceContext& dc) = 0;
        virtual void OnSize(MSize size) = 0;
        /// Makes the view the active one; true when it was that already.
        virtual bool Activate() = 0;
        virtual void OnKeyUp(int key) = 0;
        virtual void OnPointerLeft() = 0;
        virtual void AddViewPopupItems(MBitmapMenu& menu) const = 0;
    };

    explicit MViewCanvas(Owner& owner);

    [[nodiscard]] MMouseController& GetController() { return m_controller; }
    [[nodiscard]] MDeviceContext& GetClientDC() override { return m_dc; }
    [[nodiscard]] MSize GetClientSize() const { return {m_image.width(), m_image.height()}; }
    void Invalidate() override;
    /// Draws now what is due, so that the engines' transforms and depths are those of what is shown.
    void UpdateWindow();
    [[nodiscard]] const QImage& GetImage() const { return m_image; }

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    /// A picture of the pane's size, which its owner draws into.
    void TakeSize();
    std::optional<PopupCommand> TrackPopupMenu(const MPopupMenu& menu, bool withViewItems,
                                               MPoint at) override;
    std::optional<PopupCommand> ShowPopup(NoticeSender view, const MPopupMenu& menu, MPoint at) override;
    void MovePointer(NoticeSender view, MPoint to) override;
    void UpdateCursor(MPoint point);

    Owner& m_owner;
    QImage m_image{1, 1, QImage::Format_RGB32};
    MDeviceContext m_dc{m_image};
    MMouseController m_controller{*this};
    bool m_drawDue = true;
    Cursor m_cursor = Cursor::Unchanged;
};
