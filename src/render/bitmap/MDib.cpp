/*
 * Stores a picture as padded rows of 8, 24 or 32 bits per pixel and converts it to and from 32-bit
 * images, the form in which it is drawn, printed or handed to a device context. Create() sets the
 * layout that all row access depends on. CopyShown() expands rows through the colour table, and
 * StoreShown() packs them back. GetDC() gives out a context on a copy of the picture, and
 * ReleaseDC() writes that copy back for the kind Section alone.
 */
#include "render/bitmap/MDib.h"

#include "core/feedback/Messages.h"
#include "render/context/MMemoryDC.h"

#include <QImage>

namespace {

// Also keeps the stride within an int, to which Create() narrows it.
constexpr int64_t kLargestBitmapBytes = int64_t{1} << 30;
constexpr QRgb kOpaque = qRgb(0, 0, 0);

// The table is read for 8 bits only. The source may be a row of the bitmap or of an open context's
// image.
void ExpandRow(const uint8_t* from, int bitsPerPixel, const IVPalette::ColorTable& table, std::span<QRgb> to)
{
    if (bitsPerPixel == 8) {
        for (QRgb& pixel : to)
            pixel = kOpaque | table[*from++];
    } else if (bitsPerPixel == 24) {
        for (QRgb& pixel : to) {
            pixel = qRgb(from[2], from[1], from[0]);
            from += 3;
        }
    } else {
        // Both the word storage and QImage rows begin on four-byte boundaries, so whole words can
        // be read.
        const auto* words = reinterpret_cast<const uint32_t*>(from);
        std::transform(words, words + to.size(), to.begin(), [](uint32_t word) { return kOpaque | word; });
    }
}

/// Indices whose colour is unchanged stay, since a palette may hold a colour twice.
void MatchRow(std::span<const QRgb> from, const IVPalette& palette, const IVPalette::ColorTable& table,
              uint8_t* to)
{
    for (const QRgb pixel : from) {
        // If entries 3 and 7 hold the same colour, a pixel with index 7 keeps it here, where a new
        // match could give 3.
        if (pixel != (kOpaque | table[*to])) {
            IVColor colour(qRed(pixel), qGreen(pixel), qBlue(pixel));
            // MatchColor() leaves the index that it finds in the red component.
            palette.MatchColor(colour);
            *to = colour.red;
        }
        ++to;
    }
}

void PackRow(std::span<const QRgb> from, int bitsPerPixel, uint8_t* to)
{
    if (bitsPerPixel == 32) {
        // The fourth byte is stored as 0, whatever it held before.
        std::transform(from.begin(), from.end(), reinterpret_cast<uint32_t*>(to),
                       [](QRgb pixel) { return pixel & ~kOpaque; });
        return;
    }
    for (const QRgb pixel : from) {
        *to++ = qBlue(pixel);
        *to++ = qGreen(pixel);
        *to++ = qRed(pixel);
    }
}

} // namespace

MDib::MDib() = default;
MDib::MDib(MDib&&) noexcept = default;
MDib& MDib::operator=(MDib&&) noexcept = default;
MDib::~MDib() = default;

void MDib::Free()
{
    // Taken out first, because the assignment below resets every member. The colour table is
    // cleared too; Create() fills it again for 8 bits.
    IVPaletteRef palette = std::move(m_palette);
    *this = {};
    m_palette = std::move(palette);
}

