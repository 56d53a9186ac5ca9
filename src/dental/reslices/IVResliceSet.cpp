/*
 * Keeps membership only in the dependency links: adding, counting, looking up and storing members
 * all go through the set's dependants, and the current index is the one value held beside them. An
 * axis enters from a new supplier or the first member, and PropagateAxis hands it down through
 * nested sets. For display, AttachParameters equips the members, and the slot methods then choose
 * which of them a view shows around the current index.
 */
#include "dental/reslices/IVResliceSet.h"

#include "core/io/MFileStream.h"
#include "dental/reslices/IVParImageSeg3DReslice.h"

M_REGISTER_PERSISTENT(IVResliceSet, "RESS", 2, 0, IVDependency);

IVReslice* IVResliceSet::GetReslice(int index) const
{
    return index >= 0 && index < GetMemberCount() ? DependantAt(index).As<IVReslice>() : nullptr;
}

std::vector<IVReslice*> IVResliceSet::GetReslices() const
{
    std::vector<IVReslice*> reslices;
    int index = 0;
    // The search moves index past each hit, so members of another kind are skipped and a position
    // in the result can differ from the dependant's index.
    while (auto* const reslice = FindNextDependant<IVReslice>(index))
        reslices.push_back(reslice);
    return reslices;
}

void IVResliceSet::AddMember(const MRefHandle<IVDependency>& member)
{
    // Unlinking comes before the count: a member that is already in this set moves to the end, and
    // a sole member added again counts as the first.
    member->RemoveFromSuppliers();
    if (GetMemberCount() == 0)
        CopyAxisFrom(*member);
    member->AddSupplier(MakeHandle());
}

void IVResliceSet::DependOn(IVDependency& supplier)
{
    // The early return also skips the axis, so asking again does not overwrite an axis that the
    // set has taken since.
    if (GetSuppliers().IndexOf(supplier.MakeHandle()) >= 0)
        return;
    CopyAxisFrom(supplier);
    AddSupplier(supplier.MakeHandle());
}

void IVResliceSet::SetAll(bool visible)
{
    for (IVReslice* const reslice : GetReslices())
        reslice->SetVisible(visible);
}

void IVResliceSet::SetPrintMarks(PrintMark mark)
{
    for (IVReslice* const reslice : GetReslices())
        reslice->SetPrintMark(mark);
}

void IVResliceSet::PropagateAxis()
{
    for (const MDynHandle& member : GetDependants()) {
        if (auto* const reslice = member.As<IVReslice>()) {
            reslice->CopyAxisFrom(*this);
            reslice->RefreshImageParameter();
        } else if (auto* const subset = member.As<IVResliceSet>()) {
            // A subset needs the new axis before it recurses, because it passes on its own.
            subset->CopyAxisFrom(*this);
            subset->PropagateAxis();
        }
    }
}

void IVResliceSet::ApplyTransform(const MTransform& transform)
{
    for (const MDynHandle& member : GetDependants()) {
        if (auto* const object = member.As<IVObject>())
            object->ApplyTransform(transform);
    }
}

void IVResliceSet::SetCurrentIndex(int index)
{
    // In an empty set this stores -1, for which GetReslice() returns null.
    m_currentIndex = index >= 0 && index < GetMemberCount() ? index : GetMemberCount() - 1;
}

IVReslice* IVResliceSet::GetResliceForSlot(int slot, int slotCount)
{
    const int count = GetMemberCount();
    // With 5 slots for 3 members, first is 1 - 2 = -1 and the slots ask for -1 to 3. With 4 slots
    // for 10 members and index 8 current, 8 - 2 = 6 is also the upper limit, so they show 6 to 9.
    // The test keeps that limit from going below zero, as std::clamp requires.
    const int first = slotCount > count ? count / 2 - slotCount / 2
                                        : std::clamp(m_currentIndex - slotCount / 2, 0, count - slotCount);
    const int index = first + slot;
    IVReslice* const reslice = GetReslice(index);
    // A slot beyond either end repeats the outer member without counting or marking it again.
    if (!reslice)
        return GetReslice(index < 0 ? 0 : count - 1);
    reslice->CountView(true);
    reslice->SetPrintMark(PrintMark::OnPage);
    return reslice;
}

void IVResliceSet::AttachParameters(IVObject& image, IVParImageSeg3D& model)
{
    for (IVReslice* const reslice : GetReslices()) {
        // A parameter that was in no scene has missed the changes of contrast since it was last shown.
        if (IVParImageSeg3DReslice* const parameter = reslice->GetImageParameter())
            parameter->TakeColoursFrom(model);
        else
            MakeRef<IVParImageSeg3DReslice>()->AttachReslice(*reslice, image, model);
    }
}

MRefHandle<IVParImageSeg3D> IVResliceSet::TakeParameterForSlot(int slot, int slotCount)
{
    // Asking for the parameter has the effects of showing the reslice: it is counted and marked as
    // on the page.
    const IVReslice* const reslice = GetResliceForSlot(slot, slotCount);
    return reslice ? reslice->GetImageParameter() : nullptr;
}

bool IVResliceSet::WriteData(MFileStream& stream) const
{
    // The index goes first and the members follow in link order, which ReadData() relies on. The
    // first failure ends the writing.
    return stream.WriteValues(m_currentIndex)
           && std::ranges::all_of(GetDependants(),
                                  [&](const MDynHandle& member) { return member->Write(stream); });
}

bool IVResliceSet::ReadData(MFileStream& stream, MChunkVersion)
{
    int32_t currentIndex = 0;
    if (!stream.ReadValues(currentIndex))
        return false;
    SetCurrentIndex(currentIndex);
    // The links of the base have made the members, still empty. Reading one links it again, hence the copy.
    return std::ranges::all_of(MDynHandleArray(GetDependants()), [&](const MDynHandle& member) {
        // The class is checked before any of the member's data is read, so a link to a wrong kind
        // of object fails the load.
        return member->IsKindOf(GetMemberClass()) && member->ReadIfOwnChunk(stream);
    });
}
