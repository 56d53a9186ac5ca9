#pragma once

#include "core/notices/MUpdateInfo.h"
#include "framework/MView.h"
#include "views/MViewCanvas.h"
#include "views/MViewScene.h"
#include "views/tools/MToolSet.h"

class CPeloryNTDoc;
class IVParImageSeg3D;
class IVReslice;
class MCaptionButton;
class MCaptionSlider;
class MUpdateLookAt;
class MUpdateObjectManipulateInit;
class MUpdateSlicePos;
class MUpdateSTLBased;

/// What a pane shows while it is not in 3D mode, in the order in which the panes are made.
enum class ViewKind {
    Axial,
    Panoramic,
    /// Also shows a single cross-section.
    Sagittal,
    CrossSections
};

/// One pane of the project window: a grid of slices or one 3D picture, with a slice slider along its edge.
/// It changes its picture only in answer to notices, and handles the view and tool commands while it is
/// active.
class CPelNTView : public QWidget, public MView, private MViewCanvas::Owner {
public:
    /// `onActivate` is called when the user asks for this pane; it must lead to OnActivateView().
    CPelNTView(CPeloryNTDoc& document, ViewKind kind, std::function<void(CPelNTView&)> onActivate);
    ~CPelNTView() override;

    /// Null when no project is open.
    [[nodiscard]] static CPelNTView* GetActive();
    /// The same for all panes.
    [[nodiscard]] static IVColor GetBackground3D();
    /// While a pane is in 3D mode, the preference "Unload2D" takes the images out of memory.
    [[nodiscard]] static bool AreImagesUnloadedFor3D();

    void OnActivateView(bool active);
    void OnUpdate(MUpdateBase& notice) override;

    [[nodiscard]] CPeloryNTDoc& GetDoc() const { return m_document; }
    [[nodiscard]] ViewKind GetKind() const { return m_kind; }
    [[nodiscard]] bool Is3D() const { return m_mode3D; }
    [[nodiscard]] MViewScene& GetScene() { return m_scene; }
    [[nodiscard]] IVEngineLinkedArray& GetGrid() { return m_grid; }
    [[nodiscard]] IVEngine& GetEngine3D() const { return *m_engine3D; }
    [[nodiscard]] MViewCanvas& GetCanvas() const { return *m_canvas; }
    [[nodiscard]] MCaptionSlider& GetSlider() const { return *m_slider; }
    /// That of the centre engine; null while the grid is empty.
    [[nodiscard]] IVParImageSeg3D* GetShownSlice() const;
    /// Null unless the pane shows an axial slice now.
    [[nodiscard]] IVParImageSeg3D* GetAxialSlice() const;

    [[nodiscard]] MMouseController& GetController() const { return m_canvas->GetController(); }
    [[nodiscard]] bool IsToolActive(MouseToolId tool) const
    {
        return GetController().GetActiveToolId() == tool;
    }
    // Both act on all panes.
    void SelectTool(MouseToolId tool, MUpdateMouse&& notice = {});
    /// Selects the tool, or returns from it to the one before.
    void ToggleTool(MouseToolId tool);

    /// The other panes follow only at the end of the scroll.
    void ScrollToSliceIndex(int index, bool endOfScroll);
    void ScrollToSliceNumber(int number, bool endOfScroll);

private:
    // Setting up and drawing.
    void CreateChildren();
    void OnInitialUpdate();
    void SetUpGrid();
    void SetUpEngine3D();
    void Setup2DMode();
    void Setup3DMode();
    void TakeSceneAxis();
    void ApplyMirror(bool mirrored);
    void ShowResliceSet(MResliceSeries& set, int index);
    [[nodiscard]] bool IsMeantFor(const IVObject& set) const;
    void UpdateSlider();
    void Redraw(DrawPass passes = DrawPass::None);
    [[nodiscard]] MUpdateInfo MakeNotice(NoticeCode code) const;

