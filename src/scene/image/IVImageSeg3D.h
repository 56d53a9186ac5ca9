#pragma once

#include "imaging/pixels/MGreyTable.h"
#include "imaging/pixels/MImageBuffer.h"
#include "imaging/volume/MImageVolume.h"
#include "scene/base/IVObjectMouse.h"
#include "scene/image/MSliceSource.h"
#include "segmentation/masks/MMaskVolume.h"

#include <memory>

class MSliceDrag;

/// The hit codes of the image object.
enum class SliceHit {
    None = 0,
    /// The line that stands for the slice of another view.
    Indicator = 1,
    RegionGrowSeed = 2,
    CavityFillSeed = 3,
    OrientationLabel = 4,
    PaintMask = 5,
    CutLine = 6,
    ProfileLine = 7
};

/// In voxel coordinates.
struct MIndicatorLine {
    Vec3f from;
    Vec3f to;

    bool operator==(const MIndicatorLine&) const = default;
};

/// Shows the images and the masks in the slice views. A project has one, which stands in a scene once for
/// every IVParImageSeg3D. Its local coordinates are voxel coordinates, and it is never saved.
class IVImageSeg3D : public IVObjectMouse, public MSliceSource {
    M_DECLARE_CLASS(IVImageSeg3D)

    IVImageSeg3D();
    ~IVImageSeg3D() override;

    // Shared with the project. An empty handle stands for a new, empty value, so the getters never give one.
    void SetImageVolume(MImageVolumeRef images);
    void SetMaskVolume(MMaskVolumeRef masks);
    void SetGreyTable(MGreyTableRef greyTable);
    [[nodiscard]] const MImageVolumeRef& GetImageVolume() const { return m_images; }
    [[nodiscard]] const MMaskVolumeRef& GetMaskVolume() const { return m_masks; }
    [[nodiscard]] const MGreyTableRef& GetGreyTable() const { return m_greyTable; }

    // The geometry of a slice. A plane that contains no axis has no pixels.

    [[nodiscard]] MSize GetSliceSize(IVParImageSeg3D& parameter) const override;
    [[nodiscard]] MSliceSpacing GetSliceSpacing(IVParImageSeg3D& parameter, MSize size) const override;
    void FitViewPoint(IVViewPoint& viewPoint, const IVParImageSeg3D& parameter) const override;
    void ViewPointForSlice(IVViewPoint& viewPoint, const IVParImageSeg3D& parameter,
                           const MSliceExtent& extent) const override;
    /// Where the slice of `other` crosses the one that is shown.
    [[nodiscard]] std::optional<MIndicatorLine> GetIndicatorLine(const IVParImageSeg3D& other,
                                                                 const IVParImageSeg3D& shown) const;
    /// The display levels of a slice, without masks.
    [[nodiscard]] MMaskImage8 GetSliceLevels(IVParImageSeg3D& parameter) const;
    /// Fits the parameter's brush and brush image to its slice.
    void SetupBrushImage(IVParImageSeg3D& parameter) const;

    // Moving through the slices across one axis. Resampled planes answer 0 and stay where they are.

    [[nodiscard]] MSliceRange GetSliceRange(const IVParImageSeg3D& parameter) const override;
    [[nodiscard]] int GetSlicePlanePos(const IVParImageSeg3D& parameter) const override;
    [[nodiscard]] int GetSliceNumber(const IVParImageSeg3D& parameter) const override;
    void SetSliceIndex(IVParImageSeg3D& parameter, int index) const override;
    void SetSliceNumber(IVParImageSeg3D& parameter, int number) const override;

    // Drawing.

    [[nodiscard]] Box3f GetBox3D() const override;
    /// The images move only with their axis.
    void ApplyTransform(const MTransform&) override {}
    /// Keeps the zoom and the pan of the view point for as long as the slice keeps its direction. Leaves the
    /// slice's plane in the engine, as its depth and as its clip plane.
    bool DrawImage(MDib& buffer, IVEngine& engine, IVPar* par, IVViewPoint& viewPoint) override;
    bool Draw2D(IVEngine& engine, IVPar* par, MDeviceContext& dc, DrawPass pass) override;

    // The mouse. Hit codes are those of SliceHit, and there is one drag at a time for all views.

    bool AddPopupItems(IVPar* par, MPopupMenu& menu, int hitCode) override;
    [[nodiscard]] int HitTest(const MMouseEvent& event) override;
    /// Also draws the brush, which stands in for the pointer: ask on every move of the mouse.
    [[nodiscard]] Cursor SetCursor(const MMouseEvent& event) override;
    bool OnLButtonDown(const MMouseEvent& event) override;
    void OnLButtonDrag(const MMouseEvent& event) override;
    void OnLButtonUp(const MMouseEvent& event) override;
    bool OnCommand(PopupCommand command, IVPar* par, IVEngine& engine) override;
    /// False, too, for a parameter whose slice the engine does not show.
    [[nodiscard]] bool IsOnVolume(const IVParImageSeg3D& parameter, const IVEngine& engine,
                                  Vec3f point) const;

private:
    void RenderSlice(MDib& buffer, const IVParImageSeg3D& parameter, MSize size) const;
    void SetSliceDepth(IVEngine& engine, const IVParImageSeg3D& parameter) const;

    [[nodiscard]] SliceHit FindHit(const MMouseEvent& event, IVParImageSeg3D& parameter) const;
    [[nodiscard]] SliceHit FindToolHit(MouseToolId tool, const IVParImageSeg3D& parameter) const;
    /// Marks the spots with the result when asked to; the letters are offered to the Selection tool only.
    [[nodiscard]] bool IsOnOrientationLabel(const MMouseEvent& event, IVParImageSeg3D& parameter,
                                            bool markHit) const;
    [[nodiscard]] bool IsOnIndicator(const MMouseEvent& event, const IVParImageSeg3D& parameter) const;
    [[nodiscard]] std::unique_ptr<MSliceDrag> BeginDrag(const MMouseEvent& event, IVParImageSeg3D& parameter);
    void SendSeed(const MMouseEvent& event, const IVParImageSeg3D& parameter) const;
    bool OfferOrientations(const MMouseEvent& event, IVParImageSeg3D& parameter);
    bool ChangeOrientation(IVParImageSeg3D& parameter, IVEngine& engine, char side);
    void RequestDelete(IVParImageSeg3D& parameter, const IVEngine& engine);

    MImageVolumeRef m_images;
    MMaskVolumeRef m_masks;
    MGreyTableRef m_greyTable;
    std::unique_ptr<MSliceDrag> m_drag;
};
