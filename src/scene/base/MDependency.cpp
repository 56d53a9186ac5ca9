/*
 * Links objects into a graph of suppliers and dependants, and recalculates them on demand. A link
 * between two nodes is entered at both ends, and the handles there keep the nodes alive until the
 * link is cut. Changes take two steps: SetDirty() marks a node and spreads towards the dependants,
 * then Update() works back through the suppliers and recalculates what is marked. The methods that
 * change links must therefore keep both lists in step.
 */
#include "scene/base/MDependency.h"

#include "core/io/MFileStream.h"

#include <algorithm>
#include <iterator>
#include <unordered_set>

M_REGISTER_PERSISTENT(MDependency, "MDEPD", 2, 0, MUID);

namespace {

constexpr uint32_t kAllDirty = 0xFFFFFFFF;
constexpr std::string_view kLinkMarker = "MD";

bool IsStorable(const MDynHandle& link)
{
    return link && link->GetDynClass().IsPersistent() && link->IsKindOf<MUID>();
}

bool WriteLinks(MFileStream& stream, const MDynHandleArray& links)
{
    const auto count = static_cast<uint32_t>(std::ranges::count_if(links, IsStorable));
    return stream.WriteValues(count) && std::ranges::all_of(links, [&](const MDynHandle& link) {
               return !IsStorable(link)
                      || (stream.WriteString(kLinkMarker) && MUID::WriteReference(stream, link));
           });
}

bool ReadLink(MFileStream& stream, MDynHandle& link)
{
    std::string marker;
    // A reference that is read but leads to no object fails as well.
    return stream.ReadString(marker, kLinkMarker.size()) && marker == kLinkMarker
           && MUID::ReadReference(stream, link) && link;
}

} // namespace

MDependency::~MDependency()
{
    RemoveFromSuppliers();
}

void MDependency::CopyFrom(const MDynBase& source)
{
    if (const auto* other = source.DynCast<MDependency>()) {
        m_defined = other->m_defined;
        // The links are not copied, so the copy starts free. CopyLinks() and CloneWithSuppliers()
        // set the mode again afterwards.
        m_mode = kFreeMode;
    }
}

void MDependency::CopyLinks(const MDependency& other)
{
    CopyFrom(other);
    m_mode = other.m_mode;
    // The suppliers are shared with the other node, not copied.
    for (const MDynHandle& supplier : other.m_suppliers)
        AddSupplier(supplier);
}

void MDependency::CloneWithSuppliers(const MDependency& other, MDynHandleArray* newSuppliers)
{
    CopyFrom(other);
    m_mode = other.m_mode;
    for (const MDynHandle& original : other.m_suppliers) {
        MDynHandle copy;
        // A supplier whose class cannot be created is left out of the clone.
        if (!copy.CreateByClass(original->GetDynClass()))
            continue;
        AddSupplier(copy);
        if (newSuppliers)
            newSuppliers->Add(copy);
        // A node clones its own suppliers in turn. The list is not passed on, so it receives the
        // direct suppliers only. A supplier that is reached by two paths is cloned twice.
        if (auto* node = copy.As<MDependency>())
            node->CloneWithSuppliers(*original.As<MDependency>());
        else
            copy->CopyFrom(*original);
    }
}

void MDependency::AddSupplier(const MDynHandle& supplier)
{
    if (!supplier)
        return;
    // An object that is no node can be a supplier, but it has no list of dependants and so passes
    // on no changes.
    if (auto* node = supplier.As<MDependency>())
        node->m_dependants.Add(MakeHandle());
    m_suppliers.Add(supplier);
}

void MDependency::InsertDependant(const MDynHandle& dependant, int index)
{
    if (auto* node = dependant.As<MDependency>()) {
        node->m_suppliers.Add(MakeHandle());
        // With 3 dependants an index of -1 becomes 0, and 9 becomes 3, which appends.
        m_dependants.InsertAt(dependant, std::clamp(index, 0, m_dependants.GetCount()));
    }
}

bool MDependency::ReplaceSupplier(MDynHandle newSupplier, MDynHandle oldSupplier)
{
    const MDynHandle self = MakeHandle();
    auto* from = oldSupplier.As<MDependency>();
    auto* to = newSupplier.As<MDependency>();
    // If this node is not among the old supplier's dependants, the call ends here with nothing
    // changed.
    if (!from || !to || !from->m_dependants.RemoveAt(from->IndexOfDependant(self)))
        return false;
    to->m_dependants.Add(self);
    // The new supplier takes over the old one's position, so the indices of the others stay the
    // same.
    if (const int index = m_suppliers.IndexOf(oldSupplier); index >= 0)
        m_suppliers[index] = std::move(newSupplier);
    return true;
}

