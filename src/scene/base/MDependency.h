#pragma once

#include "core/object/MUID.h"

/// A node of the graph of constructed objects: it knows the suppliers that it was computed from and the
/// dependants that were computed from it.
///
/// Every link holds a reference both ways, so a linked object dies only after RemoveFromSuppliers(). A node
/// is computed when its suppliers are set, and never again: it stays where it is when a supplier moves.
class MDependency : public virtual MUID {
    M_DECLARE_PERSISTENT(MDependency)

    /// The construction mode of an object without suppliers. Each class numbers its other modes itself.
    static constexpr int32_t kFreeMode = 0;

    MDependency() = default;
    MDependency(const MDependency&) = delete;
    MDependency& operator=(const MDependency&) = delete;
    ~MDependency() override;

    /// The copy is free: it takes neither the mode nor the links.
    void CopyFrom(const MDynBase& source) override;
    /// Becomes a copy of `other` that depends on the same suppliers.
    virtual void CopyLinks(const MDependency& other);
    /// Becomes a copy of `other` that depends on copies of its whole tree of suppliers. The new direct
    /// suppliers are appended to `newSuppliers`.
    virtual void CloneWithSuppliers(const MDependency& other, MDynHandleArray* newSuppliers = nullptr);
    /// Computes the object from its suppliers, as its mode says.
    virtual void Recalculate() {}
    /// Works out the dirty bits from those of the suppliers.
    virtual void Invalidate() {}

    void AddSupplier(const MDynHandle& supplier);
    /// An index beyond the list appends.
    void InsertDependant(const MDynHandle& dependant, int index);
    /// False, changing nothing, when the old supplier does not list this node.
    bool ReplaceSupplier(MDynHandle newSupplier, MDynHandle oldSupplier);
    /// Makes the node free. Its dependants keep their links to it.
    void RemoveFromSuppliers();
    /// Adds the suppliers and computes the object from them.
    void SetSuppliers(const MDynHandleArray& suppliers);

    /// Sets dirty bits, or with 0 has Invalidate() work them out, and passes that on to the dependants.
    void SetDirty(uint32_t bits);
    /// Recalculates the node when it is dirty, after its dirty suppliers.
    void Update();

    [[nodiscard]] const MDynHandleArray& GetSuppliers() const { return m_suppliers; }
    [[nodiscard]] const MDynHandleArray& GetDependants() const { return m_dependants; }
    [[nodiscard]] const MDynHandle& SupplierAt(int index) const { return m_suppliers[index]; }
    [[nodiscard]] const MDynHandle& DependantAt(int index) const { return m_dependants[index]; }
    /// Null when there is no such supplier, or when it is no T.
    template <class T>
    [[nodiscard]] T* GetSupplier(int index) const
    {
        return index >= 0 && index < m_suppliers.GetCount() ? m_suppliers[index].As<T>() : nullptr;
    }
    /// The first dependant from `index` on that is a T, or null. The index moves on behind it.
    template <class T>
    [[nodiscard]] T* FindNextDependant(int& index) const
    {
        while (index < m_dependants.GetCount()) {
            if (T* dependant = m_dependants[index++].As<T>())
                return dependant;
        }
        return nullptr;
    }
    /// -1 when absent.
    [[nodiscard]] int IndexOfDependant(const MDynHandle& dependant) const;

    [[nodiscard]] int32_t GetMode() const { return m_mode; }
    void SetMode(int32_t mode) { m_mode = mode; }
    /// False when the construction has no solution, such as a line through two equal points.
    [[nodiscard]] bool IsDefined() const { return m_defined; }
    void SetDefined(bool defined) { m_defined = defined; }
    [[nodiscard]] uint32_t GetDirtyBits() const { return m_dirty; }

protected:
    void SetDirtyBits(uint32_t bits) { m_dirty = bits; }
    [[nodiscard]] bool IsSupplierDirty(int index) const;
    /// Makes a free node depend on one source, in the given mode. A constructed node stays as it is.
    void AttachIfFree(const MDynHandle& source, int32_t mode);

private:
    using LinkList = MDynHandleArray MDependency::*;

    bool ReadLinks(MFileStream& stream, LinkList ours, LinkList theirs);
    [[nodiscard]] bool Reaches(const MDependency& goal, LinkList along) const;

    MDynHandleArray m_suppliers;
    MDynHandleArray m_dependants;
    uint32_t m_dirty = 0;
    int32_t m_mode = kFreeMode;
    bool m_defined = true;
};

/// Frees the object and everything that depends on it, directly or not, from their suppliers. Linked objects
/// keep each other alive, so a tree that is let go of dies only after this.
void UnlinkTree(MDynHandle object);
