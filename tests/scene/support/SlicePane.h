#pragma once

#include "core/notices/MUpdateInfo.h"
#include "imaging/support/TestScan.h"
#include "render/context/MMemoryDC.h"
#include "scene/base/IVScene.h"
#include "scene/engine/IVEngineLinkedArray.h"
#include "scene/image/IVImageSeg3D.h"
#include "scene/image/IVParImageSeg3D.h"

class MLayerdBaseGlobal;

/// A slice view without a window: the image object with its three slices through the middle of the volume,
/// one engine, and a document that records the notices. It starts with the axial slice, and mask 0 holds
/// the bone.
class SlicePane : private MNoticeTarget {
public:
    explicit SlicePane(const MImageVolumeRef& images, MSize size = {400, 400});
    explicit SlicePane(const TestScan& scan, MSize size = {400, 400})
        : SlicePane(scan.MakeVolume(), size)
    {
    }
    ~SlicePane() override;

    /// Shows the whole slice; a parameter that the scene does not have yet gets an entry and colours.
    void Show(const MRefHandle<IVParImageSeg3D>& parameter);
    void Draw();
    void SetRowZeroAtTop(bool atTop);
    /// An empty database, placed so that contours lie on the images.
    MLayerdBaseGlobal& AddPolylineDatabase();

    [[nodiscard]] IVEngineLinked& GetEngine() const { return grid.GetEngine(0); }
    [[nodiscard]] MMaskVolume& GetMasks() const { return *image->GetMaskVolume(); }
    /// Where the centre of a voxel shows.
    [[nodiscard]] MPoint GetPixelOf(Vec3f voxel) const;
    [[nodiscard]] IVColor GetColourAt(Vec3f voxel) const { return dc.GetPixel(GetPixelOf(voxel)); }

    /// Offers a pixel to the entries in the order of a pick. The hit code is 0 when none takes it.
    [[nodiscard]] MMouseEvent Hit(MPoint pixel, MouseToolId tool, MMouseKeys keys = {});
    /// Presses at the first pixel, moves through the others and releases. False when nothing took the press.
    bool Drag(MouseToolId tool, const std::vector<MPoint>& pixels, MMouseKeys keys = {});

    MRefHandle<IVImageSeg3D> image = MakeRef<IVImageSeg3D>();
    MRefHandle<IVParImageSeg3D> axial = MakeRef<IVParImageSeg3D>();
    MRefHandle<IVParImageSeg3D> coronal = MakeRef<IVParImageSeg3D>();
    MRefHandle<IVParImageSeg3D> sagittal = MakeRef<IVParImageSeg3D>();
    IVScene scene;
    MMemoryDC dc;
    IVEngineLinkedArray grid;

    /// The general notices. An object that one of them adds goes into the scene.
    std::vector<MUpdateInfo> notices;
    /// The class names of all others.
    std::vector<std::string> otherNotices;

private:
    [[nodiscard]] MMouseEvent PointAt(int entry, MPoint pixel, MouseToolId tool, MMouseKeys keys,
                                      int hitCode);
    void SendUpdate(MUpdateBase& notice) override;

    /// The entry that took the last Hit().
    int m_hitEntry = 0;
};
