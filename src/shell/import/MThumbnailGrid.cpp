/*
 * Shows image thumbnails in a scrollable grid and reports clicks on them. The scroll bar counts
 * thumbnails, not pixels: its value is the position of the first one shown. Painting and clicking
 * both go through CountShown, ShownAt and GetCell, so they agree on what lies where. The setters
 * end in Refresh, which fits the scroll range to the new page and asks for a repaint.
 */
#include "shell/import/MThumbnailGrid.h"

#include "imaging/files/MImageFile.h"
#include "imaging/pixels/MCompressedImage.h"
#include "shell/import/GreyPicture.h"

#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>

#include <new>

void MThumbnailGrid::SetThumbnails(std::vector<Thumbnail> thumbnails)
{
    m_thumbnails = std::move(thumbnails);
    Refresh();
}

void MThumbnailGrid::SetRows(int rows)
{
    m_rows = rows;
    Refresh();
}

void MThumbnailGrid::SetWhite(int greyValue)
{
    m_white = greyValue;
    Refresh();
}

void MThumbnailGrid::Refresh()
{
    const int page = GetColumns() * m_rows;
    // With 10 thumbnails, 4 columns and 2 rows, the page is 8 and the range 0 to 2, so the last
    // position shows thumbnails 3 to 10. When all fit, the range is 0 to 0.
    verticalScrollBar()->setRange(0, std::max(static_cast<int>(m_thumbnails.size()) - page, 0));
    verticalScrollBar()->setSingleStep(GetColumns());
    verticalScrollBar()->setPageStep(page);
    viewport()->update();
}

int MThumbnailGrid::CountShown() const
{
    return std::min(GetColumns() * m_rows,
                    static_cast<int>(m_thumbnails.size()) - verticalScrollBar()->value());
}

const MThumbnailGrid::Thumbnail& MThumbnailGrid::ShownAt(int place) const
{
    return m_thumbnails[verticalScrollBar()->value() + place];
}

QRect MThumbnailGrid::GetCell(int place) const
{
    constexpr QMargins kGap{2, 2, 2, 2};
    const QSize size(viewport()->width() / GetColumns(), viewport()->height() / m_rows);
    // In 4 columns, place 5 is column 1 of row 1, both counted from 0. The gap belongs to no cell,
    // so a click there hits nothing.
    return QRect(QPoint(place % GetColumns() * size.width(), place / GetColumns() * size.height()), size)
           - kGap;
}

void MThumbnailGrid::paintEvent(QPaintEvent*)
{
    QPainter painter(viewport());
    if (m_thumbnails.empty())
        painter.drawText(viewport()->rect(), Qt::AlignCenter, "No Images Found !");
    for (int place = 0; place < CountShown(); ++place)
        DrawPreview(painter, GetCell(place), ShownAt(place));
}

void MThumbnailGrid::DrawPreview(QPainter& painter, const QRect& cell, const Thumbnail& thumbnail) const
{
    // Drawn while the toolkit paints, through which no exception may pass: an image for which there is no
    // memory cannot be drawn either.
    QImage picture;
    try {
        MCompressedImage image;
        // The file is loaded on each paint. The pixels are taken only from an uncompressed image;
        // if loading or decompressing fails, the picture stays null and the cell shows the error.
        if (MImageFile().Load(thumbnail.entry.path, image) && (!image.IsCompressed() || image.Decompress()))
            picture = MakeGreyPicture(image.GetCache(), 0, m_white).scaled(cell.size(), Qt::KeepAspectRatio);
    } catch (const std::bad_alloc&) {
        picture = QImage();
    }
    if (picture.isNull()) {
        painter.setPen(Qt::red);
        painter.drawText(cell, Qt::AlignCenter, "Error !");
        return;
    }
    painter.fillRect(cell, Qt::black);
    painter.drawImage(cell.topLeft(), picture);
    constexpr QMargins kTextInset{4, 2, 4, 2};
    painter.setPen(Qt::yellow);
    // The number comes from the thumbnail's index and not from its place, so it stays the same
    // while the grid scrolls.
    painter.drawText(cell - kTextInset, Qt::AlignRight | Qt::AlignBottom,
                     QString::number(thumbnail.index + 1));
    painter.setPen(Qt::green);
    if (thumbnail.entry.inProject)
        painter.drawText(cell - kTextInset, Qt::AlignLeft | Qt::AlignTop, "\u2714");
}

void MThumbnailGrid::mousePressEvent(QMouseEvent* event)
{
    for (int place = 0; event->button() == Qt::LeftButton && place < CountShown(); ++place) {
        // Returns right after the callback, which may replace the thumbnails that the loop runs
        // over.
        if (GetCell(place).contains(event->pos()))
            return m_onClick(ShownAt(place).index);
    }
}
