#include "core/feedback/MProgressMonitor.h"
#include "segmentation/masks/MMaskQueue.h"
#include "segmentation/masks/MMaskVolume.h"

#include <new>

namespace {

/// Marks the part being counted; no mask has this bit.
constexpr MaskBits kPartMarker = 0x800000;
/// The size of a flood is not known beforehand, so its gauge runs over this many runs.
constexpr int kProgressRange = 5000;

/// Columns of one row that a flood has reached.
struct Stretch {
    int x0;
    int x1;
    int y;
    int z;
};

bool Contains(const MMaskBox& box, Vec3i voxel)
{
    MMaskBox widened = box;
    widened.Add(voxel);
    return widened == box;
}

/// Visits the same columns in the rows of the box that share a face with the stretch.
template <class Visit>
void VisitNeighbourRows(const Stretch& from, const MMaskBox& box, Visit visit)
{
    if (from.y < box.max.y)
        visit(Stretch{from.x0, from.x1, from.y + 1, from.z});
    if (from.y > box.min.y)
        visit(Stretch{from.x0, from.x1, from.y - 1, from.z});
    if (from.z < box.max.z)
        visit(Stretch{from.x0, from.x1, from.y, from.z + 1});
    if (from.z > box.min.z)
        visit(Stretch{from.x0, from.x1, from.y, from.z - 1});
}

FloodResult ResultOf(const MMaskQueue<Stretch>& queue)
{
    return queue.HasDropped() ? FloodResult::OutOfMemory : FloodResult::Done;
}

/// Spreads from the seed through faces. `claim(row, x0, x1, position)` takes the next run that meets the
/// columns into the flood, and must never take one twice.
template <class Claim>
FloodResult Flood(MMaskVolume& masks, Vec3i seed, const MMaskBox& box, Claim claim)
{
    if (!Contains(box, seed))
        return FloodResult::NotRun;

    MMaskQueue<Stretch> queue;
    bool hasClaimed = false;
    const auto reach = [&](const Stretch& at) {
        MMaskRow& row = masks.EditRow(at.y, at.z);
        for (int position = row.FindRun(at.x0); claim(row, at.x0, at.x1, position); ++position) {
            const MMaskRun& run = row.GetRuns()[position];
            queue.Push({run.x0, run.x1, at.y, at.z});
            hasClaimed = true;
        }
    };
    reach({seed.x, seed.x, seed.y, seed.z});
    if (!hasClaimed)
        return FloodResult::NotRun;

    const MProgressPass pass(0, kProgressRange);
    while (const auto front = queue.Pop()) {
        reach({front->x0 - 1, front->x0 - 1, front->y, front->z});
        reach({front->x1 + 1, front->x1 + 1, front->y, front->z});
        VisitNeighbourRows(*front, box, reach);
        pass.Step();
    }
    return ResultOf(queue);
}

/// A run that kept a source bit would be flooded again and again.
bool CanRelabel(MaskBits source, MaskBits target)
{
    return target != 0 && (source & target) == 0;
}

} // namespace

FloodResult MMaskVolume::FloodRelabel(Vec3i seed, MaskBits source, MaskBits target, int firstSlice,
                                      int lastSlice)
{
    if (!CanRelabel(source, target) || (BitsAt(seed) & source) == 0)
        return FloodResult::NotRun;
    MMaskBox box = GetWholeBox();
    if (firstSlice >= 0) {
        box.min.z = firstSlice;
        box.max.z = std::min(lastSlice, box.max.z);
    }

    int position = 0;
    EditRow(seed.y, seed.z).RelabelOverlapping(seed.x, seed.x, source, target, position);
    MMaskQueue<Stretch> queue;
    queue.Push({box.min.x, box.max.x, seed.y, seed.z});
    while (const auto front = queue.Pop()) {
        const MMaskRow& row = GetRow(front->y, front->z);
        VisitNeighbourRows(*front, box, [&](const Stretch& neighbour) {
            if (EditRow(neighbour.y, neighbour.z).PropagateRelabel(row, source, target))
                queue.Push(neighbour);
        });
    }
    return ResultOf(queue);
}

int MMaskVolume::CountConnectedParts(MaskBits bits)
{
    MMaskCursor cursor;
    const auto first = NextRun(cursor, bits);
    if (!first)
        return 0;
    const FloodResult flood = FloodRelabel({first->x0, cursor.row, cursor.slice}, bits, kPartMarker);
    if (flood == FloodResult::NotRun)
        return 0;
    const int count = NextRun(cursor, bits) ? 2 : 1;
    ReplaceBits(kPartMarker, bits);
    m_modified = false;
    // A flood that ran short leaves the rest of its part unmarked, which would count as a second part.
    if (flood == FloodResult::OutOfMemory)
        throw std::bad_alloc();
    return count;
}

FloodResult MMaskVolume::RegionGrow(Vec3i seed, MaskBits source, MaskBits target, const MMaskBox& box)
{
    if (!CanRelabel(source, target))
        return FloodResult::NotRun;
    const MMaskBox bounds = Clip(box);
    return Flood(*this, seed, bounds, [&](MMaskRow& row, int x0, int x1, int& position) {
        return row.PropagateGrow(x0, x1, bounds.min.x, bounds.max.x, source, target, position);
    });
}

FloodResult MMaskVolume::FillCavity(Vec3i seed, MaskBits wall, MaskBits fill, const MMaskBox& box)
{
    if (fill == 0)
        return FloodResult::NotRun;
    const MMaskBox bounds = Clip(box);
    return Flood(*this, seed, bounds, [&](MMaskRow& row, int x0, int x1, int& position) {
        return row.PropagateFillGap(x0, x1, bounds.min.x, bounds.max.x, wall, fill, position);
    });
}
