#pragma once

#include "core/io/MChunkHeader.h"

#include <string>
#include <string_view>
#include <vector>

class MDynBase;
class MFileStream;

/// Where a class search goes on after the record itself.
enum class ClassSearch { Self = 0, Bases = 1, Derived = 2, Both = 3 };

/// The run-time record of one registered class. Records make a tree under "MDynBase"; a record is built on
/// first use, after those of its bases, so the order of static initialisation does not matter.
class MDynClassDesc {
public:
    using Factory = MDynBase* (*)();
    using ClassList = std::vector<const MDynClassDesc*>;

    /// How a persistent class stores its own fields.
    struct Storage {
        MChunkTag tag;
        MChunkVersion version{0, 0};
        bool (*writeData)(const MDynBase&, MFileStream&) = nullptr;
        bool (*readData)(MDynBase&, MFileStream&, MChunkVersion) = nullptr;
    };

    MDynClassDesc(std::string_view name, Factory factory, ClassList bases, Storage storage);
    MDynClassDesc(const MDynClassDesc&) = delete;
    MDynClassDesc& operator=(const MDynClassDesc&) = delete;

    [[nodiscard]] const std::string& GetName() const { return m_name; }
    [[nodiscard]] bool IsPersistent() const { return !m_storage.tag.IsEmpty(); }
    [[nodiscard]] const MChunkTag& GetTag() const { return m_storage.tag; }
    [[nodiscard]] const Storage& GetStorage() const { return m_storage; }
    /// Null for an abstract class.
    [[nodiscard]] Factory GetFactory() const { return m_factory; }
    /// In the order of the registration.
    [[nodiscard]] const ClassList& GetBases() const { return m_bases; }

    [[nodiscard]] const MDynClassDesc* FindClassByName(std::string_view name, ClassSearch search) const;
    [[nodiscard]] const MDynClassDesc* FindClassByTag(const MChunkTag& tag, ClassSearch search) const;
    [[nodiscard]] const MDynClassDesc* FindRecord(const MDynClassDesc& record, ClassSearch search) const;
    /// The class of a tag met in a file.
    [[nodiscard]] static const MDynClassDesc* LookupTag(const MChunkTag& tag);

private:
    template <class Predicate>
    const MDynClassDesc* Find(const Predicate& matches, ClassSearch search) const;

    std::string m_name;
    Factory m_factory;
    Storage m_storage;
    ClassList m_bases;
    mutable ClassList m_derived;
};