bool MDib::Create(int width, int height, int bitsPerPixel, DibKind kind, RowOrder order)
{
    const bool knownDepth = bitsPerPixel == 8 || bitsPerPixel == 24 || bitsPerPixel == 32;
    // Rounds the bits up to whole 32-bit words: 5 pixels of 24 bits are 120 bits, so 151 / 32 * 4
    // gives 16 bytes. The 64-bit arithmetic cannot overflow for any int width.
    const int64_t stride = (int64_t{width} * bitsPerPixel + 31) / 32 * 4;
    // Dividing the limit avoids a product that could overflow, and height > 0 is tested before it
    // is used as the divisor.
    const bool possible = knownDepth && kind != DibKind::None && width > 0 && height > 0
                          && stride <= kLargestBitmapBytes / height;
    // Compares bytes, not pixels: 8-bit rows of 5 and of 8 pixels both take 8 bytes, so the memory
    // is kept. An empty bitmap has a stride of 0 and never matches a possible size.
    const bool keepPixels = stride == m_stride && height == m_height;
    if (!possible || !(keepPixels || Allocate(stride * height))) {
        Free();
        return false;
    }

    // A context that is still open has the old size; its drawing is dropped, not stored.
    m_context.reset();
    m_kind = kind;
    m_order = order;
    m_width = width;
    m_height = height;
    m_bitsPerPixel = bitsPerPixel;
    m_stride = static_cast<int>(stride);
    if (bitsPerPixel == 8)
        UpdateColourTable();
    return true;
}

bool MDib::Allocate(size_t bytes)
{
    // The old pixels are released only after the new memory has been requested. A failed request
    // gives null, and the parentheses set new words to 0. The stride is a multiple of 4, so the
    // division leaves no remainder.
    m_words.reset(new (std::nothrow) uint32_t[bytes / sizeof(uint32_t)]());
    return m_words != nullptr;
}

bool MDib::Create8Bit(int width, int height, DibKind kind, RowOrder order)
{
    return Create(width, height, 8, kind, order);
}

bool MDib::CreateIndexed(int width, int height, const IVPaletteRef& palette, DibKind kind, RowOrder order)
{
    // Set first, since Create() builds the colour table from it. It stays even if the creation
    // fails.
    m_palette = palette;
    return Create8Bit(width, height, kind, order);
}

bool MDib::LoadResource(std::string_view name, DibKind kind, RowOrder order)
{
    // A name that cannot be loaded gives a null image of size 0 by 0, which Create() refuses.
    const QImage image(QString::fromUtf8(name.data(), std::ssize(name)));
    if (!Create(image.width(), image.height(), 32, kind, order))
        return false;
    StoreShown(image.convertToFormat(QImage::Format_RGB32));
    return true;
}

std::span<const uint8_t> MDib::GetPixels() const
{
    return {reinterpret_cast<const uint8_t*>(m_words.get()), static_cast<size_t>(m_stride) * m_height};
}

std::span<uint8_t> MDib::GetPixels()
{
    return {reinterpret_cast<uint8_t*>(m_words.get()), static_cast<size_t>(m_stride) * m_height};
}

std::span<const uint8_t> MDib::GetRow(int row) const
{
    // The row must lie between 0 and m_height - 1, as subspan() requires.
    return GetPixels().subspan(static_cast<size_t>(row) * m_stride, m_stride);
}

std::span<uint8_t> MDib::GetRow(int row)
{
    return GetPixels().subspan(static_cast<size_t>(row) * m_stride, m_stride);
}

void MDib::SetPalette(const IVPaletteRef& palette)
{
    m_palette = palette;
    UpdateColourTable();
}

void MDib::UpdateColourTable()
{
    // Without a palette a new one is made and held, so StoreShown() can dereference m_palette for
    // 8 bits.
    m_colourTable = (m_palette ? *m_palette : m_palette.New()).GetColorTable();
}

MDeviceContext* MDib::GetDC()
{
    if (m_kind != DibKind::Section && m_kind != DibKind::MemoryWithDC)
        return nullptr;
    // Ends an earlier context, whose pointer is then invalid. For a Section its drawing reaches
    // the pixels before they are copied below.
    ReleaseDC();
    m_context = std::make_unique<MMemoryDC>(ToImage());
    m_context->SelectPalette(m_palette);
    return m_context.get();
}

void MDib::ReleaseDC()
{
    if (m_context && m_kind == DibKind::Section)
        StoreShown(m_context->GetImage());
    m_context.reset();
}

