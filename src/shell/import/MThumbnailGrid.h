#pragma once

#include "import/MImageOrganizer.h"

#include <QAbstractScrollArea>

#include <functional>

/// Pictures of image files in a grid. Only those in view are read. The scroll bar counts pictures.
class MThumbnailGrid : public QAbstractScrollArea {
public:
    struct Thumbnail {
        /// The place among the organizer's entries.
        int index;
        MImageFileEntry entry;
    };

    explicit MThumbnailGrid(std::function<void(int index)> onClick)
        : m_onClick(std::move(onClick))
    {
    }

    void SetThumbnails(std::vector<Thumbnail> thumbnails);
    /// There are twice as many columns.
    void SetRows(int rows);
    /// The grey value that is shown as white.
    void SetWhite(int greyValue);

private:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void DrawPreview(QPainter& painter, const QRect& cell, const Thumbnail& thumbnail) const;
    void Refresh();
    [[nodiscard]] int GetColumns() const { return 2 * m_rows; }
    [[nodiscard]] int CountShown() const;
    [[nodiscard]] QRect GetCell(int place) const;
    [[nodiscard]] const Thumbnail& ShownAt(int place) const;

    std::function<void(int index)> m_onClick;
    std::vector<Thumbnail> m_thumbnails;
    int m_rows = 1;
    int m_white = 0;
};
