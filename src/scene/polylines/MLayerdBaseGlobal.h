#pragma once

#include "core/geometry/MRect.h"
#include "imaging/MScanGeometry.h"
#include "scene/base/IVObjectMouse.h"
#include "scene/polylines/MPolylineSet.h"

class IVParSetPolyline2D;

/// The polyline database of a project (docs/formats/polylines.md). Slot m holds the contours of mask m, and
/// the slots behind those of the masks hold selections. Slots are cleared but never removed, and a reference
/// to a set stays valid. The local coordinates are units of 0.0001 mm.
///
/// Whoever changes it sends NoticeCode::ObjectChanged; its own selection with the mouse does so itself.
class MLayerdBaseGlobal : public IVObjectMouse {
    M_DECLARE_PERSISTENT(MLayerdBaseGlobal)

    static constexpr int kFirstSelectionSlot = MPolylineSet::kFirstSelectionSlot;
    // In place of a slot number.
    static constexpr int kChooseSlot = 0xFFFE;
    static constexpr int kActiveSlot = 0xFFFF;
    static constexpr float kDefaultMatchThreshold = 9;

    /// Along a line, in millimetres.
    struct Ends {
        Vec3d nearest;
        Vec3d farthest;
    };

    MLayerdBaseGlobal();
    /// Back to the empty slots of the masks and the default settings.
    void Init();

    /// Its slice distance decides which layer lies in a slice. An empty handle stands for a default geometry.
    void SetScanGeometry(MScanGeometryRef geometry) { m_geometry = std::move(geometry); }
    [[nodiscard]] const MScanGeometryRef& GetScanGeometry() const { return m_geometry; }

    // The slots. For a number that is none, queries answer false or nothing and setters do nothing.

    [[nodiscard]] int GetSetCount() const { return static_cast<int>(m_slots.size()); }
    [[nodiscard]] bool IsSetUsed(int slot) const { return IsSlot(slot) && m_slots[slot].used; }
    [[nodiscard]] bool IsSetVisible(int slot) const { return IsSlot(slot) && m_slots[slot].visible; }
    void SetSetVisible(int slot, bool visible);
    [[nodiscard]] MText GetSetName(int slot) const;
    void SetSetName(int slot, MText name);
    /// That of slot 0 for a number that is no slot.
    [[nodiscard]] IVColor GetSetColor(int slot) const;
    void SetSetColor(IVColor colour, int slot);
    /// Adds slots up to this one, which must not be negative.
    [[nodiscard]] MPolylineSet& GetSet(int slot);
    /// The first slot from `start` on that holds no polyline; a new one when there is none.
    int FindFreeSlot(int start);
    /// Copies the layers into the target slot, which keeps its name and colour, and shows it.
    void StoreSet(const MPolylineSet& set);
    void ClearSet(int slot);
    /// Around every set that was ever stored or read.
    [[nodiscard]] const Box3i& GetBounds() const { return m_bounds; }

    // Which slots are worked on. Each of these answers the slot that the request came to.

    /// The set that is fitted and exported.
    [[nodiscard]] int GetActiveSet() const { return m_activeSlot; }
    int SetActiveSet(int slot);
    /// Receives stored and selected polylines. kChooseSlot, or any number that is no slot, asks for the first
    /// empty selection.
    int SetTargetSlot(int request);
    int GetTargetSlot() { return SetTargetSlot(m_targetSlot); }
    /// Selections take from it. kChooseSlot asks for the active slot, and any other number that is no slot
    /// for the first empty one.
    int SetSourceSlot(int request);
    int GetSourceSlot() { return SetSourceSlot(m_sourceSlot); }

    // The active set, as MPolylineSet gives it.

    [[nodiscard]] MPolylinePoints<double> GetActiveSetPoints(int step = 1) const;
    [[nodiscard]] MPolylinePoints<float> GetActiveSetFloatPoints(int step = 1) const;
    [[nodiscard]] std::optional<MPolylinePoints<double>> GetActiveSetLayerPoints(int layer) const;
    [[nodiscard]] std::optional<int> FindMultiPolylineLayer() const;
    /// How far the box of a set reaches along a line with a direction of unit length.
    [[nodiscard]] std::optional<Ends> GetSetCorners(Vec3d linePoint, Vec3d direction, int slot) const;

    // Selecting with the mouse.

    /// The largest mean squared distance, in square millimetres, at which a selection follows a contour into
    /// the next slice.
    [[nodiscard]] float GetMatchThreshold() const { return m_matchThreshold; }
    void SetMatchThreshold(float threshold) { m_matchThreshold = threshold; }
    /// Whether it follows contours at all.
    [[nodiscard]] bool IsAutoMultiSelect() const { return m_autoMultiSelect; }
    void SetAutoMultiSelect(bool on) { m_autoMultiSelect = on; }

    bool AddPopupItems(IVPar* par, MPopupMenu& menu, int hitCode) override;
    [[nodiscard]] int HitTest(const MMouseEvent& event) override;
    [[nodiscard]] Cursor SetCursor(const MMouseEvent& event) override;
    bool OnLButtonDown(const MMouseEvent& event) override;
    void OnLButtonDrag(const MMouseEvent& event) override;
    void OnLButtonUp(const MMouseEvent& event) override;

    // Drawing: every layer in a 3D view, and in a slice view those that lie in the slice.

    /// Around the sets that are used and visible.
    [[nodiscard]] Box3f GetBox3D() const override;
    [[nodiscard]] MRefHandle<IVPar> CreateDefaultPar() const override;
    bool Draw(IVEngine& engine, IVPar* par) override;
    bool Draw2D(IVEngine& engine, IVPar* par, MDeviceContext& dc, DrawPass pass) override;
    /// The bounds stay.
    void ApplyTransform(const MTransform& transform) override;

    /// Also reads the two older layouts. After a failure, what was read stays.
    [[nodiscard]] bool Read(MFileStream& stream) override;

private:
    struct Slot {
        MPolylineSet set;
        bool visible = true;
        bool used = false;
    };

    /// In pixels of the pane.
    struct Band {
        Vec2f start;
        Vec2f end;
        std::optional<MRect> drawn;
    };

    [[nodiscard]] bool IsSlot(int slot) const { return slot >= 0 && slot < GetSetCount(); }
    void AddSlotsUpTo(int slot);
    /// An empty set for a number that is no slot.
    [[nodiscard]] const MPolylineSet& PeekSet(int slot) const;
    [[nodiscard]] IVParSetPolyline2D GetShownSlice(const IVEngine& engine) const;

    bool WriteSets(MFileStream& stream) const;
    bool ReadSets(MFileStream& stream);
    bool ReadSetsV1(MFileStream& stream);
    bool ReadLayers(MFileStream& stream, MPolylineSet& set, int32_t count);

    void DrawBand(MDeviceContext* dc, Vec2f end);
    void SelectInBand(IVEngine& engine);
    void PickPolylineInRect(const IVEngine& engine, const MExtents& rect, float threshold);

    std::deque<Slot> m_slots;
    Box3i m_bounds;
    MScanGeometryRef m_geometry;
    int m_activeSlot = 0;
    int m_sourceSlot = kChooseSlot;
    int m_targetSlot = kChooseSlot;
    float m_matchThreshold = kDefaultMatchThreshold;
    bool m_autoMultiSelect = true;
    Band m_band;
};
