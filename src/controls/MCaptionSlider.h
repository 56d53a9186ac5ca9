#pragma once

#include <QWidget>

/// The thickness of the strip along a pane that holds its caption button and slider.
inline constexpr int kCaptionStripThickness = 11;

/// The mark at the start of a pane's strip that shows whether it is the active pane.
class MCaptionButton : public QWidget {
    Q_OBJECT

public:
    MCaptionButton();
    void SetActive(bool active);
    [[nodiscard]] bool IsActive() const { return m_active; }

signals:
    void Pressed();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    bool m_active = false;
};

/// A slim scroll bar for stepping through slices: a groove with a thumb, and at its end buttons for a page
/// back, a line back, a line forward and a page forward. The buttons act when they are released.
class MCaptionSlider : public QWidget {
    Q_OBJECT

public:
    enum class Part { None, Thumb, PageBack, LineBack, LineForward, PageForward, Groove };

    /// When reversed, the value runs against the axis: upwards or to the left.
    MCaptionSlider(Qt::Orientation orientation, bool reversed);

    /// Also moves the thumb to the start.
    void SetRange(int first, int second);
    void SetPos(int value);
    [[nodiscard]] int GetPos() const { return Mirrored(m_position); }
    [[nodiscard]] QRect GetPartRect(Part part) const;

signals:
    /// By the user; the setters send nothing.
    void Moved(int value);
    void Released(int value);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    [[nodiscard]] int Mirrored(int value) const { return m_reversed ? m_maximum + m_minimum - value : value; }
    [[nodiscard]] int Along(QPoint point) const { return m_horizontal ? point.x() : point.y(); }
    [[nodiscard]] int GetLength() const { return m_horizontal ? width() : height(); }
    [[nodiscard]] int GetTravel() const;
    [[nodiscard]] int GetThumbPixel() const;
    [[nodiscard]] Part HitTest(QPoint point) const;
    void MoveTo(int position);
    void PaintArrow(QPainter& painter, Part part) const;

    bool m_horizontal;
    bool m_reversed;
    int m_minimum = 0;
    int m_maximum = 0;
    /// Counted along the axis.
    int m_position = 0;
    Part m_hot = Part::None;
    Part m_pressed = Part::None;
    int m_grabOffset = 0;
};