    void OnDraw(MDeviceContext& dc) override;
    /// Why the pane shows no scan where it should, when memory ran short; null when it shows it.
    [[nodiscard]] const char* WhyNoScanIsShown() const;
    void DrawShortageNotice(MDeviceContext& dc, const char* text);
    void OnSize(MSize size) override;
    bool Activate() override;

    // Commands.
    void AddToolCommands();
    void AddSegmentationCommands();
    void AddDisplayCommands();
    void AddToolCommand(Command command, MouseToolId tool, Handler handler);
    void AddViewPopupItems(MBitmapMenu& menu) const override;
    void OnKeyUp(int key) override;
    /// The brush stands in for the pointer, and goes with it.
    void OnPointerLeft() override;
    void Zoom(float factor);
    void Unzoom();
    bool LeaveTool(MouseToolId tool);
    void OnThresholding();
    template <class Notice>
    void OnFloodTool(MouseToolId tool);
    void OnEditMask(int mode);
    void OnUpdatePolylines();
    void OnLabel();
    void ToggleOverlay(OverlayBit bit);
    void Enter3DMode();
    void Leave3DMode();
    void UnloadModels();
    void SetDisplay3D(bool transparent, bool depthShading);
    void SendDisplayOptions3D();

    // Notices.
    void OnMouseNotice(const MUpdateMouse& notice);
    void EndManipulation(MouseToolId next);
    [[nodiscard]] bool IgnoresTool(MouseToolId tool) const;
    void OnManipulateInit(const MUpdateObjectManipulateInit& notice);
    void OnInfoNotice(const MUpdateInfo& notice);
    void OnGreyWindowNotice(const MUpdateInfo& notice);
    void OnThresholdNotice(const MUpdateInfo& notice);
    void OnNewMaskNotice(const MUpdateInfo& notice);
    void OnBrushNotice(const MUpdateInfo& notice);
    void OnObjectAddedNotice(const MUpdateInfo& notice);
    void OnObjectChangedNotice(const MUpdateInfo& notice);
    void OnMaskDisplayModeNotice(const MUpdateInfo& notice);
    void OnGantryTiltNotice(const MUpdateInfo& notice);
    void On3DSettingsNotice(const MUpdateInfo& notice);
    void OnVisibilityNotice(const MUpdateInfo& notice);
    void OnLookAtNotice(const MUpdateLookAt& notice);
    void OnLookAtResliceNotice(IVReslice& reslice, bool wholeSet);
    void OnSlicePosNotice(const MUpdateSlicePos& notice);
    void UpdateMaskColours();
    void RemoveObject(const MDynHandle& object);

    /// What the views share about their 3D mode, for the whole program rather than for one project: a
    /// background chosen in one 3D view holds for every later one.
    struct Shared3D {
        /// The views in 3D mode; one destroyed in it counts as leaving it.
        int viewCount = 0;
        /// Whether the first view to go to 3D unloaded the images (g_Unload2D); the last one to leave loads
        /// them again.
        bool imagesUnloaded = false;
        IVColor background{70, 115, 140};
    };
    static Shared3D s_3D;

    CPeloryNTDoc& m_document;
    const ViewKind m_kind;
    std::function<void(CPelNTView&)> m_onActivate;
    bool m_active = false;
    bool m_mode3D = false;

    MViewScene m_scene;
    /// For the grid while it has nothing to show.
    IVScene m_emptyScene;
    IVEngineLinkedArray m_grid;
    MRefHandle<IVEngine> m_engine3D = MakeRef<IVEngine>();
    IVParEngine m_par2D;
    IVParEngine m_par3D;
    /// The display levels of the contrast window that the pane was last told of.
    std::pair<uint8_t, uint8_t> m_contrast{0, UINT8_MAX};

    MViewCanvas* m_canvas;
    MCaptionButton* m_button = nullptr;
    MCaptionSlider* m_slider = nullptr;
    MToolSet m_tools;
};