void MDib::StoreShown(const QImage& image)
{
    for (int y = 0; y < image.height(); ++y) {
        // The image must be m_width pixels wide and hold 32-bit pixels.
        const std::span from(reinterpret_cast<const QRgb*>(image.constScanLine(y)), m_width);
        // Images run from the top down: in a bottom-up bitmap of 10 rows, y = 0 goes to row 9.
        uint8_t* const to = GetRow(ToMemoryRow(y)).data();
        if (m_bitsPerPixel == 8)
            MatchRow(from, *m_palette, m_colourTable, to);
        else
            PackRow(from, m_bitsPerPixel, to);
    }
}

QImage MDib::ToImage() const
{
    return CopyShown({0, 0, m_width, m_height});
}

QImage MDib::CopyShown(const MBlitRect& source) const
{
    const MRect wanted = source.GetBounds();
    const MRect inside = wanted.Intersected({0, 0, m_width, m_height});
    // While a context is open, its image is the current picture, and the whole of it needs no
    // expanding.
    if (m_context && wanted == MRect{0, 0, m_width, m_height})
        return m_context->GetImage().mirrored(source.width < 0, source.height < 0);

    QImage image(wanted.GetWidth(), wanted.GetHeight(), QImage::Format_RGB32);
    // Pixels inside the picture are all overwritten below, so the fill is needed only when some
    // lie outside.
    if (inside != wanted)
        image.fill(kOpaque);
    if (image.isNull() || inside.IsEmpty())
        return image;

    // An open context's image has 32-bit pixels and rows from the top down, so neither the
    // bitmap's depth nor its row order applies to it.
    const int bitsPerPixel = m_context ? 32 : m_bitsPerPixel;
    for (int y = inside.top; y < inside.bottom; ++y) {
        const uint8_t* from =
            m_context ? m_context->GetImage().constScanLine(y) : GetRow(ToMemoryRow(y)).data();
        // Skips the part to the left of the picture: a source that begins at x = -3 puts the
        // picture's first column at pixel 3.
        auto* const to =
            reinterpret_cast<QRgb*>(image.scanLine(y - wanted.top)) + (inside.left - wanted.left);
        ExpandRow(from + inside.left * (bitsPerPixel / 8), bitsPerPixel, m_colourTable,
                  {to, static_cast<size_t>(inside.GetWidth())});
    }
    return std::move(image).mirrored(source.width < 0, source.height < 0);
}

void MDib::DrawZoomed(MDeviceContext& target, int x, int y, float zoomX, float zoomY) const
{
    // The size is cut, not rounded: 5 pixels at a zoom of 1.5 become 7.
    const int width = TruncateTo(static_cast<float>(m_width) * zoomX);
    const int height = TruncateTo(static_cast<float>(m_height) * zoomY);
    StretchDraw(target, {x, y, width, height}, {0, 0, m_width, m_height});
}

void MDib::StretchDraw(MDeviceContext& target, const MBlitRect& destination, const MBlitRect& source) const
{
    if (IsEmpty() || source.GetBounds().IsEmpty())
        return;
    const MSavedDC saved(target);
    if (target.IsPrinting()) {
        PrintStretch(target, destination, source);
    } else {
        target.SetStretchMode(StretchMode::Nearest);
        Blit(target, destination, source);
    }
}

void MDib::Blit(MDeviceContext& target, const MBlitRect& destination, const MBlitRect& source) const
{
    if (!IsEmpty())
        target.StretchImage(destination, CopyShown(source));
}

void MDib::PrintStretch(MDeviceContext& target, const MBlitRect& destination, const MBlitRect& source) const
{
    QImage image = CopyShown(source);
    if (ClassifyDC(&target) & kMonochromeDC)
        image.convertTo(QImage::Format_Grayscale8);
    // Converting a null image leaves it null, so one test covers a failure of the copy and of the
    // conversion.
    if (image.isNull()) {
        Warnf("Failed to create Printer bitmap !");
        return;
    }
    target.SetStretchMode(StretchMode::Smooth);
    target.StretchImage(destination, image);
}
