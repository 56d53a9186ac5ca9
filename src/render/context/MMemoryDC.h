#pragma once

#include "render/context/MDeviceContext.h"

#include <memory>

/// A context with an image of its own.
class MMemoryDC : public MDeviceContext {
public:
    explicit MMemoryDC(MSize size, IVColor background = IVColor::Black);
    explicit MMemoryDC(QImage&& image);
    ~MMemoryDC() override;

    [[nodiscard]] const QImage& GetImage() const { return *m_ownImage; }

private:
    std::unique_ptr<QImage> m_ownImage;
};
