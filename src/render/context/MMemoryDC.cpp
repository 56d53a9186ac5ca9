/*
 * Gives a device context its own 32-bit image; the sized constructor delegates first, because
 * filling needs the image already attached.
 */
#include "render/context/MMemoryDC.h"

#include <QImage>

MMemoryDC::MMemoryDC(MSize size, IVColor background)
    : MMemoryDC(QImage(size.width, size.height, QImage::Format_RGB32))
{
    FillSolidRect({0, 0, size.width, size.height}, background);
}

MMemoryDC::MMemoryDC(QImage&& image)
    : m_ownImage(std::make_unique<QImage>(std::move(image).convertToFormat(QImage::Format_RGB32)))
{
    Attach(*m_ownImage);
}

MMemoryDC::~MMemoryDC() = default;