void MDependency::RemoveFromSuppliers()
{
    m_defined = true;
    if (m_suppliers.empty())
        return;
    m_dirty = 0;
    m_mode = kFreeMode;

    // A supplier may hold the last reference to this node, so no member is touched from here on.
    const MRefObject* self = this;
    // The loop owns the list taken from the member, so the suppliers outlast it even if this node
    // is destroyed on the way.
    for (const MDynHandle& supplier : std::exchange(m_suppliers, {})) {
        if (auto* node = supplier.As<MDependency>())
            node->m_dependants.RemoveAt(node->m_dependants.IndexOf(self));
    }
}

void UnlinkTree(MDynHandle object)
{
    for (MDynHandleArray open{std::move(object)}; !open.empty();) {
        const MDynHandle next = std::move(open.back());
        open.pop_back();
        if (auto* node = next.As<MDependency>()) {
            // The dependants are copied before the node is cut loose. The handles on the stack
            // keep them alive while their links disappear.
            std::ranges::copy(node->GetDependants(), std::back_inserter(open));
            node->RemoveFromSuppliers();
        }
    }
}

void MDependency::SetSuppliers(const MDynHandleArray& suppliers)
{
    // Suppliers from before stay; these are added behind them.
    for (const MDynHandle& supplier : suppliers)
        AddSupplier(supplier);
    SetDirty(kAllDirty);
    Update();
}

// Zero means that a supplier has changed, and leaves it to Invalidate() to set bits. A node that
// has none afterwards ends the spread, so its dependants hear nothing.
void MDependency::SetDirty(uint32_t bits)
{
    if (bits != 0)
        m_dirty |= bits;
    else
        Invalidate();
    if (m_dirty == 0)
        return;
    for (const MDynHandle& dependant : m_dependants) {
        if (auto* node = dependant.As<MDependency>())
            node->SetDirty(0);
    }
}

void MDependency::Update()
{
    if (m_dirty == 0)
        return;
    // Suppliers come first, so that Recalculate() works with their finished values. A clean node
    // returns above without asking them, and thus relies on SetDirty() having reached it.
    for (const MDynHandle& supplier : m_suppliers) {
        if (auto* node = supplier.As<MDependency>())
            node->Update();
    }
    if (m_dirty != 0)
        Recalculate();
    m_dirty = 0;
}

int MDependency::IndexOfDependant(const MDynHandle& dependant) const
{
    return m_dependants.IndexOf(dependant);
}

bool MDependency::IsSupplierDirty(int index) const
{
    const auto* supplier = GetSupplier<MDependency>(index);
    return supplier && supplier->m_dirty != 0;
}

void MDependency::AttachIfFree(const MDynHandle& source, int32_t mode)
{
    if (m_mode != kFreeMode)
        return;
    // The mode must be set first, because SetSuppliers() already recalculates the node.
    m_mode = mode;
    SetSuppliers({source});
}

bool MDependency::WriteData(MFileStream& stream) const
{
    return stream.WriteValues(m_dirty, m_mode) && WriteLinks(stream, m_suppliers)
           && WriteLinks(stream, m_dependants);
}

bool MDependency::ReadData(MFileStream& stream, MChunkVersion)
{
    // An object that so far was only referred to must stay alive until it is linked again.
    const MDynHandleArray oldSuppliers = std::exchange(m_suppliers, {});
    const MDynHandleArray oldDependants = std::exchange(m_dependants, {});
    // The order is that of WriteData(): state, suppliers, dependants.
    return stream.ReadValues(m_dirty, m_mode)
           && ReadLinks(stream, &MDependency::m_suppliers, &MDependency::m_dependants)
           && ReadLinks(stream, &MDependency::m_dependants, &MDependency::m_suppliers);
}

bool MDependency::ReadLinks(MFileStream& stream, LinkList ours, LinkList theirs)
{
    uint32_t count = 0;
    if (!stream.ReadValues(count))
        return false;
    const MDynHandle self = MakeHandle();
    for (uint32_t i = 0; i < count; ++i) {
        MDynHandle link;
        if (!ReadLink(stream, link))
            return false;
        if (auto* node = link.As<MDependency>()) {
            // Only a damaged file holds a loop, and every walk of the graph would be caught in it.
            if (node->Reaches(*this, ours) || Reaches(*node, theirs))
                return false;
            // The other node may have been read earlier and hold this link already. If A was read
            // first and named B as its supplier, reading B's dependants finds B in A's list and
            // does not enter it twice.
            if ((node->*theirs).IndexOf(self) < 0)
                (node->*theirs).Add(self);
        }
        (this->*ours).Add(link);
    }
    return true;
}

// Follows one kind of link with a stack, and visits a node once, so it ends even if there is a
// loop. The start itself counts as reached, which catches a node that is linked to itself.
bool MDependency::Reaches(const MDependency& goal, LinkList along) const
{
    std::unordered_set<const MDependency*> seen{this};
    std::vector<const MDependency*> open{this};
    while (!open.empty()) {
        const MDependency* node = open.back();
        open.pop_back();
        if (node == &goal)
            return true;
        for (const MDynHandle& link : node->*along) {
            const auto* next = link.As<MDependency>();
            if (next && seen.insert(next).second)
                open.push_back(next);
        }
    }
    return false;
}
