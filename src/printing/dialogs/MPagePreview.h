#pragma once

#include <QImage>
#include <QWidget>

class MPrintDC;

/// Shows one sheet of a printout, which must outlive its last paint. The picture is kept until Refresh().
class MPagePreview : public QWidget {
public:
    explicit MPagePreview(MPrintDC& printer);

    /// Counted from 1.
    void ShowSheet(int sheet);
    void Refresh();

    [[nodiscard]] QSize minimumSizeHint() const override;

private:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* /*event*/) override { Refresh(); }
    void Render();

    MPrintDC& m_printer;
    int m_sheet = 1;
    QImage m_picture;
};
