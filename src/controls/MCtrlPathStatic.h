#pragma once

#include <QLabel>

/// The path, or when it is wider than `width` its start and its last component with an ellipsis between.
/// When even the last component does not fit, its middle goes too.
[[nodiscard]] QString ElidePath(const QString& path, const QFontMetrics& metrics, int width);

/// Shows a path, without its middle when there is no room. text() is always the whole path.
class MCtrlPathStatic : public QLabel {
public:
    MCtrlPathStatic();
    void SetPath(const QString& path);

    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
};
