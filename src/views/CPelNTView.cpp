/*
 * Builds one pane of the project window, switches it between a grid of slices and one 3D picture,
 * and draws it. The constructor makes the child widgets and commands first, then fills the scene
 * and sets up the grid, the 3D engine and the tools, ending in 2D mode. From then on the mode flag
 * decides which engine is sized and drawn and which axis of the document the scene follows.
 * Scrolling, resizing and mirroring change the engines first and then ask for a repaint through
 * Redraw().
 */
#include "views/CPelNTView.h"

#include "controls/Layouts.h"
#include "controls/MCaptionSlider.h"
#include "dental/reslices/IVResliceSetMultiPanoramic.h"
#include "dental/reslices/IVResliceSetReformat.h"
#include "framework/MMainFrame.h"
#include "project/CPeloryNTDoc.h"
#include "scene/image/IVImageSeg3D.h"
#include "scene/image/IVParImageSeg3D.h"
#include "scene/image/MUpdateSlicePos.h"
#include "views/PanoramicScale.h"

namespace {

constexpr int kCrossSectionColumns = 5;
/// The entries of the image object come first in the scene.
constexpr int kAxialEntry = 0;
constexpr int kSagittalEntry = 2;
constexpr float kFarthestBrightness = 0.1f;

} // namespace

CPelNTView::Shared3D CPelNTView::s_3D;

CPelNTView::CPelNTView(CPeloryNTDoc& document, ViewKind kind, std::function<void(CPelNTView&)> onActivate)
    : m_document(document)
    , m_kind(kind)
    , m_onActivate(std::move(onActivate))
    , m_canvas(new MViewCanvas(*this))
    , m_tools(*m_canvas)
{
    SetDocument(&document);
    CreateChildren();
    AddToolCommands();
    AddSegmentationCommands();
    AddDisplayCommands();
    // Needs the canvas and the slider: the grid is laid out by the size of the one, and the range
    // of slices goes to the other.
    OnInitialUpdate();
}

CPelNTView::~CPelNTView()
{
    // Takes back the count made in Enter3DMode(). Otherwise the count would never reach zero
    // again, and no later view would be the first one, which unloads the images.
    if (m_mode3D && --s_3D.viewCount == 0)
        s_3D.imagesUnloaded = false;
    // The canvas outlives the tools and the engines.
    m_grid.SetController(nullptr);
    // The canvas is a child widget, deleted by the QWidget base after the members are gone, so its
    // controller must not hold on to them.
    GetController().ClearAll();
}

CPelNTView* CPelNTView::GetActive()
{
    const MMainFrame* frame = MMainFrame::Get();
    return frame ? dynamic_cast<CPelNTView*>(frame->GetActiveChildView()) : nullptr;
}

IVColor CPelNTView::GetBackground3D()
{
    return s_3D.background;
}

bool CPelNTView::AreImagesUnloadedFor3D()
{
    return s_3D.viewCount > 0 && s_3D.imagesUnloaded;
}

