#pragma once

#include "render/context/MDeviceContext.h"

#include <memory>

class MFileStream;
class MMemoryDC;

/// What becomes of drawing on a bitmap through a device context.
enum class DibKind {
    None = 0,
    /// It changes the pixels.
    Section = 1,
    /// There is no context.
    Memory = 2,
    /// It is shown until ReleaseDC(), and never reaches the pixels.
    MemoryWithDC = 3
};

/// Whether the first row in memory is shown at the bottom or at the top.
enum class RowOrder { BottomUp, TopDown };

enum class BmpResult {
    Ok = 0,
    NotABitmap = 1,
    UnknownDepth = 2,
    FourBits = 3,
    SixteenBits = 4,
    ThirtyTwoBits = 5,
    Failed = 6
};

/// A picture whose pixels are written directly: palette indices in 8 bits, or blue, green and red in 24 or
/// 32 bits. The fourth byte of a 32-bit pixel is not shown. Rows are padded to a multiple of four bytes.
class MDib {
public:
    MDib();
    MDib(MDib&&) noexcept;
    MDib& operator=(MDib&&) noexcept;
    ~MDib();

    // Each of these fails, and leaves the bitmap empty, for a size that is not positive or cannot be had. New
    // pixels are 0, but a bitmap that keeps its row size and height keeps its pixels too.
    bool Create(int width, int height, int bitsPerPixel, DibKind kind = DibKind::Memory,
                RowOrder order = RowOrder::BottomUp);
    /// With the palette that is held, or a black one.
    bool Create8Bit(int width, int height, DibKind kind = DibKind::Memory,
                    RowOrder order = RowOrder::BottomUp);
    bool CreateIndexed(int width, int height, const IVPaletteRef& palette, DibKind kind = DibKind::Memory,
                       RowOrder order = RowOrder::BottomUp);
    /// A picture that is built into the program, by its Qt resource name.
    bool LoadResource(std::string_view name, DibKind kind = DibKind::Memory,
                      RowOrder order = RowOrder::BottomUp);
    /// Reads a BMP file of 8 or 24 bits. The bitmap stays as it was unless the result is Ok.
    BmpResult ReadBmpFile(MFileStream& stream);
    /// The palette stays.
    void Free();

    [[nodiscard]] DibKind GetKind() const { return m_kind; }
    [[nodiscard]] bool IsEmpty() const { return m_kind == DibKind::None; }
    [[nodiscard]] int GetWidth() const { return m_width; }
    [[nodiscard]] int GetHeight() const { return m_height; }
    [[nodiscard]] int GetBitsPerPixel() const { return m_bitsPerPixel; }
    /// The bytes from one row to the next.
    [[nodiscard]] int GetStride() const { return m_stride; }
    /// The width, which in an 8-bit bitmap takes in the padding.
    [[nodiscard]] int GetRowLength() const { return m_bitsPerPixel == 8 ? m_stride : m_width; }

    [[nodiscard]] std::span<uint8_t> GetPixels();
    [[nodiscard]] std::span<const uint8_t> GetPixels() const;
    /// Counted in memory order.
    [[nodiscard]] std::span<uint8_t> GetRow(int row);
    [[nodiscard]] std::span<const uint8_t> GetRow(int row) const;

    /// Shares the palette and takes over its colours.
    void SetPalette(const IVPaletteRef& palette);
    [[nodiscard]] const IVPaletteRef& GetPalette() const { return m_palette; }
    /// Later changes of the palette show only after this.
    void UpdateColourTable();

    /// A context that draws on the picture as it is shown, with y running down; null for the kind Memory.
    /// Leave the pixels alone until ReleaseDC().
    MDeviceContext* GetDC();
    void ReleaseDC();

    /// The picture as it is shown, in the format RGB32.
    [[nodiscard]] QImage ToImage() const;
    /// One to one, at the origin.
    void Draw(MDeviceContext& target) const { DrawZoomed(target, 0, 0, 1, 1); }
    void DrawZoomed(MDeviceContext& target, int x, int y, float zoomX, float zoomY) const;
    /// The source counts its rows from the top of the picture as it is shown. A screen gets square pixels,
    /// paper a smooth picture.
    void StretchDraw(MDeviceContext& target, const MBlitRect& destination, const MBlitRect& source) const;
    /// The same in the target's own stretch mode.
    void Blit(MDeviceContext& target, const MBlitRect& destination, const MBlitRect& source) const;

private:
    bool Allocate(size_t bytes);
    bool ReadBmpPixels(MFileStream& stream, uint32_t compression, uint32_t imageSize);
    void PrintStretch(MDeviceContext& target, const MBlitRect& destination, const MBlitRect& source) const;
    /// What lies outside the picture is black.
    [[nodiscard]] QImage CopyShown(const MBlitRect& source) const;
    void StoreShown(const QImage& image);
    [[nodiscard]] int ToMemoryRow(int y) const { return m_order == RowOrder::TopDown ? y : m_height - 1 - y; }

    DibKind m_kind = DibKind::None;
    RowOrder m_order = RowOrder::BottomUp;
    int m_width = 0;
    int m_height = 0;
    int m_bitsPerPixel = 0;
    int m_stride = 0;
    std::unique_ptr<uint32_t[]> m_words;
    IVPaletteRef m_palette;
    IVPalette::ColorTable m_colourTable{};
    std::unique_ptr<MMemoryDC> m_context;
};
