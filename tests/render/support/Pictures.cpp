/*
 * Turns a rendered picture into something a test can check: a PNG among the artifacts, rows of
 * text, a pixel count or a bounding box. Colours must match exactly, apart from the alpha byte,
 * which the mask drops.
 */
#include "render/support/Pictures.h"

#include "support/Sandbox.h"

#include <QImage>

namespace {

bool Is(const MMemoryDC& picture, int x, int y, IVColor colour)
{
    return (picture.GetImage().pixel(x, y) & RGB_MASK) == colour.GetBGRValue();
}

} // namespace

void SavePicture(const MMemoryDC& picture, const std::string& name)
{
    picture.GetImage().save(QString::fromStdString(ArtifactPath(name + ".png")));
}

std::vector<std::string> Sketch(const MMemoryDC& picture, IVColor background)
{
    const MSize size = picture.GetDeviceSize();
    std::vector<std::string> rows(size.height);
    for (int y = 0; y < size.height; ++y) {
        for (int x = 0; x < size.width; ++x)
            rows[y] += Is(picture, x, y, background) ? '.' : '#';
    }
    return rows;
}

int CountPixels(const MMemoryDC& picture, IVColor colour)
{
    int count = 0;
    // Passing the counted colour as the background makes each '.' a match.
    for (const std::string& row : Sketch(picture, colour))
        count += static_cast<int>(std::count(row.begin(), row.end(), '.'));
    return count;
}

MRect BoundsOfDrawing(const MMemoryDC& picture, IVColor background)
{
    const MSize size = picture.GetDeviceSize();
    // Starts inside out, so that the first pixel found sets the four sides. Right and bottom are
    // exclusive: a lone pixel at (3, 4) gives {3, 4, 4, 5}.
    MRect bounds{size.width, size.height, 0, 0};
    for (int y = 0; y < size.height; ++y) {
        for (int x = 0; x < size.width; ++x) {
            if (!Is(picture, x, y, background))
                bounds = {std::min(bounds.left, x), std::min(bounds.top, y), std::max(bounds.right, x + 1),
                          y + 1};
        }
    }
    return bounds.IsEmpty() ? MRect() : bounds;
}
