#include "scene/engine/IVEngineLinkedArray.h"

namespace {

/// Of a cell's size.
constexpr float kCellGap = 0.05f;
/// In pixels.
constexpr int kSeparatorWidth = 4;
/// Where a panel goes that is less than a pixel wide.
constexpr MViewRect kParkedPanel{0, 10, 0, 10};

constexpr IVColor kSeparatorFace{239, 239, 239};
constexpr IVColor kSeparatorHighlight = IVColor::White;
constexpr IVColor kSeparatorShadow{159, 159, 159};

MSliceExtent ExtentOf(const IVEngineLinked& engine)
{
    const auto slice = engine.GetActiveSlice();
    return slice ? slice->GetExtent() : MSliceExtent();
}

/// The width of so many columns of a slice that is shown at this height.
int PanelWidth(const MSliceExtent& extent, int columns, double height)
{
    return extent.size.height > 0
               ? TruncateTo(height * columns / (double{extent.spacing.pixelAspect} * extent.size.height))
               : 0;
}

/// The first and the last pixel of each cell along one axis, and the last pixel of all.
struct Cells {
    std::vector<std::pair<int, int>> spans;
    int last = 0;

    Cells(int first, int length, int count)
    {
        const float size = static_cast<float>(length) / static_cast<float>(count);
        const int gap = count > 1 ? TruncateTo(size * kCellGap) : 0;
        float position = 0;
        for (int i = 0; i < count; ++i) {
            const int start = first + TruncateTo(position);
            position += size;
            last = first + TruncateTo(position) - 1;
            spans.emplace_back(start, last - gap);
        }
    }
};

} // namespace

void IVEngineLinkedArray::Layout(const MViewRect& area)
{
    m_area = area;
    m_used = {};
    if (m_engines.empty() || m_columns * m_rows != GetCount())
        return;
    if (m_kind == GridKind::Plain || m_rows > 1 || m_columns == 1)
        LayoutCells();
    else
        LayoutRow();
}

void IVEngineLinkedArray::LayoutCells()
{
    const Cells columns(m_area.left, m_area.GetWidth(), m_columns);
    const Cells rows(m_area.top, m_area.GetHeight(), m_rows);
    for (const auto& engine : m_engines) {
        const auto [left, right] = columns.spans[engine->GetColumn()];
        const auto [top, bottom] = rows.spans[engine->GetRow()];
        engine->SetViewport({left, top, right, bottom}, ExtentOf(*engine).spacing.pixelAspect);
    }
    m_used = {m_area.left, m_area.top, columns.last, rows.last};
}

void IVEngineLinkedArray::LayoutRow()
{
    const bool panoramic = m_kind == GridKind::Panoramic;
    const int gap = panoramic ? 0 : kSeparatorWidth;
    double height = m_area.GetHeight();
    double naturalWidth = 0;
    for (const auto& engine : m_engines) {
        const MSliceExtent extent = ExtentOf(*engine);
        naturalWidth += static_cast<double>(PanelWidth(extent, extent.size.width, height)) + gap;
    }
    if (naturalWidth > m_area.GetWidth())
        height = m_area.GetWidth() * height / naturalWidth;

    m_used = {m_area.left, m_area.top, m_area.left - 1, m_area.top + TruncateTo(height) - 1};
    int left = m_area.left;
    for (const auto& engine : m_engines) {
        const MSliceExtent extent = ExtentOf(*engine);
        const int advance = PanelWidth(extent, extent.size.width, height) + gap;
        // A strip gets room for the padding of its rows too, so that the strips meet without a seam.
        const int width = panoramic ? PanelWidth(extent, (extent.size.width + 3) / 4 * 4, height) : advance;
        m_used.right = left + width - 1;
        engine->SetViewport(width > 0 ? MViewRect{left, m_used.top, m_used.right, m_used.bottom}
                                      : kParkedPanel,
                            extent.spacing.pixelAspect);
        left += advance;
    }
}

void IVEngineLinkedArray::Draw()
{
    if (m_engines.empty())
        return;
    const bool hasRoom = m_used.left < m_used.right && m_used.top < m_used.bottom;
    // A panorama is one picture however many strips it is made of, so it names each object once.
    MPaneLabels labels;
    MPaneLabels* const shared = m_kind == GridKind::Panoramic ? &labels : nullptr;
    if (hasRoom) {
        for (const auto& engine : m_engines) {
            engine->SetPaneLabels(shared);
            engine->Draw();
            engine->SetPaneLabels(nullptr);
        }
    }
    // No separator follows the last panel, so nothing else would paint the gap behind it.
    MViewRect drawn = m_used;
    if (m_kind != GridKind::Plain && m_rows == 1 && m_engines.back()->GetOutputRect() != kParkedPanel)
        drawn.right = std::min(drawn.right, m_engines.back()->GetOutputRect().right);
    if (m_flags & kFillBackground)
        GetEngine(0).FillBackground(drawn);
    if (MDeviceContext* const target = GetEngine(0).GetDC(); target && !labels.IsEmpty())
        labels.WriteAll(*target, drawn.ToRect());
    if (hasRoom && (m_flags & kSeparators) && m_kind == GridKind::Reformat && m_rows == 1)
        DrawSeparators();
}

void IVEngineLinkedArray::DrawSeparators() const
{
    MDeviceContext* const target = GetEngine(0).GetDC();
    if (!target)
        return;
    const MSavedDC saved(*target);
    target->SetPixelMapping();
    for (int i = 1; i < GetCount(); ++i) {
        const MViewRect& before = GetEngine(i - 1).GetOutputRect();
        const MRect bar{before.right + 1, before.top, GetEngine(i).GetOutputRect().left,
                        target->GetDeviceSize().height};
        if (!bar.IsEmpty()) {
            target->FillSolidRect(bar, kSeparatorFace);
            target->Draw3dRect(bar, kSeparatorHighlight, kSeparatorShadow);
        }
    }
}
