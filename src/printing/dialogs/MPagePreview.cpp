#include "printing/dialogs/MPagePreview.h"

#include "printing/device/MPrintDC.h"

#include <QPainter>

namespace {

/// At the size of a preview, whole-pixel fonts and lines would be far heavier than on paper.
constexpr int kOversampling = 2;
constexpr int kLeastSideInLines = 28;

} // namespace

MPagePreview::MPagePreview(MPrintDC& printer)
    : m_printer(printer)
{
    setObjectName("Preview");
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

void MPagePreview::ShowSheet(int sheet)
{
    m_sheet = sheet;
    Refresh();
}

void MPagePreview::Refresh()
{
    m_picture = {};
    update();
}

QSize MPagePreview::minimumSizeHint() const
{
    const int side = kLeastSideInLines * fontMetrics().height();
    return {side * 4 / 5, side};
}

void MPagePreview::paintEvent(QPaintEvent* /*event*/)
{
    // A message that is shown in the middle of a sheet lets the window paint.
    if (m_picture.isNull() && m_printer.HasPrinter() && !m_printer.IsAttached())
        Render();
    QPainter(this).drawImage(rect(), m_picture);
}

void MPagePreview::Render()
{
    const QSize pixels = size() * devicePixelRatio();
    QImage picture(pixels * kOversampling, QImage::Format_RGB32);
    picture.fill(palette().color(QPalette::Mid));
    if (m_printer.CreatePreviewDC(picture))
        m_printer.DrawPreview({0, 0, picture.width(), picture.height()}, m_sheet);
    m_printer.CreatePrinterDC();
    m_picture = picture.scaled(pixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}
