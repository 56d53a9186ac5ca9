#pragma once

#include <QLabel>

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