void CPelNTView::CreateChildren()
{
    const bool stripBelow = m_kind == ViewKind::CrossSections;
    m_button = new MCaptionButton;
    m_slider = new MCaptionSlider(stripBelow ? Qt::Horizontal : Qt::Vertical, !stripBelow);

    auto* strip = new QBoxLayout(stripBelow ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
    strip->addWidget(m_button);
    strip->addWidget(m_slider, 1);
    // With the pane as its parent, this layout makes the button and the slider children of the
    // pane, which then deletes them.
    auto* whole = new QBoxLayout(stripBelow ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight, this);
    whole->setContentsMargins({});
    whole->setSpacing(0);
    whole->addWidget(m_canvas, 1);
    whole->addLayout(strip);
    setFocusProxy(m_canvas);

    connect(m_button, &MCaptionButton::Pressed, this, [this] { Activate(); });
    connect(m_slider, &MCaptionSlider::Moved, this, [this](int index) { ScrollToSliceIndex(index, false); });
    connect(m_slider, &MCaptionSlider::Released, this,
            [this](int index) { ScrollToSliceIndex(index, true); });
}

void CPelNTView::OnInitialUpdate()
{
    GetController().SetWindows(this, &m_document);
    m_scene.Copy(m_document.GetImageAxis());
    // These entries must go in before the other objects, because SetUpGrid() picks the axial and
    // the sagittal one by their indices 0 and 2.
    for (const MRefHandle<IVParImageSeg3D>& parameter : m_document.GetImageParameters())
        m_scene.AddEntry(m_document.GetImageObject(), parameter);
    for (const auto& [object, par] : m_document.GetObjects())
        m_scene.AddObject(object, par);
    m_scene.AddEntry(m_document.GetCoordSystem().object, m_document.GetCoordSystem().par);

    // The grid comes before the 3D engine, which takes over the palette of the grid's first
    // engine.
    SetUpGrid();
    SetUpEngine3D();
    m_tools.AttachDocument(m_document);
    Setup2DMode();
    UpdateSlider();
}

void CPelNTView::SetUpGrid()
{
    const bool showsImage = m_kind == ViewKind::Axial || m_kind == ViewKind::Sagittal;
    m_par2D.flags = IVParEngine::kPrinterCompatible | IVParEngine::kKeepAspect
                    | (showsImage ? 0 : IVParEngine::kNoBackgroundFill);
    // A panoramic image brings its own number of strips.
    m_grid.SetGrid(m_kind == ViewKind::CrossSections ? kCrossSectionColumns : 1, 1);
    // A pane for reslices starts on the empty scene; ShowResliceSet() puts the real one in its
    // place.
    m_grid.SetSceneAll(showsImage ? &m_scene : &m_emptyScene);
    m_grid.AttachAll(this, &m_document);
    for (const MRefHandle<IVEngineLinked>& engine : m_grid.GetEngines()) {
        // The document must have at least one image parameter by now.
        engine->SetPalette(m_document.GetImageParameters().front()->GetPalette());
        engine->SetParameters(m_par2D);
        engine->SetBackgroundColour(IVColor::Black);
        engine->SetPixelCentreMode(true);
    }
    OnSize(m_canvas->GetClientSize());

    if (showsImage) {
        m_grid.GetEngine(0).SetActiveIndex(m_kind == ViewKind::Axial ? kAxialEntry : kSagittalEntry);
        m_grid.UpdateViewPoints();
        ApplyMirror(m_document.GetProject().IsAxialMirrored());
        return;
    }
    // The first set that suits this kind of pane is shown at its own current index. Without one
    // the grid stays on the empty scene.
    for (const MDocumentObject& entry : m_document.GetObjects()) {
        if (auto* set = entry.object.As<IVResliceSet>(); set && IsMeantFor(*set))
            return ShowResliceSet(*set, set->GetCurrentIndex());
    }
}

void CPelNTView::SetUpEngine3D()
{
    m_par3D.renderMode = RenderMode::TrueColour;
    m_engine3D->SetParameters(m_par3D);
    m_engine3D->SetPalette(m_grid.GetEngine(0).GetPalette());
    m_engine3D->SetScene(&m_scene);
    m_engine3D->SetWindows(this, &m_document);

    IVParDepth depth;
    depth.ramps = {{UINT8_MAX, true}};
    depth.minimumBrightness = kFarthestBrightness;
    m_engine3D->SetParameter(depth);
}

void CPelNTView::Setup2DMode()
{
    // Set before the rest, since TakeSceneAxis() chooses the axis by it; the same holds in
    // Setup3DMode().
    m_mode3D = false;
    GetController().ClearAll();
    m_grid.SetController(&GetController());
    m_tools.OfferTo(GetController(), false);
    m_scene.ShowForMode(false);
    TakeSceneAxis();
}

void CPelNTView::Setup3DMode()
{
    m_mode3D = true;
    // The grid lets go of the controller before that is cleared and given the 3D engine, so mouse
    // tools no longer work on the slices.
    m_grid.SetController(nullptr);
    GetController().ClearAll();
    GetController().AddEngine(*m_engine3D);
    m_tools.OfferTo(GetController(), true);
    m_scene.ShowForMode(true);
    TakeSceneAxis();

    // Enter3DMode() may have unloaded the images just before, so this has to get by with the sizes
    // and positions of the volume.
    const MImageVolume& volume = *m_document.GetProject().GetImageVolume();
    const float height =
        volume.GetPhysicalPosition(volume.GetSliceCount() - 1) - volume.GetPhysicalPosition(0);
    m_scene.SetRotation(MatrixToAngles(OrientationToMatrix(m_scene.GetOrientation())));
    // Half of each extent: slices from 20 to 120 give a height of 100 and a centre at 50, counted
    // from the first slice. A single slice gives height 0.
    m_scene.SetCenter(
        Vec3f{volume.GetPixelPosition(volume.GetWidth()), volume.GetPixelPosition(volume.GetRows()), height}
        / 2.0f);
    m_scene.FitViewToObjects();
}

void CPelNTView::TakeSceneAxis()
{
    m_scene.Copy(m_mode3D ? m_document.GetObjectAxis() : m_document.GetImageAxis());
    m_scene.UpdateEntryMatrices();
}

void CPelNTView::ApplyMirror(bool mirrored)
{
    // Cleared first, so that the flag is left on only for a mirrored project in a pane that shows
    // an axial slice now. In 3D mode GetAxialSlice() is null and the flag goes off.
    m_par2D.flags &= ~IVParEngine::kRowZeroAtTop;
    if (mirrored && GetAxialSlice())
        m_par2D.flags |= IVParEngine::kRowZeroAtTop;
    for (const MRefHandle<IVEngineLinked>& engine : m_grid.GetEngines())
        engine->SetParameters(m_par2D);
    Redraw(kAllPasses);
}

bool CPelNTView::IsMeantFor(const IVObject& set) const
{
    // A set with 1 member goes to the sagittal pane, one with 5 to the cross-sections.
    if (const auto* reformat = set.DynCast<IVResliceSetReformat>())
        return m_kind == (reformat->GetMemberCount() == 1 ? ViewKind::Sagittal : ViewKind::CrossSections);
    return m_kind == ViewKind::Panoramic && set.IsKindOf<IVResliceSetMultiPanoramic>();
}

void CPelNTView::ShowResliceSet(MResliceSeries& set, int index)
{
    if (m_grid.GetEngine(0).GetScene() != &m_scene)
        m_grid.SetSceneAll(&m_scene);
    m_grid.ShowResliceAndUpdate(set, index);
    if (m_mode3D)
        m_scene.ShowForMode(true);
    ApplyMirror(false);
    UpdateSlider();
}

IVParImageSeg3D* CPelNTView::GetShownSlice() const
{
    // The cast also gives null when the centre engine shows something other than an image slice,
    // such as a reslice of another class.
    return dynamic_cast<IVParImageSeg3D*>(m_grid.GetCentreActiveParameter());
}

IVParImageSeg3D* CPelNTView::GetAxialSlice() const
{
    IVParImageSeg3D* slice = GetShownSlice();
    return !m_mode3D && slice && slice->kind == SliceKind::Axial ? slice : nullptr;
}

void CPelNTView::UpdateSlider()
{
    const MSliceRange range = m_grid.GetCentreEngineSlice();
    m_slider->SetRange(range.first, range.last);
    m_slider->SetPos(m_grid.GetCentreSlicePos());
}

void CPelNTView::Redraw(DrawPass passes)
{
    // Both engines are marked, also the one not in use. With DrawPass::None the canvas still
    // repaints, and OnDraw() renews the overlay by itself.
    m_engine3D->Invalidate(passes);
    m_grid.Invalidate(passes);
    m_canvas->Invalidate();
}

MUpdateInfo CPelNTView::MakeNotice(NoticeCode code) const
{
    return {this, &m_document, code};
}

void CPelNTView::ScrollToSliceIndex(int index, bool endOfScroll)
{
    if (m_grid.GetCentreSlicePos() != index) {
        m_grid.SetCentreSliceIndex(index);
        Redraw(DrawPass::Image);
    }
    // Checked apart from the grid: a drag has moved the slider already, while a command has moved
    // only the grid.
    if (m_slider->GetPos() != index)
        m_slider->SetPos(index);
    // Sent even if this call moved nothing. When the slider is released the grid is already at the
    // index from the drag, but the other panes have not been told yet.
    if (endOfScroll && GetShownSlice()) {
        MUpdateSlicePos notice;
        notice.SetWindows(this, &m_document);
        notice.parameter = m_grid.GetCentreActiveParameterHandle();
        notice.Send();
    }
}

void CPelNTView::ScrollToSliceNumber(int number, bool endOfScroll)
{
    if (m_grid.GetCentreSliceNumber() != number) {
        m_grid.SetCentreSliceNumber(number);
        Redraw(DrawPass::Image);
    }
    // The index is read back from the grid, so the call finds the grid in place and deals only
    // with the slider and the notice.
    ScrollToSliceIndex(m_grid.GetCentreSlicePos(), endOfScroll);
}

void CPelNTView::OnSize(MSize size)
{
    // Sizes only the engine of the current mode, which is why a change of mode must be followed by
    // a call to this.
    if (m_mode3D) {
        m_engine3D->Resize(size.width, size.height);
        m_engine3D->SetViewport(MViewRect::OfSize(size.width, size.height));
    } else {
        const int scale = m_kind == ViewKind::Panoramic ? kPanoramicScaleHeight : 0;
        // A pane lower than the scale still gives the grid a height of 1, not zero or less.
        m_grid.LayoutClient(size.width, std::max(1, size.height - scale));
    }
    Redraw(kAllPasses);
}

void CPelNTView::OnDraw(MDeviceContext& dc)
{
    MMouseTool* active = GetController().GetActiveTool();
    if (active)
        active->OnRedraw();
    // A measured length stays up until the next paint, also when another tool has been chosen since.
    if (MMouseTool* measure = m_tools.Find(MouseToolId::Measure); measure && measure != active)
        measure->OnRedraw();
    if (m_mode3D) {
        // Each paint renews the overlay; the image pass is renewed only when Redraw() was asked
        // for it.
        m_engine3D->Invalidate(DrawPass::Overlay);
        m_engine3D->SetDC(&dc);
        m_engine3D->Draw();
        return;
    }
    m_grid.Invalidate(DrawPass::Overlay);
    m_grid.SetDC(&dc);
    m_grid.Draw();
    if (m_kind == ViewKind::Panoramic)
        DrawPanoramicScale(dc, m_grid);
    if (const char* shortage = WhyNoScanIsShown())
        DrawShortageNotice(dc, shortage);
}

const char* CPelNTView::WhyNoScanIsShown() const
{
    const auto& engines = m_grid.GetEngines();
    // A missing buffer is reported ahead of missing images, so only one message shows at a time.
    if (std::ranges::any_of(engines, [](const auto& engine) { return engine->LacksBuffer(); }))
        return "Out of memory - this view cannot draw its picture until memory is freed.";
    if (m_document.AreImagesKeptOutByShortage())
        return "Out of memory - the images could not be loaded again. They are tried again with the next "
               "command.";
    return nullptr;
}

void CPelNTView::DrawShortageNotice(MDeviceContext& dc, const char* text)
{
    const MSavedDC saved(dc);
    // The rectangle for the text is in client pixels, so the mapping has to be as well.
    dc.SetPixelMapping();
    dc.SetTextColor(IVColor::White);
    dc.SetBkMode(BackgroundMode::Transparent);
    const MSize size = m_canvas->GetClientSize();
    dc.DrawText(text, {0, 0, size.width, size.height}, kCentredText, TextOverflow::Wrap);
}

bool CPelNTView::Activate()
{
    // Kept from before the callback, which leads to OnActivateView() and changes m_active. The
    // result tells whether the pane was active already.
    const bool wasActive = m_active;
    m_onActivate(*this);
    return wasActive;
}

void CPelNTView::OnActivateView(bool active)
{
    // A call that changes nothing ends here, so the display options are sent once for each
    // activation.
    if (std::exchange(m_active, active) == active)
        return;
    m_button->SetActive(active);
    if (active)
        SendDisplayOptions3D();
}
