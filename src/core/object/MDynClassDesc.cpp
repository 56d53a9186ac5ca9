/*
 * Links class records to each other and searches the links. A new record enters itself in its
 * bases, so a search can climb through bases or descend through derived classes, and the lookups
 * by name, tag and address differ only in the test that they hand to Find.
 */
#include "core/object/MDynClassDesc.h"

#include "core/object/MDynBase.h"

MDynClassDesc::MDynClassDesc(std::string_view name, Factory factory, ClassList bases, Storage storage)
    : m_name(name)
    , m_factory(factory)
    , m_storage(storage)
    , m_bases(std::move(bases))
{
    // The address is kept, so a record must stay alive as long as its bases are searched.
    for (const MDynClassDesc* base : m_bases)
        base->m_derived.push_back(this);
}

template <class Predicate>
const MDynClassDesc* MDynClassDesc::Find(const Predicate& matches, ClassSearch search) const
{
    if (matches(*this))
        return this;
    for (const ClassSearch direction : {ClassSearch::Bases, ClassSearch::Derived}) {
        if (search != direction && search != ClassSearch::Both)
            continue;
        for (const MDynClassDesc* next : direction == ClassSearch::Bases ? m_bases : m_derived) {
            // Passing on the direction instead of Both means that a search never turns round:
            // siblings are not reached.
            if (const MDynClassDesc* found = next->Find(matches, direction))
                return found;
        }
    }
    return nullptr;
}

const MDynClassDesc* MDynClassDesc::FindClassByName(std::string_view name, ClassSearch search) const
{
    return Find([&](const MDynClassDesc& record) { return record.m_name == name; }, search);
}

const MDynClassDesc* MDynClassDesc::FindClassByTag(const MChunkTag& tag, ClassSearch search) const
{
    // The first test keeps classes without a tag out of the match.
    return Find([&](const MDynClassDesc& record) { return record.IsPersistent() && record.GetTag() == tag; },
                search);
}

const MDynClassDesc* MDynClassDesc::FindRecord(const MDynClassDesc& wanted, ClassSearch search) const
{
    return Find([&](const MDynClassDesc& record) { return &record == &wanted; }, search);
}

const MDynClassDesc* MDynClassDesc::LookupTag(const MChunkTag& tag)
{
    return MDynBase::Class().FindClassByTag(tag, ClassSearch::Derived);
}
