#pragma once

#include "dental/reslices/IVReslice.h"
#include "scene/engine/MResliceSeries.h"

/// An ordered group of reslices that a view shows side by side, or steps through. The members are the set's
/// dependants, and are stored inside its record. A set itself is never drawn or hit.
///
/// Links hold references both ways: a set and its members die only through an MUpdateDeleteTreeItem.
class IVResliceSet : public IVDependency, public MResliceSeries {
    M_DECLARE_PERSISTENT(IVResliceSet)

    /// Null outside the set.
    [[nodiscard]] virtual IVReslice* GetReslice(int index) const;
    /// The members that are reslices.
    [[nodiscard]] std::vector<IVReslice*> GetReslices() const;
    /// Takes it from any other set, and appends it. The first member gives the set its axis.
    void AddMember(const MRefHandle<IVDependency>& member);
    /// Once, however often it is asked for.
    void DependOn(IVDependency& supplier);

    /// Shows or hides the lines of the members.
    void SetAll(bool visible);
    void SetPrintMarks(PrintMark mark);
    /// Gives the members the set's axis.
    void PropagateAxis();

    /// The member that one of so many slots shows, which then counts as shown: a run around the current one,
    /// or, with slots to spare, all of them in the middle and the outer two repeated. Null for an empty set.
    [[nodiscard]] IVReslice* GetResliceForSlot(int slot, int slotCount);

    [[nodiscard]] int GetMemberCount() const override { return GetDependants().GetCount(); }
    [[nodiscard]] MSliceRange GetIndexRange() const override { return {0, GetMemberCount() - 1}; }
    [[nodiscard]] int GetCurrentIndex() const override { return m_currentIndex; }
    /// An index outside the set means the last member.
    void SetCurrentIndex(int index) override;
    [[nodiscard]] MResliceSeries* GetCurrentSubset() override { return nullptr; }
    [[nodiscard]] MResliceSeries* GetSuperset() override { return GetSupplier<IVResliceSet>(0); }
    void AttachParameters(IVObject& image, IVParImageSeg3D& model) override;
    [[nodiscard]] MRefHandle<IVParImageSeg3D> TakeParameterForSlot(int slot, int slotCount) override;

    [[nodiscard]] bool Read(MFileStream& stream) override { return ReadOrSkipFlatChunk(stream); }
    void ApplyTransform(const MTransform& transform) override;

protected:
    [[nodiscard]] virtual const MDynClassDesc& GetMemberClass() const { return IVReslice::Class(); }

private:
    int32_t m_currentIndex = 0;
};
