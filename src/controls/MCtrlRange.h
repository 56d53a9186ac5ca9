#pragma once

#include <QWidget>

/// Two handles on a track that choose an interval of grey values. A double click shows the whole range, and
/// the next one brings the interval back.
class MCtrlRange : public QWidget {
    Q_OBJECT

public:
    [[nodiscard]] int GetLower() const { return m_lower; }
    [[nodiscard]] int GetUpper() const { return m_upper; }
    /// Where the user can grab them.
    [[nodiscard]] QRect GetLowerHandle() const;
    [[nodiscard]] QRect GetUpperHandle() const;

    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override;

signals:
    /// The user has moved a handle. The setters do not send this.
    void Moved();

protected:
    enum class Grip { None, Lower, Upper, Both };

    /// The pixels of the two handles' inner edges.
    struct Span {
        int lower;
        int upper;
    };

    MCtrlRange();

    void SetLimits(int minimum, int maximum, int extent);
    void SetValues(int first, int second);
    [[nodiscard]] int GetMaximum() const { return m_maximum; }
    [[nodiscard]] int PixelOf(int value) const;
    [[nodiscard]] Span GetSpan() const { return {PixelOf(m_lower), PixelOf(m_upper)}; }
    [[nodiscard]] Span GetTrack() const;

    /// Where the handles go when the pointer has moved this far since the press.
    [[nodiscard]] virtual Span Drag(Grip grip, Span start, QPoint moved, bool symmetric) const;
    [[nodiscard]] virtual Grip GripAt(QPoint point) const;
    virtual void PaintTrack(QPainter& painter) const = 0;
    static void PaintRamp(QPainter& painter, const QRect& area, const QColor& from, const QColor& to);

    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    static constexpr int kHighestGrey = 4095;

    [[nodiscard]] int ValueOf(int pixel) const;

    int m_minimum = 0;
    int m_maximum = kHighestGrey;
    /// The grey values that the whole track stands for.
    int m_extent = kHighestGrey;
    int m_lower = 0;
    int m_upper = kHighestGrey;
    std::pair<int, int> m_saved{0, kHighestGrey};

    Grip m_grip = Grip::None;
    bool m_symmetric = false;
    QPoint m_pressPoint;
    std::pair<int, int> m_pressValues;
};

/// The display window: black below it, white above it. Dragging a handle with Control moves both ends;
/// dragging elsewhere shifts the window sideways, narrows it downwards and widens it upwards.
class MCtrlContrast : public MCtrlRange {
public:
    /// Leaves the window as it is.
    void SetRange(int first, int second);
    void SetWindow(int first, int second) { SetValues(first, second); }

private:
    [[nodiscard]] Span Drag(Grip grip, Span start, QPoint moved, bool symmetric) const override;
    [[nodiscard]] Grip GripAt(QPoint point) const override;
    void PaintTrack(QPainter& painter) const override;
};

/// The two thresholds of a mask, tinted in its colour on the whole grey ramp.
class MCtrlThreshold : public MCtrlRange {
public:
    MCtrlThreshold() { SetMaximum(GetMaximum()); }

    void SetMaximum(int maximum) { SetLimits(0, maximum, maximum + 1); }
    void SetThresholds(int first, int second);
    void SetBandColour(const QColor& colour);

private:
    void PaintTrack(QPainter& painter) const override;

    QColor m_bandColour = Qt::black;
};
