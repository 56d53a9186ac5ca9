/*
 * Keeps the polyline sets in numbered slots, chooses the slots that are worked on, and draws them.
 * Queries go through PeekSet, which never adds a slot, while GetSet and FindFreeSlot extend the
 * deque as needed. The source and target may be stored as requests, and their getters turn these
 * into real slots on first use. Draw and Draw2D share the work by whether the engine has an active
 * object.
 */
#include "scene/polylines/MLayerdBaseGlobal.h"

#include "scene/base/Drawing.h"
#include "scene/engine/IVEngine.h"
#include "scene/polylines/IVLayerdBaseGlobalPar.h"
#include "scene/polylines/IVParSetPolyline2D.h"

M_REGISTER_PERSISTENT(MLayerdBaseGlobal, "POLYDB", 2, 0, IVObjectMouse);

MLayerdBaseGlobal::MLayerdBaseGlobal()
{
    SetKindMask(DrawPass::Raster | DrawPass::Overlay);
    Init();
}

// Destroys the slots, so references to sets taken earlier end here. The scan geometry is kept.
void MLayerdBaseGlobal::Init()
{
    m_slots.clear();
    AddSlotsUpTo(kFirstSelectionSlot - 1);
    m_bounds = {};
    m_activeSlot = 0;
    m_sourceSlot = m_targetSlot = kChooseSlot;
    m_matchThreshold = kDefaultMatchThreshold;
    m_autoMultiSelect = true;
}

// Does nothing when the slot exists. Growing a deque at its end leaves references to the older
// slots valid, which callers that hold two sets rely on.
void MLayerdBaseGlobal::AddSlotsUpTo(int slot)
{
    for (int next = GetSetCount(); next <= slot; ++next)
        m_slots.emplace_back().set.AssignName(next);
}

// The empty set is shared by all callers and lives as long as the program, so the reference can be
// kept.
const MPolylineSet& MLayerdBaseGlobal::PeekSet(int slot) const
{
    static const MPolylineSet none;
    return IsSlot(slot) ? m_slots[slot].set : none;
}

MPolylineSet& MLayerdBaseGlobal::GetSet(int slot)
{
    AddSlotsUpTo(slot);
    return m_slots[slot].set;
}

void MLayerdBaseGlobal::SetSetVisible(int slot, bool visible)
{
    if (IsSlot(slot))
        m_slots[slot].visible = visible;
}

MText MLayerdBaseGlobal::GetSetName(int slot) const
{
    return PeekSet(slot).name;
}

void MLayerdBaseGlobal::SetSetName(int slot, MText name)
{
    if (IsSlot(slot))
        m_slots[slot].set.name = std::move(name);
}

IVColor MLayerdBaseGlobal::GetSetColor(int slot) const
{
    return PeekSet(IsSlot(slot) ? slot : 0).display.line.colour;
}

void MLayerdBaseGlobal::SetSetColor(IVColor colour, int slot)
{
    if (IsSlot(slot))
        m_slots[slot].set.display.line.colour = colour;
}

// The search ends at the latest one past the last slot, where PeekSet answers with the empty set.
// With slots 0 and 1 filled and no others, a start of 0 gives 2, and slot 2 is added. What counts
// is the polylines, not the used flag.
int MLayerdBaseGlobal::FindFreeSlot(int start)
{
    int slot = std::max(start, 0);
    while (PeekSet(slot).HasPolylines())
        ++slot;
    AddSlotsUpTo(slot);
    return slot;
}

// The target is settled by the first call and then stays, so a second StoreSet replaces the first
// unless SetTargetSlot is called in between. The bounds only grow.
void MLayerdBaseGlobal::StoreSet(const MPolylineSet& set)
{
    Slot& target = m_slots[GetTargetSlot()];
    target.set.Assign(set);
    target.used = target.visible = true;
    m_bounds.Add(target.set.GetBounds());
}

// The bounds of the database are not reduced.
void MLayerdBaseGlobal::ClearSet(int slot)
{
    if (!IsSlot(slot))
        return;
    m_slots[slot].set.Assign({});
    m_slots[slot].used = false;
    m_slots[slot].visible = true;
}

// Other numbers are stored unchecked; for one that is no slot, the queries on the active set see
// an empty set.
int MLayerdBaseGlobal::SetActiveSet(int slot)
{
    m_activeSlot = slot == kChooseSlot ? 0 : slot;
    return m_activeSlot;
}

int MLayerdBaseGlobal::SetTargetSlot(int request)
{
    const int slot = request == kActiveSlot ? m_activeSlot : request;
    // kChooseSlot needs no case of its own, since IsSlotCount and normal use keep it above the
    // real slot numbers.
    m_targetSlot = IsSlot(slot) ? slot : FindFreeSlot(kFirstSelectionSlot);
    return m_targetSlot;
}

