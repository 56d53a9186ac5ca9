/*
 * Prints a pane by pointing its own engines at this context and then giving them back. A grid goes
 * through Print2D and a single 3D engine through Print3D, both below the header and clipped to the
 * area left there. BorrowedEngine records an engine's state when it is built and restores it when
 * it is destroyed, so it must be built before the first change to the engine.
 */
#include "printing/report/MViewPrintPage.h"

#include "render/PrintSettings.h"
#include "scene/engine/IVEngineLinkedArray.h"

#include <list>

namespace {

/// Gives an engine back to its pane as it was.
class BorrowedEngine {
public:
    explicit BorrowedEngine(IVEngine& engine)
        : m_engine(engine)
        , m_parameters(engine.GetParameters())
        , m_background(engine.GetBackgroundColour())
        , m_target(engine.GetDC())
        , m_window(engine.GetViewPoint()->GetWindow())
        , m_bufferSize{engine.GetBuffer().GetWidth(), engine.GetBuffer().GetHeight()}
        , m_bufferRect(engine.GetBufferRect())
        , m_output(engine.GetRequestedOutputRect())
    {
    }
    BorrowedEngine(const BorrowedEngine&) = delete;
    BorrowedEngine& operator=(const BorrowedEngine&) = delete;

    // The buffer gets its size back before its rectangle and the viewport are set again.
    ~BorrowedEngine()
    {
        m_engine.SetDC(m_target);
        m_engine.SetParameters(m_parameters);
        m_engine.SetBackgroundColour(m_background);
        m_engine.GetViewPoint()->SetWindow(m_window);
        m_engine.Resize(m_bufferSize.width, m_bufferSize.height);
        m_engine.SetBufferRect(m_bufferRect);
        m_engine.SetViewport(m_output);
    }

private:
    IVEngine& m_engine;
    IVParEngine m_parameters;
    IVColor m_background;
    MDeviceContext* m_target;
    Box2f m_window;
    MSize m_bufferSize;
    MViewRect m_bufferRect;
    MViewRect m_output;
};

/// A pane shows more than its view point's window where their shapes differ.
Box2f GetShownWindow(IVEngine& engine)
{
    // The transform is read after this switch, so that its inverse takes buffer corners back to
    // the plane of the window.
    engine.SetMappingMode(MappingMode::Buffer);
    const MTransform toBuffer = engine.GetDeviceTransform();
    const auto corner = [&](int x, int y) { return toBuffer.ApplyInverse(Vec3i{x, y, 0}.As<float>()).XY(); };
    const MViewRect& rect = engine.GetBufferRect();
    return {corner(rect.left, rect.top), corner(rect.right, rect.bottom)};
}

} // namespace

void MViewPrintPage::SetViewEngines(IVEngineLinkedArray* grid)
{
    m_grid = grid;
    m_engine3D = nullptr;
}

void MViewPrintPage::Set3DEngine(IVEngine* engine)
{
    m_grid = nullptr;
    m_engine3D = engine;
}

bool MViewPrintPage::ShowPrintDialog()
{
    if (m_grid)
        return ShowPrintDialogForSlices();
    // This is only the setting that the dialog starts with; Print3D reads it again when it chooses
    // the background.
    SetBlackAndWhite(true);
    return MPrintDC::ShowPrintDialog();
}

bool MViewPrintPage::PrintPage(int /*page*/)
{
    // The view point is required because BorrowedEngine and Print3D use it without a check.
    if (!m_grid && !(m_engine3D && m_engine3D->GetViewPoint()))
        return false;
    const MRect& printable = GetPrintableRect();
    const MViewRect area{printable.left, printable.top + PrintHeader().height, printable.right,
                         printable.bottom};
    if (area.IsEmpty())
        return false;

    const MSavedDC saved(*this);
    // An engine without a scene fills all that it can reach.
    IntersectClipRect(area.ToRect());
    if (m_engine3D)
        return Print3D(area);
    Print2D(area);
    return true;
}

void MViewPrintPage::Print2D(const MViewRect& area)
{
    const uint32_t flags = m_grid->GetFlags();
    const MViewRect layout = m_grid->GetLayoutRect();
    const bool blackAndWhite = IsBlackAndWhite();

    // A list builds each element in place and leaves it there; these objects can be neither copied
    // nor moved, as a growing vector would need.
    std::list<BorrowedEngine> borrowed;
    for (const MRefHandle<IVEngineLinked>& engine : m_grid->GetEngines()) {
        borrowed.emplace_back(*engine);
        IVParEngine parameters = engine->GetParameters();
        parameters.flags =
            (parameters.flags & ~IVParEngine::kPrinterCompatible) | IVParEngine::kNoBackgroundFill;
        engine->SetParameters(parameters);
        engine->SetBackgroundColour(IVColor::White);
    }
    // The setting may still be on from a 3D pane that this grid has replaced.
    SetBlackAndWhite(false);
    m_grid->SetFlags(0);
    m_grid->Layout(area);
    m_grid->Invalidate();
    m_grid->SetDC(this);
    m_grid->Draw();

    // This runs the destructors, so the engines have their own targets and windows again before
    // the grid is laid out in the pane's rectangle. The grid's flags stay 0 until that is done.
    borrowed.clear();
    m_grid->Layout(layout);
    m_grid->SetFlags(flags);
    SetBlackAndWhite(blackAndWhite);
}

bool MViewPrintPage::Print3D(const MViewRect& area)
{
    IVEngine& engine = *m_engine3D;
    // Restores the engine on each way out, also when the buffer cannot be resized.
    const BorrowedEngine borrowed(engine);
    IVParEngine parameters = engine.GetParameters();
    parameters.flags |= IVParEngine::kNoBackgroundFill;
    engine.SetParameters(parameters);
    engine.SetDC(this);
    // The shown window is worked out from the pane's buffer, so this has to come before Resize.
    engine.GetViewPoint()->SetWindow(GetShownWindow(engine));
    if (IsBlackAndWhite())
        engine.SetBackgroundColour(IVColor::White);

    const int factor = GetDownSampling();
    const MRect& printable = GetPrintableRect();
    // The buffer is sized for the whole printable area, while the viewport is only the part below
    // the header. A width of 2399 with a factor of 4 gives 600 pixels.
    if (!engine.Resize((printable.GetWidth() + 1) / factor, (printable.GetHeight() + 1) / factor))
        return false;
    engine.SetViewport(area);
    engine.Invalidate();
    engine.Draw();
    return true;
}

int MViewPrintPage::GetDownSampling() const
{
    const int factor = static_cast<int>(GetPrintResolutionFactor());
    // In a preview, 600 dots per inch with a factor of 2 on a device of 300 give 4. A quotient
    // below 1 is cut to 0, and the minimum of 1 keeps Print3D from dividing by it.
    return std::max(IsPreview() ? GetResolutionX() * factor / GetDeviceCaps().dotsPerInch.x : factor, 1);
}