int MLayerdBaseGlobal::SetSourceSlot(int request)
{
    const int slot = request == kActiveSlot || request == kChooseSlot ? m_activeSlot : request;
    // The search starts at 0, so unlike the target the source can land in a slot of the masks.
    m_sourceSlot = IsSlot(slot) ? slot : FindFreeSlot(0);
    return m_sourceSlot;
}

MPolylinePoints<double> MLayerdBaseGlobal::GetActiveSetPoints(int step) const
{
    return PeekSet(m_activeSlot).GetPoints(step);
}

MPolylinePoints<float> MLayerdBaseGlobal::GetActiveSetFloatPoints(int step) const
{
    return PeekSet(m_activeSlot).GetFloatPoints(step);
}

std::optional<MPolylinePoints<double>> MLayerdBaseGlobal::GetActiveSetLayerPoints(int layer) const
{
    return PeekSet(m_activeSlot).GetLayerPoints(layer);
}

std::optional<int> MLayerdBaseGlobal::FindMultiPolylineLayer() const
{
    return PeekSet(m_activeSlot).FindMultiPolylineLayer();
}

std::optional<MLayerdBaseGlobal::Ends> MLayerdBaseGlobal::GetSetCorners(Vec3d linePoint, Vec3d direction,
                                                                        int slot) const
{
    const Box3i& bounds = PeekSet(slot).GetBounds();
    if (bounds.IsEmpty())
        return std::nullopt;
    // The dot product is a length in millimetres only for a unit direction. For a box from 0 to
    // 20000 units in x, a line point at x = 1 and direction (1, 0, 0), the reaches run from -1 to
    // 1, and the ends lie at x = 0 and x = 2.
    std::array<double, 8> reach{};
    for (int i = 0; i < std::ssize(reach); ++i)
        reach[i] = Dot(bounds.GetCorner(i).As<double>() / kUnitsPerMillimetre - linePoint, direction);
    const auto [least, most] = std::ranges::minmax(reach);
    return Ends{linePoint + direction * least, linePoint + direction * most};
}

Box3f MLayerdBaseGlobal::GetBox3D() const
{
    // Built from the sets themselves and not from m_bounds, which still covers cleared ones. With
    // no set to show, the box stays empty.
    Box3f box;
    for (const Slot& slot : m_slots) {
        if (const Box3i& bounds = slot.set.GetBounds(); slot.used && slot.visible && !bounds.IsEmpty())
            box.Add(Box3f{bounds.min.As<float>(), bounds.max.As<float>()});
    }
    return box;
}

MRefHandle<IVPar> MLayerdBaseGlobal::CreateDefaultPar() const
{
    return MakeRef<IVLayerdBaseGlobalPar>();
}

bool MLayerdBaseGlobal::Draw(IVEngine& engine, IVPar* par)
{
    if (engine.GetActiveObject())
        return true;
    for (Slot& slot : m_slots) {
        if (!slot.visible)
            continue;
        engine.SetParameter(slot.set.display);
        for (MSetPolyLine2D& layer : slot.set.GetLayers())
            layer.Draw(engine, par);
    }
    return true;
}

IVParSetPolyline2D MLayerdBaseGlobal::GetShownSlice(const IVEngine& engine) const
{
    IVParSetPolyline2D slice;
    slice.clip = GetSlicePlane(engine);
    slice.sliceDistance = m_geometry ? m_geometry->sliceDistance : 0;
    return slice;
}

bool MLayerdBaseGlobal::Draw2D(IVEngine& engine, IVPar*, MDeviceContext& dc, DrawPass pass)
{
    if (!engine.GetActiveObject())
        return true;
    // The layers get this slice as their parameter, in place of the one passed in.
    IVParSetPolyline2D slice = GetShownSlice(engine);
    // Restores the pen on every way out, also when a layer stops the drawing.
    const MSavedDC saved(dc);
    for (Slot& slot : m_slots) {
        if (!slot.visible)
            continue;
        const MStroke& line = slot.set.display.line;
        dc.SelectPen({line.penStyle, line.size, line.colour});
        for (MSetPolyLine2D& layer : slot.set.GetLayers()) {
            if (!layer.Draw2D(engine, &slice, dc, pass))
                return false;
        }
    }
    return true;
}

void MLayerdBaseGlobal::ApplyTransform(const MTransform& transform)
{
    // Hidden and unused slots move too, so they still fit the others when they are shown later.
    for (Slot& slot : m_slots) {
        for (MSetPolyLine2D& layer : slot.set.GetLayers())
            layer.ApplyTransform(transform);
    }
}
